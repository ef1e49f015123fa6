// The help window: shown and focused as the dispatcher does it, hidden by its keys, the
// close box and the spoken "rendben", scrolled by whole pages.
#include "app/commands.h"
#include "app/help_frame.h"
#include "tests/support/gui_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

const wxSize HelpSize(600, 450);

class HelpWindow : public testing::Test {
protected:
    void SetUp() override
    {
        game = new wxFrame(nullptr, MainFrameId, wxS("Pirolda"), wxPoint(150, 50), wxSize(404, 500));
        game->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent&) { ++gameKeys; });
        game->Show();
        help = new HelpFrame(nullptr, -1, wxString::FromUTF8("Pirolda Súgó"), wxDefaultPosition,
                             HelpSize);
        html = wxDynamicCast(wxWindow::FindWindowByName(wxS("htmlWindow"), help), wxHtmlWindow);
        ASSERT_NE(html, nullptr);
    }
    void TearDown() override
    {
        delete help;
        game->Destroy();
        PumpEvents(50);
    }

    // What the dispatcher does on CmdHelp.
    void Open()
    {
        if (!help->IsShown())
            help->Show();
        help->SetFocus();
        ASSERT_TRUE(PumpUntil([this] { return help->IsActive() && help->IsHelpActive(); }, 3000));
    }
    // Waits until the window is hidden and, without a window manager, until the X server
    // has taken the focus away, so that the next Open starts from a settled state.
    bool Hidden()
    {
        bool hidden = PumpUntil([this] { return !help->IsShown(); }, 3000);
        PumpUntil([this] { return !help->IsActive(); }, 1000);
        return hidden;
    }
    int ViewY() const
    {
        int x = 0, y = 0;
        html->GetViewStart(&x, &y);
        return y;
    }

    wxFrame* game = nullptr;
    HelpFrame* help = nullptr;
    wxHtmlWindow* html = nullptr;
    int gameKeys = 0;
};

// Everything written to the standard error stream while `action` runs.
std::string StandardErrorOf(const std::function<void()>& action)
{
    std::fflush(stderr);
    const wxString path = wxFileName::CreateTempFileName(wxS("stderr"));
    const int saved = dup(2);
    const int file = open(path.utf8_str(), O_WRONLY | O_TRUNC);
    dup2(file, 2);
    close(file);
    action();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::ifstream in(path.utf8_str().data());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    wxRemoveFile(path);
    return text;
}

// Under a window manager GTK first gives the frame being shown a size of a pixel or two;
// the page must not be laid out at it (GTK then reports its scroll bars). It happens at the
// process's first showing of the page: this test comes first.
TEST_F(HelpWindow, OpensWithoutAToolkitReport)
{
    const std::string reported = StandardErrorOf([this] {
        Open();
        PumpEvents(300);
        help->Close(false);
        Hidden();
        Open();
        PumpEvents(300);
    });
    EXPECT_EQ(reported.find("CRITICAL"), std::string::npos) << reported;
    EXPECT_EQ(reported.find("WARNING"), std::string::npos) << reported;
    EXPECT_GT(html->GetClientSize().y, HelpSize.y / 2);
}

TEST_F(HelpWindow, StartsHiddenAndOpensWithTheFocusOnItsPage)
{
    EXPECT_FALSE(help->IsShown());
    EXPECT_FALSE(help->IsHelpActive());
    Open();
    EXPECT_TRUE(help->IsShown());
    EXPECT_EQ(wxWindow::FindFocus(), html);
}

TEST_F(HelpWindow, EnterEscAndRHideItAndNeverReachTheGame)
{
    struct KeyCase {
        int key;
        const char* name;
    };
    const KeyCase keys[] = {{WXK_RETURN, "Enter"}, {WXK_ESCAPE, "Esc"}, {'r', "R"}};
    wxUIActionSimulator sim;
    for (const KeyCase& k : keys) {
        SCOPED_TRACE(k.name);
        Open();
        help->PageDown();
        ASSERT_GT(ViewY(), 0);
        sim.Char(k.key);
        EXPECT_TRUE(Hidden());
        EXPECT_EQ(ViewY(), 0);
    }
    PumpEvents(100);
    EXPECT_EQ(gameKeys, 0);
}

TEST_F(HelpWindow, OtherKeysScrollThePage)
{
    Open();
    wxUIActionSimulator sim;
    sim.Char(WXK_PAGEDOWN);
    ASSERT_TRUE(PumpUntil([this] { return ViewY() > 0; }, 3000));
    int afterPage = ViewY();
    sim.Char(WXK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return ViewY() > afterPage; }, 3000));
    EXPECT_TRUE(help->IsShown());
    EXPECT_EQ(gameKeys, 0);
}

// Letters other than R do nothing in the help window, F and L among them: the page stays
// where it is, the window stays open and the game gets none of them.
TEST_F(HelpWindow, OtherLettersDoNothing)
{
    int arrived = 0;
    html->Bind(wxEVT_KEY_DOWN, [&arrived](wxKeyEvent& event) {
        ++arrived;
        event.Skip();
    });
    Open();
    help->PageDown();
    const int y = ViewY();
    ASSERT_GT(y, 0);
    wxUIActionSimulator sim;
    for (int key : {'f', 'l', 'j', 'b', 's', 'n'}) {
        SCOPED_TRACE(static_cast<char>(key));
        const int before = arrived;
        sim.Char(key);
        ASSERT_TRUE(PumpUntil([&] { return arrived > before; }, 3000));
        PumpEvents(200);
        EXPECT_TRUE(help->IsShown());
        EXPECT_EQ(ViewY(), y);
    }
    EXPECT_EQ(gameKeys, 0);
}

TEST_F(HelpWindow, CloseBoxHidesAndItReopensAtTheTopWhereTheUserLeftIt)
{
    Open();
    help->SetSize(wxRect(300, 120, 640, 480));
    PumpEvents(100);
    wxRect placed = help->GetRect();
    help->PageDown();
    help->PageDown();
    ASSERT_GT(ViewY(), 0);

    EXPECT_TRUE(help->Close(false) == false);  // vetoed: hidden, not destroyed
    EXPECT_FALSE(help->IsShown());
    EXPECT_FALSE(help->IsBeingDeleted());

    Open();
    EXPECT_EQ(ViewY(), 0);
    EXPECT_EQ(help->GetRect(), placed);
}

TEST_F(HelpWindow, CloseThatCannotBeVetoedIsIgnored)
{
    Open();
    wxCloseEvent event(wxEVT_CLOSE_WINDOW, help->GetId());
    event.SetEventObject(help);
    event.SetCanVeto(false);
    help->GetEventHandler()->ProcessEvent(event);
    PumpEvents(50);
    EXPECT_TRUE(help->IsShown());
    EXPECT_FALSE(help->IsBeingDeleted());
}

TEST_F(HelpWindow, PageTurnMovesTheVisibleHeightInWholeUnits)
{
    Open();
    help->SetClientSize(600, 400);
    ASSERT_TRUE(PumpUntil([this] { return html->GetClientSize().y == 400; }, 3000));
    int ux = 0, uy = 0;
    html->GetScrollPixelsPerUnit(&ux, &uy);
    ASSERT_EQ(uy, 16);

    help->PageDown();
    EXPECT_EQ(ViewY(), 25);
    help->PageDown();
    EXPECT_EQ(ViewY(), 50);
    help->PageUp();
    EXPECT_EQ(ViewY(), 25);
    html->Scroll(0, 10);
    help->PageUp();  // less than a page above: to the top
    EXPECT_EQ(ViewY(), 0);
}

TEST_F(HelpWindow, SpokenWordsAtTheEndsOfThePageLeaveThePosition)
{
    Open();
    help->OnSpokenCommand(CmdSpoken | CmdUp);
    EXPECT_EQ(ViewY(), 0);

    html->Scroll(0, 1000000);
    int last = ViewY();
    ASSERT_GT(last, 0);
    help->OnSpokenCommand(CmdSpoken | CmdDown);
    EXPECT_EQ(ViewY(), last);
    help->OnSpokenCommand(CmdSpoken | CmdUp);
    EXPECT_LT(ViewY(), last);
}

TEST_F(HelpWindow, OnlyRendbenAndTheDirectionsDoAnything)
{
    Open();
    help->PageDown();
    int y = ViewY();
    const int ignored[] = {CmdYes, CmdNo, CmdHelp, CmdExit, CmdRight, CmdLeft, CmdNewGame};
    for (int word : ignored)
        help->OnSpokenCommand(CmdSpoken | word);
    PumpEvents(50);
    EXPECT_TRUE(help->IsShown());
    EXPECT_EQ(ViewY(), y);

    help->OnSpokenCommand(CmdSpoken | CmdOk);
    EXPECT_FALSE(help->IsShown());
    EXPECT_EQ(ViewY(), 0);
}

TEST_F(HelpWindow, ShowsThePageInHungarian)
{
    Open();
    help->Move(0, 0);
    PumpEvents(300);
    wxString text = html->ToText();
    EXPECT_NE(text.Find(wxString::FromUTF8("„jobbra”")), wxNOT_FOUND);
    EXPECT_NE(text.Find(wxString::FromUTF8("kilépés")), wxNOT_FOUND);
    EXPECT_NE(text.Find(wxString::FromUTF8("a Pirolda készítői")), wxNOT_FOUND);
    EXPECT_EQ(html->GetOpenedPageTitle(), wxString::FromUTF8("Pirolda Súgó"));
    SaveScreenshot("help_window");
}

// What the page says the game does.
TEST_F(HelpWindow, SaysWhatTheGameDoes)
{
    Open();
    const wxString text = html->ToText();
    const auto has = [&text](const char* words) { return text.Find(wxString::FromUTF8(words)) != wxNOT_FOUND; };
    // Own pictures come from the folder the game is started in.
    EXPECT_FALSE(has("a program mappájába"));
    EXPECT_TRUE(has("abba a mappába, amelyből indítod"));
    // Every picture format the list offers.
    EXPECT_TRUE(has("bmp, png, jpg, jpeg, gif, pcx, pnm, tif és tiff"));
    // Alt-F4 ends the game at once; it is not the "kilépés" that asks first.
    const int altF4 = text.Find(wxS("Alt-F4"));
    ASSERT_NE(altF4, wxNOT_FOUND);
    // Its row: up to the paragraph that follows the key table.
    const size_t next = text.find(wxS("Zajos"), static_cast<size_t>(altF4));
    ASSERT_NE(next, wxString::npos);
    const wxString altF4Row = text.substr(static_cast<size_t>(altF4), next - static_cast<size_t>(altF4));
    EXPECT_NE(altF4Row.Find(wxString::FromUTF8("kérdés nélkül")), wxNOT_FOUND) << altF4Row;
    EXPECT_EQ(altF4Row.Find(wxString::FromUTF8("„kilépés”")), wxNOT_FOUND) << altF4Row;
    // The sensitivity keys on both keyboards.
    EXPECT_FALSE(has("számbillentyűzet <b>"));
    EXPECT_TRUE(has("a számbillentyűzeten és a fő billentyűzeten is"));
    // The keys of the help window: R, Enter and Esc hide it, the page keys scroll it; no
    // letter turns its pages.
    EXPECT_FALSE(has("az F és az L lapoz"));
    EXPECT_TRUE(has("A súgó ablakában az R, az Enter és az Esc bezárja az ablakot, a többi betű ott nem működik"));
    EXPECT_TRUE(has("a nyilakkal és a lapozóbillentyűkkel"));
    // "új játék" asks first only while the tiles are being moved: before the shuffle and
    // after a win it goes back to the list at once, and in the list it does nothing.
    EXPECT_FALSE(has("bármikor elölről kezdheted"));
    EXPECT_FALSE(has("Mindkét esetben megkérdezi"));
    EXPECT_TRUE(has("a keverés előtt és a kirakott kép után kérdés nélkül"));
    // "kilépés" always asks; on the terms page only "nem" leaves.
    EXPECT_TRUE(has("a program előtte mindig megkérdezi"));
    EXPECT_TRUE(has("A feltételek oldaláról a „nem” szóval lépsz ki."));
}

// Red cells exactly 3 pixels high: the rules between the sections.
int CountRedRules(wxHtmlCell* cell)
{
    int count = 0;
    for (; cell != nullptr; cell = cell->GetNext()) {
        wxHtmlContainerCell* box = dynamic_cast<wxHtmlContainerCell*>(cell);
        if (box == nullptr)
            continue;
        if (box->GetBackgroundColour() == wxColour(255, 0, 0) && box->GetHeight() == 3)
            ++count;
        else
            count += CountRedRules(box->GetFirstChild());
    }
    return count;
}

TEST_F(HelpWindow, SectionsAreSeparatedByThreeRedRules)
{
    Open();
    EXPECT_EQ(CountRedRules(html->GetInternalRepresentation()), 3);
}

}
