#include "picture/picture_file.h"

#include "app/drawing_objects.h"
#include "app/resource_images.h"
#include "picture/bmp_decoder.h"
#include "picture/gif_decoder.h"
#include "picture/jpeg_reduced_decode.h"
#include "picture/pcx_decoder.h"
#include "picture/picture_background.h"
#include "picture/picture_check.h"
#include "picture/pnm_decoder.h"
#include "platform/file_names.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const wxString ResourcePrefix = wxS("resource\\");

// No picture file worth showing is larger; bigger files are not read at all.
const wxFileOffset MaxPictureFileBytes = 256 * 1024 * 1024;

bool LoadResourcePicture(const wxString& name, wxImage& image)
{
    std::unique_ptr<wxBitmap> bitmap(LoadResourceBitmap(name));
    if (!bitmap->IsOk())
        return false;
    wxImage loaded = bitmap->ConvertToImage();
    if (!loaded.IsOk())
        return false;
    image = loaded;
    return true;
}

// Only regular files are opened: a pipe or device would block or never end. The path's
// bytes on disk are opened, whatever they decode to.
bool ReadRegularFile(const wxString& path, std::vector<unsigned char>& bytes)
{
    const std::string name = PathOnDisk(path);
    struct stat status;
    if (name.empty() || stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (status.st_size <= 0 || status.st_size > MaxPictureFileBytes)
        return false;
    wxFFile file(fopen(name.c_str(), "rb"));
    if (!file.IsOpened())
        return false;
    bytes.resize(static_cast<size_t>(status.st_size));
    return file.Read(bytes.data(), bytes.size()) == bytes.size();
}

// Every pixel of the picture.
bool PickWhole(const wxSize& fullSize, PixelPick& pick)
{
    pick = NearestPick(fullSize, fullSize.GetWidth(), fullSize.GetHeight());
    return true;
}

// The handler that loading with wxBITMAP_TYPE_ANY would pick: the first that recognises
// the data.
wxImageHandler* HandlerFor(const std::vector<unsigned char>& bytes)
{
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        wxImageHandler* handler = static_cast<wxImageHandler*>(node->GetData());
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        if (handler->CanRead(stream))
            return handler;
    }
    return nullptr;
}

bool LoadPictureFile(const wxString& path, const PictureSizeNeed& need, ReducedPicture& picture)
{
    std::vector<unsigned char> bytes;
    if (!ReadRegularFile(path, bytes))
        return false;
    wxImageHandler* handler = HandlerFor(bytes);
    if (handler == nullptr || !IsPictureDataSound(bytes.data(), bytes.size(), handler->GetType()))
        return false;
    if (handler->GetType() == wxBITMAP_TYPE_JPEG) {
        const JpegDecodeResult jpeg = DecodeJpegReduced(bytes.data(), bytes.size(), need, picture);
        if (jpeg != JpegDecodeResult::LeftToToolkit)
            return jpeg == JpegDecodeResult::Decoded;
    }
    // The toolkit's BMP, GIF, PCX and PNM decoders crash on some damaged files.
    if (handler->GetType() == wxBITMAP_TYPE_BMP)
        return DecodeBmp(bytes.data(), bytes.size(), PickWhole, picture.image);
    if (handler->GetType() == wxBITMAP_TYPE_GIF)
        return DecodeGif(bytes.data(), bytes.size(), picture.image);
    if (handler->GetType() == wxBITMAP_TYPE_PCX)
        return DecodePcx(bytes.data(), bytes.size(), picture.image);
    if (handler->GetType() == wxBITMAP_TYPE_PNM)
        return DecodePnm(bytes.data(), bytes.size(), picture.image);
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage loaded;
    if (!loaded.LoadFile(stream, handler->GetType()) || !loaded.IsOk())
        return false;
    picture.image = loaded;
    return true;
}

}

bool LoadReducedPicture(const wxString& path, const PictureSizeNeed& need, ReducedPicture& picture)
{
    wxLogNull quiet;
    ReducedPicture loaded;
    const bool read = path.StartsWith(ResourcePrefix)
                          ? LoadResourcePicture(path.Mid(ResourcePrefix.length()), loaded.image)
                          : LoadPictureFile(path, need, loaded);
    if (!read || !FlattenOntoBackground(loaded.image, LightYellowRgb()))
        return false;
    if (loaded.reduction == 1)
        loaded.fullSize = loaded.image.GetSize();
    picture = loaded;
    return true;
}

bool LoadPictureImage(const wxString& path, wxImage& image)
{
    ReducedPicture picture;
    if (!LoadReducedPicture(path, PictureSizeNeed(), picture))
        return false;
    image = picture.image;
    return true;
}
