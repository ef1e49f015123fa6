#ifndef PIROLDA_PLATFORM_EMBEDDED_RESOURCES_H
#define PIROLDA_PLATFORM_EMBEDDED_RESOURCES_H

#include <cstddef>

// Data files compiled into the executable (see cmake/EmbedResources.cmake).
enum class ResourceKind { Bitmap, Icon, Wave, Model, Html };

struct EmbeddedResource {
    ResourceKind kind;
    const char* name;           // file name without extension; WAVE clips keep ".wav"
    const unsigned char* data;  // 16-byte aligned, followed by one zero byte
    std::size_t size;
};

// Finds a resource of the given kind by name, ignoring case; null when there is none.
const EmbeddedResource* FindEmbeddedResource(ResourceKind kind, const char* name);

#endif
