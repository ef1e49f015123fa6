#ifndef PIROLDA_PLATFORM_SDL_DEVICE_CLOSE_H
#define PIROLDA_PLATFORM_SDL_DEVICE_CLOSE_H

#include <SDL.h>

// Closes an SDL audio device without waiting for ever. SDL's close joins the device's
// thread, and the sound servers' drivers keep that thread in the server's poll until the
// device delivers or takes sound: a suspended source or sink (a desktop session switched
// away, `pactl suspend-source`) would hold the caller until it resumes. The device is
// paused first, so its callback never runs again, then closed on a thread of its own that
// the caller waits for at most SdlDeviceCloseWaitMs. False when the close goes on after it.
// isCapture tells the device's direction, as for SDL's open.
bool CloseSdlDevice(SDL_AudioDeviceID device, int isCapture);

// A device that delivers closes within one of its chunks (128 ms for the capture).
const long SdlDeviceCloseWaitMs = 300;

// True while a close still runs: until it ends, quitting the audio subsystem would join
// the same device thread.
bool SdlDeviceClosePending();

// True while the close of a capture device still runs: a new capture device would stall on
// the same source. An output's close (the stream's probe on a server that drains slowly)
// holds up no capture.
bool SdlCaptureClosePending();

#endif
