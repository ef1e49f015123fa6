// Keys, mouse actions and spoken words turned into game commands, posted to the main frame.
#include "app/main_frame.h"

#include "app/commands.h"
#include "app/panes.h"
#include "board/board_view.h"
#include "recognizer/recognizer_thread.h"

#include <wx/intl.h>

namespace {

// Word code of each recogniser word class; classes without a word are not understood.
const int WordOfClass[] = {
    CmdNotUnderstood, CmdRight, CmdLeft, CmdUp, CmdDown, CmdUpAlt, CmdNotUnderstood,
    CmdOk, CmdYes, CmdNo, CmdNewGame, CmdExit, CmdHelp, CmdHelpAlt,
};
const int WordClassCount = sizeof WordOfClass / sizeof WordOfClass[0];

const float SensitivityStep = 5.0f;  // dB per key press

void Post(wxEvtHandler* target, int code, long extra)
{
    wxCommandEvent event(EvtGameCommand, MainFrameId);
    event.SetInt(code);
    event.SetExtraLong(extra);
    target->AddPendingEvent(event);
}

// The command of a mapped key, or 0. Letters arrive as upper-case codes, with or without
// Shift.
int KeyCommand(int keyCode)
{
    switch (keyCode) {
    case WXK_RIGHT: case 'J': return CmdTyped | CmdRight;
    case WXK_LEFT: case 'B': return CmdTyped | CmdLeft;
    case WXK_UP: case 'F': return CmdTyped | CmdUp;
    case WXK_DOWN: case 'L': return CmdTyped | CmdDown;
    case 'R': return CmdTyped | CmdOk;
    case 'I': return CmdTyped | CmdYes;
    case 'N': return CmdTyped | CmdNo;
    case 'K': return CmdTyped | CmdExit;
    case WXK_F1: case 'S': return CmdTyped | CmdHelp;
    case 'U': return CmdTyped | CmdNewGame;
    case WXK_RETURN: case WXK_NUMPAD_ENTER: return CmdTyped | CmdEnter;
    default: return 0;
    }
}

}

// The number pad's keys have codes of their own. The main keyboard's are known by the
// symbol they type, whatever the layout (on a US one '+' is Shift and '=', whose key code
// is '='): GTK's raw code is that symbol's key value, which for ASCII is the character.
int SensitivityKeyDirection(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const wxUint32 symbol = event.GetRawKeyCode();
    if (key == WXK_NUMPAD_ADD || symbol == '+')
        return 1;
    if (key == WXK_NUMPAD_SUBTRACT || symbol == '-')
        return -1;
    return 0;
}

wxString SensitivityMessage(float sensitivityDb)
{
    return wxString::Format(wxGetTranslation(wxString::FromUTF8("Érzékenység: %2.0f dB")),
                            sensitivityDb);
}

void OnWordRecognized(wxEvtHandler* userData, int wordClass)
{
    const bool known = wordClass >= 0 && wordClass < WordClassCount;
    const int word = known ? WordOfClass[wordClass] : CmdNotUnderstood;
    if (userData != nullptr)
        Post(userData, CmdSpoken | word, -1);
}

void MainFrame::PostCommand(int code, long extra)
{
    Post(this, code, extra);
}

void MainFrame::OnKeyDown(wxKeyEvent& event)
{
    // A sensitivity message would take the goodbye's place.
    if (closing || sayingGoodbye)
        return;
    const int direction = SensitivityKeyDirection(event);
    if (direction != 0) {
        StepSensitivity(direction * SensitivityStep);
        return;
    }
    const int command = KeyCommand(event.GetKeyCode());
    if (command == 0) {
        event.Skip();
        return;
    }
    PostCommand(command, -1);
}

void MainFrame::PostMouseCommand(int code, const wxMouseEvent& event)
{
    if (closing || TheBoardView == nullptr || IsOwnEvent(event))
        return;
    const int cell = TheBoardView->CellAtPoint(event.GetPosition());
    if (cell >= 0)
        PostCommand(code, cell);
}

void MainFrame::OnLeftDown(wxMouseEvent& event)
{
    PostMouseCommand(CmdMouseDown, event);
}

void MainFrame::OnLeftDClick(wxMouseEvent& event)
{
    PostMouseCommand(CmdMouseDoubleClick, event);
}

void MainFrame::OnLeftUp(wxMouseEvent& event)
{
    PostMouseCommand(CmdMouseUp, event);
}

void MainFrame::OnMotion(wxMouseEvent& event)
{
    PostMouseCommand(event.LeftIsDown() ? CmdMouseDrag : CmdMouseMove, event);
}

void MainFrame::OnLeaveWindow(wxMouseEvent& event)
{
    if (closing || IsOwnEvent(event))
        return;
    PostCommand(CmdMouseLeave, 0);
}

void MainFrame::StepSensitivity(float stepDb)
{
    if (recognizer == nullptr)
        return;
    recognizer->SetSensitivity(recognizer->GetSensitivity() + stepDb);
    sensitivityText = SensitivityMessage(recognizer->GetSensitivity());
    ShowInfo(sensitivityText);
}
