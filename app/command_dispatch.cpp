// The one handler of every game command.
#include "app/main_frame.h"

#include "app/commands.h"
#include "app/help_frame.h"
#include "app/panes.h"
#include "app/prompts.h"
#include "dialogue/dialog_state.h"

void MainFrame::OnCommandEvent(wxCommandEvent& event)
{
    // Once the goodbye or the close has begun the frame takes no more commands.
    if (closing || destroyAsked || sayingGoodbye)
        return;
    int code = event.GetInt();

    // A spoken word is shown first. A not-understood word gets its prompt unless speech is paused.
    // The two alternative words are folded into CmdUp and CmdHelp, keeping the spoken flag, so
    // CmdSpoken|CmdUpAlt goes on as CmdSpoken|CmdUp.
    if (code & CmdSpoken) {
        int word = code & CmdWordMask;
        ShowWord(word);
        if (word == CmdNotUnderstood) {
            if (!SpeechPaused)
                PlayPrompt("he.wav");
            return;
        }
        if (word == CmdUpAlt)
            word = CmdUp;
        else if (word == CmdHelpAlt)
            word = CmdHelp;
        code = CmdSpoken | word;
        // While the help window holds the focus, spoken words go to it and not to the game.
        if (!SpeechPaused && helpFrame->IsHelpActive()) {
            helpFrame->OnSpokenCommand(code);
            return;
        }
    }

    if ((code & CmdWordMask) == CmdHelp) {
        if (SpeechPaused && (code & CmdSpoken))
            return;
        if (!helpFrame->IsShown())
            helpFrame->Show(true);
        if (helpFrame->IsIconized())
            helpFrame->Iconize(false);
        helpFrame->SetFocus();
        return;
    }

    if (currentState == nullptr)
        return;
    // Advances along the states' next chain. Reaching the end of the chain starts the goodbye
    // instead of a state.
    if (code == CmdNextState) {
        currentState = currentState->next;
        if (currentState != nullptr)
            currentState->Start();
        else
            CloseAfterGoodbye();
        return;
    }
    currentState->OnCommand(code, event.GetExtraLong());
}
