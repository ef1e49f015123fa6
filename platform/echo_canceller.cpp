#include "platform/echo_canceller.h"

#include "platform/echo_reference.h"

#include <speex/speex_echo.h>
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <new>

namespace {

// 256 samples (12.8 ms): the recogniser's own frame, a power of two for the filter's
// transforms, and within the 10 to 20 ms the canceller is made for.
const int FrameSamples = 256;
// The reference is read in pieces of one capture buffer (2560 samples).
const int PieceSamples = 2560;
// How much later than the time it was handed to the output the echo of a sample is taken
// to be at the least. Measured on a sound server whose speakers reach the microphone through
// a loopback (the time of a prompt's echo in the capture, after its sample in the
// reference): 42 ms with a loopback of 20 ms, 57 ms with 40 ms, 106 to 110 ms with 120 ms;
// so the output's and the input's own latencies are some 22 ms, of which 20 are taken.
const long long EchoDelayUs = 20000;
// The filter's length, 307 ms: the slowest echo measured (110 ms) is 90 ms past EchoDelayUs,
// and a room's reverberation of 200 ms after it still falls inside.
const int FilterSamples = 24 * FrameSamples;
const long long FilterUs = 1000000LL * FilterSamples / EchoRate;
// A prompt is within reach of a capture buffer while any of it was played within the
// filter's length and one frame before the buffer's samples.
const long long ReachUs = FilterUs + 1000000LL * FrameSamples / EchoRate;
// The preprocessor works only to take out the residual echo: its noise suppression is
// kept to 1 dB, so that the player's voice reaches the recogniser as the microphone gave it.
const int NoiseSuppressDb = -1;
// A frame whose cleaned energy is below this share of the echo the filter took out of it
// is the prompt's residue, and silence: a word said over the prompt is far louder than that.
const double GateShare = 0.1;

}

const int EchoReachSamples = FilterSamples + FrameSamples;

struct EchoCanceller {
    SpeexEchoState* echo;
    SpeexPreprocessState* preprocess;
    short reference[PieceSamples];
    short cleaned[FrameSamples];
};

EchoCanceller* EchoCancellerCreate()
{
    EchoCanceller* canceller = new (std::nothrow) EchoCanceller;
    if (canceller == nullptr)
        return nullptr;
    canceller->echo = speex_echo_state_init(FrameSamples, FilterSamples);
    canceller->preprocess = speex_preprocess_state_init(FrameSamples, EchoRate);
    if (canceller->echo == nullptr || canceller->preprocess == nullptr) {
        EchoCancellerDestroy(canceller);
        return nullptr;
    }
    int rate = EchoRate;
    speex_echo_ctl(canceller->echo, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
    int noiseSuppress = NoiseSuppressDb;
    speex_preprocess_ctl(canceller->preprocess, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &noiseSuppress);
    speex_preprocess_ctl(canceller->preprocess, SPEEX_PREPROCESS_SET_ECHO_STATE, canceller->echo);
    return canceller;
}

void EchoCancellerDestroy(EchoCanceller* canceller)
{
    if (canceller == nullptr)
        return;
    if (canceller->preprocess != nullptr)
        speex_preprocess_state_destroy(canceller->preprocess);
    if (canceller->echo != nullptr)
        speex_echo_state_destroy(canceller->echo);
    delete canceller;
}

void EchoCancelCapture(EchoCanceller* canceller, short* samples, int count, long long startUs)
{
    if (canceller == nullptr)
        return;
    for (int done = 0; done < count; done += PieceSamples) {
        const int piece = std::min(PieceSamples, count - done);
        const long long pieceUs = startUs + 1000000LL * done / EchoRate;
        const bool active =
            EchoReferenceRead(pieceUs - EchoDelayUs, ReachUs, canceller->reference, piece);
        EchoCancelAligned(canceller, samples + done, canceller->reference, piece, active);
    }
}

void EchoCancelAligned(EchoCanceller* canceller, short* samples, const short* reference, int count,
                       bool active)
{
    if (canceller == nullptr || !active)
        return;
    for (int at = 0; at + FrameSamples <= count; at += FrameSamples) {
        short* frame = samples + at;
        speex_echo_cancellation(canceller->echo, frame, reference + at, canceller->cleaned);
        double echoEnergy = 0.0;
        for (int i = 0; i < FrameSamples; ++i) {
            const double taken = frame[i] - canceller->cleaned[i];
            echoEnergy += taken * taken;
        }
        speex_preprocess_run(canceller->preprocess, canceller->cleaned);
        double cleanedEnergy = 0.0;
        for (int i = 0; i < FrameSamples; ++i)
            cleanedEnergy += static_cast<double>(canceller->cleaned[i]) * canceller->cleaned[i];
        if (cleanedEnergy < GateShare * echoEnergy)
            std::fill(frame, frame + FrameSamples, 0);
        else
            std::copy(canceller->cleaned, canceller->cleaned + FrameSamples, frame);
    }
}
