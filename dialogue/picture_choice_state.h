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
    void BuildList();
    // Fills the page from first on; false when the state was deleted while it yielded.
    bool Fill(bool forward);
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
