/*
 * Reads pixels out of a possibly reduced picture by a pick of its upright full-size picture, going
 * through the orientation. NearestSource, IdentityIndices and ThroughNearestScale build the index
 * tables of nearest-neighbour scales. TurnUpright and PickWholePicture both wrap a whole image and
 * go through PickPixels.
 */
#include "picture/picture_scale.h"

#include <cstring>

std::vector<int> IdentityIndices(int count)
{
    // A count of zero or less gives an empty table.
    std::vector<int> indices(count > 0 ? count : 0);
    for (int i = 0; i < count; i++)
        indices[i] = i;
    return indices;
}

void ThroughNearestScale(std::vector<int>& indices, int from, int to)
{
    // From 10 to 4 the step is (10 << 16) / 4 = 163840, so 0, 1, 2, 3 become 0, 2, 5, 7.
    for (int& i : indices)
        i = NearestSource(i, from, to);
}

wxImage PickPixels(const ReducedPicture& picture, const PixelPick& pick, int orientation)
{
    const wxImage& source = picture.image;
    const int reduction = picture.reduction;
    // Besides the pick fitting the upright size, the reduced image must hold the last full pixel:
    // a full width of 10 at reduction 4 needs (10 − 1) / 4 = 2 to be a column, so a source width
    // of at least 3.
    if (!source.IsOk() || reduction < 1 ||
        !PickFits(pick, OrientedSize(picture.fullSize, orientation)) ||
        (picture.fullSize.GetWidth() - 1) / reduction >= source.GetWidth() ||
        (picture.fullSize.GetHeight() - 1) / reduction >= source.GetHeight())
        return wxImage();
    const int width = static_cast<int>(pick.columns.size());
    const int height = static_cast<int>(pick.rows.size());
    // The pixels are left uninitialised, for the loop below writes each of them.
    wxImage result(width, height, false);
    if (!result.IsOk())
        return wxImage();
    const size_t sourceWidth = static_cast<size_t>(source.GetWidth());
    const unsigned char* from = source.GetData();
    unsigned char* to = result.GetData();
    const unsigned char* fromAlpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
    unsigned char* toAlpha = nullptr;
    if (fromAlpha != nullptr) {
        result.SetAlpha();
        toAlpha = result.GetAlpha();
    }
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const wxPoint stored = StoredPixel(pick.columns[x], pick.rows[y], picture.fullSize, orientation);
            // The same pixel index serves the three RGB bytes and the one alpha byte.
            const size_t at = static_cast<size_t>(stored.y / reduction) * sourceWidth + stored.x / reduction;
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

wxImage TurnUpright(const wxImage& stored, int orientation)
{
    if (orientation == UprightOrientation || !stored.IsOk())
        return stored;
    const wxSize upright = OrientedSize(stored.GetSize(), orientation);
    // A nearest pick of a size onto itself has a step of 1 << 16 and so reads each pixel once, in
    // order.
    return PickPixels(WholePicture(stored), NearestPick(upright, upright.GetWidth(), upright.GetHeight()),
                      orientation);
}

bool PickWholePicture(const wxImage& whole, const PixelPickPlan& plan, wxImage& picked)
{
    PixelPick pick;
    if (!whole.IsOk() || !plan(whole.GetSize(), pick))
        return false;
    wxImage result = PickPixels(WholePicture(whole), pick);
    if (!result.IsOk())
        return false;
    // The output is only assigned on success, so a failure leaves it as it was.
    picked = result;
    return true;
}
