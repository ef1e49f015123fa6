#include "app/prompts.h"

#include "platform/embedded_resources.h"
#include "platform/event_wait.h"
#include "platform/sound_output.h"

#include <wx/module.h>

namespace {

// Closes the output device when the toolkit shuts down, also while a clip still plays.
class PromptModule : public wxModule {
public:
    bool OnInit() override { return true; }
    void OnExit() override { SoundClose(); }

private:
    wxDECLARE_DYNAMIC_CLASS(PromptModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(PromptModule, wxModule);

}

void (*PromptPlayer)(const char* name) = PlayWaveResource;

void PlayPrompt(const char* name)
{
    PromptPlayer(name);
}

void PlayWaveResource(const char* name)
{
    const EmbeddedResource* clip = FindEmbeddedResource(ResourceKind::Wave, name);
    if (clip == nullptr)
        return;
    SoundPlayWave(clip->data, clip->size);
}

bool IsPromptPlaying()
{
    return SoundIsPlaying();
}

void WaitForPrompt(long alreadyWaitedMs)
{
    const long promptWaitMs = 2000;  // the goodbye clip (1.44 s) with room to spare
    if (alreadyWaitedMs < promptWaitMs)
        WaitDispatchingUntil([] { return !IsPromptPlaying(); }, promptWaitMs - alreadyWaitedMs);
}
