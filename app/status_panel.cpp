/*
 * Draws a pane of positioned text, icon and meter items into a back buffer, which a
 * MouseForwardingBitmap displays. Changing one item erases its old ink, draws the new one,
 * collects the touched rectangles in dirtyRegion and flushes their bounding box. A resize rebuilds
 * the whole buffer and hands it over again. Items are placed by an anchor and a vertical centre,
 * and the level meter fills in proportion to a level that rises at once but falls in steps.
 */
#include "app/status_panel.h"

#include "app/and_blit.h"
#include "app/drawing_objects.h"
#include "app/mouse_forwarding_bitmap.h"

#include <wx/dcmemory.h>

#include <algorithm>

namespace {
// How far the meter falls per SetLevel call: from full to empty in 20 calls.
const double LevelFallStep = 0.05;

void FillRect(wxDC& dc, const wxColour& colour, int x, int y, int w, int h)
{
    UseExactPixels(dc);
    dc.SetPen(wxPen(colour));
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, w, h);
}

// The pixels a text in the context's font covers, relative to where it is drawn: accents
// on capitals rise above the box GetTextExtent reports. Drawn once into a scratch picture
// with room of one text height on every side; an empty result for a text without ink.
wxRect TextInkBounds(const wxDC& dc, const wxString& text)
{
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    // The margin is at least one pixel, so the scratch picture never has zero size, even for an
    // empty text.
    const int margin = std::max<int>(h, 1);
    wxBitmap scratch(w + 2 * margin, h + 2 * margin, 24);
    {
        wxMemoryDC scratchDc(scratch);
        scratchDc.SetBackground(*wxWHITE_BRUSH);
        scratchDc.Clear();
        UseExactPixels(scratchDc);
        scratchDc.SetFont(dc.GetFont());
        scratchDc.SetTextForeground(*wxBLACK);
        scratchDc.DrawText(text, margin, margin);
    }
    const wxImage image = scratch.ConvertToImage();
    const unsigned char* rgb = image.GetData();
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    // Any pixel that is not pure white counts as ink; the scan walks the 24-bit RGB data row by
    // row, three bytes per pixel.
    for (int y = 0; y < image.GetHeight(); y++)
        for (int x = 0; x < image.GetWidth(); x++, rgb += 3)
            if (rgb[0] != 255 || rgb[1] != 255 || rgb[2] != 255) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return wxRect();
    // The margin is subtracted so the box is relative to the drawing point; for example, ink
    // starting 2 pixels above the text top gives y -2.
    return wxRect(left - margin, top - margin, right - left + 1, bottom - top + 1);
}
}

wxBEGIN_EVENT_TABLE(StatusPanel, wxWindow)
    EVT_ERASE_BACKGROUND(StatusPanel::OnEraseBackground)
    EVT_KEY_DOWN(StatusPanel::OnKeyDown)
    EVT_SIZE(StatusPanel::OnSize)
wxEND_EVENT_TABLE()

StatusPanel::StatusPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : meterItem(-1), meterWidth(0), meterHeight(0), level(0.0f), meterBorder(2), display(nullptr),
      backBuffer(nullptr)
{
    Create(parent, id, pos, size, wxCLIP_CHILDREN | wxNO_FULL_REPAINT_ON_RESIZE, wxString());
    // Starts at 1 x 1; OnSize gives it the panel's size.
    backBuffer = new wxBitmap(1, 1, wxBITMAP_SCREEN_DEPTH);
    display = new MouseForwardingBitmap(this, -1, backBuffer, wxPoint(0, 0), wxSize(1, 1));
}

StatusPanel::~StatusPanel()
{
    for (StatusItem* item : items)
        delete item;
    delete display;
    delete backBuffer;
}

int StatusPanel::AddItem(int x, int y, int anchor)
{
    // An item starts with no text, font or icon, and the returned index is what the Set calls
    // take.
    items.Add(new StatusItem{x, y, anchor, wxString(), nullptr, nullptr});
    return static_cast<int>(items.GetCount()) - 1;
}

void StatusPanel::SetMeterItem(int index, int width, int height)
{
    meterItem = index;
    meterWidth = width;
    meterHeight = height;
}

bool StatusPanel::IsItem(int index) const
{
    return index >= 0 && index < static_cast<int>(items.GetCount());
}

bool StatusPanel::HasMeter() const
{
    return IsItem(meterItem);
}

wxRect StatusPanel::Place(const StatusItem& item, int w, int h, bool isIcon) const
{
    int left = item.x;
    // Right anchors count x from the right edge, and a text gets one more pixel of gap than an
    // icon. Example: client width 400, x 27, a text 60 wide gives left = 400 - 27 - 60 - 1 = 312.
    // A 14-pixel-high text at y 15 starts at y 8.
    if (item.anchor == AnchorRight)
        left = GetClientSize().x - item.x - w - (isIcon ? 0 : 1);
    return wxRect(left, item.y - h / 2, w, h);
}

wxRect StatusPanel::TextRect(wxDC& dc, const StatusItem& item) const
{
    dc.SetFont(item.font != nullptr ? *item.font : GetFont());
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(item.text, &w, &h);
    return Place(item, w, h, false);
}

wxRect StatusPanel::InkRect(wxDC& dc, const StatusItem& item) const
{
    const wxRect box = TextRect(dc, item);
    wxRect ink = TextInkBounds(dc, item.text);
    if (ink.IsEmpty())
        return box;
    // The ink bounds are relative to the drawing point, so they are moved onto the text box and
    // joined with it, covering accents above the box as well as the box itself.
    ink.Offset(box.GetPosition());
    return ink.Union(box);
}

wxRect StatusPanel::IconRect(const StatusItem& item) const
{
    // A bitmap without data is placed as 0 x 0. item.icon itself must not be null, which every
    // caller checks first.
    const bool ok = item.icon->IsOk();
    return Place(item, ok ? item.icon->GetWidth() : 0, ok ? item.icon->GetHeight() : 0, true);
}

wxRect StatusPanel::MeterRect() const
{
    return Place(*items[meterItem], meterWidth, meterHeight, false);
}

void StatusPanel::Dirty(const wxRect& rect)
{
    if (dirtyRegion.IsEmpty())
        dirtyRegion = wxRegion(rect);
    else
        dirtyRegion.Union(rect);
}

void StatusPanel::FillBackground(wxDC& dc, const wxRect& rect)
{
    UseExactPixels(dc);
    dc.SetPen(*LightYellowPen);
    dc.SetBrush(*LightYellowBrush);
    dc.DrawRectangle(rect);
}

void StatusPanel::DrawItemText(wxMemoryDC& dc, int index)
{
    const StatusItem& item = *items[index];
    if (item.text.empty())
        return;
    // The ink rectangle only marks what is dirty; the text itself is placed by its extent box.
    wxRect rect = InkRect(dc, item);
    // Whole pixels, as the scratch picture of InkRect has them, whatever drew before.
    UseExactPixels(dc);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    const wxRect box = TextRect(dc, item);
    dc.DrawText(item.text, box.x, box.y);
    Dirty(rect);
}

void StatusPanel::EraseItemText(wxMemoryDC& dc, int index)
{
    const StatusItem& item = *items[index];
    if (item.text.empty())
        return;
    // Grown by one pixel on each side, a little beyond the measured ink.
    wxRect rect = InkRect(dc, item).Inflate(1);
    FillBackground(dc, rect);
    Dirty(rect);
}

void StatusPanel::DrawItemIcon(wxMemoryDC& dc, int index)
{
    const StatusItem& item = *items[index];
    if (item.icon == nullptr)
        return;
    wxRect rect = IconRect(item);
    AndBlit(dc, *item.icon, rect.x, rect.y);
    Dirty(rect);
}

void StatusPanel::EraseItemIcon(wxMemoryDC& dc, int index)
{
    const StatusItem& item = *items[index];
    if (item.icon == nullptr)
        return;
    wxRect rect = IconRect(item);
    FillBackground(dc, rect);
    Dirty(rect);
}

void StatusPanel::SetItemText(int index, const wxString& text, const wxFont* font)
{
    if (!IsItem(index))
        return;
    StatusItem& item = *items[index];
    // The same text and the same font pointer mean nothing is redrawn or flushed. Fonts are
    // compared by pointer, so another font object that looks the same still triggers a redraw.
    if (item.text == text && item.font == font)
        return;
    wxMemoryDC dc(*backBuffer);
    // Erasing measures with the old text and font, so it must come before they are replaced.
    EraseItemText(dc, index);
    item.text = text;
    item.font = font;
    DrawItemText(dc, index);
    // The bitmap is released from the memory context before Flush, because the display's paint
    // copies from this same bitmap.
    dc.SelectObject(wxNullBitmap);
    Flush(false);
}

void StatusPanel::SetItemIcon(int index, const wxBitmap* bitmap)
{
    if (!IsItem(index))
        return;
    StatusItem& item = *items[index];
    // Icons are compared by pointer only.
    if (item.icon == bitmap)
        return;
    wxMemoryDC dc(*backBuffer);
    EraseItemIcon(dc, index);
    item.icon = bitmap;
    DrawItemIcon(dc, index);
    dc.SelectObject(wxNullBitmap);
    Flush(false);
}

void StatusPanel::Flush(bool full)
{
    FlushBackBuffer(display, backBuffer, dirtyRegion, full);
}

void StatusPanel::OnSize(wxSizeEvent& event)
{
    const wxSize client = GetClientSize();
    display->SetSize(0, 0, client.x, client.y, wxSIZE_AUTO);
    // A bitmap cannot be empty: a collapsed panel keeps a 1 x 1 buffer.
    backBuffer->Create(std::max(client.x, 1), std::max(client.y, 1), wxBITMAP_SCREEN_DEPTH);

    wxMemoryDC dc(*backBuffer);
    dc.SetBackground(*LightYellowBrush);
    dc.Clear();
    dc.SetPen(*RedPen);
    dc.SetBrush(*RedBrush);
    DrawFrame(dc, 0, 0, client.x, client.y, 2);
    // Every item is redrawn in index order, text before icon; the draw functions skip items
    // without text or icon.
    for (int i = 0; i < static_cast<int>(items.GetCount()); i++) {
        DrawItemText(dc, i);
        DrawItemIcon(dc, i);
    }
    DrawMeterFrame(dc);
    // Released before DrawMeterFill, which opens its own memory context on the same bitmap.
    dc.SelectObject(wxNullBitmap);
    DrawMeterFill();

    // Hands the buffer over again, repainting the whole window, and clears the region collected by
    // the item drawing.
    Flush(true);
    // Skipped so the size event also reaches the default handling.
    event.Skip();
}

void StatusPanel::DrawMeterFrame(wxMemoryDC& dc)
{
    if (!HasMeter())
        return;
    wxRect box = MeterRect();
    dc.SetPen(*RedPen);
    dc.SetBrush(*RedBrush);
    DrawFrame(dc, box.x, box.y, box.width, box.height, meterBorder);
    Dirty(box);
}

void StatusPanel::DrawMeterFill()
{
    if (!HasMeter())
        return;
    wxRect inner = MeterRect().Deflate(meterBorder);
    // At least one pixel is always lit. With the 30 x 10 meter and a 2-pixel border, the inner
    // width is 26: level 0 lights 1 pixel, and level 0.5 lights int(25 × 0.5) + 1 = 13 pixels,
    // with the rest in darker green.
    const int lit = static_cast<int>((inner.width - 1) * static_cast<double>(level)) + 1;

    wxMemoryDC dc(*backBuffer);
    if (lit > 0)
        FillRect(dc, wxColour(0, 255, 0), inner.x, inner.y, lit, inner.height);
    if (lit < inner.width)
        FillRect(dc, wxColour(0, 127, 0), inner.x + lit, inner.y, inner.width - lit, inner.height);
    dc.SelectObject(wxNullBitmap);
    // Only the meter's inside is invalidated, directly, without going through dirtyRegion.
    display->Refresh(false, &inner);
}

void StatusPanel::SetLevel(int percent)
{
    // Negative percentages count as 0, and 100 means full.
    const float target = static_cast<float>(std::max(percent, 0) / 100.0);
    if (target == level)
        return;
    // A rise, or a fall smaller than one step, jumps straight to the target; a larger fall moves
    // down by one step. Example: level 0.80 with target 0.10 gives 0.75.
    if (target > level - LevelFallStep)
        level = target;
    else
        level = static_cast<float>(level - LevelFallStep);
    if (level < 0.0f)
        level = 0.0f;
    DrawMeterFill();
}

void StatusPanel::OnEraseBackground(wxEraseEvent&)
{
}

void StatusPanel::OnKeyDown(wxKeyEvent& event)
{
    // Keys go on to the parent, just as the display window forwards its own, and are also skipped
    // here for default handling.
    if (GetParent() != nullptr)
        GetParent()->GetEventHandler()->AddPendingEvent(event);
    event.Skip();
}
