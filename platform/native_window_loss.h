#ifndef PIROLDA_PLATFORM_NATIVE_WINDOW_LOSS_H
#define PIROLDA_PLATFORM_NATIVE_WINDOW_LOSS_H

class wxWindow;

// When another client destroys the top-level window's native window, the window is closed
// (forced) as by its close box, instead of living on without a window to show. From the
// first call on, no X error ends the program: the requests still on their way to a lost
// window fail.
void CloseOnNativeWindowLoss(wxWindow* window);

#endif
