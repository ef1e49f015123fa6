#ifndef PIROLDA_BOARD_FIT_PICTURE_H
#define PIROLDA_BOARD_FIT_PICTURE_H

#include "picture/pixel_pick.h"

#include <wx/image.h>
#include <wx/string.h>

// Room the fitting leaves below the picture on the display, for the window's panes and frame.
const int DisplayHeightReserve = 110;

// The fitting of a picture of the given size to suit the board on a display of the given
// size, as one pick: widened to the board's narrowest, narrowed to the display's width,
// stretched to the flattest ratio kept and shrunk whole to the display's height, as needed,
// every pixel taken from where the steps' nearest-neighbour scales, one after the other,
// would have taken it. False for a size without width or height, one that a step would
// leave without a pixel (or with more than an int can count) and one that ends with fewer
// pixels across or down than the largest grid has tiles.
bool FittedPick(const wxSize& size, int displayWidth, int displayHeight, PixelPick& pick);

// Loads a picture file or resource (LoadPickedPicture) fitted to a display of the given
// size; false leaves the picture as it was.
bool LoadFittedPicture(const wxString& path, int displayWidth, int displayHeight,
                       wxImage& picture);

// -1 portrait, 0 nearly square (0.8 < width / height < 1.25), 1 landscape.
int AspectClass(const wxImage& image);

#endif
