#include "tests/support/gui_test_support.h"

#include "platform/event_wait.h"

#include <wx/dcscreen.h>
#include <wx/dcmemory.h>
#include <wx/bitmap.h>
#include <wx/filename.h>

#include <cstdlib>

void PumpEvents(long milliseconds)
{
    WaitDispatching(milliseconds);
}

bool PumpUntil(const std::function<bool()>& done, long timeoutMs)
{
    return WaitDispatchingUntil(done, timeoutMs);
}

wxImage GrabScreen()
{
    wxScreenDC screen;
    wxSize size = screen.GetSize();
    wxBitmap shot(size.x, size.y, 24);
    wxMemoryDC mem(shot);
    mem.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    mem.SelectObject(wxNullBitmap);
    return shot.ConvertToImage();
}

std::string SaveScreenshot(const std::string& name)
{
    wxFileName::Mkdir(wxS("screenshots"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::string path = "screenshots/" + name + ".png";
    GrabScreen().SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    return path;
}

std::string SourcePath(const std::string& relative)
{
    const char* root = std::getenv("PIROLDA_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/" + relative;
}
