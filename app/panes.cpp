/*
 * Keeps the game's shared window objects and icons in globals and fills the two panes above the
 * board. Each create function makes its object only while its global is null, adds the pane's
 * items and records their indices. The Show functions then change an item's text or icon through
 * those indices. Bitmaps are loaded once, and the delete functions free them and reset each global
 * to null.
 */
#include "app/panes.h"

#include "app/commands.h"
#include "app/drawing_objects.h"
#include "app/resource_images.h"
#include "app/status_panel.h"
#include "board/animator.h"
#include "board/board_view.h"
#include "dialogue/dialog_state.h"

#include <wx/image.h>
#include <wx/intl.h>

StatusPanel* TheHeaderPane = nullptr;
StatusPanel* TheStatusPanel = nullptr;
BoardView* TheBoardView = nullptr;
Animator* TheAnimator = nullptr;

// Item indices stay -1 until the panes are created, and StatusPanel ignores any index outside its
// items, so a Set call before creation changes nothing.
int TitleItem = -1, CreditItem = -1, LogoItem = -1, SignItem = -1;
int MessageItem = -1, HintItem = -1, MeterItem = -1, WordItem = -1, MessageIconItem = -1,
    HintIconItem = -1, MicTopItem = -1, MicBottomItem = -1;

wxBitmap* HeaderLogoBitmap = nullptr;
wxBitmap* HeaderSignBitmap = nullptr;
wxBitmap* MicBitmap = nullptr;
wxBitmap* MicOffBitmap = nullptr;
wxBitmap* LipsBitmap = nullptr;
wxBitmap* LipsOffBitmap = nullptr;
wxBitmap* InfoBitmap = nullptr;
wxBitmap* QuestionBitmap = nullptr;
wxBitmap* ArrowRightBitmap = nullptr;
wxBitmap* ArrowLeftBitmap = nullptr;

namespace {

// The word line's text of each word code, as it was heard.
const char* const WordTexts[] = {
    "nem értem...", "jobbra", "balra", "fel", "le", "föl", "rendben",
    "igen", "nem", "kilépés", "súgó", "segítség", "új játék",
};
// Indexed by word code, so ShowWord accepts 0 to WordTextCount - 1 (13 entries).
const int WordTextCount = sizeof WordTexts / sizeof WordTexts[0];

wxString Translated(const char* utf8)
{
    // Translates the UTF-8 source text; without a catalogue entry, wxGetTranslation returns the
    // text unchanged.
    return wxGetTranslation(wxString::FromUTF8(utf8));
}

void LoadOnce(wxBitmap*& global, const char* name)
{
    // A bitmap that is already loaded is kept, so creating a pane again neither reloads nor leaks
    // it.
    if (global == nullptr)
        global = LoadResourceBitmap(wxString::FromAscii(name));
}

void DeleteBitmap(wxBitmap*& global)
{
    delete global;
    global = nullptr;
}

wxBitmap* Mirrored(const wxBitmap& bitmap)
{
    // A source without data gives a new empty bitmap, so the result is never null, and the caller
    // owns it either way.
    if (!bitmap.IsOk())
        return new wxBitmap;
    return new wxBitmap(bitmap.ConvertToImage().Mirror(true));
}

int PaneHeight(const StatusPanel* pane)
{
    return pane != nullptr ? pane->GetSize().y : 0;
}

void ShowMessage(const wxString& text, const wxBitmap* icon)
{
    if (TheStatusPanel == nullptr)
        return;
    TheStatusPanel->SetItemText(MessageItem, text, nullptr);
    // An empty text clears the icon too, so an emptied message line shows nothing at all.
    TheStatusPanel->SetItemIcon(MessageIconItem, text.empty() ? nullptr : icon);
}

}

void CreateHeaderPane(wxWindow* parent)
{
    if (TheHeaderPane == nullptr)
        TheHeaderPane = new StatusPanel(parent, -1, wxPoint(0, 0), wxSize(1, 30));
    TheHeaderPane->SetFont(*NormalFont);
    // Texts sit at x 27 with their icons at x 7, counted from the left or the right edge by the
    // anchor; y 15 is the centre of the 30-pixel pane's single row.
    TitleItem = TheHeaderPane->AddItem(27, 15, AnchorLeft);
    CreditItem = TheHeaderPane->AddItem(27, 15, AnchorRight);
    LogoItem = TheHeaderPane->AddItem(7, 15, AnchorLeft);
    SignItem = TheHeaderPane->AddItem(7, 15, AnchorRight);
    TheHeaderPane->SetItemText(TitleItem, Translated("P I R O L D A  1.5"), BoldFont);
    TheHeaderPane->SetItemText(CreditItem, Translated("beszéddel vezérelt kirakós játék"),
                               nullptr);
    LoadOnce(HeaderLogoBitmap, "pirolda_ico");
    LoadOnce(HeaderSignBitmap, "pirolda_sign");
    TheHeaderPane->SetItemIcon(LogoItem, HeaderLogoBitmap);
    TheHeaderPane->SetItemIcon(SignItem, HeaderSignBitmap);
}

void DeleteHeaderBitmaps()
{
    DeleteBitmap(HeaderLogoBitmap);
    DeleteBitmap(HeaderSignBitmap);
}

int HeaderPaneHeight()
{
    return PaneHeight(TheHeaderPane);
}

void CreateStatusPanel(wxWindow* parent)
{
    if (TheStatusPanel == nullptr)
        TheStatusPanel = new StatusPanel(parent, -1, wxPoint(0, 0), wxSize(1, 50));
    TheStatusPanel->SetFont(*NormalFont);
    // The 50-pixel panel has two rows centred at y 15 and 35: message over hint on the left, level
    // meter over the heard word on the right, each with an icon beside it.
    MessageItem = TheStatusPanel->AddItem(27, 15, AnchorLeft);
    HintItem = TheStatusPanel->AddItem(27, 35, AnchorLeft);
    MeterItem = TheStatusPanel->AddItem(27, 15, AnchorRight);
    WordItem = TheStatusPanel->AddItem(27, 35, AnchorRight);
    MessageIconItem = TheStatusPanel->AddItem(7, 15, AnchorLeft);
    HintIconItem = TheStatusPanel->AddItem(7, 35, AnchorLeft);
    MicTopItem = TheStatusPanel->AddItem(7, 15, AnchorRight);
    MicBottomItem = TheStatusPanel->AddItem(7, 35, AnchorRight);
    // The meter is 30 x 10 pixels and is drawn in the meter item's place instead of a text.
    TheStatusPanel->SetMeterItem(MeterItem, 30, 10);
    LoadOnce(MicBitmap, "mic");
    LoadOnce(MicOffBitmap, "micd");
    LoadOnce(LipsBitmap, "lips");
    LoadOnce(LipsOffBitmap, "lipsd");
    LoadOnce(InfoBitmap, "info");
    LoadOnce(QuestionBitmap, "question");
    LoadOnce(ArrowRightBitmap, "arrayleft");
    // The left arrow is made by mirroring the right one rather than loaded, so ArrowRightBitmap
    // must already be loaded above.
    if (ArrowLeftBitmap == nullptr)
        ArrowLeftBitmap = Mirrored(*ArrowRightBitmap);
    // Both microphone icons start with MicOffBitmap until ShowMicrophoneReady is called.
    TheStatusPanel->SetItemIcon(MicBottomItem, MicOffBitmap);
    TheStatusPanel->SetItemIcon(MicTopItem, MicOffBitmap);
}

void DeleteStatusPanel()
{
    // The panel goes first, so no item is left pointing at a freed bitmap.
    delete TheStatusPanel;
    TheStatusPanel = nullptr;
    DeleteBitmap(MicBitmap);
    DeleteBitmap(MicOffBitmap);
    DeleteBitmap(LipsBitmap);
    DeleteBitmap(LipsOffBitmap);
    DeleteBitmap(InfoBitmap);
    DeleteBitmap(QuestionBitmap);
    DeleteBitmap(ArrowLeftBitmap);
    DeleteBitmap(ArrowRightBitmap);
}

int StatusPanelHeight()
{
    return PaneHeight(TheStatusPanel);
}

void ShowQuestion(const wxString& text)
{
    ShowMessage(text, QuestionBitmap);
}

void ShowInfo(const wxString& text)
{
    ShowMessage(text, InfoBitmap);
}

void ShowHint(const wxString& text)
{
    if (TheStatusPanel == nullptr)
        return;
    // While SpeechPaused is set, the given text is not shown; the line tells how to resume
    // instead, with the other lips icon.
    if (SpeechPaused) {
        TheStatusPanel->SetItemText(
            HintItem, Translated("beszédfelismerés visszakapcsolása: \"igen\""), nullptr);
        TheStatusPanel->SetItemIcon(HintIconItem, LipsOffBitmap);
    } else {
        TheStatusPanel->SetItemText(HintItem, text, nullptr);
        TheStatusPanel->SetItemIcon(HintIconItem, LipsBitmap);
    }
}

namespace {

// Has no null check of its own, so the status panel must exist before ShowMicrophoneReady or
// ShowMicrophoneOff is called.
void ShowMicrophoneIcons(const wxBitmap* icon)
{
    TheStatusPanel->SetItemIcon(MicBottomItem, icon);
    TheStatusPanel->SetItemIcon(MicTopItem, icon);
}

}

void ShowWord(int code)
{
    if (TheStatusPanel == nullptr)
        return;
    // Negative codes and codes past the last word empty the word line instead of reading outside
    // the table.
    const bool known = code >= 0 && code < WordTextCount;
    TheStatusPanel->SetItemText(WordItem, known ? Translated(WordTexts[code]) : wxString(),
                                nullptr);
}

void ShowMicrophoneReady()
{
    ShowMicrophoneIcons(MicBitmap);
}

void ShowMicrophoneOff()
{
    ShowMicrophoneIcons(MicOffBitmap);
}

void CreateBoardView(wxWindow* frame)
{
    // Example: client origin (0, 0) with the 30- and 50-pixel panes puts the board at (2, 88),
    // since 30 + 50 + 8 = 88. Both panes must exist before this call for their heights to count.
    const wxPoint o = frame->GetClientAreaOrigin();
    const int x = o.x + 2;
    const int y = o.y + HeaderPaneHeight() + StatusPanelHeight() + 8;
    if (TheBoardView == nullptr)
        TheBoardView = new BoardView(frame, -1, wxPoint(x, y), wxSize(400, 400));
}

void DeleteBoardView()
{
    delete TheBoardView;
    TheBoardView = nullptr;
}

void CreateAnimator(wxWindow* frame, BoardView* view)
{
    if (TheAnimator == nullptr)
        TheAnimator = new Animator(view);
    // The completion event is set again and the animator restarted on every call, even when the
    // animator already existed.
    TheAnimator->SetCompletionEvent(frame, EvtGameCommand, frame->GetId(), CmdSlidesFinished);
    TheAnimator->Start();
}

void DeleteAnimator()
{
    delete TheAnimator;
    TheAnimator = nullptr;
}
