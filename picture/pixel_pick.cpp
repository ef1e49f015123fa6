/*
 * Builds nearest-neighbour picks and checks that a pick stays inside a picture and keeps its
 * order.
 */
#include "picture/pixel_pick.h"

#include "picture/picture_scale.h"

PixelPick NearestPick(const wxSize& fullSize, int width, int height)
{
    PixelPick pick;
    pick.columns = IdentityIndices(width);
    pick.rows = IdentityIndices(height);
    ThroughNearestScale(pick.columns, fullSize.GetWidth(), width);
    // Scaling 2 rows up to 4 has a step of 32768 and gives rows 0, 0, 1, 1.
    ThroughNearestScale(pick.rows, fullSize.GetHeight(), height);
    return pick;
}

bool PickFits(const PixelPick& pick, const wxSize& fullSize)
{
    if (pick.columns.empty() || pick.rows.empty())
        return false;
    // Equal neighbours pass, as an enlarging scale repeats indices, but any fall or any index
    // outside the size refuses the pick.
    for (size_t i = 0; i < pick.columns.size(); i++)
        if (pick.columns[i] < 0 || pick.columns[i] >= fullSize.GetWidth() ||
            (i > 0 && pick.columns[i] < pick.columns[i - 1]))
            return false;
    for (size_t i = 0; i < pick.rows.size(); i++)
        if (pick.rows[i] < 0 || pick.rows[i] >= fullSize.GetHeight() ||
            (i > 0 && pick.rows[i] < pick.rows[i - 1]))
            return false;
    return true;
}
