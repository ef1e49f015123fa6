#include "app/game_app.h"

#include "app/main_frame.h"

#include <wx/image.h>
#include <wx/intl.h>

#include <cstdlib>
#include <ctime>

bool GameApp::OnInit()
{
    srand(static_cast<unsigned>(time(nullptr)));
    wxInitAllImageHandlers();
    mainFrame = new MainFrame(nullptr, wxGetTranslation(wxS("Pirolda")), 150, 50, 800, 630);
    SetTopWindow(mainFrame);
    mainFrame->Show(true);
    return true;
}
