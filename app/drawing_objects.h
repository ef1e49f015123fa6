#ifndef PIROLDA_APP_DRAWING_OBJECTS_H
#define PIROLDA_APP_DRAWING_OBJECTS_H

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/pen.h>

// Program-wide fonts, colours, pens and brushes: null until CreateGdiObjects, null again
// after DeleteGdiObjects.
extern wxFont* SmallFont;    // 8 pt
extern wxFont* NormalFont;   // 10 pt
extern wxFont* BoldFont;     // 10 pt bold
extern wxFont* HugeFont;     // 300 pt
extern wxColour* LightYellowColour;  // the background everywhere
extern wxColour* PinkColour;
extern wxColour* RedColour;
extern wxPen* LightYellowPen;
extern wxPen* PinkPen;
extern wxPen* RedPen;
extern wxBrush* LightYellowBrush;
extern wxBrush* PinkBrush;
extern wxBrush* RedBrush;

// The colour of LightYellowColour, also before CreateGdiObjects.
inline wxColour LightYellowRgb()
{
    return wxColour(255, 255, 205);
}

// Creates each object whose global is still null.
void CreateGdiObjects();

// Deletes every object and sets its global to null.
void DeleteGdiObjects();

// Makes shapes drawn on the context cover whole pixels: GTK draws through cairo, whose
// antialiasing would blend the corners of rectangles drawn with a pen.
void UseExactPixels(wxDC& dc);

// Border of thickness t just inside (x, y, w, h) in four rectangles of the context's pen and
// brush, so that each border pixel is painted once.
void DrawFrame(wxDC& dc, int x, int y, int w, int h, int t);

#endif
