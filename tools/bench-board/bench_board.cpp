// Times the board view's two heavy paths on a real window: cutting a 1024 x 768 picture
// into 16 tiles, and the frame drawing of one 400 ms slide (about 20 steps). Run it under
// an X server (tests/support/run-in-xvfb.sh gives it one). Prints milliseconds and the peak
// resident memory.
#include "app/drawing_objects.h"
#include "board/board_view.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/stopwatch.h>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Steps of a 400 ms slide on the 20 ms timer.
const int SlideSteps = 20;
const int Repeats = 20;

wxImage TestPicture()
{
    wxImage image(1024, 768);
    unsigned char* data = image.GetData();
    for (int i = 0; i < 1024 * 768; i++) {
        data[3 * i] = static_cast<unsigned char>(i);
        data[3 * i + 1] = static_cast<unsigned char>(i >> 8);
        data[3 * i + 2] = static_cast<unsigned char>(i >> 3);
    }
    return image;
}

class BenchApp : public wxApp {
public:
    bool OnInit() override
    {
        CreateGdiObjects();
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("bench"), wxPoint(0, 0), wxSize(1100, 850));
        BoardView* view = new BoardView(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 400));
        new wxWindow(frame, wxID_ANY, wxPoint(1090, 840), wxSize(4, 4));
        frame->Show();
        view->SetGridSize(4, 4);
        view->SetGap(0);
        view->SetFrameWidth(2);
        wxImage picture = TestPicture();

        wxStopWatch cut;
        for (int r = 0; r < Repeats; r++)
            view->SetPicture(-1, picture, 4, 4);
        double cutMs = cut.TimeInMicro().ToDouble() / 1000.0 / Repeats;
        view->SetSize(view->GetViewSize());
        view->RedrawAll();

        // Cell 0 slides to slot 1 and back.
        int steps = 0;
        wxStopWatch slide;
        for (int r = 0; r < Repeats; r++) {
            view->MoveCell(0, r % 2 == 0 ? 1 : 0, false);
            for (int s = 0; s < SlideSteps + 1; s++) {
                steps++;
                if (!AnimStep(0, 1.0f / SlideSteps, view))
                    break;
            }
            wxTheApp->Yield();
        }
        double slideMs = slide.TimeInMicro().ToDouble() / 1000.0 / Repeats;

        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        std::printf("cut 1024 x 768 into 16 tiles: %.2f ms\n", cutMs);
        std::printf("draw one 400 ms slide (%d steps, 256 x 192 tile, screen updates included): %.2f ms\n",
                    steps / Repeats, slideMs);
        std::printf("peak resident memory: %ld KiB\n", usage.ru_maxrss);
        frame->Destroy();
        DeleteGdiObjects();
        return false;
    }
};

}

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
