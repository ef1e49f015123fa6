/*
 * Runs timed jobs off a repeating wxTimer. AddJob queues a job as active, or as pending when its
 * delay is negative or earlier jobs are pending. Each tick counts the measured time off the active
 * jobs' delays, steps the due jobs and drops the finished ones. Once the active list empties, the
 * next batch of pending jobs moves over, and the tick that leaves both lists empty stops the timer
 * and posts the completion event.
 */
#include "board/animator.h"

#include "app/commands.h"

#include <cmath>
#include <cstdlib>

namespace {

// Milliseconds between ticks: 50 frames a second.
const int TickPeriod = 20;

}

wxBEGIN_EVENT_TABLE(Animator, wxEvtHandler)
    EVT_TIMER(TimerId, Animator::OnTimer)
wxEND_EVENT_TABLE()

Animator::Animator(void* data)
    : timer(new wxTimer(this, TimerId)),
      started(false),
      period(TickPeriod),
      idle(true),
      completionType(0),
      completionId(0),
      completionCode(0),
      completionTarget(nullptr),
      lock(new wxCriticalSection),
      userData(data)
{
}

Animator::~Animator()
{
    lock->Enter();
    if (timer->IsRunning())
        timer->Stop();
    delete timer;
    for (size_t i = 0; i < activeJobs.GetCount(); i++)
        delete activeJobs[i];
    activeJobs.Clear();
    for (size_t i = 0; i < pendingJobs.GetCount(); i++)
        delete pendingJobs[i];
    pendingJobs.Clear();
    lock->Leave();
    delete lock;
}

void Animator::SetCompletionEvent(wxEvtHandler* target, std::int16_t type, int id, int code)
{
    completionTarget = target;
    completionType = type;
    completionId = id;
    completionCode = code;
}

void Animator::Start()
{
    started = true;
    if (!activeJobs.IsEmpty() || !pendingJobs.IsEmpty())
        StartTicking();
}

void Animator::Stop()
{
    started = false;
    timer->Stop();
}

void Animator::StartTicking()
{
    if (timer->IsRunning())
        return;
    // Restarted here so the first tick measures from the timer's start, not from an earlier run.
    stopwatch.Start();
    timer->Start(period, wxTIMER_CONTINUOUS);
}

void Animator::AddJob(int user, AnimStartCallback startCallback, AnimStepCallback stepCallback,
                      int param, int duration, int delay, bool speedUp)
{
    // Cleared so that the tick which empties both lists posts a completion; PostCompletion sets it
    // again.
    idle = false;
    AnimJob* job = new AnimJob;
    job->remainingDelay = delay;
    job->duration = duration;
    job->param = param;
    job->started = false;
    job->speedUp = speedUp;
    job->user = user;
    job->startCallback = startCallback;
    job->stepCallback = stepCallback;
    // A job with a non-negative delay still queues behind pending jobs, so batches keep their
    // order.
    if (delay < 0 || !pendingJobs.IsEmpty())
        pendingJobs.Add(job);
    else
        activeJobs.Add(job);
    if (started)
        StartTicking();
}

void Animator::OnTimer(wxTimerEvent&)
{
    long elapsed = stopwatch.Time();
    stopwatch.Start();
    Tick(elapsed);
}

void Animator::Tick(long elapsed)
{
    size_t i = 0;
    while (i < activeJobs.GetCount()) {
        AnimJob* job = activeJobs[i];
        job->remainingDelay -= static_cast<int>(elapsed);
        if (job->remainingDelay > 0) {
            i++;
            continue;
        }
        bool keep;
        if (job->duration <= 0) {
            StepJob(job, 1.0f);
            keep = false;
        } else {
            // The overrun past the delay is the first step's time: a delay of 5 and a 20 ms tick
            // leave -15, so a 300 ms job steps 15/300 = 0.05, and later ticks step 20/300.
            int run = std::abs(job->remainingDelay);
            job->remainingDelay = 0;
            double delta = static_cast<double>(run) / job->duration;
            if (job->speedUp) {
                // With four jobs across both lists the delta doubles.
                size_t n = activeJobs.GetCount() + pendingJobs.GetCount();
                delta *= std::sqrt(static_cast<double>(n < 1 ? 1 : n));
            }
            keep = StepJob(job, static_cast<float>(delta));
        }
        if (keep) {
            i++;
        } else {
            // Removal shifts the next job down to i, so i is not advanced.
            activeJobs.RemoveAt(i);
            delete job;
        }
    }

    if (activeJobs.IsEmpty() && !pendingJobs.IsEmpty()) {
        // The first pending job always moves, then those after it while their delay is not
        // negative; the moved jobs are first stepped at the next tick.
        do {
            activeJobs.Add(pendingJobs[0]);
            pendingJobs.RemoveAt(0);
        } while (!pendingJobs.IsEmpty() && pendingJobs[0]->remainingDelay >= 0);
    }

    if (activeJobs.IsEmpty() && pendingJobs.IsEmpty()) {
        timer->Stop();
        if (!idle)
            PostCompletion();
    }
}

bool Animator::StepJob(AnimJob* job, float delta)
{
    if (!job->started) {
        job->started = true;
        if (job->startCallback != nullptr &&
            !job->startCallback(job->user, job->param, false, userData))
            return false;
    }
    return job->stepCallback(job->user, delta, userData);
}

void Animator::PostCompletion()
{
    if (completionTarget != nullptr) {
        wxCommandEvent event(static_cast<wxEventType>(completionType), completionId);
        event.SetInt(completionCode);
        completionTarget->AddPendingEvent(event);
    }
    idle = true;
}
