#ifndef PIROLDA_APP_GAME_APP_H
#define PIROLDA_APP_GAME_APP_H

#include <wx/app.h>

class MainFrame;

class GameApp : public wxApp {
public:
    bool OnInit() override;

private:
    MainFrame* mainFrame = nullptr;  // destroyed by the toolkit with the other top windows
};

#endif
