/*
 * Decodes images compiled into the program into wx objects. Each loader looks up a resource by
 * kind and name and reads it through a memory stream. It falls back to an empty bitmap or icon
 * bundle when the name is unknown or decoding fails.
 */
#include "app/resource_images.h"

#include "platform/embedded_resources.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

wxBitmap* LoadResourceBitmap(const wxString& name)
{
    const EmbeddedResource* resource =
        FindEmbeddedResource(ResourceKind::Bitmap, name.utf8_str().data());
    if (resource == nullptr)
        return new wxBitmap;
    wxMemoryInputStream stream(resource->data, resource->size);
    // Silences wx log messages while decoding, so a broken image shows only as an empty bitmap.
    wxLogNull quiet;
    wxImage image(stream, wxBITMAP_TYPE_ANY);
    return image.IsOk() ? new wxBitmap(image) : new wxBitmap;
}

wxIconBundle LoadResourceIcons(const char* name)
{
    const EmbeddedResource* resource = FindEmbeddedResource(ResourceKind::Icon, name);
    if (resource == nullptr)
        return wxIconBundle();
    wxMemoryInputStream stream(resource->data, resource->size);
    wxLogNull quiet;
    return wxIconBundle(stream, wxBITMAP_TYPE_ICO);
}
