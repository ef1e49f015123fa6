#include "picture/picked_rows.h"

#include <algorithm>
#include <cstring>

bool PickedRows::Begin(const wxSize& fullSize, const PixelPick& wanted, bool withAlpha)
{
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
    full = fullSize;
    pick = wanted;
    result = made;
    rowPut.assign(pick.rows.size(), false);
    return true;
}

bool PickedRows::Wants(int y) const
{
    return result.IsOk() && std::binary_search(pick.rows.begin(), pick.rows.end(), y);
}

void PickedRows::Put(int y, const unsigned char* rgb, const unsigned char* alpha)
{
    if (!result.IsOk())
        return;
    const auto [first, last] = std::equal_range(pick.rows.begin(), pick.rows.end(), y);
    if (first == last)
        return;
    const int width = result.GetWidth();
    const size_t firstRow = static_cast<size_t>(first - pick.rows.begin());
    unsigned char* to = result.GetData() + firstRow * width * 3;
    for (int x = 0; x < width; x++)
        std::memcpy(to + 3 * x, rgb + 3 * static_cast<size_t>(pick.columns[x]), 3);
    unsigned char* toAlpha = nullptr;
    if (result.HasAlpha()) {
        toAlpha = result.GetAlpha() + firstRow * width;
        for (int x = 0; x < width; x++)
            toAlpha[x] = alpha != nullptr ? alpha[pick.columns[x]] : 255;
    }
    rowPut[firstRow] = true;
    // Rows that read the same full row are copies of the first.
    for (size_t r = firstRow + 1; r < static_cast<size_t>(last - pick.rows.begin()); r++) {
        std::memcpy(result.GetData() + r * width * 3, to, static_cast<size_t>(width) * 3);
        if (toAlpha != nullptr)
            std::memcpy(result.GetAlpha() + r * width, toAlpha, static_cast<size_t>(width));
        rowPut[r] = true;
    }
}

wxImage PickedRows::Finish()
{
    wxImage finished = result;
    result = wxImage();
    if (!finished.IsOk() || std::find(rowPut.begin(), rowPut.end(), false) != rowPut.end())
        return wxImage();
    return finished;
}
