// A frame's window destroyed by another client: the frame closes, and the requests the
// program still sends to the window before it hears of the loss (which fail with
// BadWindow and BadDrawable) do not end the program.
#include "platform/native_window_loss.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/weakref.h>

// Last: the X headers define names (None, Bool) that the others use.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

TEST(NativeWindowLoss, RequestsToTheLostWindowDoNotEndTheProgram)
{
    wxWeakRef<wxFrame> frame = new wxFrame(nullptr, wxID_ANY, wxS("lost"), wxPoint(50, 50),
                                           wxSize(300, 200));
    CloseOnNativeWindowLoss(frame);
    frame->Show();
    PumpEvents(300);
    const Window window = GDK_WINDOW_XID(gtk_widget_get_window(frame->GetHandle()));

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, window);
    XSync(other, False);
    XCloseDisplay(other);

    // Before the program reads of the loss: a request on the window and one drawing on it.
    Display* own = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XMapRaised(own, window);
    XClearArea(own, window, 0, 0, 10, 10, False);
    XSync(own, False);

    EXPECT_TRUE(PumpUntil([&frame] { return frame.get() == nullptr; }, 5000));
}

// Other X errors still reach the toolkit's handler, which ends the program.
TEST(NativeWindowLossDeathTest, OtherErrorsStillEndTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("kept"), wxPoint(50, 50), wxSize(300, 200));
    CloseOnNativeWindowLoss(frame);
    frame->Show();
    PumpEvents(300);
    Display* own = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const Window unknown = 0x7fffff0;  // no client's window
    EXPECT_EXIT(
        {
            XMapWindow(own, unknown);
            XSync(own, False);
        },
        testing::ExitedWithCode(1), "");
    frame->Destroy();
    PumpEvents(200);
}

}
