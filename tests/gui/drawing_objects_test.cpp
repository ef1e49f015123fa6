// Shared drawing objects, DrawFrame, resource bitmaps and icons, and the AND of a picture
// with its background.
#include "app/and_blit.h"
#include "app/drawing_objects.h"
#include "app/resource_images.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <memory>
#include <string>

namespace {

wxImage Snapshot(const wxBitmap& bitmap)
{
    return bitmap.ConvertToImage();
}

// Compares red, green and blue only, ignoring alpha.
bool IsColour(const wxImage& image, int x, int y, const wxColour& colour)
{
    return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
           image.GetBlue(x, y) == colour.Blue();
}

// The face fontconfig picks for a font's face name, weight and size: the toolkit itself
// reports back whatever name it was given.
struct MatchedFace {
    std::string family;
    std::string style;
    bool bold;
};

// Builds a fontconfig request from name, weight and size, then applies the configuration
// substitutions and the defaults, in that order, before FcFontMatch picks an installed font. If
// nothing matches, it returns empty names and bold false.
MatchedFace MatchedFaceOf(const std::string& faceName, bool bold, int points)
{
    MatchedFace face{"", "", false};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddDouble(pattern, FC_SIZE, points);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // FcFontMatch returns a separate pattern, so the request can be freed right away.
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return face;
    FcChar8* text = nullptr;
    // The string points into match, so it is copied into std::string before match is destroyed.
    if (FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch)
        face.family = reinterpret_cast<const char*>(text);
    if (FcPatternGetString(match, FC_STYLE, 0, &text) == FcResultMatch)
        face.style = reinterpret_cast<const char*>(text);
    int weight = 0;
    // A matched weight that cannot be read counts as not bold.
    face.bold = FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                weight >= FC_WEIGHT_BOLD;
    FcPatternDestroy(match);
    return face;
}

MatchedFace MatchedFaceOf(const wxFont& font)
{
    // Any wxFont weight at or above bold is requested as FC_WEIGHT_BOLD. Others are requested as
    // regular.
    return MatchedFaceOf(font.GetFaceName().utf8_string(), font.GetWeight() >= wxFONTWEIGHT_BOLD,
                         font.GetPointSize());
}

class DrawingObjectsTest : public testing::Test {
protected:
    // Each test starts with freshly created globals and deletes them afterwards.
    void SetUp() override { CreateGdiObjects(); }
    void TearDown() override { DeleteGdiObjects(); }
};

TEST_F(DrawingObjectsTest, ObjectsHaveTheirValues)
{
    EXPECT_EQ(*LightYellowColour, wxColour(255, 255, 205));
    EXPECT_EQ(*PinkColour, wxColour(255, 220, 220));
    EXPECT_EQ(*RedColour, wxColour(255, 0, 0));
    EXPECT_EQ(LightYellowPen->GetColour(), *LightYellowColour);
    EXPECT_EQ(PinkPen->GetColour(), *PinkColour);
    EXPECT_EQ(RedPen->GetColour(), *RedColour);
    EXPECT_EQ(LightYellowBrush->GetColour(), *LightYellowColour);
    EXPECT_EQ(PinkBrush->GetColour(), *PinkColour);
    EXPECT_EQ(RedBrush->GetColour(), *RedColour);
    EXPECT_EQ(RedPen->GetWidth(), 1);
    EXPECT_EQ(RedPen->GetStyle(), wxPENSTYLE_SOLID);
    EXPECT_EQ(RedBrush->GetStyle(), wxBRUSHSTYLE_SOLID);

    struct { wxFont* font; int points; wxFontWeight weight; } fonts[] = {
        {SmallFont, 8, wxFONTWEIGHT_NORMAL},
        {NormalFont, 10, wxFONTWEIGHT_NORMAL},
        {BoldFont, 10, wxFONTWEIGHT_BOLD},
        {HugeFont, 300, wxFONTWEIGHT_NORMAL},
    };
    for (const auto& f : fonts) {
        ASSERT_NE(f.font, nullptr);
        EXPECT_EQ(f.font->GetPointSize(), f.points);
        EXPECT_EQ(f.font->GetWeight(), f.weight);
        EXPECT_EQ(f.font->GetStyle(), wxFONTSTYLE_NORMAL);
        EXPECT_FALSE(f.font->GetUnderlined());
        const MatchedFace face = MatchedFaceOf(*f.font);
        // The family is checked through fontconfig because GetFaceName only echoes what was asked
        // for. On failure, the requested face name is printed.
        EXPECT_EQ(face.family, "Nimbus Sans") << f.font->GetFaceName().utf8_str().data();
        EXPECT_EQ(face.bold, f.weight == wxFONTWEIGHT_BOLD) << face.style;
    }
}

TEST_F(DrawingObjectsTest, AnUnknownFaceMatchesAnotherFamily)
{
    // Shows the family check can fail: fontconfig substitutes some other family for an unknown
    // name.
    EXPECT_NE(MatchedFaceOf("no such face at all", false, 10).family, "Nimbus Sans");
}

TEST_F(DrawingObjectsTest, SecondCreateChangesNothingAndDeleteClearsAll)
{
    wxFont* small = SmallFont;
    wxPen* red = RedPen;
    wxBrush* yellow = LightYellowBrush;
    // A second create keeps the existing objects, so every pointer is unchanged.
    CreateGdiObjects();
    EXPECT_EQ(SmallFont, small);
    EXPECT_EQ(RedPen, red);
    EXPECT_EQ(LightYellowBrush, yellow);

    // After deletion, all thirteen globals read as null.
    DeleteGdiObjects();
    const void* globals[] = {SmallFont, NormalFont, BoldFont, HugeFont, LightYellowColour,
                             PinkColour, RedColour, LightYellowPen, PinkPen, RedPen,
                             LightYellowBrush, PinkBrush, RedBrush};
    for (const void* global : globals)
        EXPECT_EQ(global, nullptr);
}

TEST_F(DrawingObjectsTest, HungarianTextHasWidth)
{
    wxBitmap bitmap(200, 40, 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(*NormalFont);
    wxCoord w = 0, h = 0;
    // The Hungarian letters are passed as UTF-8. Extents above 6 pixels show the letters were
    // measured with the font, not reported as empty.
    dc.GetTextExtent(wxString::FromUTF8("őű"), &w, &h);
    EXPECT_GT(w, 6);
    EXPECT_GT(h, 6);
}

// The border is solid, whole pixels only, and the inside untouched.
TEST_F(DrawingObjectsTest, DrawFramePaintsEachBorderPixelOnce)
{
    // The bitmap is 12×8, larger than the 10×6 frame, so the extra column strip and row strip show
    // that nothing is painted outside it.
    wxBitmap bitmap(12, 8, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*RedPen);
        dc.SetBrush(*RedBrush);
        DrawFrame(dc, 0, 0, 10, 6, 2);
    }
    wxImage image = Snapshot(bitmap);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 12; x++) {
            // For example, (5,3) lies inside, with x in 2..7 and y in 2..3, so it stays white.
            // (9,5) lies on the right border, so it is red.
            const bool border = x < 10 && y < 6 && (x < 2 || x >= 8 || y < 2 || y >= 4);
            EXPECT_TRUE(IsColour(image, x, y, border ? *RedColour : *wxWHITE))
                << "pixel " << x << "," << y;
        }
}

// Each of the four rectangles, left alone by painting the other three white, covers exactly
// its own pixels: (0, 0, 8, 2), (8, 0, 2, 4), (2, 4, 8, 2), (0, 2, 2, 4).
TEST_F(DrawingObjectsTest, DrawFrameRectanglesDoNotOverlap)
{
    // Together the rectangles cover 16 + 8 + 16 + 8 = 48 pixels. That equals the frame's 60 pixels
    // minus its 6×2 inside, so they tile the border exactly.
    const wxRect expected[] = {{0, 0, 8, 2}, {8, 0, 2, 4}, {2, 4, 8, 2}, {0, 2, 2, 4}};
    for (int part = 0; part < 4; part++) {
        wxBitmap bitmap(10, 6, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetPen(*RedPen);
            dc.SetBrush(*RedBrush);
            DrawFrame(dc, 0, 0, 10, 6, 2);
            dc.SetPen(*wxWHITE_PEN);
            dc.SetBrush(*wxWHITE_BRUSH);
            // Only the part under test is left red. If any two parts overlapped, some of its
            // pixels would be whitened and the comparison would fail.
            for (int other = 0; other < 4; other++)
                if (other != part)
                    dc.DrawRectangle(expected[other]);
        }
        wxImage image = Snapshot(bitmap);
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 10; x++)
                EXPECT_EQ(IsColour(image, x, y, *RedColour), expected[part].Contains(x, y))
                    << "part " << part << " pixel " << x << "," << y;
    }
}

TEST_F(DrawingObjectsTest, ResourceBitmapsLoadByNameAnyCase)
{
    // The name is given in upper case, and the caller owns the returned bitmap through unique_ptr.
    std::unique_ptr<wxBitmap> mic(LoadResourceBitmap(wxS("MIC")));
    ASSERT_TRUE(mic->IsOk());
    EXPECT_EQ(mic->GetWidth(), 16);
    EXPECT_EQ(mic->GetHeight(), 16);
    std::unique_ptr<wxBitmap> arrow(LoadResourceBitmap(wxS("arrayleft")));
    ASSERT_TRUE(arrow->IsOk());
    EXPECT_EQ(arrow->GetWidth(), 90);

    // An unknown name still yields a bitmap object, just one that is not Ok.
    std::unique_ptr<wxBitmap> missing(LoadResourceBitmap(wxS("no such bitmap")));
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->IsOk());
}

TEST_F(DrawingObjectsTest, WindowIconsHoldBothSizes)
{
    for (const char* name : {"i_pirolda", "i_piroldah"}) {
        wxIconBundle icons = LoadResourceIcons(name);
        // FALLBACK_NONE means a missing size is not replaced by another size, so both sizes must
        // really be present.
        EXPECT_TRUE(icons.GetIcon(wxSize(32, 32), wxIconBundle::FALLBACK_NONE).IsOk()) << name;
        EXPECT_TRUE(icons.GetIcon(wxSize(16, 16), wxIconBundle::FALLBACK_NONE).IsOk()) << name;
    }
    EXPECT_TRUE(LoadResourceIcons("no_such_icon").IsEmpty());
}

wxBitmap Filled(int w, int h, const wxColour& colour)
{
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
    return wxBitmap(image);
}

TEST_F(DrawingObjectsTest, AndBlitCombinesBitwiseWithTheBackground)
{
    wxImage picture(3, 1);
    picture.SetRGB(0, 0, 255, 255, 255);  // white takes the background
    picture.SetRGB(1, 0, 255, 0, 0);      // red
    // ANDed with the background (255, 255, 205), this gives 0x0F, 0xF0 and 0x55 & 0xCD = 0x45.
    picture.SetRGB(2, 0, 0x0F, 0xF0, 0x55);
    wxBitmap target = Filled(5, 3, wxColour(255, 255, 205));
    {
        wxMemoryDC dc(target);
        // Drawn at (1,1), the picture covers (1,1) to (3,1). The neighbours checked below stay the
        // background.
        AndBlit(dc, wxBitmap(picture), 1, 1);
    }
    wxImage out = target.ConvertToImage();
    EXPECT_TRUE(IsColour(out, 1, 1, wxColour(255, 255, 205)));
    EXPECT_TRUE(IsColour(out, 2, 1, wxColour(255, 0, 0)));
    EXPECT_TRUE(IsColour(out, 3, 1, wxColour(0x0F, 0xF0, 0x55 & 205)));
    EXPECT_TRUE(IsColour(out, 0, 1, wxColour(255, 255, 205)));
    EXPECT_TRUE(IsColour(out, 4, 1, wxColour(255, 255, 205)));
    EXPECT_TRUE(IsColour(out, 2, 0, wxColour(255, 255, 205)));
}

TEST_F(DrawingObjectsTest, AndBlitLeavesMaskedPixelsAndEmptyBitmaps)
{
    wxImage picture(2, 1);
    picture.SetRGB(0, 0, 0, 0, 0);
    picture.SetRGB(1, 0, 1, 2, 3);
    // The mask makes the second pixel transparent, so it keeps (100, 150, 200). The black pixel
    // ANDs to black.
    picture.SetMaskColour(1, 2, 3);
    wxBitmap target = Filled(2, 1, wxColour(100, 150, 200));
    {
        wxMemoryDC dc(target);
        AndBlit(dc, wxBitmap(picture), 0, 0);
        // An empty bitmap leaves the target unchanged.
        AndBlit(dc, wxBitmap(), 0, 0);
    }
    wxImage out = target.ConvertToImage();
    EXPECT_TRUE(IsColour(out, 0, 0, wxColour(0, 0, 0)));
    EXPECT_TRUE(IsColour(out, 1, 0, wxColour(100, 150, 200)));
}

// Drawn partly outside the target: the part inside is combined, nothing fails.
TEST_F(DrawingObjectsTest, AndBlitClipsAtTheEdges)
{
    wxBitmap target = Filled(4, 4, wxColour(255, 255, 205));
    {
        wxMemoryDC dc(target);
        // Placed at (2,2) on a 4×4 target, only the 2×2 corner at 2..3 lies inside. There (255,
        // 255, 205) AND (0, 255, 0) gives (0, 255, 0), while (1,1) is untouched.
        AndBlit(dc, Filled(4, 4, wxColour(0, 255, 0)), 2, 2);
    }
    wxImage out = target.ConvertToImage();
    EXPECT_TRUE(IsColour(out, 3, 3, wxColour(0, 255, 0)));
    EXPECT_TRUE(IsColour(out, 1, 1, wxColour(255, 255, 205)));
}

}
