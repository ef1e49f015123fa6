#include "app/help_frame.h"

#include "app/commands.h"

wxBEGIN_EVENT_TABLE(HelpHtmlWindow, wxHtmlWindow)
    EVT_KEY_DOWN(HelpHtmlWindow::OnKeyDown)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(HelpFrame, wxFrame)
    EVT_CLOSE(HelpFrame::OnClose)
    EVT_KEY_DOWN(HelpFrame::OnKeyDown)
    EVT_SET_FOCUS(HelpFrame::OnSetFocus)
wxEND_EVENT_TABLE()

HelpHtmlWindow::HelpHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style, const wxString& name)
    : wxHtmlWindow(parent, id, pos, size, style, name)
{
}

void HelpHtmlWindow::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
}

HelpFrame::HelpFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size)
    : wxFrame(parent, id, title, pos, size, wxDEFAULT_FRAME_STYLE | wxNO_FULL_REPAINT_ON_RESIZE)
{
    htmlWindow = new HelpHtmlWindow(this, -1, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                                    wxS("htmlWindow"));
}

HelpFrame::~HelpFrame()
{
    delete htmlWindow;
}

bool HelpFrame::IsHelpActive() const
{
    wxWindow* focus = FindFocus();
    return focus == this || focus == htmlWindow;
}

void HelpFrame::OnSpokenCommand(int)
{
}

void HelpFrame::PageDown()
{
}

void HelpFrame::PageUp()
{
}

void HelpFrame::OnClose(wxCloseEvent& event)
{
    if (!event.CanVeto())
        return;
    Show(false);
    event.Veto();
}

void HelpFrame::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
}

void HelpFrame::OnSetFocus(wxFocusEvent&)
{
    htmlWindow->SetFocus();
}
