#include "app/game_app.h"

#include "platform/terminate_signals.h"

#include <wx/image.h>
#include <wx/intl.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

bool GameApp::OnInit()
{
    SetSignalHandler(SIGTERM, OnTerminateSignal);
    SetSignalHandler(SIGINT, OnTerminateSignal);
    srand(static_cast<unsigned>(time(nullptr)));
    wxInitAllImageHandlers();
    mainFrame = new MainFrame(nullptr, wxGetTranslation(wxS("Pirolda")), 150, 50, 800, 630);
    SetTopWindow(mainFrame);
    mainFrame->Show(true);
    // Held since main: one that came during the start-up closes the frame now.
    ReleaseTerminateSignals();
    return true;
}

void GameApp::OnTerminateSignal(int)
{
    GameApp& app = wxGetApp();
    if (app.mainFrame)
        app.mainFrame->Close(true);
    // The frame is deleted in the next idle time; a signal wakes no idle processing by
    // itself, and with no timer running the loop might otherwise sleep on.
    app.WakeUpIdle();
}
