#ifndef PIROLDA_APP_MOUSE_FORWARDING_BITMAP_H
#define PIROLDA_APP_MOUSE_FORWARDING_BITMAP_H

#include <wx/bitmap.h>
#include <wx/region.h>
#include <wx/window.h>

// Shows a back-buffer bitmap that its owner keeps drawing into, and posts every key-down
// and mouse event it receives on to its parent.
//
// A plain window rather than a static bitmap: GTK's static bitmap keeps a copy of the
// bitmap, so later drawing and partial refreshes would never show. The paint handler
// copies the shown bitmap over the update region only, so Refresh(false, &rect) repaints
// exactly rect from the bitmap's present content.
class MouseForwardingBitmap : public wxWindow {
public:
    // bitmap is not owned and must outlive the window (or be replaced with SetBitmap).
    MouseForwardingBitmap(wxWindow* parent, wxWindowID id, const wxBitmap* bitmap,
                          const wxPoint& pos, const wxSize& size);
    ~MouseForwardingBitmap() override;

    // Shows another bitmap (or the same one again) and repaints the whole window.
    void SetBitmap(const wxBitmap* bitmap);

private:
    void OnPaint(wxPaintEvent& event);
    void OnKeyDownForward(wxKeyEvent& event);
    void OnMouseForward(wxMouseEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

    const wxBitmap* shown;

    wxDECLARE_EVENT_TABLE();
};

// Brings a back buffer to its display: whole (handing it over again), or only the bounding
// box of the dirty region, repainted without erasing; then empties the region. A partial
// flush of an empty region does nothing.
void FlushBackBuffer(MouseForwardingBitmap* display, const wxBitmap* backBuffer,
                     wxRegion& dirtyRegion, bool full);

#endif
