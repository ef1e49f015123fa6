// The help window inside the real program: opened by F1, S and the dispatcher's CmdHelp
// without moving or resizing the main window, and hidden by its own keys (R, Enter, Esc),
// which never reach the main frame's key map; F and L do nothing there.
#include "app/commands.h"
#include "app/help_frame.h"
#include "app/main_frame.h"
#include "app/panes.h"
#include "board/board_view.h"
#include "dialogue/dialog_state.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <vector>

namespace {

// Records every command that gets past the dispatcher.
class CountingState : public DialogState {
public:
    CountingState() : DialogState(nullptr, nullptr, nullptr) {}
    void Start() override {}
    void OnCommand(int code, long) override { codes.push_back(code); }
    std::vector<int> codes;
};

class GameFrame : public MainFrame {
public:
    GameFrame() : MainFrame(nullptr, wxS("Pirolda"), 150, 50, 800, 630) {}
    using MainFrame::currentState;
    using MainFrame::helpFrame;
};

TEST(HelpFromMainFrame, OpensWithoutMovingTheGameAndItsKeysStayInside)
{
    GameFrame* game = new GameFrame;
    game->Show();
    PumpEvents(300);
    CountingState state;
    game->currentState = &state;
    HelpFrame* help = game->helpFrame;
    const wxRect gameRect = game->GetRect();
    const wxSize gameClient = game->GetClientSize();
    wxUIActionSimulator sim;

    struct Opener {
        const char* name;
        int key;      // a key pressed in the main window, or 0
        int command;  // else a command posted to the dispatcher
    };
    const Opener openers[] = {
        {"F1", WXK_F1, 0},
        {"S", 's', 0},
        {"typed CmdHelp", 0, CmdTyped | CmdHelp},
        {"spoken CmdHelp", 0, CmdSpoken | CmdHelp},
    };
    const int hideKeys[] = {'r', WXK_RETURN, WXK_ESCAPE, 'r'};
    wxHtmlWindow* page = wxDynamicCast(wxWindow::FindWindowByName(wxS("htmlWindow"), help), wxHtmlWindow);
    ASSERT_NE(page, nullptr);
    int arrived = 0;
    page->Bind(wxEVT_KEY_DOWN, [&arrived](wxKeyEvent& event) {
        ++arrived;
        event.Skip();
    });
    const auto pageTop = [page] {
        int x = 0, y = 0;
        page->GetViewStart(&x, &y);
        return y;
    };
    for (int i = 0; i < 4; ++i) {
        const Opener& open = openers[i];
        SCOPED_TRACE(open.name);
        game->Raise();
        wxWindow* boardView = TheBoardView;
        boardView->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == boardView && game->IsActive(); }, 3000));
        if (open.key != 0) {
            sim.Char(open.key);
        } else {
            wxCommandEvent event(EvtGameCommand, MainFrameId);
            event.SetInt(open.command);
            event.SetExtraLong(-1);
            game->GetEventHandler()->AddPendingEvent(event);
        }
        ASSERT_TRUE(PumpUntil([&] { return help->IsShown() && help->IsActive() && help->IsHelpActive(); }, 3000));
        EXPECT_EQ(game->GetRect(), gameRect);
        EXPECT_EQ(game->GetClientSize(), gameClient);

        // The letters of "föl" and "le" neither turn the page nor reach the game.
        help->PageDown();
        const int top = pageTop();
        ASSERT_GT(top, 0);
        for (int key : {'f', 'l'}) {
            const int before = arrived;
            sim.Char(key);
            ASSERT_TRUE(PumpUntil([&] { return arrived > before; }, 3000));
            PumpEvents(200);
            EXPECT_TRUE(help->IsShown());
            EXPECT_EQ(pageTop(), top) << static_cast<char>(key);
        }

        sim.Char(hideKeys[i]);
        EXPECT_TRUE(PumpUntil([&] { return !help->IsShown(); }, 3000));
        PumpUntil([&] { return !help->IsActive(); }, 1000);
        PumpEvents(100);
        EXPECT_EQ(game->GetRect(), gameRect);
        EXPECT_EQ(pageTop(), 0);
    }
    EXPECT_TRUE(state.codes.empty());

    game->currentState = nullptr;
    game->Destroy();
    PumpEvents(100);
}

}
