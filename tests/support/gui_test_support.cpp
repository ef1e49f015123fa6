/*
 * Helpers for the GUI tests: event pumping that passes straight to the platform waits, screen
 * capture through an external command, screenshot saving and source-tree paths.
 */
#include "tests/support/gui_test_support.h"

#include "platform/event_wait.h"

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

// Read through ImageMagick: on GTK3 a wxScreenDC keeps showing what the screen held at its
// first grab.
wxImage GrabScreen()
{
    wxString path = wxFileName::CreateTempFileName(wxS("screen"));
    wxString command = wxS("import -window root png:") + path;
    wxImage shot;
    // If the command fails, the result stays an empty image, so callers check IsOk; the temporary
    // file is removed either way.
    if (std::system(command.utf8_str()) == 0)
        shot.LoadFile(path, wxBITMAP_TYPE_PNG);
    wxRemoveFile(path);
    return shot;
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
    // With the variable unset, paths are relative to the working directory.
    const char* root = std::getenv("PIROLDA_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/" + relative;
}
