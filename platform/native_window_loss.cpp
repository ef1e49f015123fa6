#include "platform/native_window_loss.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/window.h>

namespace {

// Requests still on their way to a window that another client destroyed fail (BadWindow,
// BadDrawable), and the toolkit ends the program on an X error that no trap of its own
// expects; its traps are also in force when such an error comes in. One trap pushed for
// the life of the program and never popped expects them all: the toolkit's own traps,
// pushed later, still get their errors first.
void TrapXErrorsForGood()
{
    static bool trapped = false;
    GdkDisplay* display = gdk_display_get_default();
    if (trapped || display == nullptr || !GDK_IS_X11_DISPLAY(display))
        return;
    gdk_x11_display_error_trap_push(display);
    trapped = true;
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
    TrapXErrorsForGood();
    g_signal_connect(window->GetHandle(), "destroy-event", G_CALLBACK(OnDestroyedFromOutside),
                     window);
}
