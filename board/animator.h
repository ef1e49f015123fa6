#ifndef PIROLDA_BOARD_ANIMATOR_H
#define PIROLDA_BOARD_ANIMATOR_H

#include <wx/dynarray.h>
#include <wx/event.h>
#include <wx/stopwatch.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <cstdint>

// Called once at a job's first due tick; false ends the job before its first step.
typedef bool (*AnimStartCallback)(int user, int param, bool immediate, void* userData);
// Advances a job by delta, a fraction of its duration; false ends the job.
typedef bool (*AnimStepCallback)(int user, float delta, void* userData);

struct AnimJob {
    int remainingDelay;  // ms until due; a negative delay opens a batch of its own
    int duration;        // ms the deltas add up to; 0 or less: one step of 1.0
    int param;
    bool started;
    bool speedUp;        // deltas times the square root of the number of jobs
    int user;
    AnimStartCallback startCallback;  // may be null
    AnimStepCallback stepCallback;
};

WX_DEFINE_ARRAY_PTR(AnimJob*, AnimJobArray);

// Runs jobs from a repeating 20 ms timer: active jobs side by side, pending ones batch by
// batch once the active list has emptied, and posts one completion event when all are done.
// Once started, the timer runs only while there are jobs: the first job starts it, and
// the tick that leaves no job stops it.
class Animator : public wxEvtHandler {
public:
    explicit Animator(void* userData);
    ~Animator() override;

    void SetCompletionEvent(wxEvtHandler* target, std::int16_t type, int id, int code);
    void Start();  // ticks from now on whenever there are jobs
    void Stop();   // no more ticks
    bool IsTicking() const { return timer->IsRunning(); }
    void AddJob(int user, AnimStartCallback startCallback, AnimStepCallback stepCallback,
                int param, int duration, int delay, bool speedUp);

    // One tick of the given length in milliseconds; the timer calls it with the time
    // measured since the previous tick.
    void Tick(long elapsed);

private:
    void OnTimer(wxTimerEvent& event);
    bool StepJob(AnimJob* job, float delta);
    void PostCompletion();

    void StartTicking();

    wxTimer* timer;
    bool started;  // Start was called, Stop not since
    int period;
    bool idle;
    std::int16_t completionType;
    int completionId;
    int completionCode;
    wxEvtHandler* completionTarget;
    AnimJobArray activeJobs;
    AnimJobArray pendingJobs;
    wxCriticalSection* lock;
    void* userData;
    wxStopWatch stopwatch;

    wxDECLARE_EVENT_TABLE();
};

#endif
