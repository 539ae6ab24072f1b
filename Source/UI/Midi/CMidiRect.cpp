/*
 * Scales, draws and hit-tests the event rectangles of the MIDI views and keeps events linked to
 * them. A measure rectangle takes ownership of an item in AddItem and registers it with its event
 * under the view, which is how FindRect gets from an event to its rectangle. Drawing shifts the
 * viewport to the measure's scaled corner, so items draw in coordinates relative to it; hit tests
 * subtract the same corner. Pieces of an item that crosses measures are linked both ways, and
 * highlighting and the full extent walk that chain.
 */
#include "CMidiRect.h"

#include "CMidiMeasure.h"
#include "CMidiTrackEvent.h"
#include "CMusicFontSet.h"
#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "GDI/CFont.h"
#include "GDI/CPen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace jx {

namespace {

// Cuts the fraction off: 256 units at zoom 0.05 are 12.8 and give 12. Drawing and hit tests both
// go through here, so they agree on the pixel.
int Scale(int value, double zoom)
{
    return static_cast<int>(value * zoom);
}

// The repeat-previous sign of the music font.
constexpr char kMeasureSymbolGlyph = static_cast<char>(0x8B);

} // namespace

CMidiRect::CMidiRect(CMidiTrackEvent* object)
{
    event = object;
}

// The neighbours are cut loose, not joined to each other: removing the middle of three pieces
// leaves two separate ones, each drawing the side that was open as closed.
CMidiRect::~CMidiRect()
{
    if (prevPiece)
        prevPiece->nextPiece = nullptr;
    if (nextPiece)
        nextPiece->prevPiece = nullptr;
}

void CMidiRect::LinkPieces(CMidiRect& previous, CMidiRect& next)
{
    previous.nextPiece = &next;
    next.prevPiece = &previous;
}

// Edges are scaled one by one, not the width, so boxes that share an edge in units share it in
// pixels. Equal lengths may then differ by a pixel: at zoom 0.5, 10 to 15 gives 5 to 7 and 11 to
// 16 gives 5 to 8.
CRect CMidiRect::ScaledBox(double zoomX, double zoomY) const
{
    return CRect(Scale(box.left, zoomX), Scale(box.top, zoomY), Scale(box.right, zoomX), Scale(box.bottom, zoomY));
}

CRect CMidiRect::GetFullRect() const
{
    const auto absolute = [](const CMidiRect& piece) {
        CRect rect = piece.box;
        if (piece.owner)
            rect.OffsetRect(piece.owner->box.left, piece.owner->box.top);
        return rect;
    };
    // For example, a piece at 1400 to 1920 in a measure starting at 0, followed by one at 0 to 200
    // in a measure starting at 1920, gives 1400 to 2120.
    CRect full = absolute(*this);
    const auto join = [&full, &absolute](const CMidiRect& piece) {
        const CRect rect = absolute(piece);
        full = CRect(std::min(full.left, rect.left), std::min(full.top, rect.top), std::max(full.right, rect.right),
                     std::max(full.bottom, rect.bottom));
    };
    for (const CMidiRect* piece = prevPiece; piece; piece = piece->prevPiece)
        join(*piece);
    for (const CMidiRect* piece = nextPiece; piece; piece = piece->nextPiece)
        join(*piece);
    return full;
}

void CMidiRect::Highlight(CMidiRect* rect, bool on)
{
    if (!rect)
        return;
    const auto count = [on](CMidiRect& piece) {
        // A count rather than a flag, so overlapping requests nest: after two on and one off the
        // item is still highlighted. Stopping at 0 keeps a surplus off from cancelling the next
        // on.
        piece.highlightCount = std::max(0, piece.highlightCount + (on ? 1 : -1));
    };
    count(*rect);
    for (CMidiRect* piece = rect->prevPiece; piece; piece = piece->prevPiece)
        count(*piece);
    for (CMidiRect* piece = rect->nextPiece; piece; piece = piece->nextPiece)
        count(*piece);
}

bool CMidiRect::IsHighlighted() const
{
    return highlightCount > 0;
}

bool CMidiRect::IsObjectSelected() const
{
    return event && event->IsSelected();
}

void CMidiRect::Draw(CDC& dc, double zoomX, double zoomY, int outline) const
{
    CRect pixels = ScaledBox(zoomX, zoomY);
    // A piece that ends here keeps one pixel of the background before the next item.
    CRect fill = pixels;
    if (!nextPiece)
        --fill.right;
    dc.FillSolidRect(&fill, CurrentColor());
    const bool selected = IsObjectSelected();
    if (!outline && !selected)
        return;
    CPen selectionPen(PS_SOLID, 2, outlineColor);
    // An outlined but unselected item uses the pen already in the DC, which is the white one when
    // CMidiMeasureRect::Draw is the caller.
    CPen* previousPen = selected ? dc.SelectObject(&selectionPen) : nullptr;
    // Sides that continue into a neighbouring piece stay open, so a split
    // item shows one outline.
    dc.MoveTo(pixels.left, pixels.top);
    dc.LineTo(pixels.right, pixels.top);
    if (nextPiece)
        dc.MoveTo(pixels.right, pixels.bottom);
    else
        dc.LineTo(pixels.right, pixels.bottom);
    dc.LineTo(pixels.left, pixels.bottom);
    if (!prevPiece)
        dc.LineTo(pixels.left, pixels.top);
    // The local pen must leave the DC before its destructor runs, as GDI does not allow deleting a
    // selected object.
    if (previousPen)
        dc.SelectObject(previousPen);
}

CRect CMidiPChRect::GetTriangleBox(double zoomX, double zoomY) const
{
    const int x = Scale(box.left, zoomX);
    const int half = Scale(box.bottom - box.top, zoomY) / 2;
    CRect triangle(x - half, Scale(box.top, zoomY), x + half, Scale(box.bottom, zoomY));
    // The owner's corner is scaled separately, as in drawing. Scaling the sum could be a pixel
    // off: 5 and 5 at zoom 0.5 give 2 + 2 = 4, but 10 gives 5.
    if (owner)
        triangle.OffsetRect(Scale(owner->box.left, zoomX), Scale(owner->box.top, zoomY));
    return triangle;
}

bool CMidiPChRect::HitTriangle(int x, int y, double zoomX, double zoomY) const
{
    if (owner) {
        x -= Scale(owner->box.left, zoomX);
        y -= Scale(owner->box.top, zoomY);
    }
    const int tip = Scale(box.left, zoomX);
    const int half = Scale(box.bottom - box.top, zoomY) / 2;
    // The triangle is twice as high as its half width, so its lower limit rises two pixels for
    // each pixel away from the tip. With top 0, bottom 20 and tip at 100, x = 105 hits down to y =
    // 10 and x = 110 only at y = 0.
    return tip - half <= x && x <= tip + half && Scale(box.top, zoomY) <= y &&
           y <= Scale(box.bottom, zoomY) - 2 * std::abs(tip - x);
}

void CMidiPChRect::Draw(CDC& dc, double zoomX, double zoomY, int /*outline*/) const
{
    const int x = Scale(box.left, zoomX);
    const int top = Scale(box.top, zoomY);
    const int bottom = Scale(box.bottom, zoomY);
    const int half = (bottom - top) / 2;
    const POINT corners[3] = {{x - half, top}, {x, bottom}, {x + half, top}};
    CBrush brush(CurrentColor());
    CBrush* previousBrush = dc.SelectObject(&brush);
    CPen selectionPen(PS_SOLID, 2, outlineColor);
    CPen* previousPen = IsObjectSelected() ? dc.SelectObject(&selectionPen) : nullptr;
    dc.Polygon(corners, 3);
    if (previousPen)
        dc.SelectObject(previousPen);
    dc.SelectObject(previousBrush);
}

CMidiMeasureRect::CMidiMeasureRect(CMidiMeasure* object, const CMidiView* view, const CRect& box)
    : box(box), object(object), view(view)
{
}

CMidiMeasureRect::~CMidiMeasureRect()
{
    // Events must still exist at this point, since unregistering calls into them.
    RemoveAllItems();
}

// The item keeps a raw pointer to this measure rectangle, which therefore must not move in memory
// while it has items. The event's link stays valid as the vector grows, because only the
// unique_ptr moves, not the item.
CMidiRect* CMidiMeasureRect::AddItem(std::unique_ptr<CMidiRect> item)
{
    item->owner = this;
    if (item->event)
        item->event->SetHitRect(view, item.get());
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

void CMidiMeasureRect::RemoveAllItems()
{
    // An event may by now be linked to another rectangle, such as another piece of the same note;
    // that link is left alone.
    for (const auto& item : m_items)
        if (item->event && item->event->GetHitRect(view) == item.get())
            item->event->RemoveHitRect(view);
    m_items.clear();
}

CMidiRect* CMidiMeasureRect::FindRect(const CMidiTrackEvent* event, const CMidiView* view)
{
    // The cast relies on the link registered for this view being a CMidiRect, as AddItem makes it.
    return event ? static_cast<CMidiRect*>(event->GetHitRect(view)) : nullptr;
}

CRect CMidiMeasureRect::ScaledBox(double zoomX, double zoomY) const
{
    return CRect(Scale(box.left, zoomX), Scale(box.top, zoomY), Scale(box.right, zoomX), Scale(box.bottom, zoomY));
}

CMidiRect* CMidiMeasureRect::FindItem(int x, int y, double zoomX, double zoomY) const
{
    x -= Scale(box.left, zoomX);
    y -= Scale(box.top, zoomY);
    for (const auto& item : m_items) {
        const CRect pixels = item->ScaledBox(zoomX, zoomY);
        // With both edges included, neighbours can share a pixel; the item added first wins.
        if (pixels.left <= x && x <= pixels.right && pixels.top <= y && y <= pixels.bottom)
            return item.get();
    }
    return nullptr;
}

void CMidiMeasureRect::Draw(CDC& dc, double zoomX, double zoomY) const
{
    CPen white(PS_SOLID, 0, 0xFFFFFF);
    CPen* previousPen = dc.SelectObject(&white);
    const CRect pixels = ScaledBox(zoomX, zoomY);
    if (object && object->IsRepeatPrevious()) {
        // A measure that repeats the previous one shows the repeat sign, not its events.
        LOGFONT record{};
        // A negative height asks GDI for the character height; 0 would select a default size,
        // hence at least 1.
        record.lfHeight = -std::max(1, pixels.Height());
        std::snprintf(record.lfFaceName, sizeof(record.lfFaceName), "%s", kMusicFontFace);
        CFont font;
        font.CreateFontIndirect(&record);
        CFont* previousFont = dc.SelectObject(&font);
        const UINT previousAlign = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
        // The baseline sits a quarter of the height below the centre: at y = 30 in a box from 0 to
        // 40.
        dc.TextOut(pixels.CenterPoint().x, pixels.CenterPoint().y + pixels.Height() / 4, &kMeasureSymbolGlyph, 1);
        dc.SetTextAlign(previousAlign);
        dc.SelectObject(previousFont);
    } else {
        const CPoint origin = dc.OffsetViewportOrg(pixels.left, pixels.top);
        for (const auto& item : m_items)
            item->Draw(dc, zoomX, zoomY, outline);
        // Puts back the origin that OffsetViewportOrg returned; otherwise the next measure would
        // be drawn shifted by this one's corner.
        dc.SetViewportOrg(origin);
    }
    dc.SelectObject(previousPen);
}

} // namespace jx
