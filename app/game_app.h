#ifndef PIROLDA_APP_GAME_APP_H
#define PIROLDA_APP_GAME_APP_H

#include "app/main_frame.h"

#include <wx/app.h>
#include <wx/weakref.h>

class GameApp : public wxApp {
public:
    bool OnInit() override;

private:
    // SIGTERM and SIGINT, handled by the event loop on the GUI thread (so never before the
    // frame exists): the frame closes as by its close box.
    static void OnTerminateSignal(int signal);

    // Destroyed by the toolkit with the other top windows; empty once it is gone.
    wxWeakRef<MainFrame> mainFrame;
};

wxDECLARE_APP(GameApp);

#endif
