#include "app/main_frame.h"

#include "app/commands.h"

MainFrame::MainFrame(wxWindow* parent, const wxString& title, int x, int y, int width, int height)
    : wxFrame(parent, MainFrameId, title, wxPoint(x, y), wxSize(width, height),
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxSUNKEN_BORDER | wxCLIP_CHILDREN)
{
}
