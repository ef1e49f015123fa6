#ifndef PIROLDA_PICTURE_PICTURE_SCALE_H
#define PIROLDA_PICTURE_PICTURE_SCALE_H

#include "picture/pixel_pick.h"
#include "picture/picture_orientation.h"
#include "picture/reduced_picture.h"

#include <vector>

// The source index that index i of a nearest-neighbour scale from `from` pixels to `to`
// pixels reads, by the toolkit's rule: i × ((from << 16) / to) >> 16.
inline int NearestSource(int i, int from, int to)
{
    const long long step = (static_cast<long long>(from) << 16) / to;
    return static_cast<int>(i * step >> 16);
}

// 0, 1, …, count − 1.
std::vector<int> IdentityIndices(int count);

// Each index replaced by the one it reads in a nearest-neighbour scale from `from` to `to`:
// applied for the last of several scales first, it composes them into one table.
void ThroughNearestScale(std::vector<int>& indices, int from, int to);

// The picked picture of the full picture turned upright by the orientation: its pixel
// (x, y) is the upright picture's pixel (pick.columns[x], pick.rows[y]), read from the
// reduced pixels that stand for it; the alpha channel and the mask colour are kept. Invalid
// when the picture is invalid, the pick does not fit the upright size or it cannot be made.
wxImage PickPixels(const ReducedPicture& picture, const PixelPick& pick,
                   int orientation = UprightOrientation);

// A stored picture turned upright by the orientation; invalid when it is invalid.
wxImage TurnUpright(const wxImage& stored, int orientation);

// A whole picture (upright, at full size) picked by the plan; false when the plan refuses
// it or the result cannot be made.
bool PickWholePicture(const wxImage& whole, const PixelPickPlan& plan, wxImage& picked);

#endif
