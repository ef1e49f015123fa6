#ifndef PIROLDA_PLATFORM_DIRECTORY_LISTING_H
#define PIROLDA_PLATFORM_DIRECTORY_LISTING_H

#include <string>
#include <vector>

// The names, as the bytes on disk, of the regular files in a directory (links followed),
// hidden ones (a leading dot) left out; in no particular order. Empty when the directory
// cannot be read.
std::vector<std::string> ListRegularFiles(const std::string& directory);

#endif
