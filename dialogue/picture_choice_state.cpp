/*
 * Lets the player pick the next game's picture from a list of built-in pictures followed by the
 * directory's picture files sorted by CompareNames. The list is shown as a page of twelve
 * thumbnail cells starting at list entry first. Scrolling moves first by a column of three and
 * refills the page through Fill, whose loop yields before each thumbnail, restarts when a newer
 * fill is asked for, drops pictures that fail to load and draws the page only once it is complete.
 * OnCommand routes commands to the exit question, the pointer rows, or the word and key rows, and
 * Accept hands the chosen path to the next state, which must be a PlayState. busy, done,
 * exitPending and fill.stale are shared by these paths and decide which of them may act.
 */
#include "dialogue/picture_choice_state.h"

#include "app/commands.h"
#include "app/panes.h"
#include "board/board_view.h"
#include "dialogue/name_order.h"
#include "dialogue/play_state.h"
#include "platform/directory_listing.h"
#include "platform/file_names.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Always listed first, in this order, before the sorted directory files.
const char* const BuiltInPictures[] = {
    "resource\\lepke", "resource\\norvela", "resource\\dompa", "resource\\ubra",
    "resource\\tabrovek",
};

// Matched against the extension after lower-casing, so entries here must be lower case.
const char* const ImageExtensions[] = {
    "bmp", "png", "jpg", "jpeg", "gif", "pcx", "pnm", "tif", "tiff",
};

const char HintChoice[] = "jobbra, balra, föl, le, rendben   (kilépés, súgó, segítség)";

// The page: four columns of three thumbnails over a row that holds the arrows.
const int ViewWidth = 592;
const int ViewHeight = 444;
const int GridCols = 4;
const int GridRows = 4;
// Thumbnails use rows 0 to 2, cells 0 to 11; in the last row, cell 12 is the back arrow and cell
// 15 the forward one.
const int ThumbnailsPerColumn = GridRows - 1;
const int BackArrowCell = 12;
const int ForwardArrowCell = 15;

// Column-major: thumbnail i goes to column i / 3, row i % 3. Example: i = 5 gives slot 2 * 4 + 1 =
// 9, so a scroll of three entries moves the page by one column.
int ThumbnailSlot(int i)
{
    return (i % ThumbnailsPerColumn) * GridCols + i / ThumbnailsPerColumn;
}

bool InThumbnailRows(long slot)
{
    return slot >= 0 && slot / GridCols < ThumbnailsPerColumn;
}

}

PictureChoiceState::PictureChoiceState(MainFrame* frame, BoardView* view, Animator* animator)
    : DialogState(frame, view, animator), first(0), selected(0),
      thumbnailCount(GridCols * GridRows - GridCols), exitPending(false), busy(false),
      done(false)
{
}

PictureChoiceState::~PictureChoiceState() = default;

bool PictureChoiceState::HasImageExtension(const wxString& path)
{
    wxString ext;
    wxFileName::SplitPath(path, nullptr, nullptr, &ext);
    ext.MakeLower();
    for (const char* known : ImageExtensions) {
        if (ext == wxString::FromAscii(known))
            return true;
    }
    return false;
}

void PictureChoiceState::BuildList()
{
    paths.Clear();
    for (const char* path : BuiltInPictures)
        paths.Add(wxString::FromAscii(path));
    // The files of the working directory by name, as a person reads them. Each is
    // listed by its bytes on disk, whatever they decode to.
    struct Listed {
        wxString readable;
        std::string bytes;
        wxString path;
    };
    std::vector<Listed> files;
    for (const std::string& name : ListRegularFiles(".")) {
        const wxString path = PathFromDisk("./" + name);
        if (!path.empty() && HasImageExtension(path))
            files.push_back({ReadableFileName(name), name, path});
    }
    std::sort(files.begin(), files.end(), [](const Listed& a, const Listed& b) {
        const int order = CompareNames(a.readable, b.readable);
        // Names that CompareNames finds equal fall back to their bytes, giving distinct files a
        // fixed order.
        return order != 0 ? order < 0 : a.bytes < b.bytes;
    });
    for (const Listed& file : files)
        paths.Add(file.path);
}

void PictureChoiceState::Start()
{
    // Dropped while the first fill yields, since a second Start would otherwise rebuild the list
    // under it.
    if (busy)
        return;
    BuildList();
    busy = true;
    exitPending = false;
    done = false;
    view->SetViewSize(ViewWidth, ViewHeight);
    view->SetGridSize(GridCols, GridRows);
    view->SetGap(2);
    view->SetFrameWidth(3);
    RelayoutFrame();
    thumbnailCount = GridCols * GridRows - GridCols;
    for (int i = 0; i < thumbnailCount; i++)
        view->MoveCell(i, ThumbnailSlot(i), true);
    view->SetCellBitmap(BackArrowCell, *ArrowLeftBitmap);
    view->SetCellBitmap(ForwardArrowCell, *ArrowRightBitmap);
    // FillGone: this object no longer exists, so not even busy may be written.
    if (Fill(true) == FillGone)
        return;
    busy = false;
}

PictureChoiceState::FillResult PictureChoiceState::Fill(bool forward)
{
    // Recorded before the running check, so a call made during a yield still makes the running
    // loop start over in this direction.
    fill.requests++;
    fill.stale = true;
    fill.forward = forward;
    if (fill.running)
        return FillStopped;
    const wxBusyCursor loading;
    return RunFill();
}

PictureChoiceState::FillResult PictureChoiceState::RunFill()
{
    fill.running = true;
    FillResult result;
    int request;
    // Each pass serves the request current when it began. A Fill made during its yields bumps
    // requests, so that pass stops and the loop runs again from the new first.
    do {
        request = fill.requests;
        SetInfo(Translated("Töltöm a képeket..."));
        result = fill.forward ? FillCells(request, 0, 1) : FillCells(request, thumbnailCount - 1, -1);
        if (result == FillGone)
            return FillGone;
    } while (request != fill.requests);
    // A stop for the exit question, an accept or a left state keeps stale true, so a later "nem"
    // can refill the page.
    fill.running = false;
    if (result == FillWritten)
        ShowFilledPage();
    return result;
}

bool PictureChoiceState::FillMayGoOn(int request) const
{
    return request == fill.requests && IsCurrent() && !done && !exitPending;
}

// Forward, cell i takes the entry first + i; a picture that fails to load is dropped from
// the list and the same cell takes the entry that moves up into its place. Each cell is
// filled after a yield: the first paints the loading message.
PictureChoiceState::FillResult PictureChoiceState::FillCells(int request, int fromCell, int step)
{
    int cell = fromCell;
    int pos = first + fromCell;
    while (cell >= 0 && cell < thumbnailCount) {
        if (!YieldToEvents())
            return FillGone;
        if (!FillMayGoOn(request))
            return FillStopped;
        // A forward failure moves neither cell nor pos: the next entry has moved up into pos and
        // is loaded after another yield.
        if (FillCell(cell, pos)) {
            cell += step;
            pos += step;
        } else if (step < 0) {
            // The cells after this one now show entries that moved down: fill the page
            // again forward, reusing every picture already loaded.
            return FillCells(request, 0, 1);
        }
    }
    return FillWritten;
}

bool PictureChoiceState::FillCell(int cell, int pos)
{
    // Past the list's end the cell is emptied and counts as filled, so a short page still
    // completes.
    if (pos >= static_cast<int>(paths.GetCount())) {
        view->SetCellHasImage(cell, false, false);
        view->SetCellName(cell, wxString());
        return true;
    }
    if (view->SetCellPicture(cell, paths[pos])) {
        view->SetCellHasImage(cell, true, false);
        return true;
    }
    // Dropped for good, so PageCount, the arrows and later pages see one entry fewer.
    paths.RemoveAt(pos);
    return false;
}

void PictureChoiceState::ShowFilledPage()
{
    // The arrows after the loading, so that dropped pictures count.
    view->SetCellHasImage(BackArrowCell, first > 0, false);
    view->SetCellHasImage(ForwardArrowCell, PageCount() > thumbnailCount, false);
    UpdateHighlights(-1, true);
    ShowChoice();
    fill.stale = false;
}

void PictureChoiceState::ShowChoice()
{
    SetInfo(Translated("Válassz egy képet!"));
    SetHint(Translated(HintChoice));
}

void PictureChoiceState::UpdateHighlights(int slot, bool redrawAll)
{
    if (slot < 0)
        slot = view->CellAtPoint(view->ScreenToClient(wxGetMousePosition()));
    bool changed = false;
    for (int i = 0; i < thumbnailCount; i++)
        changed = view->SetCellHighlighted(i, i == selected, false) || changed;
    for (int cell = thumbnailCount; cell < GridCols * GridRows; cell++) {
        const bool on = view->CellHasImage(cell) && cell == slot;
        changed = view->SetCellHighlighted(cell, on, false) || changed;
    }
    if (redrawAll)
        view->RedrawAll();
    else if (changed)
        view->Flush(false);
}

bool PictureChoiceState::CanUp() const
{
    return selected % ThumbnailsPerColumn > 0;
}

bool PictureChoiceState::CanDown() const
{
    // Down stops at row 2, and in the first column also at the page's last entry. In later columns
    // it may step past the end, which OnChoiceCommand takes back.
    return selected % ThumbnailsPerColumn < ThumbnailsPerColumn - 1 &&
           (selected < PageCount() - 1 || selected >= ThumbnailsPerColumn);
}

bool PictureChoiceState::ShowsThumbnail(int cell) const
{
    return cell >= 0 && cell < thumbnailCount && view->CellHasImage(cell);
}

void PictureChoiceState::KeepSelectionOnPage()
{
    // Example: with 10 entries from first, selected 11 becomes 9; an empty page leaves the
    // selection alone.
    if (selected >= PageCount() && PageCount() > 0)
        selected = PageCount() - 1;
}

void PictureChoiceState::Accept(int checkCell)
{
    if (!ShowsThumbnail(checkCell) || next == nullptr)
        return;
    // While a fill has yet to write the page, the cells show an older one but the selection
    // already stands on the new page: its picture comes from the list.
    const int entry = first + selected;
    const wxString path = !fill.stale ? view->GetCellName(selected)
                          : entry < static_cast<int>(paths.GetCount()) ? paths[entry]
                                                                       : wxString();
    if (path.empty())
        return;
    PlayState* play = dynamic_cast<PlayState*>(next);
    if (play == nullptr || !play->LoadPicture(path))
        return;
    // Set before the post, so a command that arrives before the hand-over is dropped.
    done = true;
    Post(CmdNextState);
}

bool PictureChoiceState::CanScrollForward() const
{
    return thumbnailCount + first < static_cast<int>(paths.GetCount());
}

void PictureChoiceState::ScrollBack()
{
    first = first >= ThumbnailsPerColumn ? first - ThumbnailsPerColumn : 0;
    Fill(false);
}

void PictureChoiceState::ScrollForward()
{
    first += ThumbnailsPerColumn;
    // Example: with 20 entries, first goes from 6 to 9, leaving 11 on the page, so selected 11
    // becomes 10.
    KeepSelectionOnPage();
    Fill(true);
}

void PictureChoiceState::OnCommand(int code, long extra)
{
    if (busy || done)
        return;
    if (code == CmdMouseLeave) {
        UnhighlightArrowOnLeave();
        return;
    }
    if (ResumeOnYes(code))
        return;
    if (exitPending) {
        AnswerExitQuestion(code);
        return;
    }
    const int slot = static_cast<int>(extra);
    // The pointer rows are tried before PauseOnNo and get only the word.
    if (OnPointerCommand(code & CmdWordMask, slot) || PauseOnNo(code))
        return;
    OnChoiceCommand(code, slot);
}

void PictureChoiceState::UnhighlightArrowOnLeave()
{
    // UpdateHighlights lights at most one arrow-row cell, so the forward arrow is tried only if
    // turning the back one off changed nothing.
    bool changed = view->SetCellHighlighted(BackArrowCell, false, false);
    if (!changed)
        changed = view->SetCellHighlighted(ForwardArrowCell, false, false);
    if (changed)
        view->Flush(false);
}

void PictureChoiceState::AnswerExitQuestion(int code)
{
    const int word = code & CmdWordMask;
    if (word == CmdYes) {
        done = true;
        SayGoodbye();
    } else if (word == CmdNo) {
        exitPending = false;
        // A scroll asked for while the question came is done now.
        if (fill.stale)
            Fill(fill.forward);
        else
            ShowChoice();
    } else {
        RejectCommand(code);
    }
}

// The mouse's own rows and the accept; false for a command they do not take.
bool PictureChoiceState::OnPointerCommand(int word, int slot)
{
    if (word == CmdMouseDown || word == CmdMouseDrag) {
        if (InThumbnailRows(slot) && ShowsThumbnail(view->CellAtSlot(slot)))
            selected = view->CellAtSlot(slot);
        UpdateHighlights(slot, false);
        return true;
    }
    if ((word == CmdMouseDoubleClick && InThumbnailRows(slot)) || word == CmdEnter ||
        word == CmdOk) {
        // A double click accepts the cell under it; Enter and Ok accept the selection's own cell.
        Accept(word == CmdMouseDoubleClick ? view->CellAtSlot(slot)
                                           : view->CellAtSlot(view->GetCellSlot(selected)));
        return true;
    }
    // A double click on the arrow row is not taken here and falls through to the other rows.
    if (word != CmdMouseUp)
        return false;
    if (InThumbnailRows(slot)) {
        if (ShowsThumbnail(view->CellAtSlot(slot))) {
            selected = view->CellAtSlot(slot);
            UpdateHighlights(slot, false);
        }
    } else if (slot == BackArrowCell && first > 0) {
        ScrollBack();
    } else if (slot == ForwardArrowCell && CanScrollForward()) {
        ScrollForward();
    }
    return true;
}

// The exit question and the selection by words and keys; a scroll fills the page, which
// redraws everything, the other rows refresh the highlights.
void PictureChoiceState::OnChoiceCommand(int code, int slot)
{
    switch (code & CmdWordMask) {
    case CmdExit:
        AskConfirmation(ExitQuestion);
        exitPending = true;
        return;
    case CmdLeft:
        if (selected >= ThumbnailsPerColumn) {
            selected -= ThumbnailsPerColumn;
        } else if (first > 0) {
            ScrollBack();
            return;
        }
        break;
    case CmdRight:
        if (selected >= thumbnailCount - ThumbnailsPerColumn && CanScrollForward()) {
            ScrollForward();
            return;
        }
        // Otherwise the selection moves a column right, but only into a column holding entries,
        // and is then clamped. Example: with 5 entries and selection 2, column 0 < 4 / 3 = 1, so
        // the selection becomes 5 and is clamped to 4.
        if (selected < thumbnailCount - ThumbnailsPerColumn &&
            selected / ThumbnailsPerColumn < (PageCount() - 1) / ThumbnailsPerColumn)
            selected += ThumbnailsPerColumn;
        KeepSelectionOnPage();
        break;
    case CmdUp:
        if (CanUp())
            selected--;
        break;
    case CmdDown:
        if (CanDown())
            selected++;
        // Example: with 5 entries, selection 4 steps down to 5, past the end, and goes back a
        // column to 2.
        if (selected >= PageCount() && selected >= ThumbnailsPerColumn)
            selected -= ThumbnailsPerColumn;
        break;
    default:
        RejectCommand(code);
        break;
    }
    UpdateHighlights(slot, false);
}
