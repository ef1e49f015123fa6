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
    // How a fill ended. It yields before it loads, and a command handled then can take
    // over the screen (an accept, the exit question, another fill): the fill then stops
    // without touching the view. Gone: the state was deleted meanwhile, and the caller
    // must return at once without touching any member.
    enum FillResult { FillWritten, FillStopped, FillGone };

    void BuildList();
    // Fills the page from first on.
    FillResult Fill(bool forward);
    // After a point where the fill dispatched events: whether fill number fill may go on.
    bool FillStillWanted(int fill) const;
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
    int fills;        // fills begun, so that a fill knows when another has begun after it
    bool pageStale;   // a stopped fill left the cells showing an older page start
    bool staleForward;

private:
    int PageCount() const { return static_cast<int>(paths.GetCount()) - first; }
    bool ShowsThumbnail(int cell) const;
    // The selection onto the page's last thumbnail when it lies past it.
    void KeepSelectionOnPage();
    void FillCells(int fromCell, int step);
    void Accept(int checkCell);
    void ShowChoice();
};

#endif
