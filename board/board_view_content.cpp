// Cell content: tiles cut from a picture, thumbnails, framed bitmaps, blanks, text, frames.
#include "board/board_view.h"

#include "app/and_blit.h"
#include "app/drawing_objects.h"
#include "picture/picture_file.h"
#include "picture/picture_scale.h"

#include <wx/dcmemory.h>

#include <vector>

namespace {

// A new bitmap of the screen's depth, light yellow throughout.
wxBitmap BlankBitmap(int width, int height)
{
    // The fill runs only when the bitmap was created; a failed bitmap is returned as it is, so
    // callers that care check IsOk themselves.
    wxBitmap bitmap(width, height, wxBITMAP_SCREEN_DEPTH);
    if (bitmap.IsOk()) {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*LightYellowBrush);
        // wxCOPY makes Clear replace every pixel with the brush colour instead of combining with
        // what the new bitmap held.
        dc.SetLogicalFunction(wxCOPY);
        dc.Clear();
    }
    return bitmap;
}

}

// The plan turns the file's full size into a thumbnail pick, so the image comes in already
// thumbnail-sized. The cell's name is set only after loading and framing both succeed, so a
// failure leaves the cell as it was.
bool BoardView::LoadCellPicture(int i, const wxString& path)
{
    wxImage picture;
    // The plan never refuses a size; ThumbnailPick keeps at least one pixel each way.
    const PixelPickPlan plan = [this](const wxSize& full, PixelPick& pick) {
        pick = ThumbnailPick(full);
        return true;
    };
    if (!IsValidCell(i) || !LoadPickedPicture(path, plan, picture) || !SetThumbnail(i, picture))
        return false;
    cells[i]->name = path;
    return true;
}

// A cell that already shows the same path shares its bitmap instead of reloading the file; the
// search may find cell i itself, which leaves it unchanged. An empty path is refused.
bool BoardView::SetCellPicture(int i, const wxString& path)
{
    if (!IsValidCell(i) || path.empty())
        return false;
    for (size_t k = 0; k < cells.GetCount(); k++) {
        if (cells[k]->name == path) {
            cells[i]->bitmap = cells[k]->bitmap;
            cells[i]->name = path;
            return true;
        }
    }
    return LoadCellPicture(i, path);
}

// A negative index makes the picture the whole board, cut into one tile per cell; any other index
// makes it a thumbnail of that cell.
bool BoardView::SetPicture(int index, const wxImage& picture, int pictureCols, int pictureRows)
{
    if (!picture.IsOk())
        return false;
    if (index < 0) {
        int width = picture.GetWidth();
        int height = picture.GetHeight();
        // Integer division rounds down to a multiple of the grid: 1001 pixels over 3 columns gives
        // 1001 / 3 * 3 = 999.
        if (pictureCols > 0)
            width = width / pictureCols * pictureCols;
        if (pictureRows > 0)
            height = height / pictureRows * pictureRows;
        // The picture's last columns and rows that the grid cannot divide are not shown.
        SetViewSize(width, height);
        // The picture is converted once, and each tile is copied out of it at the tile position
        // numbered like the cell, so cell k starts with the part of the picture that belongs in
        // slot k.
        wxBitmap whole(picture, wxBITMAP_SCREEN_DEPTH);
        wxMemoryDC source;
        source.SelectObjectAsSource(whole);
        int tileWidth = TileWidth(), tileHeight = TileHeight();
        for (size_t k = 0; k < cells.GetCount(); k++) {
            BoardCell* cell = cells[k];
            // Each cell gets a fresh bitmap of exactly one tile, and hasImage lets DrawCell paint
            // it.
            cell->bitmap = wxBitmap(tileWidth, tileHeight, wxBITMAP_SCREEN_DEPTH);
            wxMemoryDC tile(cell->bitmap);
            tile.Blit(0, 0, tileWidth, tileHeight, &source, TileLeft(static_cast<int>(k)),
                      TileTop(static_cast<int>(k)), wxCOPY, false);
            cell->hasImage = true;
        }
        return true;
    }

    // The whole picture is reduced by nearest pixels to the thumbnail size, then framed like a
    // loaded file.
    return SetThumbnail(index, PickPixels(WholePicture(picture), ThumbnailPick(picture.GetSize())));
}

// The thumbnail fills the tile less its margins in the direction that limits it; a picture
// too thin for a pixel keeps one. Its pixels are the picture's nearest ones.
PixelPick BoardView::ThumbnailPick(const wxSize& pictureSize) const
{
    double w = pictureSize.GetWidth(), h = pictureSize.GetHeight();
    // Example: tile 100 by 80, frameWidth 3 and a 460 by 230 picture give sx = 92 / 460 = 0.2 and
    // sy = 72 / 230 ≈ 0.31; the smaller, 0.2, gives 92 by 46, so the width is the limit.
    double sx = (TileWidth() - 2.0 * frameWidth - 2) / w;
    double sy = (TileHeight() - 2.0 * frameWidth - 2) / h;
    double s = sx > sy ? sy : sx;
    int nw = static_cast<int>(w * s);
    int nh = static_cast<int>(h * s);
    return NearestPick(pictureSize, nw < 1 ? 1 : nw, nh < 1 ? 1 : nh);
}

// The image is drawn at frameWidth + 1 from the corner of a light yellow bitmap that leaves
// frameWidth + 1 blank pixels on every side. With ThumbnailPick's sizes the result is at most one
// tile: 92 + 2 * 3 + 2 = 100.
bool BoardView::SetThumbnail(int i, const wxImage& image)
{
    if (!IsValidCell(i) || !image.IsOk())
        return false;
    const wxSize size = image.GetSize();
    wxBitmap scaled(image, wxBITMAP_SCREEN_DEPTH);
    wxBitmap bitmap = BlankBitmap(size.GetWidth() + 2 * frameWidth + 2,
                                  size.GetHeight() + 2 * frameWidth + 2);
    {
        // The block ends the memory DC before the bitmap is stored, which deselects it from the
        // DC.
        wxMemoryDC dc(bitmap);
        dc.DrawBitmap(scaled, frameWidth + 1, frameWidth + 1, false);
    }
    cells[i]->bitmap = bitmap;
    return true;
}

// Frames the source like SetThumbnail but draws it with AndBlit. An invalid source counts as 0 by
// 0, giving an empty bitmap of 2 * frameWidth + 2 on each side, 8 by 8 for frameWidth 3.
bool BoardView::SetCellBitmap(int i, const wxBitmap& source)
{
    if (!IsValidCell(i))
        return false;
    int bw = source.IsOk() ? source.GetWidth() : 0;
    int bh = source.IsOk() ? source.GetHeight() : 0;
    wxBitmap bitmap = BlankBitmap(bw + 2 * frameWidth + 2, bh + 2 * frameWidth + 2);
    {
        wxMemoryDC dc(bitmap);
        AndBlit(dc, source, frameWidth + 1, frameWidth + 1);
    }
    cells[i]->bitmap = bitmap;
    return true;
}

bool BoardView::ClearCellToSize(int i, int width, int height)
{
    // Sizes are checked before the bitmap is made, and a failed bitmap leaves the old one in
    // place; only a stored blank is redrawn, into the back buffer without flushing.
    if (!IsValidCell(i) || width <= 0 || height <= 0)
        return false;
    wxBitmap bitmap = BlankBitmap(width, height);
    if (!bitmap.IsOk())
        return false;
    cells[i]->bitmap = bitmap;
    RedrawCell(i, false);
    return true;
}

bool BoardView::ClearCell(int i)
{
    return ClearCellToSize(i, TileWidth(), TileHeight());
}

// Splits the text at each newline and centres the block of lines on the cell bitmap, shifted by dx
// and dy; the unnamed int is not used.
void BoardView::DrawCellText(int i, const wxString& text, int, const wxFont& font,
                             const wxColour& colour, int dx, int dy)
{
    if (!IsValidCell(i) || !cells[i]->bitmap.IsOk())
        return;
    std::vector<wxString> lines;
    size_t start = 0;
    // A text without a newline, even an empty one, still gives one line, so lines is never empty
    // and lines.back() always exists.
    for (;;) {
        size_t end = text.find(wxS("\n"), start);
        if (end == wxString::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    {
        wxMemoryDC dc(cells[i]->bitmap);
        dc.SetFont(font);
        dc.SetTextForeground(colour);
        // A transparent background lets the picture show between the glyphs.
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        // Every line is spaced by the height of the last line's extent.
        int lineHeight = dc.GetTextExtent(lines.back()).y;
        int count = static_cast<int>(lines.size());
        wxSize cell = dc.GetSize();
        // Example: a 100 by 80 cell, two lines of height 16 and dx = dy = 0 put the lines at y =
        // 40 - 16 = 24 and 40, each centred across at 50 less half its width.
        for (int k = 0; k < count; k++) {
            int width = dc.GetTextExtent(lines[k]).x;
            dc.DrawText(lines[k], cell.x / 2 + dx - width / 2,
                        cell.y / 2 + dy - (count * lineHeight) / 2 + k * lineHeight);
        }
    }
    RedrawCell(i, false);
}

// The view's font in black, centred with no shift.
void BoardView::DrawCellText(int i, const wxString& text, int unused)
{
    DrawCellText(i, text, unused, GetFont(), *wxBLACK, 0, 0);
}

// The frame is drawn into the cell's own bitmap, so it moves with the cell. The rectangle is the
// bitmap shrunk by inset on every side: inset 2 on 100 by 80 draws at (2, 2), 96 by 76.
void BoardView::DrawCellFrame(int i, int inset, int width, const wxPen& pen, const wxBrush& brush)
{
    if (!IsValidCell(i) || !cells[i]->bitmap.IsOk())
        return;
    {
        wxMemoryDC dc(cells[i]->bitmap);
        dc.SetPen(pen);
        dc.SetBrush(brush);
        dc.SetLogicalFunction(wxCOPY);
        wxSize cell = dc.GetSize();
        DrawFrame(dc, inset, inset, cell.x - 2 * inset, cell.y - 2 * inset, width);
    }
    RedrawCell(i, false);
}
