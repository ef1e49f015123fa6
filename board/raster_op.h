#ifndef PIROLDA_BOARD_RASTER_OP_H
#define PIROLDA_BOARD_RASTER_OP_H

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

// Each pixel of the area (clipped to the image) becomes the bitwise logical function of
// the pixel, as source, and the colour, as destination, channel by channel: what a blit of
// the image with that function over a fill of the colour gives. Supports wxCOPY, wxAND,
// wxOR and wxXOR; GTK's cairo drawing has no logical blits, so they are computed here.
void CombineWithColour(wxImage& image, const wxRect& area, const wxColour& colour,
                       wxRasterOperationMode function);

#endif
