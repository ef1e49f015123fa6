#ifndef PIROLDA_AUDIO_KEPT_SIGNAL_H
#define PIROLDA_AUDIO_KEPT_SIGNAL_H

// A condition whose signal is kept when nobody waits: the next wait takes it and returns
// at once. At most one signal is kept.

#include <wx/thread.h>

class KeptSignal {
public:
    KeptSignal();

    void Signal();
    // Waits for a signal without a time limit.
    void Wait();
    // Waits at most the given time; true when a signal was taken.
    bool WaitFor(long milliseconds);

private:
    wxMutex mutex;
    wxCondition condition;
    bool kept;
};

#endif
