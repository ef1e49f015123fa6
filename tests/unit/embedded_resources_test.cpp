/*
 * Checks that an embedded resource lookup returns null for an unknown name or a null name.
 */
#include "platform/embedded_resources.h"

#include <gtest/gtest.h>

TEST(EmbeddedResources, UnknownNameIsNotFound)
{
    EXPECT_EQ(FindEmbeddedResource(ResourceKind::Bitmap, "no-such-picture"), nullptr);
    EXPECT_EQ(FindEmbeddedResource(ResourceKind::Wave, nullptr), nullptr);
}
