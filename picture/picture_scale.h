#ifndef PIROLDA_PICTURE_PICTURE_SCALE_H
#define PIROLDA_PICTURE_PICTURE_SCALE_H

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

// A columns.size() × rows.size() picture whose pixel (x, y) is the full picture's pixel
// (columns[x], rows[y]), read from the reduced pixels that stand for it; the alpha channel
// and the mask colour are kept. Invalid when the picture is invalid or cannot be made.
wxImage PickPixels(const ReducedPicture& picture, const std::vector<int>& columns,
                   const std::vector<int>& rows);

// The full picture scaled to width × height by nearest neighbour, without smoothing; a
// size below one pixel becomes one pixel.
wxImage ScaleReducedPicture(const ReducedPicture& picture, int width, int height);

#endif
