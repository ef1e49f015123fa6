#include "board/fit_picture.h"

#include "picture/picture_file.h"
#include "picture/picture_scale.h"

#include <vector>

namespace {

// The board is never narrower than this.
const int MinPictureWidth = 460;
// Smallest height-to-width ratio kept; flatter pictures are stretched to it.
const float MinHeightRatio = 0.3f;
// Ratios within this of 1 (either way) count as nearly square.
const float SquareRatioLimit = 0.8f;

// The sizes a picture passes through while it is fitted: its own, then one per scaling step
// (the width step, the stretch to the smallest ratio, the squash to the display's height).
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

    if (height > displayHeight - DisplayHeightReserve) {
        if (!Dimension(displayHeight - DisplayHeightReserve, height))
            return false;
        steps.Add(width, height);
    }
    return true;
}

}

bool FitPictureToDisplay(wxImage& image, int displayWidth, int displayHeight)
{
    if (!image.IsOk())
        return false;
    return FitReducedPicture(WholePicture(image), displayWidth, displayHeight, image);
}

bool FittedPictureSize(const wxSize& size, int displayWidth, int displayHeight, wxSize& fitted)
{
    FitSteps steps;
    if (!PlanFit(size, displayWidth, displayHeight, steps))
        return false;
    fitted = steps.Last();
    return true;
}

bool FitReducedPicture(const ReducedPicture& picture, int displayWidth, int displayHeight,
                       wxImage& fitted)
{
    FitSteps steps;
    if (!picture.image.IsOk() || !PlanFit(picture.fullSize, displayWidth, displayHeight, steps))
        return false;
    if (steps.count == 1 && picture.reduction == 1) {
        fitted = picture.image;
        return true;
    }
    std::vector<int> columns = IdentityIndices(steps.Last().GetWidth());
    std::vector<int> rows = IdentityIndices(steps.Last().GetHeight());
    for (int k = steps.count - 1; k > 0; k--) {
        ThroughNearestScale(columns, steps.sizes[k - 1].GetWidth(), steps.sizes[k].GetWidth());
        ThroughNearestScale(rows, steps.sizes[k - 1].GetHeight(), steps.sizes[k].GetHeight());
    }
    wxImage result = PickPixels(picture, columns, rows);
    if (!result.IsOk())
        return false;
    fitted = result;
    return true;
}

bool LoadFittedPicture(const wxString& path, int displayWidth, int displayHeight,
                       wxImage& picture)
{
    // A picture the fitting refuses needs no pixels worth decoding.
    const PictureSizeNeed need = [displayWidth, displayHeight](const wxSize& full) {
        wxSize fitted(1, 1);
        FittedPictureSize(full, displayWidth, displayHeight, fitted);
        return fitted;
    };
    ReducedPicture loaded;
    return LoadReducedPicture(path, need, loaded) &&
           FitReducedPicture(loaded, displayWidth, displayHeight, picture);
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
