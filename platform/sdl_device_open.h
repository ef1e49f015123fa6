#ifndef PIROLDA_PLATFORM_SDL_DEVICE_OPEN_H
#define PIROLDA_PLATFORM_SDL_DEVICE_OPEN_H

#include <SDL.h>

#include <condition_variable>
#include <memory>
#include <mutex>

// An SDL audio device opened on a thread of its own. SDL's open talks to the sound server
// and waits for its answers, so a server that hangs would hold the caller as long. The
// device opens paused: its callback does not run before its user takes it over. The
// thread takes SdlDeviceLock while it opens.
class SdlDeviceOpening {
public:
    // Starts opening the default device of one direction, exactly as wanted; empty when
    // no thread could be started.
    static std::shared_ptr<SdlDeviceOpening> Start(int isCapture, const SDL_AudioSpec& wanted);

    // Waits at most milliseconds for the open to end; true when it has. The device is then
    // what it opened (0 when the open failed), in the format that SDL gave it.
    bool WaitFinished(long milliseconds);
    SDL_AudioDeviceID Device();
    SDL_AudioSpec Obtained();

    // Its user is gone: a device it opened is closed, now or once the open ends. True when
    // the open still runs, and SDL's audio subsystem must not be shut down under it.
    bool Abandon();

private:
    static int SDLCALL Open(void* data);

    std::mutex lock;
    std::condition_variable done;
    int isCapture = 0;
    SDL_AudioSpec spec;  // wanted, then obtained
    bool finished = false;
    bool abandoned = false;
    SDL_AudioDeviceID device = 0;
};

#endif
