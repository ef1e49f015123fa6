#ifndef PIROLDA_APP_GAME_APP_H
#define PIROLDA_APP_GAME_APP_H

#include "app/main_frame.h"

#include <wx/app.h>
#include <wx/weakref.h>

class GameApp : public wxApp {
public:
    bool OnInit() override;

private:
    // SIGTERM and SIGINT, handled by the event loop on the GUI thread: the frame closes as
    // by its close box. Held back until the frame exists, so one sent during the start-up
    // closes the frame as soon as it is shown.
    static void OnTerminateSignal(int signal);

    // Destroyed by the toolkit with the other top windows; empty once it is gone.
    wxWeakRef<MainFrame> mainFrame;
};

wxDECLARE_APP(GameApp);

#endif
