#ifndef PIROLDA_PICTURE_MAPPED_FILE_H
#define PIROLDA_PICTURE_MAPPED_FILE_H

#include <cstddef>
#include <string>

// A regular file mapped read-only, so that a decoder reads only the pages it touches and
// nothing is copied. A file cut short by another program while it is mapped does not end
// the process: the pages past the new end read as zeros and Cut() then tells, so that
// whatever was decoded from them can be thrown away. One mapping at a time per thread.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False for anything but a regular file of 1 to maxBytes bytes that can be mapped.
    bool Open(const std::string& name, size_t maxBytes);

    const unsigned char* Data() const { return data; }
    size_t Size() const { return size; }

    // The pages before offset are given back: read again, they come from the file again.
    void Release(size_t offset);

    // Whether the file was cut while it was read.
    bool Cut() const;

private:
    unsigned char* data = nullptr;
    size_t size = 0;
};

#endif
