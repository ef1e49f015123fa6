#ifndef PIROLDA_PLATFORM_SOUND_OUTPUT_H
#define PIROLDA_PLATFORM_SOUND_OUTPUT_H

#include <cstddef>

// Background playback of WAVE clips on the default output device (SDL audio). Every
// function is for the GUI thread; none of them waits for a clip to play.

// The format every clip is converted to before it is queued: 16-bit signed samples.
const int SoundOutputRate = 20000;
const int SoundOutputChannels = 2;

// Errors.
const int SoundErrorNoDevice = -1;   // the audio system or the output device failed to open
const int SoundErrorBadWave = -2;    // the data is not a WAVE clip that can be decoded

// Decodes a whole RIFF WAVE image (PCM, A-law, ...) and starts playing it at once,
// cutting off the clip that is still playing. Opens the device on first use; a device
// that cannot be opened now is tried again by the next call. 0 or a negative error.
int SoundPlayWave(const unsigned char* wave, std::size_t size);

// Stops the clip that is playing; the device stays open.
void SoundStop();

// True while queued audio of a clip is still waiting to be played.
bool SoundIsPlaying();

// Stops playback, closes the device and releases the audio system; the next
// SoundPlayWave opens them again. While an open on another thread keeps SDL's device lock,
// the device is left as it is.
void SoundClose();

#endif
