#ifndef PIROLDA_RECOGNIZER_INSTANCE_BUFFERS_H
#define PIROLDA_RECOGNIZER_INSTANCE_BUFFERS_H

// Building and releasing an instance's buffers, and the module-wide tables with them:
// the FFT tables and the networks are built when the first instance opens and released
// when the last one closes, so every open instance can rely on them.

// Takes the first free instance 1 to 3, sets its fields and module settings and builds its
// buffers: the instance number (its deviceHandle still 0), or the open error with nothing
// left allocated.
int AcquireInstance();

// Releases the instance's buffers (and the module tables when no other instance holds
// any) and frees it.
void ReleaseInstance(int instance);

#endif
