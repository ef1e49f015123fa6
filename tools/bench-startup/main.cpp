// bench-startup TITLE COMMAND [ARGUMENT...]
//
// Starts COMMAND on the X server of $DISPLAY and prints the seconds from its launch to the
// mapping of a top-level window whose title contains TITLE; then ends the command's process
// group with SIGTERM (SIGKILL two seconds later). Exit status 1 when no such window maps within 30 seconds.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const double PatienceSeconds = 30.0;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Title(Display* display, Window window)
{
    XTextProperty property;
    std::string title;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    if ((XGetTextProperty(display, window, &property, netName) && property.value) ||
        (XGetWMName(display, window, &property) && property.value)) {
        title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
        XFree(property.value);
    }
    return title;
}

// Waits for the mapping of a child of the root whose title holds the text.
bool WaitMapped(Display* display, const char* text, double until)
{
    const int fd = ConnectionNumber(display);
    while (Now() < until) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && Title(display, event.xmap.window).find(text) != std::string::npos)
                return true;
        }
        pollfd ready = {fd, POLLIN, 0};
        poll(&ready, 1, 10);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench-startup TITLE COMMAND [ARGUMENT...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench-startup: no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    setpgid(child, child);
    const bool mapped = WaitMapped(display, argv[1], start + PatienceSeconds);
    const double seconds = Now() - start;
    kill(-child, SIGTERM);
    int status;
    for (int wait = 0; waitpid(child, &status, WNOHANG) == 0; ++wait) {
        if (wait == 200) kill(-child, SIGKILL);
        usleep(10000);
    }
    XCloseDisplay(display);
    if (!mapped) {
        std::fprintf(stderr, "bench-startup: no window titled \"%s\" mapped\n", argv[1]);
        return 1;
    }
    std::printf("%.4f\n", seconds);
    return 0;
}
