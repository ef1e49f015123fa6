#include "picture/picture_file.h"

#include "app/drawing_objects.h"
#include "app/resource_images.h"
#include "picture/bmp_decoder.h"
#include "picture/gif_decoder.h"
#include "picture/jpeg_decoder.h"
#include "picture/mapped_file.h"
#include "picture/pcx_decoder.h"
#include "picture/picture_background.h"
#include "picture/picture_check.h"
#include "picture/picture_scale.h"
#include "picture/png_decoder.h"
#include "picture/pnm_decoder.h"
#include "picture/tiff_decoder.h"
#include "platform/file_names.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <memory>

namespace {

const wxString ResourcePrefix = wxS("resource\\");

// No picture file worth showing is larger; bigger files are not read at all.
const size_t MaxPictureFileBytes = 256 * 1024 * 1024;

// The handlers recognise a format by its first bytes; none looks further than this.
const size_t SignatureBytes = 4096;

typedef bool (*PictureDecoder)(const unsigned char* data, size_t size, const PixelPickPlan& plan,
                               wxImage& picture);

// A decoder of whole pictures, then the pick.
template <bool (*decode)(const unsigned char*, size_t, wxImage&)>
bool PickedAfter(const unsigned char* data, size_t size, const PixelPickPlan& plan, wxImage& picture)
{
    wxImage whole;
    return decode(data, size, whole) && PickWholePicture(whole, plan, picture);
}

// Every format the pre-check vets has its decoder here, given the pick so that a decoder
// that can keeps only what the pick reads. The toolkit's GIF, PCX and PNM decoders crash on
// some damaged files, its BMP one on damaged runs, and its PNG and TIFF ones decode whole
// pictures.
const struct {
    wxBitmapType type;
    PictureDecoder decode;
} Decoders[] = {
    {wxBITMAP_TYPE_JPEG, DecodeJpeg},
    {wxBITMAP_TYPE_PNG, DecodePng},
    {wxBITMAP_TYPE_TIFF, DecodeTiff},
    {wxBITMAP_TYPE_GIF, DecodeGif},
    {wxBITMAP_TYPE_PCX, PickedAfter<DecodePcx>},
    {wxBITMAP_TYPE_PNM, PickedAfter<DecodePnm>},
    {wxBITMAP_TYPE_BMP, DecodeBmp},
};

bool LoadResourcePicture(const wxString& name, const PixelPickPlan& plan, wxImage& picture)
{
    std::unique_ptr<wxBitmap> bitmap(LoadResourceBitmap(name));
    return bitmap->IsOk() && PickWholePicture(bitmap->ConvertToImage(), plan, picture);
}

// The type that loading with wxBITMAP_TYPE_ANY would take: that of the first handler that
// recognises the data.
wxBitmapType TypeOf(const unsigned char* data, size_t size)
{
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        wxImageHandler* handler = static_cast<wxImageHandler*>(node->GetData());
        wxMemoryInputStream stream(data, size < SignatureBytes ? size : SignatureBytes);
        if (handler->CanRead(stream))
            return handler->GetType();
    }
    return wxBITMAP_TYPE_INVALID;
}

// The file is mapped, not read: a decoder that streams touches only the pages it needs.
// The path's bytes on disk are opened, whatever they decode to.
bool LoadPictureFile(const wxString& path, const PixelPickPlan& plan, wxImage& picture)
{
    MappedFile file;
    if (!file.Open(PathOnDisk(path), MaxPictureFileBytes))
        return false;
    const wxBitmapType type = TypeOf(file.Data(), file.Size());
    if (!IsPictureDataSound(file.Data(), file.Size(), type))
        return false;
    // The pre-check's pages are given back: a decoder that stops early never reads them again.
    file.Release(file.Size());
    for (const auto& decoder : Decoders) {
        if (decoder.type != type)
            continue;
        wxImage decoded;
        if (!decoder.decode(file.Data(), file.Size(), plan, decoded) || file.Cut())
            return false;
        picture = decoded;
        return true;
    }
    return false;
}

}

bool LoadPickedPicture(const wxString& path, const PixelPickPlan& plan, wxImage& picture)
{
    wxLogNull quiet;
    wxImage picked;
    const bool read = path.StartsWith(ResourcePrefix)
                          ? LoadResourcePicture(path.Mid(ResourcePrefix.length()), plan, picked)
                          : LoadPictureFile(path, plan, picked);
    if (!read || !FlattenOntoBackground(picked, LightYellowRgb()))
        return false;
    picture = picked;
    return true;
}
