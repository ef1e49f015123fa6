#include "dialogue/dialog_state.h"

bool SpeechPaused = false;

DialogState::DialogState(MainFrame* frame, BoardView* view, Animator* animator)
    : next(nullptr), frame(frame), view(view), animator(animator)
{
}

DialogState::~DialogState() = default;
