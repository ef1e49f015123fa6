#include "picture/picture_scale.h"

#include "picture/pixel_pick.h"

#include <algorithm>
#include <cstring>

std::vector<int> IdentityIndices(int count)
{
    std::vector<int> indices(count > 0 ? count : 0);
    for (int i = 0; i < count; i++)
        indices[i] = i;
    return indices;
}

void ThroughNearestScale(std::vector<int>& indices, int from, int to)
{
    for (int& i : indices)
        i = NearestSource(i, from, to);
}

wxImage PickPixels(const ReducedPicture& picture, const std::vector<int>& columns,
                   const std::vector<int>& rows)
{
    const wxImage& source = picture.image;
    const int width = static_cast<int>(columns.size());
    const int height = static_cast<int>(rows.size());
    if (!source.IsOk() || width <= 0 || height <= 0 || picture.reduction < 1)
        return wxImage();
    const auto [lowColumn, highColumn] = std::minmax_element(columns.begin(), columns.end());
    const auto [lowRow, highRow] = std::minmax_element(rows.begin(), rows.end());
    if (*lowColumn < 0 || *lowRow < 0 || *highColumn / picture.reduction >= source.GetWidth() ||
        *highRow / picture.reduction >= source.GetHeight())
        return wxImage();
    wxImage result(width, height, false);
    if (!result.IsOk())
        return wxImage();
    const int sourceWidth = source.GetWidth();
    const unsigned char* from = source.GetData();
    unsigned char* to = result.GetData();
    const unsigned char* fromAlpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
    unsigned char* toAlpha = nullptr;
    if (fromAlpha != nullptr) {
        result.SetAlpha();
        toAlpha = result.GetAlpha();
    }
    for (int y = 0; y < height; y++) {
        const size_t row = static_cast<size_t>(rows[y] / picture.reduction) * sourceWidth;
        for (int x = 0; x < width; x++) {
            const size_t at = row + columns[x] / picture.reduction;
            std::memcpy(to, from + 3 * at, 3);
            to += 3;
            if (toAlpha != nullptr)
                *toAlpha++ = fromAlpha[at];
        }
    }
    if (source.HasMask())
        result.SetMaskColour(source.GetMaskRed(), source.GetMaskGreen(), source.GetMaskBlue());
    return result;
}

wxImage ScaleReducedPicture(const ReducedPicture& picture, int width, int height)
{
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    const PixelPick pick = NearestPick(picture.fullSize, width, height);
    return PickPixels(picture, pick.columns, pick.rows);
}
