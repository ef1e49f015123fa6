/*
 * Loads the bytes through a memory stream with the toolkit's handler for type and assigns image
 * only on success.
 */
#include "picture/toolkit_decode.h"

#include <wx/mstream.h>

bool DecodeWithToolkit(const unsigned char* data, std::size_t size, wxBitmapType type, wxImage& image)
{
    wxMemoryInputStream stream(data, size);
    wxImage loaded;
    if (!loaded.LoadFile(stream, type) || !loaded.IsOk())
        return false;
    image = loaded;
    return true;
}
