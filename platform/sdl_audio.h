#ifndef PIROLDA_PLATFORM_SDL_AUDIO_H
#define PIROLDA_PLATFORM_SDL_AUDIO_H

#include <mutex>

// Starts (or counts one more user of) SDL's audio subsystem without SDL's own SIGINT and
// SIGTERM handlers: the application handles those signals itself. True on success; each
// success is paired with QuitSdlAudio.
bool InitSdlAudio();

// Gives up one hold on the subsystem, unless a device close still runs (SdlDeviceClosePending):
// SDL's quit would wait for that device too, so the hold is kept. True when it was given up.
bool QuitSdlAudio();

// Gives up the caller's hold on the subsystem (when held is true) and takes a new one, so
// that SDL chooses its driver again once no other user holds it: a sound server that
// started, or came back, since the last choice is found. Unless a device has ever opened on
// a driver that opens the hardware directly (ALSA), the new choice is among the sound
// servers' drivers only: on a machine without a sound card each failed open of ALSA
// writes a screenful of alsa-lib errors to stderr. True when the subsystem is held again.
bool RenewSdlAudio(bool held);

// Notes that a device opened on the driver in use (called after every successful open).
void NoteSdlAudioDeviceOpened();

// SDL gives out device slots without a lock: opens and closes that may run at once on two
// threads (devices open on threads of their own) take this lock. An open that never
// returns keeps it, so the GUI thread only tries it for SdlDeviceLockWaitMs.
std::timed_mutex& SdlDeviceLock();
const int SdlDeviceLockWaitMs = 100;

#endif
