#include "platform/native_window_loss.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/window.h>

namespace {

// A program (or a test program) watches a few frames in its life, one after the other.
const int WatchedWindowCount = 16;
// The X windows of the watched frames, kept after they are gone, the oldest overwritten.
XID watchedWindows[WatchedWindowCount];
int watchedTotal = 0;

// The handler before ours (the toolkit's or Xlib's, which end the program); it still
// gets every other error.
XErrorHandler previousErrorHandler = nullptr;

bool IsWatchedWindow(XID window)
{
    const int count = watchedTotal < WatchedWindowCount ? watchedTotal : WatchedWindowCount;
    for (int i = 0; i < count; i++) {
        if (watchedWindows[i] == window)
            return true;
    }
    return false;
}

// Requests on their way to a frame's window when another client destroys it fail with
// BadWindow or BadDrawable; the frame closes on the loss itself, so they are dropped.
int OnXError(Display* display, XErrorEvent* error)
{
    const bool lostWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (lostWindow && IsWatchedWindow(error->resourceid))
        return 0;
    return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}

void WatchRealizedWindow(GtkWidget* widget, gpointer)
{
    GdkWindow* window = gtk_widget_get_window(widget);
    if (window == nullptr || !GDK_IS_X11_WINDOW(window))
        return;
    watchedWindows[watchedTotal % WatchedWindowCount] = GDK_WINDOW_XID(window);
    watchedTotal++;
    if (previousErrorHandler == nullptr)
        previousErrorHandler = XSetErrorHandler(OnXError);
}

// GTK would destroy the widget under the toolkit's feet; claiming the event leaves the
// widget to the toolkit, which tears it down with the window.
gboolean OnDestroyedFromOutside(GtkWidget*, GdkEvent*, gpointer window)
{
    static_cast<wxWindow*>(window)->Close(true);
    return TRUE;
}

}

void CloseOnNativeWindowLoss(wxWindow* window)
{
    GtkWidget* widget = window->GetHandle();
    g_signal_connect(widget, "destroy-event", G_CALLBACK(OnDestroyedFromOutside), window);
    if (gtk_widget_get_realized(widget))
        WatchRealizedWindow(widget, nullptr);
    else
        g_signal_connect(widget, "realize", G_CALLBACK(WatchRealizedWindow), nullptr);
}
