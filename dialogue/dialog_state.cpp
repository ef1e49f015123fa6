/*
 * Gives the game's screens their shared behaviour: posting commands back to the main frame,
 * pausing and resuming speech, showing the question, info and hint lines, and playing prompts. The
 * Set forms remember the last message and hint so they can be shown again. A shared flag, set
 * false in the destructor, tells a state that waited on the event loop whether it was deleted
 * meanwhile.
 */
#include "dialogue/dialog_state.h"

#include "app/commands.h"
#include "app/main_frame.h"
#include "app/panes.h"
#include "app/prompts.h"
#include "platform/event_wait.h"

#include <wx/intl.h>
#include <wx/utils.h>

// One flag for all states, so a pause lasts across screens.
bool SpeechPaused = false;

const char ExitQuestion[] = "Biztos ki akarsz lépni?";

namespace {
const char HintConfirm[] = "igen, nem   (súgó, segítség)";
}

DialogState::DialogState(MainFrame* frame, BoardView* view, Animator* animator)
    : next(nullptr), frame(frame), view(view), animator(animator),
      alive(std::make_shared<bool>(true))
{
}

DialogState::~DialogState()
{
    *alive = false;
}

bool DialogState::IsCurrent() const
{
    return frame == nullptr || frame->CurrentState() == this;
}

void DialogState::Post(int code)
{
    if (frame == nullptr)
        return;
    // The code travels in the event's int with extra 0; AddPendingEvent queues it for a later loop
    // turn instead of handling it inside the current handler.
    wxCommandEvent event(EvtGameCommand, frame->GetId());
    event.SetInt(code);
    event.SetExtraLong(0);
    static_cast<wxEvtHandler*>(frame)->AddPendingEvent(event);
}

void DialogState::GoNext()
{
    if (next != nullptr)
        Post(CmdNextState);
}

bool DialogState::PauseOnNo(int code)
{
    if ((code & CmdWordMask) != CmdNo)
        return false;
    SpeechPaused = true;
    // The stored hint is shown again.
    SetHint(storedHint);
    return true;
}

bool DialogState::ResumeOnYes(int code)
{
    if (!SpeechPaused)
        return false;
    // "igen" resumes and shows the hint without storing it again; while paused, other spoken codes
    // are consumed, and typed or other codes pass on.
    if ((code & CmdWordMask) == CmdYes) {
        SpeechPaused = false;
        ShowHintOnly(storedHint);
        return true;
    }
    return (code & CmdSpoken) != 0;
}

void DialogState::SetQuestion(const wxString& text)
{
    storedMessage = text;
    ShowQuestion(storedMessage);
}

void DialogState::SetInfo(const wxString& text)
{
    storedMessage = text;
    ShowInfo(storedMessage);
}

void DialogState::SetHint(const wxString& text)
{
    storedHint = text;
    ShowHint(storedHint);
}

void DialogState::ShowQuestionOnly(const wxString& text)
{
    ShowQuestion(text);
}

void DialogState::ShowInfoOnly(const wxString& text)
{
    ShowInfo(text);
}

void DialogState::ShowHintOnly(const wxString& text)
{
    ShowHint(text);
}

void DialogState::AskConfirmation(const char* question)
{
    SetQuestion(Translated(question));
    SetHint(Translated(HintConfirm));
    PlayPrompt("biztos.wav");
}

void DialogState::SayGoodbye()
{
    SetInfo(Translated("Szia!"));
    SetHint(wxString());
    PlayPrompt("kar.wav");
    wxBeginBusyCursor();
    CloseFrame();
}

void DialogState::RejectCommand(int code)
{
    if ((code & CmdInputMask) != 0 && !SpeechPaused)
        PlayPrompt("hiba.wav");
}

wxString DialogState::Translated(const char* utf8)
{
    const wxString text = wxString::FromUTF8(utf8);
    // An empty text is returned as it is, without a lookup.
    return text.empty() ? text : wxGetTranslation(text);
}

bool DialogState::YieldToEvents()
{
    return PauseDispatching(0);
}

bool DialogState::PauseDispatching(long milliseconds)
{
    // The token is a copy of the shared pointer, so the flag outlives the state: if the loop
    // deletes it during the wait, the destructor sets the flag false and the caller gets false.
    const std::shared_ptr<bool> token = alive;
    WaitDispatching(milliseconds);
    return *token;
}

void DialogState::RelayoutFrame()
{
    if (frame != nullptr)
        frame->Relayout();
}

void DialogState::CloseFrame()
{
    if (frame != nullptr)
        frame->CloseAfterGoodbye();
}
