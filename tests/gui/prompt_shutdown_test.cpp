// The main frame's last wait: two seconds of dispatching while the goodbye clip plays;
// the program then exits with the clip still playing (the prompt module closes the
// device on the way out).
#include "app/prompts.h"
#include "platform/sound_output.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/timer.h>

#include <cstdlib>

namespace {

TEST(PromptShutdown, WaitDispatchesWhileTheClipPlaysOn)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "prompt_shutdown_out.raw", 1);

    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&ticks](wxTimerEvent&) { ++ticks; });
    timer.Start(50);

    PlayPrompt("kesz.wav");  // 3 s: longer than the wait
    ASSERT_TRUE(SoundIsPlaying());
    WaitForPrompt();
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(SoundIsPlaying());
    timer.Stop();
}

}
