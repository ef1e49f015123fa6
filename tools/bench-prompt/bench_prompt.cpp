// bench-prompt [ROUNDS]: plays the prompt "he.wav" ROUNDS times (default 20) on an output
// device left open by the previous prompt and ROUNDS times on a closed one (as after the
// idle close), and prints the median time from the call to the clip's first sound in the
// sound server's monitor of the output. Run it beside a sound server whose default sink
// has a monitor source; the capture of the monitor adds the same delay to both figures.
#include "platform/embedded_resources.h"
#include "platform/sdl_audio.h"
#include "platform/sound_output.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const double GiveUpSeconds = 3.0;    // a clip not heard by then counts as not played
const int SettleMilliseconds = 700;  // after a clip, for its echo in the monitor to end
const int MonitorRate = 20000;
const Uint16 MonitorFrames = 128;    // 6.4 ms a capture buffer
const int LoudSample = 200;          // the clip's first sound; the monitor of silence is 0

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<double> firstSound{-1.0};
std::atomic<bool> armed{false};

void SDLCALL OnMonitor(void*, Uint8* data, int length)
{
    if (!armed)
        return;
    const Sint16* samples = reinterpret_cast<const Sint16*>(data);
    for (int i = 0; i < length / 2; i++)
        if (std::abs(samples[i]) > LoudSample) {
            firstSound = Now();
            armed = false;
            return;
        }
}

SDL_AudioDeviceID OpenMonitor()
{
    for (int i = 0; i < SDL_GetNumAudioDevices(1); i++) {
        const char* name = SDL_GetAudioDeviceName(i, 1);
        if (name == nullptr || std::strstr(name, "Monitor") == nullptr)
            continue;
        SDL_AudioSpec wanted;
        SDL_zero(wanted);
        wanted.freq = MonitorRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = MonitorFrames;
        wanted.callback = OnMonitor;
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(name, 1, &wanted, nullptr, 0);
        if (device != 0)
            SDL_PauseAudioDevice(device, 0);
        return device;
    }
    return 0;
}

// Seconds from the call to the clip's first sound in the monitor; negative when unheard.
double StartLatency(const EmbeddedResource* clip)
{
    firstSound = -1.0;
    armed = true;
    const double start = Now();
    if (SoundPlayWave(clip->data, clip->size) != 0)
        return -1;
    while (firstSound < 0 && Now() - start < GiveUpSeconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    armed = false;
    return firstSound < 0 ? -1 : firstSound - start;
}

void WaitForClipEnd()
{
    while (SoundIsPlaying())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(SettleMilliseconds));
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    const EmbeddedResource* clip = FindEmbeddedResource(ResourceKind::Wave, "he.wav");
    // The monitor's capture holds the audio subsystem, as the game's microphone does.
    SDL_SetHint(SDL_HINT_AUDIO_INCLUDE_MONITORS, "1");
    if (clip == nullptr || !InitSdlAudio())
        return 1;
    const SDL_AudioDeviceID monitor = OpenMonitor();
    if (monitor == 0) {
        std::fprintf(stderr, "bench-prompt: no monitor source to listen to\n");
        return 1;
    }
    std::vector<double> open, closed;
    for (int i = 0; i < rounds; i++) {
        SoundClose();
        const double cold = StartLatency(clip);
        WaitForClipEnd();
        const double warm = StartLatency(clip);
        WaitForClipEnd();
        if (cold >= 0)
            closed.push_back(cold);
        if (warm >= 0)
            open.push_back(warm);
    }
    SoundClose();
    SDL_CloseAudioDevice(monitor);
    std::printf("prompt call to first sound in the monitor (driver %s): device open median "
                "%.1f ms over %zu, device closed median %.1f ms over %zu\n",
                SDL_GetCurrentAudioDriver(), 1000 * Median(open), open.size(),
                1000 * Median(closed), closed.size());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}
