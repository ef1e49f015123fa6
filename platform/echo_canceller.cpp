#include "platform/echo_canceller.h"

#include "platform/echo_reference.h"

#include <speex/speex_echo.h>
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cstdlib>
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
// The reference goes on from where it left off, sample for sample, as long as the clocks
// put it within 10 ms of there: the filter must not see the small steps of their estimates,
// and 10 ms fall well within EchoDelayUs and the filter. A larger step (the output opened
// again, captured sound lost) is taken.
const long long RealignSamples = EchoRate / 100;
// The preprocessor works only to take out the residual echo: its noise suppression is
// kept to 1 dB, so that the player's voice reaches the recogniser as the microphone gave it.
const int NoiseSuppressDb = -1;
// A frame whose cleaned energy is below this share of the echo the filter took out of it
// is the prompt's residue, and silence: a word said over the prompt is far louder than that.
const double GateShare = 0.1;
// The echo a frame may still hold, before the filter has learnt the room and after: the
// loudest reference frame within the filter's reach times the leak, the share of such a
// frame's level that comes through the canceller. The leak is the upper quartile of those
// shares over the last LeakFrames frames of prompts within reach (2 s), each taken as at
// most LeakCap; it starts at InitialLeak, a microphone that hears the speakers as loud as
// they play, until 1.5 s of prompts have shown what comes through. A
// frame below ResidualMargin times the echo left is silence; a word clearly louder than
// the echo goes through.
// Measured on the room of a sound server at 100% echo: with the median, a prompt whose
// sound the filter had not learnt yet ("he.wav" after "hiba.wav"s) came through and was
// answered with "nem értem..." again and again, and with a cap of 0.1 the echo of
// "eljen.wav" was taken for a command; the upper quartile and a cap of 0.25 (nothing
// silenced above the reference's own level) stopped both. With a start of 0.25, 60 s of the
// error clip once a second took a command and eight "nem értem" from the game's own voice;
// with 1, none (words said over the session's first prompts are lost instead).
const double ResidualMargin = 4.0;
const int LeakFrames = 2 * EchoRate / FrameSamples;
const int LeakRank = LeakFrames * 3 / 4;
const double LeakCap = 0.25;
const double InitialLeak = 1.0;
const int ReachFrames = FilterSamples / FrameSamples + 1;
// Reference frames fainter than this mean square (-50 dB of full scale) tell nothing of the leak.
const double QuietLevel = 1e4;

double MeanSquare(const short* samples)
{
    double sum = 0.0;
    for (int i = 0; i < FrameSamples; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return sum / FrameSamples;
}

}

const int EchoReachSamples = FilterSamples + FrameSamples;

struct EchoCanceller {
    SpeexEchoState* echo;
    SpeexPreprocessState* preprocess;
    short reference[PieceSamples];
    short cleaned[FrameSamples];
    bool aligned;             // nextReference holds
    long long nextReference;  // the reference frame of the next captured sample
    double referenceLevels[ReachFrames];  // mean squares of the last reference frames
    int nextLevel;
    double leaks[LeakFrames];   // the shares that came through, of the last frames the echo reached
    double sortedLeaks[LeakFrames];
    int nextLeak;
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
    canceller->aligned = false;
    canceller->nextReference = 0;
    std::fill(canceller->referenceLevels, canceller->referenceLevels + ReachFrames, 0.0);
    canceller->nextLevel = 0;
    std::fill(canceller->leaks, canceller->leaks + LeakFrames, InitialLeak);
    canceller->nextLeak = 0;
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
        long long first;
        if (!EchoReferenceFrameAt(pieceUs - EchoDelayUs, first))
            return;
        if (canceller->aligned && std::llabs(first - canceller->nextReference) <= RealignSamples)
            first = canceller->nextReference;
        canceller->aligned = true;
        canceller->nextReference = first + piece;
        const bool active = EchoReferenceRead(first, EchoReachSamples, canceller->reference, piece);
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
        canceller->referenceLevels[canceller->nextLevel] = MeanSquare(reference + at);
        canceller->nextLevel = (canceller->nextLevel + 1) % ReachFrames;
        const double referenceLevel =
            *std::max_element(canceller->referenceLevels, canceller->referenceLevels + ReachFrames);
        speex_echo_cancellation(canceller->echo, frame, reference + at, canceller->cleaned);
        double echoLevel = 0.0;
        for (int i = 0; i < FrameSamples; ++i) {
            const double taken = frame[i] - canceller->cleaned[i];
            echoLevel += taken * taken;
        }
        echoLevel /= FrameSamples;
        speex_preprocess_run(canceller->preprocess, canceller->cleaned);
        const double cleanedLevel = MeanSquare(canceller->cleaned);
        if (referenceLevel > QuietLevel) {
            canceller->leaks[canceller->nextLeak] = std::min(LeakCap, cleanedLevel / referenceLevel);
            canceller->nextLeak = (canceller->nextLeak + 1) % LeakFrames;
        }
        std::copy(canceller->leaks, canceller->leaks + LeakFrames, canceller->sortedLeaks);
        double* leak = canceller->sortedLeaks + LeakRank;
        std::nth_element(canceller->sortedLeaks, leak, canceller->sortedLeaks + LeakFrames);
        const double residue = std::max(GateShare * echoLevel, ResidualMargin * *leak * referenceLevel);
        if (cleanedLevel < residue)
            std::fill(frame, frame + FrameSamples, 0);
        else
            std::copy(canceller->cleaned, canceller->cleaned + FrameSamples, frame);
    }
}
