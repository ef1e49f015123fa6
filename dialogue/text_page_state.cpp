/*
 * Keeps a page as lists of frames, texts and per-cell links that the owning state fills after
 * Configure. Start draws them all into the board view, and OnCommand maps mouse commands on cells
 * to highlights and to a link's target. Items are heap-allocated and owned here: DeleteItems frees
 * them on Configure and on destruction. The font, colour, pen and brush pointers are stored as
 * given and dereferenced in Start, so they must outlive the page.
 */
#include "dialogue/text_page_state.h"

#include "app/commands.h"
#include "board/board_view.h"

TextPageState::TextPageState(MainFrame* frame, BoardView* view, Animator* animator,
                             const wxFont* smallFont, const wxFont* hugeFont,
                             const wxFont* normalFont, const wxColour* pinkColour,
                             const wxPen* pinkPen, const wxBrush* pinkBrush)
    : DialogState(frame, view, animator), pageWidth(0), pageHeight(0), cols(1), rows(1), gap(0),
      frameWidth(0), smallFont(smallFont), hugeFont(hugeFont), normalFont(normalFont),
      pinkColour(pinkColour), pinkPen(pinkPen), pinkBrush(pinkBrush)
{
}

TextPageState::~TextPageState()
{
    DeleteItems();
}

void TextPageState::DeleteItems()
{
    // Each item is deleted before the arrays are cleared, because pointer arrays do not delete
    // what they hold.
    for (size_t i = 0; i < texts.GetCount(); i++)
        delete texts[i];
    for (size_t i = 0; i < rects.GetCount(); i++)
        delete rects[i];
    for (size_t i = 0; i < links.GetCount(); i++)
        delete links[i];
    texts.Clear();
    rects.Clear();
    links.Clear();
}

void TextPageState::Configure(int width, int height, int newCols, int newRows, int newGap,
                              int newFrameWidth)
{
    pageWidth = width;
    pageHeight = height;
    cols = newCols;
    rows = newRows;
    gap = newGap;
    frameWidth = newFrameWidth;
    DeleteItems();
    // Makes one link per cell, e.g. 3 columns by 2 rows gives links 0 to 5. SetLink and OnCommand
    // index these links by cell number.
    for (int i = 0; i < cols * rows; i++)
        links.Add(new CellLink{false, nullptr});
}

void TextPageState::AddText(int cell, const wxString& text, int spare, const wxFont* font,
                            const wxColour* colour, int dx, int dy)
{
    texts.Add(new TextItem{cell, text, spare, font, colour, dx, dy});
}

void TextPageState::AddRect(int cell, int inset, int border, const wxPen* pen,
                            const wxBrush* brush)
{
    rects.Add(new RectItem{cell, inset, border, pen, brush});
}

void TextPageState::SetLink(int cell, bool clickable, DialogState* target)
{
    // Cells outside the configured grid are ignored.
    if (cell < 0 || cell >= static_cast<int>(links.GetCount()))
        return;
    links[cell]->clickable = clickable;
    links[cell]->target = target;
}

void TextPageState::Start()
{
    view->SetViewSize(pageWidth, pageHeight);
    view->SetGridSize(cols, rows);
    view->SetGap(gap);
    view->SetFrameWidth(frameWidth);
    RelayoutFrame();
    // Every cell is cleared and unhighlighted before drawing, so nothing of the previous page
    // remains.
    for (int i = 0; i < cols * rows; i++) {
        view->ClearCell(i);
        view->SetCellHasImage(i, true, false);
        view->SetCellHighlighted(i, false, false);
    }
    // Frames are drawn before texts, so text lies on top of a cell's brush.
    for (size_t i = 0; i < rects.GetCount(); i++) {
        const RectItem* r = rects[i];
        view->DrawCellFrame(r->cell, r->inset, r->border, *r->pen, *r->brush);
    }
    for (size_t i = 0; i < texts.GetCount(); i++) {
        const TextItem* t = texts[i];
        view->DrawCellText(t->cell, t->text, t->spare, *t->font, *t->colour, t->dx, t->dy);
    }
    view->Flush(true);
}

void TextPageState::OnCommand(int code, long extra)
{
    // extra carries the cell under the mouse. Values outside the link list, such as a negative
    // one, are ignored.
    if (code == CmdMouseLeave || extra < 0 || extra >= static_cast<long>(links.GetCount()))
        return;
    const int word = code & CmdWordMask;
    const int cell = static_cast<int>(extra);
    if (word == CmdMouseMove || word == CmdMouseDrag) {
        HighlightLinkCell(cell);
    } else if (word == CmdMouseUp) {
        // A release highlights like a move does. On a clickable cell it also makes that cell's
        // target the next state.
        HighlightLinkCell(cell);
        if (links[cell]->clickable) {
            next = links[cell]->target;
            Post(CmdNextState);
        }
    }
}

void TextPageState::HighlightLinkCell(int cell)
{
    bool changed = false;
    for (int i = 0; i < static_cast<int>(links.GetCount()); i++) {
        if (!view->IsValidCell(i))
            continue;
        const bool on = i == cell && links[i]->clickable;
        // The call comes before the ||, so it runs for every cell even after an earlier cell has
        // changed.
        changed = view->SetCellHighlighted(i, on, false) || changed;
    }
    if (changed)
        view->Flush(false);
}
