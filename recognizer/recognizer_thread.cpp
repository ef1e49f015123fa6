/*
 * Runs RecRecognize in a loop on a worker thread and turns each result into a callback, a poll, a
 * drop or the end of the loop, while the GUI thread starts and stops listening through a one-shot
 * timer. That timer either retries a failed start or, while listening, checks the device for a
 * lost stream; on a loss it stops the instance, drops the device's input and falls back to
 * retrying. inRecognition and endRequested are the flags the two threads share to order a restart
 * and the join.
 */
#include "recognizer/recognizer_thread.h"

#include "app/commands.h"
#include "audio/audio_device.h"
#include "platform/event_wait.h"
#include "recognizer/recognizer.h"

namespace {
const int WorkerPriority = 100;          // the toolkit's highest
const unsigned long PollMilliseconds = 100;  // between tries while not listening
const int NotListening = -7;
const int NoDevice = -5;
const int ReadFailed = -6;
const int ShortRead = -4;
}

RecognizerLoopAction LoopActionOfResult(int result)
{
    // Word classes go straight to the callback. -7 and -5 mean there is nothing to read yet, and
    // -6 and -4 mean the stream is gone. Any other code, such as -2, is dropped.
    if (result >= 0)
        return LoopFireResult;
    if (result == NotListening || result == NoDevice)
        return LoopPoll;
    if (result == ReadFailed || result == ShortRead)
        return LoopEnd;
    return LoopDrop;
}

RecognizerThread::RecognizerThread()
    : wxThread(wxTHREAD_JOINABLE), state(RecThreadOpenFailed), retryTimer(nullptr),
      callback(nullptr), userData(nullptr), instance(-1), endRequested(false),
      inRecognition(false), workerRunning(false)
{
    instance = RecOpen(CaptureDriverType, "");
    // Without an instance no thread is created and retryTimer stays null; StartListening and
    // StopListening return early in this state, before touching the timer.
    if (instance < 0)
        return;
    state = RecThreadIdle;
    Create();
    SetPriority(WorkerPriority);
    workerRunning = Run() == wxTHREAD_NO_ERROR;
    retryTimer = new RetryTimer(this);
}

RecognizerThread::~RecognizerThread()
{
    if (instance >= 0)
        RecClose(instance);
    delete retryTimer;
}

void RecognizerThread::SetCallback(wxEvtHandler* data, RecognizerCallback function)
{
    userData = data;
    callback = function;
}

void RecognizerThread::StartListening()
{
    if (state != RecThreadIdle && state != RecThreadRetrying)
        return;
    if (inRecognition || RecStart(instance, 0) != 0) {
        state = RecThreadRetrying;
        retryTimer->Start(RetryTimer::RetryMilliseconds, wxTIMER_ONE_SHOT);
        return;
    }
    state = RecThreadListening;
    retryTimer->Start(RetryTimer::WatchMilliseconds, wxTIMER_ONE_SHOT);
    PostToUser(EvtRecognizerListening);
}

void RecognizerThread::OnRetryTimer()
{
    if (state != RecThreadListening) {
        StartListening();
        return;
    }
    // Only a 1 from RecControl counts as a lost stream; anything else re-arms the watch.
    if (RecControl(instance, CaptureControlIsLost) != 1) {
        retryTimer->Start(RetryTimer::WatchMilliseconds, wxTIMER_ONE_SHOT);
        return;
    }
    // Stopped first, so that the read the drop ends finds the instance stopped.
    RecStop(instance);
    RecControl(instance, CaptureControlDropInput);
    state = RecThreadRetrying;
    retryTimer->Start(RetryTimer::RetryMilliseconds, wxTIMER_ONE_SHOT);
    PostToUser(EvtRecognizerDeaf);
}

void RecognizerThread::PostToUser(wxEventType type)
{
    // Without user data nothing is posted. The event carries the thread's id and is queued for the
    // GUI thread's handler.
    if (userData == nullptr)
        return;
    wxCommandEvent event(type, static_cast<int>(GetId()));
    userData->AddPendingEvent(event);
}

void RecognizerThread::StopListening()
{
    if (state != RecThreadRetrying && state != RecThreadListening)
        return;
    retryTimer->Stop();
    RecStop(instance);
    state = RecThreadIdle;
}

int RecognizerThread::GetInputLevel()
{
    return instance >= 0 ? RecLevel(instance) : -1;
}

float RecognizerThread::GetSensitivity()
{
    return instance >= 0 ? RecGetSensitivity(instance) : -1.0f;
}

int RecognizerThread::SetSensitivity(float sensitivityDb)
{
    return instance >= 0 ? RecSetSensitivity(instance, sensitivityDb) : -2;
}

void RecognizerThread::EndAndJoin()
{
    if (!workerRunning)
        return;
    endRequested = true;
    WaitDispatchingUntil([this] { return !IsAlive(); }, -1);
    Wait();
    workerRunning = false;
}

wxThread::ExitCode RecognizerThread::Entry()
{
    for (;;) {
        inRecognition = true;
        const int result = RecRecognize(instance, WordClassifierNetwork);
        inRecognition = false;
        // An end request is checked before the result is used, so a word recognised while ending
        // never reaches the callback.
        if (EndRequested())
            break;
        const RecognizerLoopAction action = LoopActionOfResult(result);
        if (action == LoopFireResult) {
            FireResult(result);
            continue;
        }
        Yield();
        if (action == LoopEnd)
            break;
        if (action == LoopPoll)
            Sleep(PollMilliseconds);
    }
    state = RecThreadEnded;
    return 0;
}

void RecognizerThread::FireResult(int wordClass)
{
    if (callback != nullptr)
        callback(userData, wordClass);
}

RetryTimer::RetryTimer(RecognizerThread* owner) : wxTimer(), thread(owner) {}

RetryTimer::~RetryTimer() = default;

void RetryTimer::Notify()
{
    thread->OnRetryTimer();
}
