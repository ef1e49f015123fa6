#include "app/prompts.h"

#include "platform/embedded_resources.h"
#include "platform/event_wait.h"
#include "platform/sound_output.h"

#include <wx/module.h>
#include <wx/timer.h>

namespace {

// The output device stays open this long after a prompt began, and while it plays, for the
// next one of a burst (one per slide); then it is closed, and the sound server's output can
// idle. The next prompt opens it again (some milliseconds, below a device buffer).
const int IdleCloseMilliseconds = 5000;

// Closes the output device once no prompt has played for IdleCloseMilliseconds.
class IdleOutputCloser : public wxTimer {
public:
    void Notify() override
    {
        if (SoundIsPlaying())
            StartOnce(IdleCloseMilliseconds);
        else
            SoundClose();
    }
};

IdleOutputCloser* OutputCloser = nullptr;

// Closes the output device when the toolkit shuts down, also while a clip still plays.
class PromptModule : public wxModule {
public:
    bool OnInit() override { return true; }
    void OnExit() override
    {
        delete OutputCloser;
        OutputCloser = nullptr;
        SoundClose();
    }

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
    if (SoundPlayWave(clip->data, clip->size) != 0)
        return;
    if (OutputCloser == nullptr)
        OutputCloser = new IdleOutputCloser;
    OutputCloser->StartOnce(IdleCloseMilliseconds);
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
