// A frame's window destroyed by another client: the frame closes, and the requests the
// program still sends to the window before it hears of the loss (which fail with
// BadWindow and BadDrawable) do not end the program; the toolkit's traps work as before.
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

// The toolkit's own traps still get the errors of their requests.
TEST(NativeWindowLoss, TheToolkitsTrapsStillGetTheirErrors)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("kept"), wxPoint(50, 50), wxSize(300, 200));
    CloseOnNativeWindowLoss(frame);
    frame->Show();
    PumpEvents(300);
    GdkDisplay* display = gdk_display_get_default();
    const Window unknown = 0x7fffff0;  // no client's window
    gdk_x11_display_error_trap_push(display);
    XMapWindow(GDK_DISPLAY_XDISPLAY(display), unknown);
    EXPECT_EQ(gdk_x11_display_error_trap_pop(display), BadWindow);
    // And one outside them is dropped.
    XMapWindow(GDK_DISPLAY_XDISPLAY(display), unknown);
    XSync(GDK_DISPLAY_XDISPLAY(display), False);
    EXPECT_TRUE(frame->IsShown());
    frame->Destroy();
    PumpEvents(200);
}

}
