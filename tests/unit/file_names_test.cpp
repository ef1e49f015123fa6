// File names carried from the disk to the open: each byte that is not UTF-8 becomes the
// private-use character U+100000 + byte, valid UTF-8 reads as itself, and the very bytes
// come back.
#include "platform/file_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

const unsigned ByteMark = 0x100000;  // the character that stands for a byte that is not UTF-8

wxString Characters(std::initializer_list<unsigned> codes)
{
    wxString text;
    for (unsigned code : codes)
        text += wxUniChar(code);
    return text;
}

wxString Ascii(const char* text)
{
    return wxString::FromAscii(text);
}

TEST(FileNames, NamesReadAsTheirCharactersAndTheirStrayBytes)
{
    struct NameCase {
        std::string bytes;
        wxString path;
    };
    const unsigned M = ByteMark;
    const NameCase names[] = {
        {"./plain.png", Ascii("./plain.png")},
        {"./k\xc3\xa9p.png", Ascii("./k") + Characters({0xe9}) + Ascii("p.png")},  // UTF-8
        {"./sz\xe9p k\xe9p.png", Ascii("./sz") + Characters({M + 0xe9}) + Ascii("p k") +
                                     Characters({M + 0xe9}) + Ascii("p.png")},  // ISO-8859-2
        {"./\xf5sz \xdcveg \xfbr.png", Ascii("./") + Characters({M + 0xf5}) + Ascii("sz ") +
                                           Characters({M + 0xdc}) + Ascii("veg ") +
                                           Characters({M + 0xfb}) + Ascii("r.png")},
        {"./\xc3.png", Ascii("./") + Characters({M + 0xc3}) + Ascii(".png")},  // cut off
        {"./\xe2\x82.png", Ascii("./") + Characters({M + 0xe2, M + 0x82}) + Ascii(".png")},
        {"./\xc0\xaf.png", Ascii("./") + Characters({M + 0xc0, M + 0xaf}) + Ascii(".png")},  // overlong
        {"./\x80\xbf\xfe\xff", Ascii("./") + Characters({M + 0x80, M + 0xbf, M + 0xfe, M + 0xff})},
        {"\xf0\x9f\x99\x82\xf4\x8f\xbf\xbf", Characters({0x1f642, 0x10ffff})},  // four bytes each
        {"\xf4\x80\x84\x80", Characters({M + 0x100})},  // past the characters for bytes
        // A name that holds one of those characters itself reads as its bytes, so that it
        // cannot be taken for the byte the character stands for.
        {"./\xf4\x80\x83\xb5.png",
         Ascii("./") + Characters({M + 0xf4, M + 0x80, M + 0x83, M + 0xb5}) + Ascii(".png")},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(PathFromDisk(c.bytes), c.path);
        EXPECT_EQ(PathOnDisk(c.path), c.bytes);
    }
}

// Forms that strict UTF-8 refuses but the converter reads as characters of its own: what
// they read as is the converter's, but they are carried and come back as they were.
TEST(FileNames, LooseFormsAreCarriedAndComeBack)
{
    const std::string names[] = {
        "./\xed\xa0\x80.png",          // a surrogate
        "./\xf4\x90\x80\x80.png",      // beyond U+10FFFF
        "./\xf8\x88\x80\x80\x80.png",  // a five-byte form
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const wxString path = PathFromDisk(name);
        EXPECT_FALSE(path.empty());
        EXPECT_EQ(PathOnDisk(path), name);
    }
}

// The UTF-8 bytes of a character.
std::string Utf8(unsigned code)
{
    std::string bytes;
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xc0 | code >> 6);
        bytes += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xe0 | code >> 12);
        bytes += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        bytes += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        bytes += static_cast<char>(0xf0 | code >> 18);
        bytes += static_cast<char>(0x80 | (code >> 12 & 0x3f));
        bytes += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        bytes += static_cast<char>(0x80 | (code & 0x3f));
    }
    return bytes;
}

// A character of one of the four UTF-8 lengths, never a surrogate or a byte mark.
unsigned RandomCharacter()
{
    switch (rand() % 4) {
    case 0: return 1 + rand() % 0x7f;
    case 1: return 0x80 + rand() % (0x800 - 0x80);
    case 2: {
        const unsigned code = 0x800 + rand() % (0x10000 - 0x800);
        return code >= 0xd800 && code < 0xe000 ? code - 0x800 : code;
    }
    default: {
        const unsigned code = 0x10000 + rand() % (0x110000 - 0x10000);
        return code >= ByteMark && code < ByteMark + 0x100 ? code + 0x100 : code;
    }
    }
}

// A byte that starts no UTF-8 form and ends none that came before it: a stray continuation
// byte, one of the two overlong leads, or one of the two bytes UTF-8 never uses.
unsigned char RandomStrayByte()
{
    const unsigned char others[] = {0xc0, 0xc1, 0xfe, 0xff};
    const int pick = rand() % (0x40 + 4);
    return pick < 0x40 ? static_cast<unsigned char>(0x80 + pick) : others[pick - 0x40];
}

// Names put together from known characters and stray bytes read as exactly those.
TEST(FileNames, MixedNamesReadAsWhatTheyWereMadeOf)
{
    srand(7);
    for (int n = 0; n < 20000; n++) {
        std::string bytes;
        wxString expected;
        for (int i = rand() % 12; i >= 0; i--) {
            if (rand() % 3 == 0) {
                const unsigned char stray = RandomStrayByte();
                bytes += static_cast<char>(stray);
                expected += wxUniChar(ByteMark + stray);
            } else {
                const unsigned code = RandomCharacter();
                bytes += Utf8(code);
                expected += wxUniChar(code);
            }
        }
        ASSERT_EQ(PathFromDisk(bytes), expected) << "name " << n;
        ASSERT_EQ(PathOnDisk(expected), bytes) << "name " << n;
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
