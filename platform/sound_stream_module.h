#ifndef PIROLDA_PLATFORM_SOUND_STREAM_MODULE_H
#define PIROLDA_PLATFORM_SOUND_STREAM_MODULE_H

// The sound streams' messages to the GUI thread: each stream owns a hidden handler, and a
// module-wide map, made at toolkit start-up and freed at exit, leads a handler's message
// to its stream.

#include <wx/event.h>

class AudioStream;

class StreamMessageHandler : public wxEvtHandler {
public:
    // From any thread: the stream's buffer message for the direction, handled later on the
    // GUI thread by the stream's OnBufferEvent.
    void PostBufferMessage(int direction);

private:
    void OnBufferMessage(wxThreadEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// On the GUI thread only.
void RegisterSoundStream(const StreamMessageHandler* handler, AudioStream* stream);
void UnregisterSoundStream(const StreamMessageHandler* handler);

#endif
