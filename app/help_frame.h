#ifndef PIROLDA_APP_HELP_FRAME_H
#define PIROLDA_APP_HELP_FRAME_H

#include <wx/frame.h>
#include <wx/html/htmlwin.h>

// The page of the help window; passes the keys that hide it (Enter, Esc and R) on to its
// frame.
class HelpHtmlWindow : public wxHtmlWindow {
public:
    HelpHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style, const wxString& name);

private:
    void OnKeyDown(wxKeyEvent& event);
    wxDECLARE_EVENT_TABLE();
};

// The help window: hidden, never destroyed, by a close request.
class HelpFrame : public wxFrame {
public:
    HelpFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
              const wxSize& size);
    ~HelpFrame() override;

    bool IsHelpActive() const;
    // A spoken word code: "rendben" hides the window, "föl" and "le" turn a page.
    void OnSpokenCommand(int command);
    void PageDown();
    void PageUp();

private:
    void OnClose(wxCloseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnSize(wxSizeEvent& event);

    HelpHtmlWindow* htmlWindow;
    wxDECLARE_EVENT_TABLE();
};

#endif
