#include "app/help_frame.h"

#include "app/commands.h"
#include "platform/embedded_resources.h"

#include <algorithm>

namespace {

// GTK gives a frame that is being shown a passing allocation of a pixel or two before its
// real size. Laid out at that size, the page's scroll bars get less than their own minimum
// (and GTK reports it), so the page keeps its size until the frame has room for it.
const int MinPageSide = 50;

// The keys that hide the help window: Enter (either key), Esc and R. Every other key is
// the page's own (its arrow and page keys scroll it).
bool IsHideKey(int keyCode)
{
    switch (keyCode) {
    case WXK_RETURN: case WXK_NUMPAD_ENTER: case WXK_ESCAPE: case 'R': return true;
    default: return false;
    }
}

wxString HelpPage()
{
    const EmbeddedResource* page = FindEmbeddedResource(ResourceKind::Html, "help");
    if (page == nullptr)
        return wxString();
    return wxString::FromUTF8(reinterpret_cast<const char*>(page->data), page->size);
}

}

wxBEGIN_EVENT_TABLE(HelpHtmlWindow, wxHtmlWindow)
    EVT_KEY_DOWN(HelpHtmlWindow::OnKeyDown)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(HelpFrame, wxFrame)
    EVT_CLOSE(HelpFrame::OnClose)
    EVT_KEY_DOWN(HelpFrame::OnKeyDown)
    EVT_SET_FOCUS(HelpFrame::OnSetFocus)
    EVT_SIZE(HelpFrame::OnSize)
wxEND_EVENT_TABLE()

HelpHtmlWindow::HelpHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style, const wxString& name)
    : wxHtmlWindow(parent, id, pos, size, style, name)
{
}

void HelpHtmlWindow::OnKeyDown(wxKeyEvent& event)
{
    if (IsHideKey(event.GetKeyCode()))
        GetParent()->GetEventHandler()->AddPendingEvent(event);
    else
        event.Skip();
}

HelpFrame::HelpFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size)
    : wxFrame(parent, id, title, pos, size, wxDEFAULT_FRAME_STYLE | wxNO_FULL_REPAINT_ON_RESIZE,
              wxS("frame"))
{
    htmlWindow = new HelpHtmlWindow(this, -1, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                                    wxS("htmlWindow"));
    htmlWindow->SetPage(HelpPage());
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

void HelpFrame::OnSpokenCommand(int command)
{
    switch (command & CmdWordMask) {
    case CmdOk:
        Close(false);
        break;
    case CmdDown:
        PageDown();
        break;
    case CmdUp:
        PageUp();
        break;
    default:
        break;
    }
}

namespace {

// Scrolls by the whole scroll units that fit in the visible height, pages times. The
// toolkit clamps the far end itself, but reads a position of -1 as "leave it": clamp to 0.
void TurnPage(wxHtmlWindow* html, int pages)
{
    int x = 0, y = 0, ux = 0, uy = 0;
    html->GetViewStart(&x, &y);
    html->GetScrollPixelsPerUnit(&ux, &uy);
    if (uy <= 0)
        return;
    html->Scroll(x, std::max(0, y + pages * (html->GetClientSize().y / uy)));
}

}

void HelpFrame::PageDown()
{
    TurnPage(htmlWindow, 1);
}

void HelpFrame::PageUp()
{
    TurnPage(htmlWindow, -1);
}

void HelpFrame::OnClose(wxCloseEvent& event)
{
    if (!event.CanVeto())
        return;
    if (IsShown())
        Show(false);
    htmlWindow->Scroll(0, 0);
    event.Veto();
}

void HelpFrame::OnKeyDown(wxKeyEvent& event)
{
    if (IsHideKey(event.GetKeyCode()))
        Close(false);
    else
        event.Skip();
}

void HelpFrame::OnSize(wxSizeEvent& event)
{
    const wxSize client = GetClientSize();
    if (client.x >= MinPageSide && client.y >= MinPageSide)
        event.Skip();
}

void HelpFrame::OnSetFocus(wxFocusEvent&)
{
    htmlWindow->SetFocus();
}
