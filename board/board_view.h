#ifndef PIROLDA_BOARD_BOARD_VIEW_H
#define PIROLDA_BOARD_BOARD_VIEW_H

#include "picture/pixel_pick.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/dynarray.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/region.h>
#include <wx/window.h>

class MouseForwardingBitmap;

// One cell of the board view: a bitmap that stands in one slot or slides between two.
struct BoardCell {
    wxString name;        // path of the picture the bitmap was made from
    wxBitmap bitmap;
    bool hasImage;        // shown
    bool highlighted;
    int currentSlot;
    int targetSlot;       // equals currentSlot while still
    float progress;       // 0 to 1 of the way from currentSlot to targetSlot
};

WX_DEFINE_ARRAY_PTR(BoardCell*, BoardCellArray);

// The tile window: a grid of cols x rows slots separated by gaps, with one cell per slot.
// Cells are drawn into a back buffer that a MouseForwardingBitmap child shows; only the
// flushes bring drawing to the screen. Slots are numbered row-major from 0.
class BoardView : public wxWindow {
public:
    BoardView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~BoardView() override;

    // Grid geometry, from the display's present size.
    wxSize GetViewSize() const;
    int TileWidth() const;
    int TileHeight() const;
    int TileLeft(int slot) const;
    int TileTop(int slot) const;
    int TileCenterX(int slot) const;
    int TileCenterY(int slot) const;
    int CellAtPoint(const wxPoint& point) const;  // a slot, or -1
    int CellAtSlot(int slot) const;               // a cell index, or -1

    void SetGap(int newGap);
    void SetFrameWidth(int width);
    void SetGridSize(int newCols, int newRows);
    void SetViewSize(int width, int height);
    bool SetCellHighlighted(int i, bool on, bool flush);
    bool SetCellHasImage(int i, bool on, bool flush);
    void DeleteCells();
    void CreateCells();
    bool IsValidCell(int i) const;

    float GetCellProgress(int i) const;
    wxString GetCellName(int i) const;
    int GetCellSlot(int i) const;
    bool IsCellHighlighted(int i) const;
    bool IsCellInPlace(int i) const;
    bool CellHasImage(int i) const;
    void SetCellName(int i, const wxString& name);

    // Cell content.
    bool LoadCellPicture(int i, const wxString& path);
    bool SetCellPicture(int i, const wxString& path);
    // index < 0 cuts the tiles: the view becomes the picture's size rounded down to whole
    // columns and rows, and the picture's pixels beyond it are not shown.
    // index >= 0 makes the cell's thumbnail.
    bool SetPicture(int index, const wxImage& picture, int pictureCols, int pictureRows);
    bool SetCellBitmap(int i, const wxBitmap& source);
    bool ClearCellToSize(int i, int width, int height);
    bool ClearCell(int i);
    void DrawCellText(int i, const wxString& text, int unused, const wxFont& font,
                      const wxColour& colour, int dx, int dy);
    void DrawCellText(int i, const wxString& text, int unused);
    void DrawCellFrame(int i, int inset, int width, const wxPen& pen, const wxBrush& brush);

    // Drawing and moves.
    void Clear();
    void RedrawAll();
    void RedrawCell(int i, bool flush);
    void DrawCell(wxDC& dc, int i, bool flush);
    void Flush(bool full);
    bool MoveCell(int i, int slot, bool immediate);

protected:
    int cols;
    int rows;
    int gap;
    int frameWidth;
    wxRegion dirtyRegion;
    wxPen highlightPen;
    wxBrush highlightBrush;
    wxRasterOperationMode borderRasterOp;
    BoardCellArray cells;
    wxBitmap* backBuffer;
    // The tile a redraw copies, selected for the copy alone: a bitmap selected for longer
    // would not show what is drawn on it meanwhile.
    wxMemoryDC tileSource;
    MouseForwardingBitmap* display;

private:
    void OnEraseBackground(wxEraseEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    friend bool AnimStep(int cell, float delta, void* view);

    bool SetCellFlag(int i, bool BoardCell::*flag, bool on, bool flush);
    PixelPick ThumbnailPick(const wxSize& pictureSize) const;
    // The thumbnail image, already of its size, framed in cell i.
    bool SetThumbnail(int i, const wxImage& image);
    void FillBackBuffer();
    wxBitmap HighlightedBitmap(const wxBitmap& bitmap) const;

    wxDECLARE_EVENT_TABLE();
};

// Job callbacks of a slide (the Animator's user data is the view).
bool StartCellMove(int cell, int slot, bool immediate, void* view);
bool AnimStep(int cell, float delta, void* view);

#endif
