#include "board/fit_picture.h"

#include <wx/gdicmn.h>

namespace {

// The board is never narrower than this.
const int MinPictureWidth = 460;
// Smallest height-to-width ratio kept; flatter pictures are stretched to it.
const float MinHeightRatio = 0.3f;
// Ratios within this of 1 (either way) count as nearly square.
const float SquareRatioLimit = 0.8f;

void ScaleTo(wxImage& image, int width, int height)
{
    image = ScalePicture(image, width, height);
}

void ScaleBy(wxImage& image, float factor)
{
    ScaleTo(image, static_cast<int>(image.GetWidth() * static_cast<double>(factor)),
            static_cast<int>(image.GetHeight() * static_cast<double>(factor)));
}

}

wxImage ScalePicture(const wxImage& image, int width, int height)
{
    return image.Scale(width < 1 ? 1 : width, height < 1 ? 1 : height, wxIMAGE_QUALITY_NEAREST);
}

bool FitPicture(wxImage& image)
{
    int displayWidth = 0, displayHeight = 0;
    wxDisplaySize(&displayWidth, &displayHeight);
    return FitPictureToDisplay(image, displayWidth, displayHeight);
}

bool FitPictureToDisplay(wxImage& image, int displayWidth, int displayHeight)
{
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;

    int width = image.GetWidth();
    if (width < MinPictureWidth)
        ScaleBy(image, static_cast<float>(static_cast<double>(MinPictureWidth) / width));
    else if (width > displayWidth)
        ScaleBy(image, static_cast<float>(static_cast<double>(displayWidth) / width));

    double ratio = static_cast<double>(image.GetHeight()) / image.GetWidth();
    if (ratio < static_cast<double>(MinHeightRatio)) {
        float r = static_cast<float>(ratio);
        ScaleTo(image, image.GetWidth(),
                static_cast<int>(image.GetHeight() * static_cast<double>(MinHeightRatio) /
                                 static_cast<double>(r)));
    }

    if (image.GetHeight() > displayHeight - DisplayHeightReserve)
        ScaleTo(image, image.GetWidth(), displayHeight - DisplayHeightReserve);
    return true;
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
