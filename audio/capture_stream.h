#ifndef PIROLDA_AUDIO_CAPTURE_STREAM_H
#define PIROLDA_AUDIO_CAPTURE_STREAM_H

// The capture driver's stream: a wave stream that counts the filled buffers it reports
// (on the GUI thread) and wakes the reader (on the recogniser thread), which gets each
// buffer cleaned of the program's own prompts.

#include "audio/kept_signal.h"
#include "platform/sound_stream.h"

#include <wx/thread.h>

#include <memory>

struct EchoCanceller;

class CaptureStream : public WaveAudioStream {
public:
    CaptureStream();
    ~CaptureStream() override;

    int GetBufferSize() override;

    int bufferSize;  // bytes per capture buffer, 5120 once open
    std::unique_ptr<KeptSignal> readyCondition;   // signalled once per reported buffer
    std::unique_ptr<wxCriticalSection> readyLock; // guards readyCount only
    int readyCount;  // reported buffers not yet taken by a read; never below 0
    EchoCanceller* echoCanceller;  // owned; none for a rate the canceller does not take
};

#endif
