/*
 * Builds a picked picture from full-size rows given in any order. Begin allocates the result and
 * one put flag a pixel; Put and PutPixels write a full row into the first result row that reads it
 * and copy that into the others; Finish checks the flags. Begin must come first, and Finish ends
 * the build.
 */
#include "picture/picked_rows.h"

#include <algorithm>
#include <cstring>

bool PickedRows::Begin(const wxSize& fullSize, const PixelPick& wanted, bool withAlpha)
{
    // Cleared first, so that after a failed Begin Wants is false, Put does nothing and Finish
    // gives an invalid image.
    result = wxImage();
    if (!PickFits(wanted, fullSize))
        return false;
    wxImage made(static_cast<int>(wanted.columns.size()), static_cast<int>(wanted.rows.size()),
                 false);
    if (!made.IsOk())
        return false;
    if (withAlpha) {
        made.SetAlpha();
        if (!made.HasAlpha())
            return false;
    }
    pick = wanted;
    result = made;
    pixelPut.assign(pick.rows.size() * pick.columns.size(), 0);
    return true;
}

bool PickedRows::Wants(int y) const
{
    // pick.rows is searched with binary_search and equal_range, so it must be in ascending order.
    return result.IsOk() && std::binary_search(pick.rows.begin(), pick.rows.end(), y);
}

bool PickedRows::ResultRows(int y, size_t& first, size_t& last) const
{
    if (!result.IsOk())
        return false;
    // A full row read by several result rows appears as a run of equal entries: rows {0, 0, 1, 1}
    // and y 1 give first 2 and last 4.
    const auto range = std::equal_range(pick.rows.begin(), pick.rows.end(), y);
    first = static_cast<size_t>(range.first - pick.rows.begin());
    last = static_cast<size_t>(range.second - pick.rows.begin());
    return first < last;
}

void PickedRows::CopyRow(size_t first, size_t last)
{
    const size_t width = static_cast<size_t>(result.GetWidth());
    // The flags are copied with the pixels, so Finish counts the copied rows as put.
    for (size_t r = first + 1; r < last; r++) {
        std::memcpy(result.GetData() + r * width * 3, result.GetData() + first * width * 3, width * 3);
        if (result.HasAlpha())
            std::memcpy(result.GetAlpha() + r * width, result.GetAlpha() + first * width, width);
        std::memcpy(&pixelPut[r * width], &pixelPut[first * width], width);
    }
}

void PickedRows::Put(int y, const unsigned char* rgb, const unsigned char* alpha)
{
    size_t first = 0, last = 0;
    if (!ResultRows(y, first, last))
        return;
    const int width = result.GetWidth();
    unsigned char* to = result.GetData() + first * width * 3;
    for (int x = 0; x < width; x++)
        std::memcpy(to + 3 * x, rgb + 3 * static_cast<size_t>(pick.columns[x]), 3);
    if (result.HasAlpha()) {
        unsigned char* toAlpha = result.GetAlpha() + first * width;
        for (int x = 0; x < width; x++)
            toAlpha[x] = alpha != nullptr ? alpha[pick.columns[x]] : 255;
    }
    std::memset(&pixelPut[first * width], 1, static_cast<size_t>(width));
    CopyRow(first, last);
}

void PickedRows::PutPixels(int y, int firstColumn, int columnStep, const unsigned char* pixels,
                           int channels)
{
    size_t first = 0, last = 0;
    if (columnStep < 1 || (channels != 3 && channels != 4) || !ResultRows(y, first, last))
        return;
    const int width = result.GetWidth();
    unsigned char* to = result.GetData() + first * width * 3;
    unsigned char* toAlpha = result.HasAlpha() ? result.GetAlpha() + first * width : nullptr;
    unsigned char* put = &pixelPut[first * width];
    for (int x = 0; x < width; x++) {
        // Counted from the pass's first column: with firstColumn 1 and columnStep 2, pick column 5
        // is pixel 2 of the pass, and column 4 is skipped for another pass to fill.
        const int column = pick.columns[x] - firstColumn;
        if (column < 0 || column % columnStep != 0)
            continue;
        const unsigned char* from = pixels + static_cast<size_t>(column / columnStep) * channels;
        std::memcpy(to + 3 * x, from, 3);
        if (toAlpha != nullptr)
            toAlpha[x] = channels == 4 ? from[3] : 255;
        put[x] = 1;
    }
    // A later pass writes into row first and copies it again, so the copies end up with every
    // pass's pixels.
    CopyRow(first, last);
}

wxImage PickedRows::Finish()
{
    wxImage finished = result;
    // result is reset, so a second Finish gives an invalid image.
    result = wxImage();
    if (!finished.IsOk() || std::find(pixelPut.begin(), pixelPut.end(), 0) != pixelPut.end())
        return wxImage();
    return finished;
}
