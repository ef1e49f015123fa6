#ifndef PIROLDA_APP_AND_BLIT_H
#define PIROLDA_APP_AND_BLIT_H

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

// Draws the bitwise AND of the picture and what lies under it at (x, y), so that white parts
// of the picture take the background. Pixels of the picture's mask colour (when it has a
// mask) leave the background alone. GTK's cairo drawing ignores logical blit functions, so
// the AND is computed on image data. A bitmap without data draws nothing.
void AndBlit(wxMemoryDC& dc, const wxBitmap& picture, int x, int y);

#endif
