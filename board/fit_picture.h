#ifndef PIROLDA_BOARD_FIT_PICTURE_H
#define PIROLDA_BOARD_FIT_PICTURE_H

#include "picture/reduced_picture.h"

#include <wx/image.h>
#include <wx/string.h>

// Room the fitting leaves below the picture on the display, for the window's panes and frame.
const int DisplayHeightReserve = 110;

// Scales the picture in place to suit the board on a display of the given size. False,
// with the image unchanged, for an image without width or height and for one that a
// fitting step would leave without a pixel (or with more than an int can count) or that
// cannot be made.
bool FitPictureToDisplay(wxImage& image, int displayWidth, int displayHeight);

// The size FitPictureToDisplay makes of a picture of the given size; false when it
// refuses that size.
bool FittedPictureSize(const wxSize& size, int displayWidth, int displayHeight, wxSize& fitted);

// FitPictureToDisplay of the full picture, made from its reduced pixels: one nearest-
// neighbour scale that takes every pixel from where the fitting steps would have taken it.
bool FitReducedPicture(const ReducedPicture& picture, int displayWidth, int displayHeight,
                       wxImage& fitted);

// Loads a picture file or resource (LoadPictureImage) fitted to a display of the given
// size, decoded no larger than the fitted picture needs; false leaves the picture as it was.
bool LoadFittedPicture(const wxString& path, int displayWidth, int displayHeight,
                       wxImage& picture);

// -1 portrait, 0 nearly square (0.8 < width / height < 1.25), 1 landscape.
int AspectClass(const wxImage& image);

#endif
