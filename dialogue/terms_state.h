#ifndef PIROLDA_DIALOGUE_TERMS_STATE_H
#define PIROLDA_DIALOGUE_TERMS_STATE_H

#include "dialogue/text_page_state.h"

// The terms of use under a large pink sign in a red frame: "igen", "rendben", Enter or a
// double click accept them and lead on; "nem" ends the program.
class TermsState : public TextPageState {
public:
    TermsState(MainFrame* frame, BoardView* view, Animator* animator, const wxFont* smallFont,
               const wxFont* hugeFont, const wxFont* normalFont, const wxColour* pinkColour,
               const wxPen* pinkPen, const wxBrush* pinkBrush);

    void OnCommand(int code, long extra) override;

private:
    // Set once the page has answered: commands that arrive before the next state takes
    // over are ignored, so the page never answers twice.
    bool answered;
};

#endif
