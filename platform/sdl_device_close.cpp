#include "platform/sdl_device_close.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

std::atomic<int> runningCloses{0};
std::atomic<int> runningCaptureCloses{0};

// Shared by the closing thread and the caller that waits for it.
struct DeviceClosing {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    SDL_AudioDeviceID device = 0;
    int isCapture = 0;
};

// An SDL thread, as SDL frees a thread's own data only when a thread it made ends.
int CloseOnOwnThread(void* data)
{
    const std::unique_ptr<std::shared_ptr<DeviceClosing>> held(static_cast<std::shared_ptr<DeviceClosing>*>(data));
    DeviceClosing& closing = **held;
    SDL_CloseAudioDevice(closing.device);
    // Counted down first: a caller that saw the close finish sees no close running.
    --runningCloses;
    if (closing.isCapture)
        --runningCaptureCloses;
    {
        std::lock_guard<std::mutex> hold(closing.lock);
        closing.finished = true;
    }
    closing.done.notify_all();
    return 0;
}

}

bool CloseSdlDevice(SDL_AudioDeviceID device, int isCapture)
{
    SDL_PauseAudioDevice(device, 1);
    auto closing = std::make_shared<DeviceClosing>();
    closing->device = device;
    closing->isCapture = isCapture;
    auto* handed = new std::shared_ptr<DeviceClosing>(closing);
    ++runningCloses;
    if (isCapture)
        ++runningCaptureCloses;
    SDL_Thread* thread = SDL_CreateThread(CloseOnOwnThread, "pirolda-close", handed);
    if (thread == nullptr) {
        --runningCloses;
        if (isCapture)
            --runningCaptureCloses;
        delete handed;
        SDL_CloseAudioDevice(device);
        return true;
    }
    SDL_DetachThread(thread);
    std::unique_lock<std::mutex> hold(closing->lock);
    return closing->done.wait_for(hold, std::chrono::milliseconds(SdlDeviceCloseWaitMs),
                                  [&closing] { return closing->finished; });
}

bool SdlDeviceClosePending()
{
    return runningCloses > 0;
}

bool SdlCaptureClosePending()
{
    return runningCaptureCloses > 0;
}
