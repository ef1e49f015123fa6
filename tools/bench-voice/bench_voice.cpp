// bench-voice ENDS_FILE: plays a game in the real main frame, steered by the words of the
// disk microphone's stream, whose end samples ENDS_FILE lists one a line; prints the median
// time from a word's end in the captured stream to the start of its tile's slide, the time
// from process start to the first painted main window and the peak memory.
// bench-voice --word-times SECONDS: goes to the board, prints "ready", then for SECONDS
// prints every change of the status line's last word as "MONOTONIC_SECONDS WORD" (the
// words come from whatever microphone SDL finds; run-server-bench.sh speaks them).
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/panes.h"
#include "app/status_panel.h"
#include "board/board_view.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace {

const double SampleRate = 20000.0;
const double SlideWaitSeconds = 2.0;  // a word without a slide this long after it moved nothing

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Seconds since the process started, from its start time in clock ticks after boot.
double SinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string field;
    for (int i = 0; i < 22 && stat >> field; i++) {
    }
    const double start = std::stod(field) / sysconf(_SC_CLK_TCK);
    timespec boot;
    clock_gettime(CLOCK_BOOTTIME, &boot);
    return boot.tv_sec + boot.tv_nsec / 1e9 - start;
}

bool RunUntil(const std::function<bool()>& done, double seconds)
{
    wxEventLoop loop;
    const double until = Now() + seconds;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (done() || Now() >= until)
            loop.Exit();
    });
    timer.Start(1);
    loop.Run();
    return done();
}

bool Sliding()
{
    for (int i = 0; TheBoardView->IsValidCell(i); i++)
        if (!TheBoardView->IsCellInPlace(i))
            return true;
    return false;
}

void Post(MainFrame* frame, int code)
{
    wxCommandEvent event(EvtGameCommand, MainFrameId);
    event.SetInt(code);
    event.SetExtraLong(-1);
    static_cast<wxEvtHandler*>(frame)->AddPendingEvent(event);
}

bool MessageIs(const char* text)
{
    return TheStatusPanel->GetItemText(MessageItem) == wxString::FromUTF8(text);
}

class BenchApp : public wxApp {
public:
    bool OnInit() override
    {
        const bool wordTimes = argc == 3 && argv[1] == wxS("--word-times");
        if (argc != 2 && !wordTimes) {
            std::fprintf(stderr, "usage: bench-voice ENDS_FILE | --word-times SECONDS\n");
            return false;
        }
        if (wordTimes) {
            watchSeconds = std::stod(argv[2].utf8_string());
        } else {
            std::ifstream in(argv[1].utf8_string());
            for (long end; in >> end;)
                ends.push_back(end / SampleRate);
        }
        frame = new MainFrame(nullptr, wxS("Pirolda"), 150, 50, 800, 630);
        captureStart = Now();
        frame->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            if (firstPaint < 0)
                firstPaint = SinceProcessStart();
            event.Skip();
        });
        SetTopWindow(frame);
        frame->Show();
        CallAfter([this] { Play(); });
        return true;
    }

    void Play()
    {
        Post(frame, CmdTyped | CmdEnter);
        RunUntil([] { return MessageIs("Válassz egy képet!"); }, 5);
        Post(frame, CmdTyped | CmdEnter);
        RunUntil([] { return MessageIs("Kezdődhet a játék?"); }, 10);
        Post(frame, CmdTyped | CmdYes);
        RunUntil([] { return MessageIs("Kezdődhet a játék!"); }, 10);
        RunUntil([] { return !Sliding(); }, 5);
        if (watchSeconds > 0) {
            WatchWords();
            frame->Close(true);
            return;
        }

        std::vector<double> latencies;
        int missed = 0;
        for (double end : ends) {
            const double wordEnd = captureStart + end;
            RunUntil([] { return Sliding(); }, wordEnd + SlideWaitSeconds - Now());
            if (Sliding() && Now() > wordEnd - 0.5)
                latencies.push_back(Now() - wordEnd);
            else
                missed++;
            RunUntil([] { return !Sliding(); }, 2);
        }

        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        std::sort(latencies.begin(), latencies.end());
        if (!latencies.empty())
            std::printf("word end to slide start: median %.0f ms over %zu words (%d without a slide)\n",
                        1000 * latencies[latencies.size() / 2], latencies.size(), missed);
        else
            std::printf("word end to slide start: no word moved a tile (%d words)\n", missed);
        std::printf("process start to first painted main window: %.0f ms\n", 1000 * firstPaint);
        std::printf("peak resident memory over the game: %ld KiB\n", usage.ru_maxrss);
        frame->Close(true);
    }

    // Prints each new last word with the time it reached the status line.
    void WatchWords()
    {
        std::printf("ready\n");
        std::fflush(stdout);
        wxString shown = TheStatusPanel->GetItemText(WordItem);
        const double until = Now() + watchSeconds;
        RunUntil([&] {
            const wxString word = TheStatusPanel->GetItemText(WordItem);
            if (word != shown) {
                shown = word;
                std::printf("%.4f %s\n", Now(), word.utf8_str().data());
                std::fflush(stdout);
            }
            return Now() >= until;
        }, watchSeconds + 1);
    }

    MainFrame* frame = nullptr;
    double watchSeconds = 0;
    std::vector<double> ends;
    double captureStart = 0;
    double firstPaint = -1;
};

}

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
