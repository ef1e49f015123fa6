// The picture files the choice lists: read from the working directory by their names on
// disk, in the order a person reads the names.
#include "platform/file_names.h"
#include "tests/gui/game_driver.h"

#include <wx/mstream.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace game;

namespace {

// The toolkit converts file names as this setting, read when it starts, says; under this
// one every name with a byte above 127 fails to convert. The list must not depend on it.
const int FileNameSetting = setenv("G_FILENAME_ENCODING", "ISO-2022-JP", 1);

void WritePng(const std::string& name, int width, int height)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 200, 40, 90);
    wxMemoryOutputStream png;
    ASSERT_TRUE(image.SaveFile(png, wxBITMAP_TYPE_PNG));
    std::vector<char> bytes(png.GetLength());
    png.CopyTo(bytes.data(), bytes.size());
    FILE* file = fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr) << name;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

TEST(PictureList, FilesInReadingOrderByTheirNamesOnDisk)
{
    ASSERT_EQ(FileNameSetting, 0);
    char dir[] = "/tmp/pirolda-list-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    // In reading order; the last in the Central European code page, as old files are.
    const std::vector<std::string> pictures = {
        "\xc3\x81" "bra.png", "alma.png", "kep2.png", "Kep3.png", "kep10.png", "orr.png",
        "\xf5sz.png",
    };
    // Made in another order, so that no directory's own order can pass for reading order.
    for (size_t i : {3, 0, 6, 2, 5, 1, 4}) {
        const bool wide = i + 1 == pictures.size();
        WritePng(pictures[i], wide ? 150 : 60, wide ? 60 : 100);
    }
    WritePng(".hidden.png", 60, 100);
    ASSERT_EQ(mkfifo("pipe.png", 0600), 0);
    ASSERT_EQ(mkdir("folder.png", 0700), 0);
    FILE* text = fopen("notes.txt", "w");
    fputs("not a picture", text);
    fclose(text);

    Game game;
    game.Key(WXK_RETURN);  // the terms
    ASSERT_TRUE(game.WaitMessage("Válassz egy képet!"));
    const int builtIn = 5;
    for (size_t i = 0; i < pictures.size(); i++) {
        const int cell = builtIn + static_cast<int>(i);
        EXPECT_TRUE(TheBoardView->CellHasImage(cell)) << pictures[i];
        EXPECT_EQ(PathOnDisk(TheBoardView->GetCellName(cell)), "./" + pictures[i]);
    }
    EXPECT_FALSE(TheBoardView->CellHasImage(15));  // nothing after them: no forward arrow

    // The last one is a game picture: wide, on 4 x 3 tiles.
    game.DoubleClick(11);  // thumbnail 11 stands in slot 11
    ASSERT_TRUE(game.WaitMessage("Kezdődhet a játék?"));
    EXPECT_EQ(game.Current(), game.frame->playState);
    EXPECT_TRUE(TheBoardView->IsValidCell(11));
    EXPECT_FALSE(TheBoardView->IsValidCell(12));
    EXPECT_EQ(TheBoardView->CellAtPoint(wxPoint(TheBoardView->GetViewSize().x - 1, 0)), 3);
}

}
