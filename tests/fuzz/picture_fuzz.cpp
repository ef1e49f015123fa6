// Picture bytes through the loaders a picture file takes (the header check, then the
// decoder of its format): picked as a thumbnail, and fitted as the board picture.
#include "board/fit_picture.h"
#include "picture/picture_file.h"

#include <wx/image.h>
#include <wx/init.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string picturePath;
int pictureFile = -1;

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxInitialize();
    wxInitAllImageHandlers();
    const char* folder = std::getenv("TMPDIR");
    picturePath = std::string(folder ? folder : "/tmp") + "/picture-fuzz-XXXXXX";
    pictureFile = mkstemp(&picturePath[0]);
    if (pictureFile < 0)
        std::abort();
    std::atexit([] { unlink(picturePath.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (ftruncate(pictureFile, 0) != 0 || pwrite(pictureFile, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    const wxString path = wxString::FromUTF8(picturePath.c_str());
    wxImage thumbnail;
    const PixelPickPlan plan = [](const wxSize& full, PixelPick& pick) {
        pick = NearestPick(full, 140, 105);
        return true;
    };
    if (!LoadPickedPicture(path, plan, thumbnail))
        return 0;
    if (thumbnail.GetSize() != wxSize(140, 105))
        std::abort();
    wxImage board;
    LoadFittedPicture(path, 1024, 768, board);
    return 0;
}
