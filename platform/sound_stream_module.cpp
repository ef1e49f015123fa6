/*
 * Routes buffer messages from any thread to their streams on the GUI thread. PostBufferMessage
 * queues a thread event carrying the direction on the handler; when the toolkit dispatches it,
 * OnBufferMessage looks the handler up in the module-wide map and calls that stream's
 * OnBufferEvent. The map exists only between the module's OnInit and OnExit, and registration,
 * removal and lookups outside that span do nothing. A message that arrives after its handler was
 * unregistered finds no stream and is dropped.
 */
#include "platform/sound_stream_module.h"

#include "platform/sound_stream.h"

#include <wx/module.h>

#include <map>

namespace {

typedef std::map<const StreamMessageHandler*, AudioStream*> StreamMap;

// Null before the module's start-up and after its exit.
StreamMap* StreamsByHandler = nullptr;

AudioStream* FindSoundStream(const StreamMessageHandler* handler)
{
    if (StreamsByHandler == nullptr)
        return nullptr;
    StreamMap::const_iterator found = StreamsByHandler->find(handler);
    return found == StreamsByHandler->end() ? nullptr : found->second;
}

}

class SoundStreamModule : public wxModule {
public:
    bool OnInit() override
    {
        StreamsByHandler = new StreamMap;
        return true;
    }
    void OnExit() override
    {
        delete StreamsByHandler;
        StreamsByHandler = nullptr;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(SoundStreamModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(SoundStreamModule, wxModule);

wxBEGIN_EVENT_TABLE(StreamMessageHandler, wxEvtHandler)
    EVT_THREAD(wxID_ANY, StreamMessageHandler::OnBufferMessage)
wxEND_EVENT_TABLE()

void StreamMessageHandler::PostBufferMessage(int direction)
{
    wxThreadEvent* message = new wxThreadEvent(wxEVT_THREAD);
    message->SetInt(direction);
    // wxQueueEvent takes ownership of the event, so it is not deleted here.
    wxQueueEvent(this, message);
}

void StreamMessageHandler::OnBufferMessage(wxThreadEvent& event)
{
    AudioStream* stream = FindSoundStream(this);
    if (stream != nullptr)
        stream->OnBufferEvent(event.GetInt());
}

void RegisterSoundStream(const StreamMessageHandler* handler, AudioStream* stream)
{
    if (StreamsByHandler != nullptr)
        (*StreamsByHandler)[handler] = stream;
}

void UnregisterSoundStream(const StreamMessageHandler* handler)
{
    if (StreamsByHandler != nullptr)
        StreamsByHandler->erase(handler);
}
