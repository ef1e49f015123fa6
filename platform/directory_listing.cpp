/*
 * Lists a directory with opendir and readdir, skips names starting with a dot, and checks each
 * entry with stat on directory + "/" + name, so links are followed.
 */
#include "platform/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

std::vector<std::string> ListRegularFiles(const std::string& directory)
{
    std::vector<std::string> names;
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        struct stat status;
        const std::string path = directory + "/" + name;
        // Entries that stat cannot read, such as broken links, are left out.
        if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            names.push_back(name);
    }
    closedir(dir);
    return names;
}
