// The real program started in a folder of BMP files that once crashed the picture loader:
// the picture list shows without them (or with them, where they decode) and a game starts.
#include "tests/gui/game_driver.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>

using namespace game;

namespace {

const int Thumbnails = 12;
const char* const Hostile[] = {"bmp-rle4-fuzz-crash-963b3bf8.bmp", "bmp-rle8-absolute-run-overflow-4x4.bmp",
                               "bmp-rle8-mutant-b_rle8_neg.s00.bmp"};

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
    for (const char* name : Hostile)
        ASSERT_TRUE(wxCopyFile(regressions + wxString::FromAscii(name), folder + wxS("/") + wxString::FromAscii(name))) << name;
    wxImage sound(60, 40);
    sound.SetRGB(wxRect(0, 0, 60, 40), 200, 40, 40);
    ASSERT_TRUE(sound.SaveFile(folder + wxS("/sound.bmp"), wxBITMAP_TYPE_BMP));
    wxSetWorkingDirectory(folder);
    {
        Game game;
        game.Key(WXK_RETURN);  // accept the terms
        ASSERT_TRUE(game.WaitMessage("Válassz egy képet!", 20000));
        // The run past its row's end is cut there and decodes; the other two are refused.
        EXPECT_EQ(ThumbnailNamed(wxS("bmp-rle4-fuzz-crash-963b3bf8.bmp")), -1);
        EXPECT_EQ(ThumbnailNamed(wxS("bmp-rle8-mutant-b_rle8_neg.s00.bmp")), -1);
        EXPECT_GE(ThumbnailNamed(wxS("bmp-rle8-absolute-run-overflow-4x4.bmp")), 0);
        const int chosen = ThumbnailNamed(wxS("sound.bmp"));
        ASSERT_GE(chosen, 0);
        EXPECT_TRUE(TheBoardView->CellHasImage(chosen));
        game.DoubleClick(SlotOf(chosen));
        ASSERT_TRUE(game.WaitMessage("Kezdődhet a játék?", 20000));
        EXPECT_EQ(game.Current(), game.frame->playState);
        EXPECT_TRUE(TheBoardView->CellHasImage(0));
    }
    wxSetWorkingDirectory(wxS("/tmp"));
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}
