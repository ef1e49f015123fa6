#ifndef PIROLDA_APP_MAIN_FRAME_H
#define PIROLDA_APP_MAIN_FRAME_H

#include <wx/frame.h>

class MainFrame : public wxFrame {
public:
    MainFrame(wxWindow* parent, const wxString& title, int x, int y, int width, int height);
};

#endif
