// The help window: shown and focused as the dispatcher does it, hidden by its keys, the
// close box and the spoken "rendben", scrolled by whole pages.
#include "app/commands.h"
#include "app/help_frame.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <memory>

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
