#ifndef PIROLDA_PLATFORM_TERMINATE_SIGNALS_H
#define PIROLDA_PLATFORM_TERMINATE_SIGNALS_H

// SIGTERM and SIGINT held back from the start of the program until it can act on them.

// Blocks both signals in the calling thread and so in every thread it starts later; one
// that comes meanwhile stays pending instead of ending the process. For the start of main.
void HoldTerminateSignals();

// Unblocks both in the calling thread (the GUI thread, once its handlers are set): a
// pending one is delivered now. Threads started while they were held keep them blocked.
void ReleaseTerminateSignals();

#endif
