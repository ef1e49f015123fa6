/*
 * Both functions change the same two-signal mask, and only that of the calling thread; other
 * threads' masks stay as they are.
 */
#include "platform/terminate_signals.h"

#include <pthread.h>
#include <signal.h>

namespace {

void MaskTerminateSignals(int how)
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(how, &signals, nullptr);
}

}

void HoldTerminateSignals()
{
    MaskTerminateSignals(SIG_BLOCK);
}

void ReleaseTerminateSignals()
{
    MaskTerminateSignals(SIG_UNBLOCK);
}
