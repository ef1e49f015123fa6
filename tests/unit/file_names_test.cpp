// File names carried from the disk to the open: the very bytes come back.
#include "platform/file_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(FileNames, EveryNameOfBytesComesBackExactly)
{
    const std::string names[] = {
        "./plain.png",
        "./k\xc3\xa9p.png",                    // UTF-8
        "./sz\xe9p k\xe9p.png",                // ISO-8859-2
        "./\xf5sz \xdcveg \xfbr.png",          // bytes that never start UTF-8
        "./\xc3.png", "./\xe2\x82.png",        // cut-off sequences
        "./\xc0\xaf.png", "./\xed\xa0\x80.png", // an overlong form, a surrogate
        "./\x80\xbf\xfe\xff",
    };
    for (const std::string& name : names) {
        const wxString path = PathFromDisk(name);
        EXPECT_FALSE(path.empty());
        EXPECT_EQ(PathOnDisk(path), name);
    }
    srand(7);
    for (int n = 0; n < 20000; n++) {
        std::string name;
        for (int i = rand() % 16; i >= 0; i--)
            name += static_cast<char>(1 + rand() % 255);
        const wxString path = PathFromDisk(name);
        if (!path.empty()) {
            EXPECT_EQ(PathOnDisk(path), name);
        }
    }
}

TEST(FileNames, AValidNameReadsAsItself)
{
    EXPECT_EQ(PathFromDisk("./k\xc3\xa9p.png"), wxString::FromUTF8("./kép.png"));
    EXPECT_EQ(PathOnDisk(wxString::FromUTF8("resource\\lepke")), "resource\\lepke");
}

TEST(FileNames, ReadableNames)
{
    EXPECT_EQ(ReadableFileName("k\xc3\xa9p.png"), wxString::FromUTF8("kép.png"));
    EXPECT_EQ(ReadableFileName("\xf5sz \xdcveg \xfbr.png"), wxString::FromUTF8("ősz Üveg űr.png"));
    EXPECT_EQ(ReadableFileName(""), wxString());
}

}
