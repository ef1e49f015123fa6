/*
 * Shows a bitmap that its owner keeps drawing into, and passes input on. The paint handler copies
 * only the invalidated rectangles from the bitmap, and key and mouse events are queued to the
 * parent. FlushBackBuffer either hands the bitmap over again or invalidates the bounding box of a
 * dirty region.
 */
#include "app/mouse_forwarding_bitmap.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/statbmp.h>

wxBEGIN_EVENT_TABLE(MouseForwardingBitmap, wxWindow)
    EVT_PAINT(MouseForwardingBitmap::OnPaint)
    EVT_KEY_DOWN(MouseForwardingBitmap::OnKeyDownForward)
    EVT_LEFT_DOWN(MouseForwardingBitmap::OnMouseForward)
    EVT_LEFT_UP(MouseForwardingBitmap::OnMouseForward)
    EVT_MIDDLE_DOWN(MouseForwardingBitmap::OnMouseForward)
    EVT_MIDDLE_UP(MouseForwardingBitmap::OnMouseForward)
    EVT_RIGHT_DOWN(MouseForwardingBitmap::OnMouseForward)
    EVT_RIGHT_UP(MouseForwardingBitmap::OnMouseForward)
    EVT_MOTION(MouseForwardingBitmap::OnMouseForward)
    EVT_LEFT_DCLICK(MouseForwardingBitmap::OnMouseForward)
    EVT_MIDDLE_DCLICK(MouseForwardingBitmap::OnMouseForward)
    EVT_RIGHT_DCLICK(MouseForwardingBitmap::OnMouseForward)
    EVT_ENTER_WINDOW(MouseForwardingBitmap::OnMouseForward)
    EVT_LEAVE_WINDOW(MouseForwardingBitmap::OnMouseForward)
    EVT_ERASE_BACKGROUND(MouseForwardingBitmap::OnEraseBackground)
wxEND_EVENT_TABLE()

MouseForwardingBitmap::MouseForwardingBitmap(wxWindow* parent, wxWindowID id,
                                             const wxBitmap* bitmap, const wxPoint& pos,
                                             const wxSize& size)
    : shown(bitmap)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Two-step creation: the base is built with wxWindow's default constructor, and Create makes
    // the native window, which the static bitmap name only labels.
    Create(parent, id, pos, size, wxCLIP_CHILDREN | wxNO_FULL_REPAINT_ON_RESIZE,
           wxString::FromAscii(wxStaticBitmapNameStr));
    // A paint context takes the window's font and colours: looked up in the toolkit's
    // style once here, not at every paint.
    SetOwnFont(GetFont());
    SetOwnForegroundColour(GetForegroundColour());
    SetOwnBackgroundColour(GetBackgroundColour());
}

MouseForwardingBitmap::~MouseForwardingBitmap() = default;

void MouseForwardingBitmap::SetBitmap(const wxBitmap* bitmap)
{
    shown = bitmap;
    Refresh(false);
}

void MouseForwardingBitmap::OnPaint(wxPaintEvent&)
{
    // The paint context is made before the early return, because wxWidgets expects every paint
    // handler to create one, even when there is nothing to draw.
    wxPaintDC dc(this);
    if (shown == nullptr || !shown->IsOk())
        return;
    wxMemoryDC source;
    source.SelectObjectAsSource(*shown);
    // Window and bitmap share an origin, so each update rectangle is copied from the same
    // coordinates in the bitmap.
    for (wxRegionIterator rect(GetUpdateRegion()); rect; ++rect)
        dc.Blit(rect.GetX(), rect.GetY(), rect.GetW(), rect.GetH(), &source, rect.GetX(),
                rect.GetY());
}

void MouseForwardingBitmap::OnKeyDownForward(wxKeyEvent& event)
{
    // AddPendingEvent queues a copy for the parent's next dispatch. The event object and
    // coordinates stay this window's, and the event is not skipped here.
    if (GetParent() != nullptr)
        GetParent()->GetEventHandler()->AddPendingEvent(event);
}

void MouseForwardingBitmap::OnMouseForward(wxMouseEvent& event)
{
    if (GetParent() != nullptr)
        GetParent()->GetEventHandler()->AddPendingEvent(event);
}

// Left empty so nothing erases the window before the paint handler covers it.
void MouseForwardingBitmap::OnEraseBackground(wxEraseEvent&)
{
}

void FlushBackBuffer(MouseForwardingBitmap* display, const wxBitmap* backBuffer,
                     wxRegion& dirtyRegion, bool full)
{
    if (full) {
        display->SetBitmap(backBuffer);
        dirtyRegion.Clear();
        return;
    }
    // Only the bounding box is repainted, so two far-apart dirty spots also refresh everything
    // between them.
    wxRect box = dirtyRegion.GetBox();
    // An empty box repaints nothing and leaves the region as it is.
    if (box.width == 0 || box.height == 0)
        return;
    display->Refresh(false, &box);
    dirtyRegion.Clear();
}
