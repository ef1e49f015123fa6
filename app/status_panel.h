#ifndef PIROLDA_APP_STATUS_PANEL_H
#define PIROLDA_APP_STATUS_PANEL_H

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dynarray.h>
#include <wx/font.h>
#include <wx/region.h>
#include <wx/window.h>

class MouseForwardingBitmap;

enum ItemAnchor { AnchorLeft = 0, AnchorRight = 1 };

// One text and/or icon of a panel, centred on row y at x pixels from the anchored side.
struct StatusItem {
    int x;
    int y;
    int anchor;     // AnchorRight, or anything else for left
    wxString text;  // empty draws nothing
    const wxBitmap* icon;  // not owned; null draws nothing
    const wxFont* font;    // not owned; null means the panel's window font
};

WX_DEFINE_ARRAY_PTR(StatusItem*, StatusItemArray);

// A strip of texts, icons and at most one level meter, drawn into a back buffer that a
// MouseForwardingBitmap child shows; each change refreshes only the area it touched.
class StatusPanel : public wxWindow {
public:
    StatusPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~StatusPanel() override;

    int AddItem(int x, int y, int anchor);
    void SetMeterItem(int index, int width, int height);
    void SetItemText(int index, const wxString& text, const wxFont* font);
    void SetItemIcon(int index, const wxBitmap* bitmap);
    void SetLevel(int percent);

    wxString GetItemText(int index) const { return IsItem(index) ? items[index]->text : wxString(); }
    const wxBitmap* GetItemIcon(int index) const { return IsItem(index) ? items[index]->icon : nullptr; }
    float GetLevel() const { return level; }
    const wxBitmap& GetBackBuffer() const { return *backBuffer; }

private:
    void OnEraseBackground(wxEraseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);

    bool IsItem(int index) const;
    bool HasMeter() const;
    // Rectangle of something w x h placed by an item; icons sit one pixel nearer the right.
    wxRect Place(const StatusItem& item, int w, int h, bool isIcon) const;
    wxRect TextRect(wxDC& dc, const StatusItem& item) const;
    // The text's box grown by what its glyphs draw outside it.
    wxRect InkRect(wxDC& dc, const StatusItem& item) const;
    wxRect IconRect(const StatusItem& item) const;
    wxRect MeterRect() const;
    void Dirty(const wxRect& rect);
    void FillBackground(wxDC& dc, const wxRect& rect);

    void DrawItemText(wxMemoryDC& dc, int index);
    void EraseItemText(wxMemoryDC& dc, int index);
    void DrawItemIcon(wxMemoryDC& dc, int index);
    void EraseItemIcon(wxMemoryDC& dc, int index);
    void DrawMeterFrame(wxMemoryDC& dc);
    void DrawMeterFill();
    void Flush(bool full);

    StatusItemArray items;
    int meterItem;
    int meterWidth;
    int meterHeight;
    float level;
    const int meterBorder;
    MouseForwardingBitmap* display;
    wxBitmap* backBuffer;
    wxRegion dirtyRegion;

    wxDECLARE_EVENT_TABLE();
};

#endif
