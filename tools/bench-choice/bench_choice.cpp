// Measures the picture choice on real windows; run it under an X server
// (tests/support/run-in-xvfb.sh gives it one).
//   bench-choice write DIR COUNT WIDTH HEIGHT [FORMAT]
//       writes COUNT photo-like files photo00.jpg, photo01.jpg... of WIDTH x HEIGHT; FORMAT
//       is jpg (the default), png, bmp, tif (LZW, one row a strip, as the toolkit writes
//       it), tif64 (LZW with the predictor, 64 rows a strip, as cameras and editors write it)
//       or gif
//   bench-choice fill DIR
//       fills one page of twelve thumbnails from the picture files of DIR (the page after
//       the built-in pictures), once: the time, and the memory peak above the idle window
//   bench-choice pick DIR
//       the whole game: accepts the terms, then chooses the first picture file of DIR and
//       times it to the start question; then times loading, fitting and cutting it alone
//   bench-choice fit FILE
//       loads and fits one picture for a 1280 x 1024 display: fitted or refused, the time
//       and the memory peak above what the program held before
//   bench-choice load FILE
//       loads one picture file as the game does, on a shown window: as the only file of a page
//       of thumbnails, then fitted for a 1280 x 1024 display; each load's result and time, and
//       the whole process's resident peak
// Each prints "name value" lines; compare-thumbnailer.sh runs them beside the thumbnailer,
// hostile-files.sh runs load over a folder of files.
#include "app/commands.h"
#include "app/drawing_objects.h"
#include "app/main_frame.h"
#include "app/panes.h"
#include "app/status_panel.h"
#include "board/board_view.h"
#include "board/fit_picture.h"
#include "dialogue/picture_choice_state.h"
#include "platform/event_wait.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stopwatch.h>

#include <gif_lib.h>
#include <tiffio.h>

#include <cstdio>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

const int BuiltInPictures = 5;  // listed before the files

// A photo-like picture: smooth gradients with fine noise, so the JPEG is of a usual size.
wxImage TestPicture(int width, int height, int seed)
{
    wxImage image(width, height, false);
    unsigned char* p = image.GetData();
    unsigned state = 12345u + seed;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            state = state * 1103515245u + 12345u;
            const int noise = (state >> 24) & 15;
            *p++ = static_cast<unsigned char>((x * 255 / width + seed * 20 + noise) & 255);
            *p++ = static_cast<unsigned char>((y * 255 / height + noise) & 255);
            *p++ = static_cast<unsigned char>(((x + y) / 40 + noise) & 255);
        }
    }
    return image;
}

// A field of /proc/self/status in KiB (VmRSS, VmHWM).
long StatusKib(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    return -1;
}

// From here on VmHWM counts from the present resident size.
void ResetMemoryPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double Milliseconds(const wxStopWatch& clock)
{
    return clock.TimeInMicro().ToDouble() / 1000.0;
}

// The picture with six levels a channel, 216 colours, written as one GIF frame.
bool WriteGif(const wxImage& picture, const wxString& path)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.utf8_str().data(), false, &error);
    if (gif == nullptr)
        return false;
    ColorMapObject* colours = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 216; i++)
        colours->Colors[i] = {static_cast<GifByteType>(i / 36 * 51), static_cast<GifByteType>(i / 6 % 6 * 51),
                              static_cast<GifByteType>(i % 6 * 51)};
    const int width = picture.GetWidth(), height = picture.GetHeight();
    bool written = EGifPutScreenDesc(gif, width, height, 8, 0, colours) == GIF_OK &&
                   EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    const unsigned char* p = picture.GetData();
    for (int y = 0; written && y < height; y++) {
        for (int x = 0; x < width; x++, p += 3)
            line[x] = static_cast<GifPixelType>(p[0] / 43 * 36 + p[1] / 43 * 6 + p[2] / 43);
        written = EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
    GifFreeMapObject(colours);
    return EGifCloseFile(gif, &error) == GIF_OK && written;
}

// The picture as cameras and editors store it: LZW with the horizontal predictor, 64 rows a
// strip (the toolkit's writer puts one row of a wide picture in each strip).
bool WriteStripTiff(const wxImage& picture, const wxString& path)
{
    TIFF* tiff = TIFFOpen(path.utf8_str().data(), "w");
    if (tiff == nullptr)
        return false;
    const uint32_t width = static_cast<uint32_t>(picture.GetWidth()), height = static_cast<uint32_t>(picture.GetHeight());
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 64);
    std::vector<unsigned char> row(3 * static_cast<size_t>(width));
    bool written = true;
    for (uint32_t y = 0; written && y < height; y++) {
        std::memcpy(row.data(), picture.GetData() + row.size() * y, row.size());  // the encoder changes its row
        written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    TIFFClose(tiff);
    return written;
}

bool Write(const wxString& dir, int count, int width, int height, const wxString& format)
{
    // tif64: TIFF in strips of 64 rows (WriteStripTiff), with the extension tif.
    const struct { const char* name; wxBitmapType type; } formats[] = {
        {"jpg", wxBITMAP_TYPE_JPEG}, {"png", wxBITMAP_TYPE_PNG}, {"bmp", wxBITMAP_TYPE_BMP},
        {"tif", wxBITMAP_TYPE_TIFF}, {"tif64", wxBITMAP_TYPE_TIFF}, {"gif", wxBITMAP_TYPE_GIF}};
    wxBitmapType type = wxBITMAP_TYPE_INVALID;
    for (const auto& f : formats)
        if (format == wxString::FromAscii(f.name))
            type = f.type;
    if (type == wxBITMAP_TYPE_INVALID || (!wxDirExists(dir) && !wxMkdir(dir)))
        return false;
    for (int i = 0; i < count; i++) {
        const wxString path = wxString::Format(wxS("%s/photo%02d.%s"), dir, i,
                                               format == wxS("tif64") ? wxString(wxS("tif")) : format);
        wxImage picture = TestPicture(width, height, i);
        // GIF keeps at most 256 colours: the picture is quantised once and copied.
        if (type == wxBITMAP_TYPE_GIF && i > 0 && wxCopyFile(wxString::Format(wxS("%s/photo00.gif"), dir), path))
            continue;
        if (type == wxBITMAP_TYPE_GIF) {
            if (!WriteGif(picture, path))
                return false;
            continue;
        }
        if (format == wxS("tif64")) {
            if (!WriteStripTiff(picture, path))
                return false;
            continue;
        }
        if (type == wxBITMAP_TYPE_TIFF)
            picture.SetOption(wxIMAGE_OPTION_COMPRESSION, 5);  // LZW, one row a strip
        if (!picture.SaveFile(path, type))
            return false;
    }
    return true;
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

bool Fill(const wxString& dir)
{
    if (!wxSetWorkingDirectory(dir))
        return false;
    CreateGdiObjects();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("bench"), wxPoint(0, 0), wxSize(620, 560));
    CreateStatusPanel(frame);  // the arrow bitmaps
    BoardView* view = new BoardView(frame, wxID_ANY, wxPoint(0, 60), wxSize(400, 400));
    frame->Show();
    WaitDispatching(200);

    const long idle = StatusKib("VmRSS");
    ResetMemoryPeak();
    int shown = 0;
    double ms = 0;
    {
        FilesPage page(view);
        wxStopWatch clock;
        page.Start();  // the list, then every thumbnail loaded
        ms = Milliseconds(clock);
        shown = page.FileThumbnails();
    }
    const long peak = StatusKib("VmHWM");
    std::printf("fill_thumbnails %d\nfill_ms %.1f\nfill_idle_kib %ld\nfill_peak_above_idle_kib %ld\n",
                shown, ms, idle, peak - idle);
    frame->Destroy();
    DeleteStatusPanel();
    DeleteGdiObjects();
    return shown == 12;
}

// Opens the frame's states to the measurement.
class BenchFrame : public MainFrame {
public:
    BenchFrame() : MainFrame(nullptr, wxS("Pirolda"), 150, 50, 800, 630) {}
    using MainFrame::currentState;
    using MainFrame::pictureChoiceState;
    using MainFrame::playState;
};

void Post(wxEvtHandler* frame, int code, long extra)
{
    wxCommandEvent event(EvtGameCommand, MainFrameId);
    event.SetInt(code);
    event.SetExtraLong(extra);
    frame->AddPendingEvent(event);
}

bool MessageIs(const char* utf8)
{
    return TheStatusPanel != nullptr &&
           TheStatusPanel->GetItemText(MessageItem) == wxString::FromUTF8(utf8);
}

bool Pick(const wxString& dir)
{
    if (!wxSetWorkingDirectory(dir))
        return false;
    wxArrayString files;
    if (wxDir::GetAllFiles(wxS("."), &files, wxEmptyString, wxDIR_FILES) != 1)
        return false;  // the picture must be the page's only file: thumbnail 5
    BenchFrame* frame = new BenchFrame;
    frame->Show();
    WaitDispatching(300);
    Post(frame, CmdTyped | CmdEnter, -1);  // accept the terms
    WaitDispatchingUntil([] { return MessageIs("Válassz egy képet!"); }, 10000);
    const int slot = (BuiltInPictures % 3) * 4 + BuiltInPictures / 3;
    Post(frame, CmdMouseDown, slot);
    Post(frame, CmdMouseUp, slot);
    WaitDispatching(300);

    wxStopWatch clock;
    Post(frame, CmdMouseDoubleClick, slot);
    WaitDispatchingUntil([] { return MessageIs("Kezdődhet a játék?"); }, 10000);
    const double toQuestion = Milliseconds(clock);
    const bool started = MessageIs("Kezdődhet a játék?");

    int displayWidth = 0, displayHeight = 0;
    wxDisplaySize(&displayWidth, &displayHeight);
    wxImage picture;
    clock.Start();
    const bool loaded = LoadFittedPicture(files[0], displayWidth, displayHeight, picture);
    const double load = Milliseconds(clock);
    clock.Start();
    TheBoardView->SetPicture(-1, picture, 4, 3);
    const double cut = Milliseconds(clock);
    std::printf("pick_to_question_ms %.1f\npick_load_and_fit_ms %.1f\npick_cut_ms %.1f\n"
                "pick_fitted %dx%d\n",
                toQuestion, load, cut, picture.GetWidth(), picture.GetHeight());
    frame->Close(true);
    WaitDispatchingUntil([] { return wxTopLevelWindows.IsEmpty(); }, 8000);
    return started && loaded;
}

bool Fit(const wxString& path)
{
    const long before = StatusKib("VmRSS");
    ResetMemoryPeak();
    wxImage picture;
    wxStopWatch clock;
    const bool fitted = LoadFittedPicture(path, 1280, 1024, picture);
    const double ms = Milliseconds(clock);
    const long peak = StatusKib("VmHWM");
    std::printf("fit_result %s\nfit_size %dx%d\nfit_ms %.2f\nfit_peak_above_kib %ld\n",
                fitted ? "fitted" : "refused", fitted ? picture.GetWidth() : 0,
                fitted ? picture.GetHeight() : 0, ms, peak - before);
    return true;
}

bool Load(const wxString& path)
{
    const wxString dir = wxFileName::CreateTempFileName(wxS("bench-load"));
    wxRemoveFile(dir);
    if (!wxMkdir(dir) || !wxCopyFile(path, dir + wxS("/") + wxFileName(path).GetFullName()) ||
        !wxSetWorkingDirectory(dir))
        return false;
    CreateGdiObjects();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("bench"), wxPoint(0, 0), wxSize(620, 560));
    CreateStatusPanel(frame);
    BoardView* view = new BoardView(frame, wxID_ANY, wxPoint(0, 60), wxSize(400, 400));
    frame->Show();
    WaitDispatching(200);
    const long idle = StatusKib("VmRSS");
    int shown = 0;
    double pageMs = 0;
    {
        FilesPage page(view);
        wxStopWatch clock;
        page.Start();
        pageMs = Milliseconds(clock);
        shown = page.FileThumbnails();
    }
    wxImage picture;
    wxStopWatch clock;
    const bool fitted = LoadFittedPicture(path, 1280, 1024, picture);
    const double boardMs = Milliseconds(clock);
    std::printf("load_page %s\nload_page_ms %.1f\nload_board %s\nload_board_ms %.1f\nload_idle_kib %ld\n"
                "load_process_peak_kib %ld\n",
                shown == 1 ? "shown" : "refused", pageMs, fitted ? "fitted" : "refused", boardMs, idle,
                StatusKib("VmHWM"));
    frame->Destroy();
    DeleteStatusPanel();
    DeleteGdiObjects();
    wxSetWorkingDirectory(wxS("/"));
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    return true;
}

class BenchApp : public wxApp {
public:
    bool OnInit() override
    {
        wxLog::EnableLogging(false);
        wxInitAllImageHandlers();
        return true;
    }
    int OnRun() override
    {
        const wxString mode = argc > 2 ? argv[1] : wxString();
        const wxString dir = argc > 2 ? argv[2] : wxString();
        long count = 0, width = 0, height = 0;
        bool ok = false;
        if (mode == wxS("write") && (argc == 6 || argc == 7) && argv[3].ToLong(&count) &&
            argv[4].ToLong(&width) && argv[5].ToLong(&height))
            ok = Write(dir, count, width, height, argc == 7 ? argv[6] : wxString(wxS("jpg")));
        else if (mode == wxS("fill") && argc == 3)
            ok = Fill(dir);
        else if (mode == wxS("pick") && argc == 3)
            ok = Pick(dir);
        else if (mode == wxS("fit") && argc == 3)
            ok = Fit(dir);
        else if (mode == wxS("load") && argc == 3)
            ok = Load(dir);
        else
            std::fprintf(stderr, "usage: bench-choice write DIR COUNT WIDTH HEIGHT [FORMAT] | fill DIR | pick DIR | fit FILE | load FILE\n");
        std::fflush(stdout);
        return ok ? 0 : 1;
    }
};

}

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
