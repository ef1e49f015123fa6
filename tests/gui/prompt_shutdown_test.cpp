// The main frame's last wait: dispatching while the goodbye clip plays, for two seconds at
// most; the program then exits with a longer clip still playing (the prompt module closes
// the device on the way out). Without a prompt playing there is no wait.
#include "app/prompts.h"
#include "platform/sound_output.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <cstdlib>

namespace {

// Far below the two seconds the wait would otherwise take, far above a turn of the loop.
const long NoWaitMs = 1000;

class PromptShutdown : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "prompt_shutdown_out.raw", 1);
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ++ticks; });
        timer.Start(50);
    }
    void TearDown() override { timer.Stop(); }

    // Milliseconds that WaitForPrompt took.
    long TimedWait()
    {
        const wxStopWatch clock;
        WaitForPrompt();
        return clock.Time();
    }

    int ticks = 0;
    wxTimer timer;
};

TEST_F(PromptShutdown, WaitDispatchesWhileTheClipPlaysOn)
{
    PlayPrompt("kesz.wav");  // 3 s: longer than the wait
    ASSERT_TRUE(IsPromptPlaying());
    EXPECT_GE(TimedWait(), 1900);
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(IsPromptPlaying());
    SoundStop();
}

TEST_F(PromptShutdown, WaitEndsWithAShortClip)
{
    PlayPrompt("hiba.wav");  // 0.38 s
    ASSERT_TRUE(IsPromptPlaying());
    EXPECT_LT(TimedWait(), 2000 - NoWaitMs / 2);
    EXPECT_FALSE(IsPromptPlaying());
}

TEST_F(PromptShutdown, NoWaitWithoutAPrompt)
{
    ASSERT_FALSE(IsPromptPlaying());
    EXPECT_LT(TimedWait(), NoWaitMs);
}

}
