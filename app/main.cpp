#include "app/game_app.h"

wxIMPLEMENT_APP(GameApp);
