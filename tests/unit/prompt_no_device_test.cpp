// Without any audio output the prompts play nothing, report nothing and never wait.
#include "app/prompts.h"
#include "platform/embedded_resources.h"
#include "platform/sound_output.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class PromptWithoutDevice : public testing::Test {
protected:
    // Naming a driver that does not exist leaves SDL with no audio output for every test in this
    // suite.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1); }
    static void TearDownTestSuite() { SoundClose(); }
};

TEST_F(PromptWithoutDevice, PlaysNothingAndTriesAgainNextTime)
{
    // nincs.wav is not among the prompts; PlayPrompt must still return quietly.
    const char* names[] = {"kesz.wav", "tol.wav", "he.wav", "nincs.wav"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        PlayPrompt(name);
        EXPECT_FALSE(SoundIsPlaying());
    }
    const EmbeddedResource* clip = FindEmbeddedResource(ResourceKind::Wave, "kar.wav");
    ASSERT_NE(clip, nullptr);
    // Both calls report SoundErrorNoDevice, so a failed open is tried again on each call rather
    // than remembered.
    EXPECT_EQ(SoundPlayWave(clip->data, clip->size), SoundErrorNoDevice);
    EXPECT_EQ(SoundPlayWave(clip->data, clip->size), SoundErrorNoDevice);
    SoundStop();
    // After a stop and close, nothing is playing.
    SoundClose();
    EXPECT_FALSE(SoundIsPlaying());
}

}
