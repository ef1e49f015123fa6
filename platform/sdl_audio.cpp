#include "platform/sdl_audio.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace {

// The driver whose failed opens are noisy, and the drivers SDL takes only when named.
const char* const RawAlsaDriver = "alsa";
const char* const NamedOnlyDrivers[] = {"disk", "dummy"};

bool rawAlsaOpened = false;

bool IsNamedOnly(const char* driver)
{
    for (const char* named : NamedOnlyDrivers)
        if (std::strcmp(driver, named) == 0)
            return true;
    return false;
}

// Every driver SDL would try by itself, but the raw ALSA one, in SDL's order.
std::string DriversWithoutRawAlsa()
{
    std::string list;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const char* driver = SDL_GetAudioDriver(i);
        if (driver == nullptr || IsNamedOnly(driver) || std::strcmp(driver, RawAlsaDriver) == 0)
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

bool RenewSdlAudio(bool held)
{
    if (held)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // At normal priority: a driver the user names in SDL_AUDIODRIVER still wins.
    if (!rawAlsaOpened)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, DriversWithoutRawAlsa().c_str());
    return InitSdlAudio();
}

void NoteSdlAudioDeviceOpened()
{
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver != nullptr && std::strcmp(driver, RawAlsaDriver) == 0 && !rawAlsaOpened) {
        rawAlsaOpened = true;
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
}
