#ifndef PIROLDA_RECOGNIZER_RECOGNIZER_THREAD_H
#define PIROLDA_RECOGNIZER_RECOGNIZER_THREAD_H

#include <wx/event.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <atomic>

class RetryTimer;

// Called on the recogniser thread with the user data and each word class (0 to 13).
typedef void (*RecognizerCallback)(wxEvtHandler* userData, int wordClass);

// Listening states of a RecognizerThread.
enum RecognizerThreadState {
    RecThreadOpenFailed = 0,  // no engine instance, no worker, no timer
    RecThreadIdle = 1,        // open, not listening
    RecThreadRetrying = 2,    // a start failed or the stream was lost; RetryTimer runs
    RecThreadListening = 3,
    RecThreadEnded = 4,       // Entry has returned
};

// What the listening loop does after one RecRecognize result.
enum RecognizerLoopAction {
    LoopFireResult,  // a word class: to the callback, next call at once
    LoopPoll,        // not listening or no device: yield, sleep, go on
    LoopEnd,         // the capture read failed or fell short: leave the loop
    LoopDrop,        // one recognition failed: yield, go on
};
RecognizerLoopAction LoopActionOfResult(int result);

// The recogniser on a worker thread of its own: opens one engine instance, listens on
// demand and hands every word class to the callback. While it listens it looks once a
// second for a lost capture stream, which it handles like a failed start: it tells the
// user data (EvtRecognizerDeaf) and retries once a second. Every operation but Entry runs
// on the GUI thread.
class RecognizerThread : public wxThread {
public:
    // Opens the instance and starts the worker; on a failed open nothing runs.
    RecognizerThread();
    // Closes the instance and deletes the timer; the worker has been joined before.
    ~RecognizerThread() override;

    void SetCallback(wxEvtHandler* userData, RecognizerCallback callback);
    // Starts listening, or arms the one-second retry. While the worker has not yet left
    // the recognition that a lost stream cut off, the start is left to the retry: a start
    // renews the rings that recognition works on.
    void StartListening();
    void StopListening();   // stops listening and the retry
    // RetryTimer's tick: a retry, or while listening the look for a lost stream.
    void OnRetryTimer();
    int GetInputLevel();    // 0 to 100; -1 without a device
    float GetSensitivity(); // dB; -1.0 without a device
    int SetSensitivity(float sensitivityDb);  // 0, or the engine's refusal

    // Asks the worker to leave its loop and waits for it with the GUI event loop turning
    // (the capture buffer that ends its read arrives as a GUI event), then joins it.
    // Call after StopListening.
    void EndAndJoin();

    int GetState() const { return state; }
    int GetInstance() const { return instance; }

protected:
    ExitCode Entry() override;
    void FireResult(int wordClass);
    bool EndRequested() { return endRequested || TestDestroy(); }
    void PostToUser(wxEventType type);

    std::atomic<int> state;
    RetryTimer* retryTimer;
    RecognizerCallback callback;
    wxEvtHandler* userData;
    int instance;
    std::atomic<bool> endRequested;
    std::atomic<bool> inRecognition;  // the worker is inside RecRecognize
    bool workerRunning;  // Run succeeded, so there is a thread to join
};

// One-shot timer that tries the thread's start again, or looks at its listening stream.
class RetryTimer : public wxTimer {
public:
    explicit RetryTimer(RecognizerThread* thread);
    ~RetryTimer() override;
    void Notify() override;

    static constexpr int RetryMilliseconds = 1000;
    static constexpr int WatchMilliseconds = 1000;

private:
    RecognizerThread* thread;  // not owned
};

#endif
