#ifndef PIROLDA_DIALOGUE_PICTURE_CHOICE_STATE_H
#define PIROLDA_DIALOGUE_PICTURE_CHOICE_STATE_H

#include "dialogue/dialog_state.h"

#include <wx/arrstr.h>

// The picture of the next game: the built-in pictures, then the picture files of the
// working directory, as pages of twelve thumbnails (four columns of three) with a back and
// a forward arrow below that scroll by one column.
class PictureChoiceState : public DialogState {
public:
    PictureChoiceState(MainFrame* frame, BoardView* view, Animator* animator);
    ~PictureChoiceState() override;

    void Start() override;
    void OnCommand(int code, long extra) override;

    // True for a path whose extension, in any case, is one of a picture file.
    static bool HasImageExtension(const wxString& path);

protected:
    // How a fill ended. Written: the page is complete. Stopped: a command took over the
    // screen (an accept, the exit question) or the state was left, and the page is left
    // as it is, stale; or the fill was handed to the one already running. Gone: the state
    // was deleted meanwhile, and the caller must return at once without touching any
    // member.
    enum FillResult { FillWritten, FillStopped, FillGone };

    // The page fill. The loading yields to the event loop before each thumbnail, so that
    // a close or a command is handled within one thumbnail's time; only one loop runs, and
    // a fill asked for while it yields makes it begin again from the new page start.
    struct PageFill {
        int requests = 0;      // fills asked for, so that the loop sees a newer one
        bool running = false;  // the loop is loading (and yielding)
        bool stale = false;    // the cells do not show the page from first on
        bool forward = true;   // the direction of the fill the page still needs
    };

    void BuildList();
    // Fills the page from first on, in the given direction.
    FillResult Fill(bool forward);
    // Highlights the selection and the shown arrow at slot (negative: under the pointer).
    void UpdateHighlights(int slot, bool redrawAll);
    bool CanUp() const;
    bool CanDown() const;

    wxArrayString paths;
    int first;
    int selected;
    int thumbnailCount;
    bool exitPending;
    bool busy;
    bool done;
    PageFill fill;

private:
    int PageCount() const { return static_cast<int>(paths.GetCount()) - first; }
    bool ShowsThumbnail(int cell) const;
    // The selection onto the page's last thumbnail when it lies past it.
    void KeepSelectionOnPage();

    // The fill's loop and its steps.
    FillResult RunFill();
    // After a yield: whether the fill of the given request may go on loading.
    bool FillMayGoOn(int request) const;
    FillResult FillCells(int request, int fromCell, int step);
    // One cell from list position pos: false when its picture failed and was dropped.
    bool FillCell(int cell, int pos);
    void ShowFilledPage();

    // The rows of the handler, by what the command is about.
    void UnhighlightArrowOnLeave();
    void AnswerExitQuestion(int code);
    bool OnPointerCommand(int word, int slot);
    void OnChoiceCommand(int code, int slot);
    void Accept(int checkCell);
    bool CanScrollForward() const;
    void ScrollBack();
    void ScrollForward();
    void ShowChoice();
};

#endif
