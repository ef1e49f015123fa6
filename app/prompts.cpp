#include "app/prompts.h"

#include "platform/event_wait.h"

void PlayPrompt(const char* name)
{
    PlayWaveResource(name);
}

void PlayWaveResource(const char*)
{
}

void WaitForPrompt()
{
    WaitDispatching(2000);
}
