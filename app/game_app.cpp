#include "app/game_app.h"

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
    if (closeAsked)
        CloseMainFrame();
    return true;
}

void GameApp::OnTerminateSignal(int)
{
    wxGetApp().CloseMainFrame();
}

void GameApp::CloseMainFrame()
{
    closeAsked = true;
    if (mainFrame)
        mainFrame->Close(true);
}
