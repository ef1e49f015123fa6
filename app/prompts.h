#ifndef PIROLDA_APP_PROMPTS_H
#define PIROLDA_APP_PROMPTS_H

// Spoken prompts: WAVE clips compiled into the program, asked for by name ("tol.wav").

// Starts playing the clip and returns at once; a new prompt cuts off the one playing.
void PlayPrompt(const char* name);

// Where PlayPrompt sends each name: PlayWaveResource, unless a test listens instead.
extern void (*PromptPlayer)(const char* name);

// The playback call behind PlayPrompt: an unknown name or a missing device plays nothing.
void PlayWaveResource(const char* name);

// True while a prompt is still being played.
bool IsPromptPlaying();

// Waits, while the event loop goes on dispatching, for the prompt that plays to end, but
// no longer than what is left of two seconds when alreadyWaitedMs of them have passed in
// other dispatching waits. Returns at once when no prompt plays.
void WaitForPrompt(long alreadyWaitedMs = 0);

#endif
