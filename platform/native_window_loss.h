#ifndef PIROLDA_PLATFORM_NATIVE_WINDOW_LOSS_H
#define PIROLDA_PLATFORM_NATIVE_WINDOW_LOSS_H

class wxWindow;

// When another client destroys the top-level window's native window, the window is closed
// (forced) as by its close box, instead of living on without a window to show; the X
// errors of requests that were still on their way to the lost window do not end the
// program.
void CloseOnNativeWindowLoss(wxWindow* window);

#endif
