#ifndef PIROLDA_APP_RESOURCE_IMAGES_H
#define PIROLDA_APP_RESOURCE_IMAGES_H

#include <wx/bitmap.h>
#include <wx/iconbndl.h>
#include <wx/string.h>

// A new bitmap decoded from the program's bitmap resource of that name (case ignored);
// a bitmap without data when there is no such resource. Owned by the caller.
wxBitmap* LoadResourceBitmap(const wxString& name);

// Every image of the program's icon resource of that name; empty when there is none.
wxIconBundle LoadResourceIcons(const char* name);

#endif
