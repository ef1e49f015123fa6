#ifndef PIROLDA_APP_PANES_H
#define PIROLDA_APP_PANES_H

#include <wx/bitmap.h>
#include <wx/string.h>
#include <wx/window.h>

class Animator;
class BoardView;
class StatusPanel;

// The two panes above the board and the game's shared board objects; each null until its
// create function has made it.
extern StatusPanel* TheHeaderPane;   // title and credit line, 30 pixels high
extern StatusPanel* TheStatusPanel;  // message, hint, word line and level meter, 50 pixels high
extern BoardView* TheBoardView;
extern Animator* TheAnimator;

// Item indices of the header pane.
extern int TitleItem, CreditItem, LogoItem, SignItem;
// Item indices of the status panel.
extern int MessageItem, HintItem, MeterItem, WordItem, MessageIconItem, HintIconItem,
    MicTopItem, MicBottomItem;

// Icons and arrows, loaded with the panes.
extern wxBitmap* HeaderLogoBitmap;
extern wxBitmap* HeaderSignBitmap;
extern wxBitmap* MicBitmap;
extern wxBitmap* MicOffBitmap;
extern wxBitmap* LipsBitmap;
extern wxBitmap* LipsOffBitmap;
extern wxBitmap* InfoBitmap;
extern wxBitmap* QuestionBitmap;
extern wxBitmap* ArrowRightBitmap;
extern wxBitmap* ArrowLeftBitmap;  // ArrowRightBitmap mirrored left to right

void CreateHeaderPane(wxWindow* parent);
// The header pane itself goes with its parent's other children.
void DeleteHeaderBitmaps();
int HeaderPaneHeight();

void CreateStatusPanel(wxWindow* parent);
void DeleteStatusPanel();
int StatusPanelHeight();

// Message line with the question or information icon (no icon for an empty text).
void ShowQuestion(const wxString& text);
void ShowInfo(const wxString& text);
// Hint line with the lips icon, or the resume hint with the crossed-out lips while speech
// is paused.
void ShowHint(const wxString& text);
// The word of a word code 0 to 12 in the word line; any other code empties it.
void ShowWord(int code);
// Both microphone icons turn on, or off.
void ShowMicrophoneReady();
void ShowMicrophoneOff();

// The board view, 400 x 400, below both panes.
void CreateBoardView(wxWindow* frame);
void DeleteBoardView();

// The animator, given the board view as its user data, posting CmdSlidesFinished to frame.
void CreateAnimator(wxWindow* frame, BoardView* view);
void DeleteAnimator();

#endif
