/*
 * Converts path bytes to toolkit strings and back through one shared converter that keeps bytes
 * which are not valid UTF-8 as private-use characters.
 */
#include "platform/file_names.h"

#include <wx/strconv.h>

namespace {

wxMBConvUTF8& DiskConversion()
{
    static wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

}

wxString PathFromDisk(const std::string& bytes)
{
    const wxString path(bytes.c_str(), DiskConversion());
    // A string whose bytes do not convert back to the same bytes is returned empty.
    return PathOnDisk(path) == bytes ? path : wxString();
}

std::string PathOnDisk(const wxString& path)
{
    const wxCharBuffer bytes = path.mb_str(DiskConversion());
    return bytes.data() != nullptr ? std::string(bytes.data(), bytes.length()) : std::string();
}

wxString ReadableFileName(const std::string& bytes)
{
    const wxString utf8 = wxString::FromUTF8(bytes.c_str(), bytes.size());
    // An empty result from non-empty bytes means they are not valid UTF-8, so ISO 8859-2 decodes
    // them instead.
    if (!utf8.empty() || bytes.empty())
        return utf8;
    return wxString(bytes.c_str(), wxCSConv(wxFONTENCODING_ISO8859_2), bytes.size());
}
