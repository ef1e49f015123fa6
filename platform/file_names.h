#ifndef PIROLDA_PLATFORM_FILE_NAMES_H
#define PIROLDA_PLATFORM_FILE_NAMES_H

#include <wx/string.h>

#include <string>

// A path's bytes as the program carries them: UTF-8, with each byte that is not part of
// UTF-8 kept as a private-use character (as the toolkit's GTK port converts file names),
// so that PathOnDisk gives the very bytes back; a name that holds one of those characters
// itself reads as its bytes, each kept that way. Empty when the bytes cannot be carried.
wxString PathFromDisk(const std::string& bytes);

// The bytes to open for a path made by PathFromDisk or written in the program.
std::string PathOnDisk(const wxString& path);

// A file name as a person would read it: UTF-8 when it is, otherwise the Central European
// code page that old Hungarian files were named in.
wxString ReadableFileName(const std::string& bytes);

#endif
