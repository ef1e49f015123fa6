// The real main frame with its recogniser thread and capture layer: without an audio
// device, and with SDL's disk driver as the microphone.
#include "app/main_frame.h"
#include "recognizer/recognizer_thread.h"
#include "tests/gui/disk_microphone.h"
#include "tests/gui/game_driver.h"
#include "tests/unit/recognizer_test_support.h"

#include <wx/stopwatch.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace game;

namespace {

// The frame's recogniser and the thread's retry timer, read through their classes.
struct FrameFields : MainFrame {
    static RecognizerThread* Recognizer(MainFrame* frame)
    {
        return frame->*(&FrameFields::recognizer);
    }
};
struct ThreadFields : RecognizerThread {
    static wxTimer* Retry(RecognizerThread* thread)
    {
        return thread->*(&ThreadFields::retryTimer);
    }
};

bool MicrophonesOn(bool on)
{
    const wxBitmap* want = on ? MicBitmap : MicOffBitmap;
    return TheStatusPanel->GetItemIcon(MicTopItem) == want &&
           TheStatusPanel->GetItemIcon(MicBottomItem) == want;
}

// Closes the game and waits at most three seconds for the frame to go.
void ExpectQuickExit(Game& game)
{
    wxStopWatch clock;
    game.frame->Close(true);
    EXPECT_TRUE(RunUntil([&] { return !game.IsOpen(); }, 3000))
        << "still open " << clock.Time() << " ms after the close";
}

TEST(VoiceFrame, WithoutAudioDeviceRetriesAndKeysAndMouseWork)
{
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    Game game;
    RecognizerThread* recognizer = FrameFields::Recognizer(game.frame);
    ASSERT_NE(recognizer, nullptr);
    EXPECT_EQ(recognizer->GetState(), RecThreadRetrying);

    // Keys and the mouse drive the game meanwhile.
    game.Key(WXK_RETURN);
    ASSERT_TRUE(game.WaitMessage("Válassz egy képet!"));
    game.DoubleClick(0);
    ASSERT_TRUE(game.WaitMessage("Kezdődhet a játék?"));

    // The one-shot retry has fired at least once and was armed again by the failed start.
    RunFor(1200);
    EXPECT_EQ(recognizer->GetState(), RecThreadRetrying);
    EXPECT_TRUE(ThreadFields::Retry(recognizer)->IsRunning());
    EXPECT_TRUE(MicrophonesOn(false));
    EXPECT_EQ(TheStatusPanel->GetLevel(), 0.0f);

    // The sensitivity keys work on the open recogniser.
    wxUIActionSimulator sim;
    sim.Char(WXK_NUMPAD_SUBTRACT);
    RunFor(100);
    EXPECT_EQ(game.Message(), U("Érzékenység: 25 dB"));
    ExpectQuickExit(game);
}

TEST(VoiceFrame, ListeningTurnsTheMicrophonesOnAndTheMeterFollowsTheInput)
{
    // Silence, a loud tone, silence: no trained word in it, only level.
    const std::vector<int16_t> audio = ToneBurst(40, 60, 200);
    const std::string path = testing::TempDir() + "voice_frame_" + std::to_string(getpid()) + ".raw";
    UseDiskMicrophone(audio, path);

    Game game;
    RecognizerThread* recognizer = FrameFields::Recognizer(game.frame);
    ASSERT_NE(recognizer, nullptr);
    EXPECT_EQ(recognizer->GetState(), RecThreadListening);
    EXPECT_TRUE(RunUntil([] { return MicrophonesOn(true); }, 2000));

    // The meter rises with the tone and falls back in the silence after it.
    float loudest = 0.0f;
    EXPECT_TRUE(RunUntil([&] {
        loudest = std::max(loudest, TheStatusPanel->GetLevel());
        return loudest > 0.5f;
    }, 8000));
    EXPECT_TRUE(RunUntil([] { return TheStatusPanel->GetLevel() == 0.0f; }, 8000));
    ExpectQuickExit(game);
    RemoveDiskMicrophone(path);
}

}  // namespace
