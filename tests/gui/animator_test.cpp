/*
 * Tests drive Animator by hand with Tick(ms) and record every start and step callback, in order,
 * in the global Calls. Progress sums each job's step deltas, so RecordStep ends a job once its
 * total reaches 1. SetUp clears these globals and builds a fresh Animator whose user data is
 * &Calls, which the callbacks check they get back. CompletionCounter counts the completion event
 * the animator posts when a busy period ends. Completions() processes pending events before
 * counting. The last two tests run the real timer through Start() and pump the event loop instead
 * of calling Tick.
 */
#include "board/animator.h"

#include "app/commands.h"
#include "tests/support/gui_test_support.h"

#include <wx/app.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the callbacks saw, in order: 's' start (value = param) or 'p' step (value = delta).
struct Call {
    char kind;
    int user;
    double value;
};

// Shared with the callbacks through the data pointer: SetUp hands &Calls to the Animator, and the
// callbacks expect to receive that same address.
std::vector<Call> Calls;
// The value RecordStart returns; a test sets it false to have the job refused.
bool StartResult = true;
// Steps keep their job until the job's progress reaches 1.
std::vector<double> Progress(16, 0.0);

// Start callback; these tests never ask for an immediate start, so immediate must be false.
bool RecordStart(int user, int param, bool immediate, void* data)
{
    EXPECT_FALSE(immediate);
    EXPECT_EQ(data, &Calls);
    Calls.push_back({'s', user, static_cast<double>(param)});
    return StartResult;
}

// Returns false to end the job once its summed deltas reach 1; the 1e-6 slack keeps float rounding
// in the sum from costing an extra step.
bool RecordStep(int user, float delta, void* data)
{
    EXPECT_EQ(data, &Calls);
    Calls.push_back({'p', user, delta});
    Progress[user] += delta;
    return Progress[user] < 1.0 - 1e-6;
}

// Never asks to stop, so any end its job reaches comes from the animator itself.
bool StepForever(int user, float delta, void*)
{
    Calls.push_back({'p', user, delta});
    return true;
}

// Receives the completion events.
class CompletionCounter : public wxEvtHandler {
public:
    CompletionCounter()
    {
        // Only game-command events reach OnCommand, and each is counted once.
        Bind(wxEventTypeTag<wxCommandEvent>(EvtGameCommand), &CompletionCounter::OnCommand, this);
    }
    void OnCommand(wxCommandEvent& event)
    {
        EXPECT_EQ(event.GetId(), MainFrameId);
        EXPECT_EQ(event.GetInt(), CmdSlidesFinished);
        EXPECT_EQ(event.GetExtraLong(), 0);
        count++;
    }
    int count = 0;
};

class AnimatorTest : public testing::Test {
protected:
    // Resets every global the callbacks write, so no test sees another's calls or progress.
    void SetUp() override
    {
        Calls.clear();
        StartResult = true;
        std::fill(Progress.begin(), Progress.end(), 0.0);
        animator.reset(new Animator(&Calls));
    }
    void Complete()
    {
        // Makes counter the completion target, with the type, id and int that OnCommand checks.
        animator->SetCompletionEvent(&counter, EvtGameCommand, MainFrameId, CmdSlidesFinished);
    }
    int Completions()
    {
        // Processes pending events first, so a queued completion is counted.
        wxTheApp->ProcessPendingEvents();
        return counter.count;
    }
    std::vector<char> Kinds() const
    {
        std::vector<char> kinds;
        for (const Call& c : Calls)
            kinds.push_back(c.kind);
        return kinds;
    }
    long Steps() const
    {
        return std::count_if(Calls.begin(), Calls.end(), [](const Call& c) { return c.kind == 'p'; });
    }

    CompletionCounter counter;
    std::unique_ptr<Animator> animator;
};

}

// AddJob as these tests call it: user, start and step callbacks, the param given to start,
// duration and delay in ms, and a speed-up flag. With delay 0 the first tick starts the job and
// steps it by 20/400 = 0.05, the next by 30/400.
TEST_F(AnimatorTest, DueJobStartsThenStepsByElapsedOverDuration)
{
    animator->AddJob(3, RecordStart, RecordStep, 7, 400, 0, false);
    animator->Tick(20);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].kind, 's');
    EXPECT_EQ(Calls[0].user, 3);
    EXPECT_EQ(Calls[0].value, 7);
    EXPECT_EQ(Calls[1].kind, 'p');
    EXPECT_FLOAT_EQ(Calls[1].value, 0.05f);
    animator->Tick(30);
    ASSERT_EQ(Calls.size(), 3u);
    EXPECT_FLOAT_EQ(Calls[2].value, 30 / 400.0f);
}

TEST_F(AnimatorTest, FourHundredMillisecondJobTakesTwentyTicks)
{
    Complete();
    animator->AddJob(0, RecordStart, RecordStep, 0, 400, -1, false);
    int ticks = 0;
    // The cap of 100 ticks keeps a job that never completes from hanging the test.
    while (Completions() == 0 && ticks < 100) {
        animator->Tick(20);
        ticks++;
    }
    // The first tick only takes the job over from the pending list; the tick of the
    // last step posts the completion.
    EXPECT_EQ(ticks, 21);
    EXPECT_EQ(Steps(), 20);
    EXPECT_EQ(Completions(), 1);
}

TEST_F(AnimatorTest, ZeroDurationIsOneStepOfOneAndEnds)
{
    // Zero duration: one step of exactly 1, and the job ends even though StepForever asks to go
    // on.
    animator->AddJob(1, RecordStart, StepForever, 0, 0, 0, false);
    animator->Tick(20);
    animator->Tick(20);
    ASSERT_EQ(Kinds(), (std::vector<char>{'s', 'p'}));
    EXPECT_EQ(Calls[1].value, 1.0);
}

TEST_F(AnimatorTest, RefusedStartEndsTheJobWithoutAStep)
{
    Complete();
    // A refused start ends the job at once; the busy period still ends, so one completion is
    // posted.
    StartResult = false;
    animator->AddJob(1, RecordStart, RecordStep, 0, 400, 0, false);
    animator->Tick(20);
    animator->Tick(20);
    EXPECT_EQ(Kinds(), (std::vector<char>{'s'}));
    EXPECT_EQ(Completions(), 1);
}

TEST_F(AnimatorTest, JobWithoutStartCallbackIsStepped)
{
    // Without a start callback the job is stepped from its first tick: 20 of 40 ms, twice.
    animator->AddJob(1, nullptr, RecordStep, 0, 40, 0, false);
    animator->Tick(20);
    animator->Tick(20);
    EXPECT_EQ(Kinds(), (std::vector<char>{'p', 'p'}));
}

TEST_F(AnimatorTest, DelayedJobStartsInTheTickItFallsDue)
{
    // Delay 100 with 30 ms ticks: at 30, 60 and 90 ms the job is still waiting.
    animator->AddJob(1, RecordStart, RecordStep, 0, 400, 100, false);
    for (int i = 0; i < 3; i++)
        animator->Tick(30);
    EXPECT_TRUE(Calls.empty());
    animator->Tick(30);  // 120 ms: due, with the 20 ms beyond the delay
    ASSERT_EQ(Kinds(), (std::vector<char>{'s', 'p'}));
    EXPECT_FLOAT_EQ(Calls[1].value, 20 / 400.0f);
}

TEST_F(AnimatorTest, NegativeDelayAddsItsMagnitudeToTheFirstStep)
{
    // A negative delay sends the job to the pending list; its 10 ms join the first step's 20 ms,
    // giving 30/400.
    animator->AddJob(1, nullptr, RecordStep, 0, 400, -10, false);
    animator->Tick(20);  // taken over
    animator->Tick(20);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_FLOAT_EQ(Calls[0].value, 30 / 400.0f);
}

TEST_F(AnimatorTest, PendingBatchWaitsForTheActiveListToEmpty)
{
    Complete();
    // A negative delay opens a new pending batch, and later jobs with delay 0 join the newest one.
    // A batch is taken over in the tick that empties the active list and stepped from the next:
    // job 1 in ticks 1 and 2, jobs 2 and 3 in ticks 3 and 4, job 4 in ticks 5 and 6.
    animator->AddJob(1, RecordStart, RecordStep, 0, 40, 0, false);
    animator->AddJob(2, RecordStart, RecordStep, 0, 40, -1, false);
    animator->AddJob(3, RecordStart, RecordStep, 0, 40, 0, false);  // travels with job 2
    animator->AddJob(4, RecordStart, RecordStep, 0, 40, -1, false); // a batch of its own
    std::vector<std::vector<int>> perTick;
    for (int i = 0; i < 8; i++) {
        size_t before = Calls.size();
        animator->Tick(20);
        std::vector<int> users;
        for (size_t k = before; k < Calls.size(); k++)
            if (Calls[k].kind == 'p')
                users.push_back(Calls[k].user);
        perTick.push_back(users);
    }
    std::vector<std::vector<int>> expected = {
        {1}, {1}, {2, 3}, {2, 3}, {4}, {4}, {}, {}};
    EXPECT_EQ(perTick, expected);
    EXPECT_EQ(Completions(), 1);
}

TEST_F(AnimatorTest, JobAfterARemovedOneIsSteppedInTheSameTick)
{
    // Job 1 ends in tick 1 with a step of 1; job 2, after it in the list, is still stepped that
    // tick.
    animator->AddJob(1, nullptr, RecordStep, 0, 20, 0, false);
    animator->AddJob(2, nullptr, RecordStep, 0, 400, 0, false);
    animator->Tick(20);
    animator->Tick(20);
    ASSERT_EQ(Calls.size(), 3u);
    EXPECT_EQ(Calls[0].user, 1);
    EXPECT_EQ(Calls[1].user, 2);
    EXPECT_EQ(Calls[2].user, 2);
    EXPECT_FLOAT_EQ(Calls[2].value, 0.05f);
}

TEST_F(AnimatorTest, SpeedUpScalesByTheRootOfTheJobCount)
{
    // The flagged job counts four jobs, the three pending included, so its step of 20/400 = 0.05
    // is multiplied by sqrt 4 = 2.
    animator->AddJob(1, nullptr, RecordStep, 0, 400, 0, true);
    for (int user = 2; user <= 4; user++)
        animator->AddJob(user, nullptr, RecordStep, 0, 400, -1, false);
    animator->Tick(20);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_FLOAT_EQ(Calls[0].value, 0.1f);
}

TEST_F(AnimatorTest, TwoSlidesPostOneCompletion)
{
    Complete();
    // Each delay of -1 forms its own batch, so the two slides run one after the other; 60 ticks
    // cover both.
    animator->AddJob(1, RecordStart, RecordStep, 0, 400, -1, false);
    animator->AddJob(2, RecordStart, RecordStep, 0, 400, -1, false);
    for (int i = 0; i < 60; i++)
        animator->Tick(20);
    EXPECT_EQ(Completions(), 1);
    // Job 2 starts only after job 1's last step.
    size_t lastOfFirst = 0, startOfSecond = 0;
    for (size_t k = 0; k < Calls.size(); k++) {
        if (Calls[k].user == 1)
            lastOfFirst = k;
        if (Calls[k].user == 2 && Calls[k].kind == 's')
            startOfSecond = k;
    }
    EXPECT_LT(lastOfFirst, startOfSecond);
}

TEST_F(AnimatorTest, IdleTicksPostNothing)
{
    Complete();
    // With no job ever added, ticks end no busy period and post nothing.
    for (int i = 0; i < 5; i++)
        animator->Tick(20);
    EXPECT_EQ(Completions(), 0);
}

TEST_F(AnimatorTest, WithoutTargetTheBusyPeriodStillEnds)
{
    // Job 1's busy period ends in tick 1 with no target set; the idle tick after Complete posts
    // nothing for it, and only the second busy period posts.
    animator->AddJob(1, nullptr, RecordStep, 0, 20, 0, false);
    animator->Tick(20);
    Complete();
    animator->Tick(20);  // idle again: nothing to post
    EXPECT_EQ(Completions(), 0);
    animator->AddJob(2, nullptr, RecordStep, 0, 20, 0, false);
    animator->Tick(20);
    EXPECT_EQ(Completions(), 1);
}

TEST_F(AnimatorTest, DestructorDropsUnfinishedJobsWithoutCallingThem)
{
    animator->AddJob(1, RecordStart, RecordStep, 0, 400, 0, false);
    animator->AddJob(2, RecordStart, RecordStep, 0, 400, -1, false);
    // The animator is destroyed before any tick: neither job's start nor step is called.
    animator.reset();
    EXPECT_TRUE(Calls.empty());
}

TEST_F(AnimatorTest, TimerTicksOnlyWhileThereAreJobs)
{
    Complete();
    // With the real timer, Start alone does not tick while there are no jobs, and adding one
    // starts it.
    animator->Start();
    EXPECT_FALSE(animator->IsTicking());
    PumpEvents(100);
    EXPECT_EQ(Steps(), 0);
    animator->AddJob(5, RecordStart, RecordStep, 9, 100, 0, false);
    EXPECT_TRUE(animator->IsTicking());
    ASSERT_TRUE(PumpUntil([this] { return counter.count > 0; }, 5000));
    EXPECT_FALSE(animator->IsTicking());
    // A job added after the end starts the timer again; a stopped animator stays still.
    animator->AddJob(6, RecordStart, RecordStep, 9, 100, -1, false);
    EXPECT_TRUE(animator->IsTicking());
    animator->Stop();
    EXPECT_FALSE(animator->IsTicking());
    animator->AddJob(7, RecordStart, RecordStep, 9, 100, 0, false);
    EXPECT_FALSE(animator->IsTicking());
    animator->Start();
    EXPECT_TRUE(animator->IsTicking());
    ASSERT_TRUE(PumpUntil([this] { return counter.count > 1; }, 5000));
    EXPECT_FALSE(animator->IsTicking());
}

TEST_F(AnimatorTest, TimerRunsASlideInAboutTwentyTicksAndPostsOnce)
{
    Complete();
    animator->Start();
    // The real timer runs at its own pace, so the step count is only bounded; the summed progress
    // must still end within 0.06 of 1.
    animator->AddJob(5, RecordStart, RecordStep, 9, 400, -1, false);
    ASSERT_TRUE(PumpUntil([this] { return counter.count > 0; }, 5000));
    PumpEvents(100);
    EXPECT_EQ(counter.count, 1);
    long steps = Steps();
    // Late ticks carry more time each, so a slow machine needs fewer of them.
    EXPECT_GE(steps, 2);
    EXPECT_LE(steps, 21);
    EXPECT_NEAR(Progress[5], 1.0, 0.06);
    std::printf("timer-driven 400 ms slide: %ld steps\n", steps);
}
