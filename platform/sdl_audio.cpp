#include "platform/sdl_audio.h"

#include "platform/sdl_device_close.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace {

// The drivers that talk to a sound server. The others open the hardware directly, and
// their failed opens write alsa-lib's errors to stderr (sndio goes through alsa-lib too).
const char* const ServerDrivers[] = {"pulseaudio", "pipewire", "jack"};

bool hardwareDriverOpened = false;

bool IsServerDriver(const char* driver)
{
    for (const char* server : ServerDrivers)
        if (std::strcmp(driver, server) == 0)
            return true;
    return false;
}

// The sound-server drivers SDL has, in SDL's order.
std::string ServerDriverList()
{
    std::string list;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const char* driver = SDL_GetAudioDriver(i);
        if (driver == nullptr || !IsServerDriver(driver))
            continue;
        if (!list.empty())
            list += ',';
        list += driver;
    }
    return list;
}

}

bool InitSdlAudio()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

bool QuitSdlAudio()
{
    if (SdlDeviceClosePending())
        return false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

bool RenewSdlAudio(bool held)
{
    if (held)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // At normal priority: a driver the user names in SDL_AUDIODRIVER still wins.
    if (!hardwareDriverOpened)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, ServerDriverList().c_str());
    return InitSdlAudio();
}

std::timed_mutex& SdlDeviceLock()
{
    static std::timed_mutex lock;
    return lock;
}

void NoteSdlAudioDeviceOpened()
{
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver != nullptr && !IsServerDriver(driver) && !hardwareDriverOpened) {
        hardwareDriverOpened = true;
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
}
