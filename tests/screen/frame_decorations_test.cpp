// Under a real window manager the fixed-size frame offers neither resizing nor maximising:
// what it publishes to the manager, what the manager allows, and a maximise request.
#include "tests/gui/game_driver.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Motif hint bits (the _MOTIF_WM_HINTS property: flags, functions, decorations, ...).
const unsigned long MwmFunctionResize = 1 << 1;
const unsigned long MwmFunctionMaximize = 1 << 4;
const unsigned long MwmDecorationResize = 1 << 2;
const unsigned long MwmDecorationMaximize = 1 << 6;

// What xprop prints for a property of a window ("-root" or "-id N").
std::string Property(const std::string& window, const char* atom)
{
    const std::string command = "xprop " + window + " " + atom;
    std::string text;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, out) != nullptr)
            text += buffer;
        pclose(out);
    }
    return text;
}

std::string Property(const wxWindow* window, const char* atom)
{
    GdkWindow* gdk = gtk_widget_get_window(window->GetHandle());
    return Property("-id " + std::to_string(gdk_x11_window_get_xid(gdk)), atom);
}

// The numbers after "=" of a property of cardinals: "NAME(TYPE) = 0x3, 0x2c, ...".
std::vector<unsigned long> Numbers(const std::string& text)
{
    std::vector<unsigned long> numbers;
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return numbers;
    std::istringstream in(text.substr(equals + 1));
    std::string item;
    while (std::getline(in, item, ','))
        numbers.push_back(std::stoul(item, nullptr, 0));
    return numbers;
}

TEST(FrameDecorations, AFixedSizeFrameOffersNoMaximise)
{
    game::Game game;
    ASSERT_NE(Property("-root", "_NET_SUPPORTING_WM_CHECK").find("window id"),
              std::string::npos) << "no window manager runs";
    const std::vector<unsigned long> motif = Numbers(Property(game.frame, "_MOTIF_WM_HINTS"));
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[1] & (MwmFunctionResize | MwmFunctionMaximize), 0u);
    EXPECT_EQ(motif[2] & (MwmDecorationResize | MwmDecorationMaximize), 0u);

    const std::string normal = Property(game.frame, "WM_NORMAL_HINTS");
    const wxSize client = game.frame->GetClientSize();
    const std::string size = std::to_string(client.x) + " by " + std::to_string(client.y);
    EXPECT_NE(normal.find("minimum size: " + size), std::string::npos) << normal;
    EXPECT_NE(normal.find("maximum size: " + size), std::string::npos) << normal;

    const std::string allowed = Property(game.frame, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_NE(allowed.find("_NET_WM_ACTION_MOVE"), std::string::npos) << allowed;
    EXPECT_EQ(allowed.find("MAXIMIZE"), std::string::npos) << allowed;
    EXPECT_EQ(allowed.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << allowed;

    // The frame's size counts the manager's border once the manager has reported it.
    game::RunUntil([&] { return game.frame->GetSize() != game.frame->GetClientSize(); }, 5000);
    const wxRect before = game.frame->GetScreenRect();
    game.frame->Maximize(true);
    game::RunFor(500);
    EXPECT_FALSE(game.frame->IsMaximized());
    EXPECT_EQ(game.frame->GetScreenRect(), before);
    EXPECT_EQ(game.frame->GetClientSize(), client);
}

}
