#include "app/game_app.h"
#include "platform/terminate_signals.h"

// Before the toolkit starts: a SIGTERM or SIGINT during its start-up waits for the
// frame instead of ending the process by the default action.
int main(int argc, char** argv)
{
    HoldTerminateSignals();
    return wxEntry(argc, argv);
}

wxIMPLEMENT_APP_NO_MAIN(GameApp);
