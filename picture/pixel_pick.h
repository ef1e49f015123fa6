#ifndef PIROLDA_PICTURE_PIXEL_PICK_H
#define PIROLDA_PICTURE_PIXEL_PICK_H

#include <wx/gdicmn.h>

#include <functional>
#include <vector>

// Which of a picture's full-size pixels make the picture wanted: pixel (x, y) of the result
// is full pixel (columns[x], rows[y]). Both tables are non-decreasing, as a nearest-neighbour
// scale makes them.
struct PixelPick {
    std::vector<int> columns;
    std::vector<int> rows;
};

// Given a picture's full size, the pick wanted from it; false refuses the picture.
typedef std::function<bool(const wxSize& fullSize, PixelPick& pick)> PixelPickPlan;

// The pick of a nearest-neighbour scale of a full-size picture to width x height.
PixelPick NearestPick(const wxSize& fullSize, int width, int height);

// Whether the pick reads only pixels of a picture of that size and makes at least one pixel.
bool PickFits(const PixelPick& pick, const wxSize& fullSize);

#endif
