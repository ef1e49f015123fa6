// SDL's audio start leaves SIGTERM and SIGINT to the application.
#include "platform/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

// True only when the signal's current action can be read and is still SIG_DFL; any installed
// handler, whoever set it, makes it false.
bool IsDefaultAction(int signal)
{
    struct sigaction action;
    return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_DFL;
}

TEST(SdlAudio, StartsWithoutTakingTheTerminationSignals)
{
    // The dummy driver lets the audio subsystem start with no sound device present.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(IsDefaultAction(SIGTERM));
    ASSERT_TRUE(IsDefaultAction(SIGINT));
    ASSERT_TRUE(InitSdlAudio());
    EXPECT_TRUE(IsDefaultAction(SIGTERM));
    EXPECT_TRUE(IsDefaultAction(SIGINT));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}
