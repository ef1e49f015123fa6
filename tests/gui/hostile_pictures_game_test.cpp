// The real program started in a folder of picture files that once crashed the picture
// loader, froze it or cost it hundreds of megabytes: the picture list shows without them (or
// with them, where they decode) and a game starts, upright where the file is stored turned.
#include "tests/gui/game_driver.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>

using namespace game;

namespace {

const int Thumbnails = 12;
const char* const Hostile[] = {"bmp-rle4-fuzz-crash-963b3bf8.bmp", "bmp-rle8-absolute-run-overflow-4x4.bmp",
                               "bmp-rle8-mutant-b_rle8_neg.s00.bmp", "jpeg-progressive-3000-empty-scans-124KB.jpg",
                               "jpeg-progressive-7071x7071-2KB.jpg"};
const char* const Valid[] = {"bmp-rle8-end-of-line-rows-600x400.bmp", "bmp-rle8-runs-past-row-end-97px.bmp",
                             "tiff-no-strip-byte-counts.tif", "tiff-orientation-6.tif"};

int SlotOf(int thumbnail)
{
    return (thumbnail % 3) * 4 + thumbnail / 3;
}

int ThumbnailNamed(const wxString& name)
{
    for (int i = 0; i < Thumbnails; i++)
        if (TheBoardView->GetCellName(i).AfterLast('/') == name)
            return i;
    return -1;
}

}

TEST(HostilePicturesGame, TheListShowsAndAnotherPicturePlays)
{
    const char* source = std::getenv("PIROLDA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    char dir[] = "/tmp/pirolda-hostile-XXXXXX";
    const wxString folder = wxString::FromAscii(mkdtemp(dir));
    const wxString regressions = wxString::FromUTF8(source) + wxS("/tests/fuzz/picture/regressions/");
    const wxString valid = wxString::FromUTF8(source) + wxS("/tests/data/pictures/hostile/");
    for (const char* name : Hostile)
        ASSERT_TRUE(wxCopyFile(regressions + wxString::FromAscii(name), folder + wxS("/") + wxString::FromAscii(name))) << name;
    for (const char* name : Valid)
        ASSERT_TRUE(wxCopyFile(valid + wxString::FromAscii(name), folder + wxS("/") + wxString::FromAscii(name))) << name;
    wxImage sound(60, 40);
    sound.SetRGB(wxRect(0, 0, 60, 40), 200, 40, 40);
    ASSERT_TRUE(sound.SaveFile(folder + wxS("/sound.bmp"), wxBITMAP_TYPE_BMP));
    wxSetWorkingDirectory(folder);
    {
        Game game;
        game.Key(WXK_RETURN);  // accept the terms
        ASSERT_TRUE(game.WaitMessage("Válassz egy képet!", 20000));
        // One page: the five built-in pictures and the seven files that decode. Runs past
        // their row's end are cut there and decode, as do ends of line that leave
        // the rest of the rows blank; the others are refused.
        EXPECT_EQ(ThumbnailNamed(wxS("bmp-rle4-fuzz-crash-963b3bf8.bmp")), -1);
        EXPECT_GE(ThumbnailNamed(wxS("bmp-rle8-mutant-b_rle8_neg.s00.bmp")), 0);
        EXPECT_GE(ThumbnailNamed(wxS("bmp-rle8-absolute-run-overflow-4x4.bmp")), 0);
        EXPECT_EQ(ThumbnailNamed(wxS("jpeg-progressive-3000-empty-scans-124KB.jpg")), -1);
        EXPECT_EQ(ThumbnailNamed(wxS("jpeg-progressive-7071x7071-2KB.jpg")), -1);
        for (const char* name : Valid)
            EXPECT_GE(ThumbnailNamed(wxString::FromAscii(name)), 0) << name;
        EXPECT_GE(ThumbnailNamed(wxS("sound.bmp")), 0);
        // Stored 120 x 80 and turned a quarter by its orientation: a portrait board.
        const int chosen = ThumbnailNamed(wxS("tiff-orientation-6.tif"));
        ASSERT_GE(chosen, 0);
        EXPECT_TRUE(TheBoardView->CellHasImage(chosen));
        game.DoubleClick(SlotOf(chosen));
        ASSERT_TRUE(game.WaitMessage("Kezdődhet a játék?", 20000));
        EXPECT_EQ(game.Current(), game.frame->playState);
        EXPECT_TRUE(TheBoardView->CellHasImage(0));
        EXPECT_GT(TheBoardView->GetViewSize().GetHeight(), TheBoardView->GetViewSize().GetWidth());
    }
    wxSetWorkingDirectory(wxS("/tmp"));
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}
