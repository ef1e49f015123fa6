// Times the picture choice filling one page of twelve thumbnails from twelve 4000 x 3000
// JPEG files in a fresh working directory, on a real window. Run it under an X server
// (xvfb-run works). Prints milliseconds per page and the peak resident memory.
#include "app/drawing_objects.h"
#include "app/panes.h"
#include "board/board_view.h"
#include "dialogue/picture_choice_state.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stopwatch.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

const int PictureWidth = 4000;
const int PictureHeight = 3000;
const int PictureFiles = 12;
const int BuiltInPictures = 5;  // listed before the files
const int Repeats = 3;

// A photo-like picture: smooth gradients with fine noise, so the JPEG is of a usual size.
wxImage TestPicture(int seed)
{
    wxImage image(PictureWidth, PictureHeight);
    unsigned char* data = image.GetData();
    unsigned state = 12345u + seed;
    for (int y = 0; y < PictureHeight; y++) {
        for (int x = 0; x < PictureWidth; x++) {
            state = state * 1103515245u + 12345u;
            const int noise = (state >> 24) & 15;
            unsigned char* p = data + 3 * (y * PictureWidth + x);
            p[0] = static_cast<unsigned char>((x * 255 / PictureWidth + seed * 20 + noise) & 255);
            p[1] = static_cast<unsigned char>((y * 255 / PictureHeight + noise) & 255);
            p[2] = static_cast<unsigned char>(((x + y) / 40 + noise) & 255);
        }
    }
    return image;
}

// Its page starts at the first picture file, so that all twelve thumbnails are files.
class FilesPage : public PictureChoiceState {
public:
    explicit FilesPage(BoardView* view) : PictureChoiceState(nullptr, view, nullptr)
    {
        first = BuiltInPictures;
    }
    int FileThumbnails() const
    {
        int n = 0;
        for (int i = 0; i < thumbnailCount; i++)
            n += view->CellHasImage(i) && !view->GetCellName(i).StartsWith(wxS("resource\\"));
        return n;
    }
};

class BenchApp : public wxApp {
public:
    bool OnInit() override
    {
        char dir[] = "/tmp/bench-choice-XXXXXX";
        if (mkdtemp(dir) == nullptr || !wxSetWorkingDirectory(wxString::FromAscii(dir)))
            return false;
        wxLog::EnableLogging(false);
        wxInitAllImageHandlers();
        std::printf("writing %d JPEG files of %d x %d in %s...\n", PictureFiles, PictureWidth,
                    PictureHeight, dir);
        for (int i = 0; i < PictureFiles; i++)
            TestPicture(i).SaveFile(wxString::Format(wxS("photo%02d.jpg"), i), wxBITMAP_TYPE_JPEG);

        CreateGdiObjects();
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("bench"), wxPoint(0, 0), wxSize(620, 560));
        CreateStatusPanel(frame);  // the arrow bitmaps
        BoardView* view = new BoardView(frame, wxID_ANY, wxPoint(0, 60), wxSize(400, 400));
        frame->Show();

        double total = 0, best = 1e9;
        int shown = 0;
        for (int r = 0; r < Repeats; r++) {
            FilesPage page(view);
            wxStopWatch clock;
            page.Start();  // the list, then every thumbnail loaded afresh
            const double ms = clock.TimeInMicro().ToDouble() / 1000.0;
            total += ms;
            best = ms < best ? ms : best;
            shown = page.FileThumbnails();
        }

        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        std::printf("fill a page of %d thumbnails from %d x %d JPEG files: %.0f ms (best %.0f ms, %d runs)\n",
                    shown, PictureWidth, PictureHeight, total / Repeats, best, Repeats);
        std::printf("peak resident memory: %ld KiB\n", usage.ru_maxrss);
        frame->Destroy();
        DeleteStatusPanel();
        DeleteGdiObjects();
        for (int i = 0; i < PictureFiles; i++)
            wxRemoveFile(wxString::Format(wxS("photo%02d.jpg"), i));
        wxSetWorkingDirectory(wxS("/tmp"));
        wxRmdir(wxString::FromAscii(dir));
        return false;
    }
};

}

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
