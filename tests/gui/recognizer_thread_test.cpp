// The recogniser thread over the real engine and capture layer: the listening states, the
// retry without a microphone, results to the callback, and the shut-down order.
#include "app/commands.h"
#include "audio/audio_device.h"
#include "audio/device_tables.h"
#include "recognizer/recognizer.h"
#include "recognizer/recognizer_thread.h"
#include "tests/gui/disk_microphone.h"
#include "tests/support/gui_test_support.h"
#include "tests/unit/recognizer_test_support.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Opens the thread's fields to the test.
class TestThread : public RecognizerThread {
public:
    using RecognizerThread::retryTimer;
    using RecognizerThread::workerRunning;
};

// Collects what the thread hands out: classes on the recogniser thread, listening events
// on the GUI thread.
class Listener : public wxEvtHandler {
public:
    Listener() { Bind(wxEventTypeTag<wxCommandEvent>(EvtRecognizerListening), &Listener::OnListening, this); }
    void OnListening(wxCommandEvent& event)
    {
        listeningEvents++;
        listeningId = event.GetId();
    }
    static void OnClass(wxEvtHandler* data, int wordClass)
    {
        Listener* self = static_cast<Listener*>(data);
        self->lastClass = wordClass;
        self->classes++;
    }
    int listeningEvents = 0;
    int listeningId = 0;
    std::atomic<int> lastClass{-100};
    std::atomic<int> classes{0};
};

// Counts each utterance end once, from the end-pointer's frame reports.
struct UtteranceCounter {
    void See(int utteranceEnd)
    {
        if (utteranceEnd >= 0 && !inEnd)
            ends++;
        inEnd = utteranceEnd >= 0;
    }
    bool inEnd = false;
    std::atomic<int> ends{0};
};

std::string TempFile(const char* name)
{
    return testing::TempDir() + "recthread_" + std::to_string(getpid()) + "_" + name;
}

void UseNoAudioDevice()
{
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
}

// Networks that hear a tone burst as one word of the given class.
void LoadToneNetworks(int wordClass)
{
    const std::vector<float> detector = ToneDetectorBlock();
    const std::vector<float> words = ConstantClassBlock(wordClass);
    ASSERT_EQ(NetLoadModel(SpeechDetectorNetwork, ModelOf(detector)), 0);
    ASSERT_EQ(NetLoadModel(WordClassifierNetwork, ModelOf(words)), 0);
}

// A thread over a disk microphone that plays the samples, with networks that hear each
// tone burst as a word of the given class.
TestThread* NewToneWordThread(const std::vector<int16_t>& samples, const std::string& input, int wordClass)
{
    UseDiskMicrophone(samples, input);
    TestThread* thread = new TestThread;
    LoadToneNetworks(wordClass);
    return thread;
}

void EndAndDelete(TestThread* thread)
{
    const int instance = thread->GetInstance();
    thread->StopListening();
    thread->EndAndJoin();
    EXPECT_EQ(thread->GetState(), RecThreadEnded);
    delete thread;
    EXPECT_EQ(RecInstances[instance].deviceHandle, 0);  // the destructor closed it
}

TEST(RecognizerLoop, EachResultCodeHasItsAction)
{
    const struct { int result; RecognizerLoopAction action; } cases[] = {
        {0, LoopFireResult}, {9, LoopFireResult}, {13, LoopFireResult},
        {-7, LoopPoll}, {-5, LoopPoll},
        {-6, LoopEnd}, {-4, LoopEnd},
        {-2, LoopDrop}, {-1, LoopDrop}, {-3, LoopDrop}, {-26, LoopDrop},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoopActionOfResult(c.result), c.action) << c.result;
}

TEST(RecognizerThread, WithoutMicrophoneRetriesEverySecondAndNeverListens)
{
    wxLogNull noLog;
    UseNoAudioDevice();
    Listener listener;
    TestThread* thread = new TestThread;
    ASSERT_GT(thread->GetInstance(), 0);
    EXPECT_EQ(thread->GetState(), RecThreadIdle);
    EXPECT_TRUE(thread->workerRunning);
    thread->SetCallback(&listener, Listener::OnClass);
    thread->StartListening();
    EXPECT_EQ(thread->GetState(), RecThreadRetrying);
    EXPECT_TRUE(thread->retryTimer->IsRunning());
    EXPECT_TRUE(thread->retryTimer->IsOneShot());
    EXPECT_EQ(thread->retryTimer->GetInterval(), RetryTimer::RetryMilliseconds);

    // The one-shot timer fired and the failed start armed it again.
    PumpEvents(1500);
    EXPECT_EQ(thread->GetState(), RecThreadRetrying);
    EXPECT_TRUE(thread->retryTimer->IsRunning());
    EXPECT_EQ(listener.listeningEvents, 0);
    EXPECT_EQ(thread->GetInputLevel(), 0);  // open, nothing heard
    EXPECT_FLOAT_EQ(thread->GetSensitivity(), 30.0f);

    // Stopping in the retry state stops the timer: no further try follows.
    thread->StopListening();
    EXPECT_EQ(thread->GetState(), RecThreadIdle);
    EXPECT_FALSE(thread->retryTimer->IsRunning());
    PumpEvents(1200);
    EXPECT_EQ(thread->GetState(), RecThreadIdle);
    EXPECT_EQ(listener.listeningEvents, 0);
    EXPECT_EQ(listener.classes, 0);
    EndAndDelete(thread);
}

TEST(RecognizerThread, HearsAWordOnceListeningAndStopsABlockedRead)
{
    wxLogNull noLog;
    const std::string input = TempFile("word.raw");
    Listener listener;
    TestThread* thread = NewToneWordThread(ToneBurst(30, 30, 20), input, 9);
    ASSERT_GT(thread->GetInstance(), 0);
    thread->SetCallback(&listener, Listener::OnClass);
    thread->StartListening();
    EXPECT_EQ(thread->GetState(), RecThreadListening);
    // A second start while listening does nothing and posts no second event.
    thread->StartListening();
    EXPECT_TRUE(PumpUntil([&] { return listener.listeningEvents > 0; }, 2000));
    EXPECT_EQ(listener.listeningId, static_cast<int>(thread->GetId()));

    int loudest = 0;
    EXPECT_TRUE(PumpUntil([&] {
        loudest = std::max(loudest, thread->GetInputLevel());
        return listener.classes > 0;
    }, 20000));
    EXPECT_EQ(listener.lastClass, 9);
    EXPECT_GT(loudest, 50);
    EXPECT_EQ(listener.listeningEvents, 1);

    // Silence follows: the worker is blocked in a capture read when the stop comes.
    PumpEvents(300);
    EXPECT_EQ(listener.classes, 1);
    EndAndDelete(thread);
    RemoveDiskMicrophone(input);
}

// Counts the listening events that any handler of the program processes.
class ListeningEventCounter : public wxEventFilter {
public:
    ListeningEventCounter() { wxEvtHandler::AddFilter(this); }
    ~ListeningEventCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == EvtRecognizerListening)
            count++;
        return Event_Skip;
    }
    int count = 0;
};

// Counts the utterances the end-pointer completes, on the recogniser thread.
void CountUtteranceEnd(void* data, const RecFrameReport& report)
{
    static_cast<UtteranceCounter*>(data)->See(report.utteranceEnd);
}

TEST(RecognizerThread, WithoutCallbackDropsClassesAndPostsNothing)
{
    wxLogNull noLog;
    const std::string input = TempFile("nocallback.raw");
    std::vector<int16_t> audio = ToneBurst(20, 30, 40);
    const std::vector<int16_t> again = ToneBurst(0, 30, 40);
    audio.insert(audio.end(), again.begin(), again.end());
    ListeningEventCounter listeningEvents;
    TestThread* thread = NewToneWordThread(audio, input, 0);
    ASSERT_GT(thread->GetInstance(), 0);
    RecognizerInstance& rec = RecInstances[thread->GetInstance()];
    UtteranceCounter utterances;
    rec.frameObserverData = &utterances;
    rec.frameObserver = CountUtteranceEnd;
    thread->StartListening();
    EXPECT_EQ(thread->GetState(), RecThreadListening);
    // Both words are heard and classified with nobody to take them, and the worker
    // listens on.
    EXPECT_TRUE(PumpUntil([&] { return utterances.ends == 2; }, 20000));
    PumpEvents(300);
    EXPECT_EQ(thread->GetState(), RecThreadListening);
    EXPECT_EQ(rec.busy, 1);
    EXPECT_EQ(listeningEvents.count, 0);
    thread->StopListening();
    thread->EndAndJoin();
    rec.frameObserver = nullptr;
    rec.frameObserverData = nullptr;
    EXPECT_EQ(utterances.ends, 2);
    delete thread;
    RemoveDiskMicrophone(input);
}

// The capture driver's start and read, watched: how many reads run while a start begins.
std::atomic<int> ReadsInProgress{0};
std::atomic<int> ReadsAtAStart{0};
DevHandleFunction RealStart = nullptr;
DevReadFunction RealRead = nullptr;

int WatchedStart(void* stream)
{
    ReadsAtAStart = std::max(ReadsAtAStart.load(), ReadsInProgress.load());
    return RealStart(stream);
}

int WatchedRead(void* stream, void* buffer, int byteCount)
{
    ReadsInProgress++;
    const int n = RealRead(stream, buffer, byteCount);
    ReadsInProgress--;
    return n;
}

TEST(RecognizerThread, RestartDuringTheBlockedReadIsLeftToTheRetryAndListensAgain)
{
    wxLogNull noLog;
    const std::string input = TempFile("restart.raw");
    Listener listener;
    TestThread* thread = NewToneWordThread(ToneBurst(60, 30, 40), input, 4);
    ASSERT_GT(thread->GetInstance(), 0);
    RealStart = StartTable[CaptureDriverType];
    RealRead = ReadTable[CaptureDriverType];
    StartTable[CaptureDriverType] = WatchedStart;
    ReadTable[CaptureDriverType] = WatchedRead;
    thread->SetCallback(&listener, Listener::OnClass);
    thread->StartListening();
    ASSERT_EQ(thread->GetState(), RecThreadListening);
    EXPECT_TRUE(PumpUntil([] { return ReadsInProgress.load() == 1; }, 2000));

    // Stopped and started again while the worker is blocked in its read: the start does
    // not wait for the read (nor run beside it) but leaves itself to the retry.
    ReadsAtAStart = 0;
    thread->StopListening();
    thread->StartListening();
    EXPECT_EQ(thread->GetState(), RecThreadRetrying);
    EXPECT_TRUE(PumpUntil([&] { return thread->GetState() == RecThreadListening; }, 10000));
    EXPECT_EQ(ReadsAtAStart, 0);
    EXPECT_TRUE(PumpUntil([&] { return listener.classes > 0; }, 20000));
    EXPECT_EQ(listener.lastClass, 4);
    EXPECT_TRUE(PumpUntil([&] { return listener.listeningEvents == 2; }, 2000));

    EndAndDelete(thread);
    StartTable[CaptureDriverType] = RealStart;
    ReadTable[CaptureDriverType] = RealRead;
    RemoveDiskMicrophone(input);
}

// The capture driver's control, with the stream's loss reported by the test.
std::atomic<bool> StreamLost{false};
std::atomic<int> DropsAsked{0};
DevControlFunction RealControl = nullptr;

int ControlWithLoss(void* stream, int request)
{
    if (request == CaptureControlIsLost && StreamLost)
        return 1;
    if (request == CaptureControlDropInput) {
        DropsAsked++;
        StreamLost = false;
    }
    return RealControl(stream, request);
}

TEST(RecognizerThread, LostStreamIsToldRetriedAndListenedToAgain)
{
    wxLogNull noLog;
    const std::string input = TempFile("lost.raw");
    Listener listener;
    int deafEvents = 0;
    listener.Bind(wxEventTypeTag<wxCommandEvent>(EvtRecognizerDeaf),
                  [&](wxCommandEvent&) { deafEvents++; });
    TestThread* thread = NewToneWordThread(ToneBurst(60, 30, 40), input, 6);
    ASSERT_GT(thread->GetInstance(), 0);
    RealControl = ControlTable[CaptureDriverType];
    ControlTable[CaptureDriverType] = ControlWithLoss;
    thread->SetCallback(&listener, Listener::OnClass);
    thread->StartListening();
    ASSERT_EQ(thread->GetState(), RecThreadListening);
    ASSERT_TRUE(PumpUntil([&] { return listener.listeningEvents == 1; }, 2000));

    // While it listens the thread looks for a lost stream (once a second); a lost one is
    // dropped, told, and retried until it listens again.
    StreamLost = true;
    EXPECT_TRUE(PumpUntil([&] { return deafEvents == 1; }, 10000));
    EXPECT_EQ(DropsAsked, 1);
    EXPECT_TRUE(PumpUntil([&] { return listener.listeningEvents == 2; }, 10000));
    EXPECT_EQ(thread->GetState(), RecThreadListening);
    // The reopened disk microphone plays its word again.
    const int heardBefore = listener.classes;
    EXPECT_TRUE(PumpUntil([&] { return listener.classes > heardBefore; }, 20000));
    EXPECT_EQ(listener.lastClass, 6);
    EXPECT_EQ(deafEvents, 1);

    EndAndDelete(thread);
    ControlTable[CaptureDriverType] = RealControl;
    RemoveDiskMicrophone(input);
}

TEST(RecognizerThread, ByteBudgetSpentEndsTheLoopForGood)
{
    wxLogNull noLog;
    const std::string input = TempFile("budget.raw");
    UseDiskMicrophone(ToneBurst(10, 0, 10), input);
    Listener listener;
    TestThread* thread = new TestThread;
    ASSERT_GT(thread->GetInstance(), 0);
    thread->SetCallback(&listener, Listener::OnClass);
    thread->StartListening();
    ASSERT_EQ(thread->GetState(), RecThreadListening);
    // Restart the instance with a one-second budget: the worker's read falls short (-4).
    const int instance = thread->GetInstance();
    ASSERT_EQ(RecStop(instance), 0);
    // The worker's read returns with the next buffer; restart only once it polls.
    EXPECT_TRUE(PumpUntil([&] { return RecInstances[instance].busy == 0; }, 2000));
    ASSERT_EQ(RecStart(instance, 1), 0);
    EXPECT_TRUE(PumpUntil([&] { return thread->GetState() == RecThreadEnded; }, 5000));

    // Nothing restarts it; the engine still answers.
    thread->StartListening();
    thread->StopListening();
    EXPECT_EQ(thread->GetState(), RecThreadEnded);
    EXPECT_EQ(thread->GetInputLevel(), 0);
    EXPECT_EQ(thread->SetSensitivity(45.0f), 0);
    EXPECT_FLOAT_EQ(thread->GetSensitivity(), 45.0f);
    EXPECT_EQ(thread->SetSensitivity(0.0f), -1);
    EXPECT_EQ(listener.classes, 0);

    thread->EndAndJoin();
    ASSERT_EQ(RecStop(instance), 0);  // the instance stayed started
    delete thread;
    EXPECT_EQ(RecInstances[instance].deviceHandle, 0);
    RemoveDiskMicrophone(input);
}

TEST(RecognizerThread, FailedOpenRunsNothing)
{
    wxLogNull noLog;
    UseNoAudioDevice();
    int taken[3];
    for (int& instance : taken) {
        instance = RecOpen(CaptureDriverType, "");
        ASSERT_GT(instance, 0);
    }
    Listener listener;
    TestThread* thread = new TestThread;
    EXPECT_EQ(thread->GetInstance(), -26);
    EXPECT_EQ(thread->GetState(), RecThreadOpenFailed);
    EXPECT_EQ(thread->retryTimer, nullptr);
    EXPECT_FALSE(thread->workerRunning);
    EXPECT_FALSE(thread->IsAlive());
    thread->SetCallback(&listener, Listener::OnClass);
    thread->StartListening();
    EXPECT_EQ(thread->GetState(), RecThreadOpenFailed);
    EXPECT_EQ(thread->GetInputLevel(), -1);
    EXPECT_FLOAT_EQ(thread->GetSensitivity(), -1.0f);
    EXPECT_EQ(thread->SetSensitivity(30.0f), -2);
    thread->StopListening();
    thread->EndAndJoin();
    delete thread;
    PumpEvents(100);
    EXPECT_EQ(listener.listeningEvents, 0);
    for (int instance : taken) {
        EXPECT_NE(RecInstances[instance].deviceHandle, 0);  // none of them was closed
        EXPECT_EQ(RecClose(instance), 0);
    }
}

}  // namespace
