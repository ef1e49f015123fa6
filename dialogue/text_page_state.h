#ifndef PIROLDA_DIALOGUE_TEXT_PAGE_STATE_H
#define PIROLDA_DIALOGUE_TEXT_PAGE_STATE_H

#include "dialogue/dialog_state.h"

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/font.h>
#include <wx/pen.h>

// A centred multi-line text drawn into a cell; its centre lies dx, dy from the cell's.
struct TextItem {
    int cell;
    wxString text;  // lines separated by line feeds
    int spare;
    const wxFont* font;
    const wxColour* colour;
    int dx;
    int dy;
};

// A frame border pixels wide, inset pixels inside a cell's edge.
struct RectItem {
    int cell;
    int inset;
    int border;
    const wxPen* pen;
    const wxBrush* brush;
};

// Where a click on a cell leads.
struct CellLink {
    bool clickable;
    DialogState* target;
};

WX_DEFINE_ARRAY_PTR(TextItem*, TextItemArray);
WX_DEFINE_ARRAY_PTR(RectItem*, RectItemArray);
WX_DEFINE_ARRAY_PTR(CellLink*, CellLinkArray);

// A static page of frames and texts, drawn once into the board view's cells on Start.
class TextPageState : public DialogState {
public:
    TextPageState(MainFrame* frame, BoardView* view, Animator* animator, const wxFont* smallFont,
                  const wxFont* hugeFont, const wxFont* normalFont, const wxColour* pinkColour,
                  const wxPen* pinkPen, const wxBrush* pinkBrush);
    ~TextPageState() override;

    // Page and grid of the view; forgets every text, frame and link and makes one
    // unclickable link per cell.
    void Configure(int width, int height, int newCols, int newRows, int newGap, int newFrameWidth);
    void AddText(int cell, const wxString& text, int spare, const wxFont* font,
                 const wxColour* colour, int dx, int dy);
    void AddRect(int cell, int inset, int border, const wxPen* pen, const wxBrush* brush);
    void SetLink(int cell, bool clickable, DialogState* target);

    void Start() override;
    void OnCommand(int code, long extra) override;

protected:
    // Highlights the cell when its link is clickable, and no other cell.
    void HighlightLinkCell(int cell);

    int pageWidth;
    int pageHeight;
    int cols;
    int rows;
    int gap;
    int frameWidth;
    TextItemArray texts;
    RectItemArray rects;
    CellLinkArray links;
    const wxFont* smallFont;
    const wxFont* hugeFont;
    const wxFont* normalFont;
    const wxColour* pinkColour;
    const wxPen* pinkPen;
    const wxBrush* pinkBrush;

private:
    void DeleteItems();
};

#endif
