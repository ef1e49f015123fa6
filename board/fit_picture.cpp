#include "board/fit_picture.h"

#include "picture/picture_file.h"
#include "picture/picture_scale.h"

namespace {

// Narrower pictures are widened to this; only the shrink to the display's height goes below it.
const int MinPictureWidth = 460;
// Smallest height-to-width ratio kept; flatter pictures are stretched to it.
const float MinHeightRatio = 0.3f;
// A fitted picture has at least a pixel for each column and row of the largest grid.
const int MinFittedSide = 4;
// Ratios within this of 1 (either way) count as nearly square.
const float SquareRatioLimit = 0.8f;

// The sizes a picture passes through while it is fitted: its own, then one per scaling step
// (the width step, the stretch to the smallest ratio, the shrink to the display's height).
struct FitSteps {
    wxSize sizes[4];
    int count = 0;

    void Add(int width, int height) { sizes[count++] = wxSize(width, height); }
    const wxSize& Last() const { return sizes[count - 1]; }
};

// A scaled dimension, truncated; false when it leaves no pixel or is too large for an int.
bool Dimension(double value, int& result)
{
    if (!(value >= 1) || value >= 2147483648.0)
        return false;
    result = static_cast<int>(value);
    return true;
}

bool PlanFit(const wxSize& size, int displayWidth, int displayHeight, FitSteps& steps)
{
    int width = size.GetWidth(), height = size.GetHeight();
    if (width <= 0 || height <= 0)
        return false;
    steps.Add(width, height);

    if (width < MinPictureWidth || width > displayWidth) {
        const int target = width < MinPictureWidth ? MinPictureWidth : displayWidth;
        const double factor = static_cast<float>(static_cast<double>(target) / width);
        if (!Dimension(width * factor, width) || !Dimension(height * factor, height))
            return false;
        steps.Add(width, height);
    }

    const double ratio = static_cast<double>(height) / width;
    if (ratio < static_cast<double>(MinHeightRatio)) {
        const float r = static_cast<float>(ratio);
        if (!Dimension(height * static_cast<double>(MinHeightRatio) / static_cast<double>(r), height))
            return false;
        steps.Add(width, height);
    }

    // Too tall: scaled whole, by the exact ratio of the room to the height, so that it keeps
    // its shape; the height becomes the room itself.
    const int room = displayHeight - DisplayHeightReserve;
    if (height > room) {
        if (!Dimension(static_cast<double>(static_cast<long long>(width) * room / height), width) ||
            !Dimension(room, height))
            return false;
        steps.Add(width, height);
    }
    return width >= MinFittedSide && height >= MinFittedSide;
}

}

bool FittedPick(const wxSize& size, int displayWidth, int displayHeight, PixelPick& pick)
{
    FitSteps steps;
    if (!PlanFit(size, displayWidth, displayHeight, steps))
        return false;
    pick.columns = IdentityIndices(steps.Last().GetWidth());
    pick.rows = IdentityIndices(steps.Last().GetHeight());
    for (int k = steps.count - 1; k > 0; k--) {
        ThroughNearestScale(pick.columns, steps.sizes[k - 1].GetWidth(), steps.sizes[k].GetWidth());
        ThroughNearestScale(pick.rows, steps.sizes[k - 1].GetHeight(), steps.sizes[k].GetHeight());
    }
    return true;
}

bool LoadFittedPicture(const wxString& path, int displayWidth, int displayHeight,
                       wxImage& picture)
{
    return LoadPickedPicture(
        path,
        [displayWidth, displayHeight](const wxSize& full, PixelPick& pick) {
            return FittedPick(full, displayWidth, displayHeight, pick);
        },
        picture);
}

int AspectClass(const wxImage& image)
{
    double r = static_cast<double>(image.GetWidth()) / image.GetHeight();
    const double limit = SquareRatioLimit;
    if (r <= 1 && r > limit)
        return 0;
    if (1 / r <= 1 && 1 / r > limit)
        return 0;
    return r < 1 ? -1 : 1;
}
