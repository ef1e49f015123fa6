/*
 * Finds compiled-in data by kind and case-insensitive name, scanning a table that ends at an entry
 * with a null name.
 */
#include "platform/embedded_resources.h"

#include <strings.h>

extern const EmbeddedResource EmbeddedResourceTable[];

const EmbeddedResource* FindEmbeddedResource(ResourceKind kind, const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const EmbeddedResource* r = EmbeddedResourceTable; r->name != nullptr; ++r) {
        if (r->kind == kind && strcasecmp(r->name, name) == 0)
            return r;
    }
    return nullptr;
}
