/*
 * Finds the built-in network parameter blocks by name among the embedded model resources and reads
 * their elements as little-endian floats, whatever the host byte order.
 */
#include "recognizer/model_data.h"

#include "platform/embedded_resources.h"

#include <cstdint>
#include <cstring>

float ModelElement(const NetworkModel& model, std::size_t k)
{
    const unsigned char* p = model.bytes + 4 * k;
    const uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    float value;
    // Copies the assembled bit pattern into the float unchanged.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

namespace {

NetworkModel EmbeddedModel(const char* name)
{
    const EmbeddedResource* resource = FindEmbeddedResource(ResourceKind::Model, name);
    if (!resource) return {nullptr, 0};
    // The resource size is in bytes; a trailing 1 to 3 bytes are not counted. A missing resource
    // gives a null block with 0 elements.
    return {resource->data, resource->size / 4};
}

}  // namespace

NetworkModel SpeechDetectorModel()
{
    return EmbeddedModel("speech_detector");
}

NetworkModel WordClassifierModel()
{
    return EmbeddedModel("word_classifier");
}
