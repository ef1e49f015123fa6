#ifndef PIROLDA_PLATFORM_SDL_AUDIO_H
#define PIROLDA_PLATFORM_SDL_AUDIO_H

// Starts (or counts one more user of) SDL's audio subsystem without SDL's own SIGINT and
// SIGTERM handlers: the application handles those signals itself. True on success; each
// success is paired with SDL_QuitSubSystem(SDL_INIT_AUDIO).
bool InitSdlAudio();

#endif
