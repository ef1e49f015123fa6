#include "platform/native_window_loss.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace {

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
    g_signal_connect(window->GetHandle(), "destroy-event", G_CALLBACK(OnDestroyedFromOutside),
                     window);
}
