/*
 * Opens an SDL audio device on a detached thread that shares the SdlDeviceOpening with its starter
 * through a heap-held shared pointer, so either may outlive the other. The thread opens under
 * SdlDeviceLock. Then, under the object's own lock, it either records the device and obtained spec
 * and wakes waiters, or, if Abandon came first, closes the device itself. Abandon closes a device
 * whose open already finished, so the flags set under the lock leave only one side to close a
 * device that opened.
 */
#include "platform/sdl_device_open.h"

#include "platform/sdl_audio.h"
#include "platform/sdl_device_close.h"

#include <chrono>

std::shared_ptr<SdlDeviceOpening> SdlDeviceOpening::Start(int isCapture, const SDL_AudioSpec& wanted)
{
    auto opening = std::make_shared<SdlDeviceOpening>();
    opening->isCapture = isCapture;
    opening->spec = wanted;
    // The thread holds the opening too: it outlives a user that gave it up.
    auto* handed = new std::shared_ptr<SdlDeviceOpening>(opening);
    // An SDL thread, not a plain one: SDL frees the thread's own error text and other
    // thread-local data only when a thread it made ends.
    SDL_Thread* thread = SDL_CreateThread(Open, "pirolda-open", handed);
    if (thread == nullptr) {
        // No thread will release the handed share.
        delete handed;
        return nullptr;
    }
    SDL_DetachThread(thread);
    return opening;
}

int SDLCALL SdlDeviceOpening::Open(void* data)
{
    // Owning the handed pointer releases the thread's share when Open returns, whichever path it
    // takes.
    const std::unique_ptr<std::shared_ptr<SdlDeviceOpening>> held(static_cast<std::shared_ptr<SdlDeviceOpening>*>(data));
    SdlDeviceOpening& opening = **held;
    SDL_AudioSpec obtained;
    SDL_AudioDeviceID opened;
    {
        std::lock_guard<std::timed_mutex> slots(SdlDeviceLock());
        opened = SDL_OpenAudioDevice(nullptr, opening.isCapture, &opening.spec, &obtained, 0);
    }
    std::unique_lock<std::mutex> hold(opening.lock);
    if (opening.abandoned) {
        hold.unlock();
        if (opened != 0)
            CloseSdlDevice(opened, opening.isCapture);
        return 0;
    }
    opening.device = opened;
    // A failed open leaves spec as wanted.
    if (opened != 0)
        opening.spec = obtained;
    opening.finished = true;
    opening.done.notify_all();
    return 0;
}

bool SdlDeviceOpening::WaitFinished(long milliseconds)
{
    std::unique_lock<std::mutex> hold(lock);
    return done.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return finished; });
}

SDL_AudioDeviceID SdlDeviceOpening::Device()
{
    std::lock_guard<std::mutex> hold(lock);
    return device;
}

SDL_AudioSpec SdlDeviceOpening::Obtained()
{
    std::lock_guard<std::mutex> hold(lock);
    return spec;
}

bool SdlDeviceOpening::Abandon()
{
    SDL_AudioDeviceID opened = 0;
    bool running;
    {
        std::lock_guard<std::mutex> hold(lock);
        abandoned = true;
        running = !finished;
        // The swap zeroes device, so a repeated Abandon closes nothing.
        if (finished)
            std::swap(opened, device);
    }
    if (opened != 0)
        CloseSdlDevice(opened, isCapture);
    return running;
}
