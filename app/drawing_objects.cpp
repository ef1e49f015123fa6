/*
 * Holds the program-wide fonts, colours, pens and brushes as heap globals that are created
 * together and deleted together, plus helpers for pixel-exact rectangles. The pens and brushes are
 * built from the colour globals, and the bold, normal and huge fonts are copies of the small font.
 * So creation runs in the order shown: the small font first, and each colour before its pen and
 * brush.
 */
#include "app/drawing_objects.h"

#include <wx/graphics.h>

wxFont* SmallFont = nullptr;
wxFont* NormalFont = nullptr;
wxFont* BoldFont = nullptr;
wxFont* HugeFont = nullptr;
wxColour* LightYellowColour = nullptr;
wxColour* PinkColour = nullptr;
wxColour* RedColour = nullptr;
wxPen* LightYellowPen = nullptr;
wxPen* PinkPen = nullptr;
wxPen* RedPen = nullptr;
wxBrush* LightYellowBrush = nullptr;
wxBrush* PinkBrush = nullptr;
wxBrush* RedBrush = nullptr;

namespace {

// The faces are asked for by name; the encoding is left at the default so that the
// Hungarian letters (ő, ű) show.
wxFont* CopyOfSmallFont(int points, wxFontWeight weight)
{
    wxFont* font = new wxFont(*SmallFont);
    font->SetPointSize(points);
    font->SetWeight(weight);
    return font;
}

// Calls make only while the global is null, so a repeated CreateGdiObjects keeps existing objects
// and fills only missing ones. The captureless lambdas convert to the function pointer that make
// takes.
template <typename T>
void CreateOnce(T*& global, T* (*make)())
{
    if (global == nullptr)
        global = make();
}

// Deleting null does nothing, so a second call finds null and deletes nothing.
template <typename T>
void DeleteOnce(T*& global)
{
    delete global;
    global = nullptr;
}

wxPen* PenOf(const wxColour& colour)
{
    wxPen* pen = new wxPen;
    pen->SetColour(colour);
    return pen;
}

wxBrush* BrushOf(const wxColour& colour)
{
    wxBrush* brush = new wxBrush;
    brush->SetColour(colour);
    return brush;
}

}

void CreateGdiObjects()
{
    CreateOnce<wxFont>(SmallFont, [] {
        wxFont* font = new wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                  wxFONTWEIGHT_NORMAL, false, wxS("helvetica"));
        return font;
    });
    CreateOnce<wxFont>(BoldFont, [] { return CopyOfSmallFont(10, wxFONTWEIGHT_BOLD); });
    CreateOnce<wxFont>(NormalFont, [] { return CopyOfSmallFont(10, wxFONTWEIGHT_NORMAL); });
    CreateOnce<wxFont>(HugeFont, [] { return CopyOfSmallFont(300, wxFONTWEIGHT_NORMAL); });
    CreateOnce<wxColour>(LightYellowColour, [] { return new wxColour(LightYellowRgb()); });
    CreateOnce<wxColour>(PinkColour, [] { return new wxColour(255, 220, 220); });
    CreateOnce<wxColour>(RedColour, [] { return new wxColour(255, 0, 0); });
    CreateOnce<wxPen>(LightYellowPen, [] { return PenOf(*LightYellowColour); });
    CreateOnce<wxPen>(PinkPen, [] { return PenOf(*PinkColour); });
    CreateOnce<wxPen>(RedPen, [] { return PenOf(*RedColour); });
    CreateOnce<wxBrush>(LightYellowBrush, [] { return BrushOf(*LightYellowColour); });
    CreateOnce<wxBrush>(PinkBrush, [] { return BrushOf(*PinkColour); });
    CreateOnce<wxBrush>(RedBrush, [] { return BrushOf(*RedColour); });
}

void DeleteGdiObjects()
{
    DeleteOnce(SmallFont);
    DeleteOnce(NormalFont);
    DeleteOnce(BoldFont);
    DeleteOnce(HugeFont);
    DeleteOnce(LightYellowColour);
    DeleteOnce(PinkColour);
    DeleteOnce(RedColour);
    DeleteOnce(LightYellowPen);
    DeleteOnce(PinkPen);
    DeleteOnce(RedPen);
    DeleteOnce(LightYellowBrush);
    DeleteOnce(PinkBrush);
    DeleteOnce(RedBrush);
}

// A DC without a graphics context is left unchanged.
void UseExactPixels(wxDC& dc)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (gc != nullptr)
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
}

// Example with x=0, y=0, w=10, h=6, t=1: top (0,0,9,1), right (9,0,1,5), bottom (1,5,9,1), left
// (0,1,1,5). Each corner pixel falls in exactly one piece.
void DrawFrame(wxDC& dc, int x, int y, int w, int h, int t)
{
    UseExactPixels(dc);
    dc.DrawRectangle(x, y, w - t, t);
    dc.DrawRectangle(x + w - t, y, t, h - t);
    dc.DrawRectangle(x + t, y + h - t, w - t, t);
    dc.DrawRectangle(x, y + t, t, h - t);
}
