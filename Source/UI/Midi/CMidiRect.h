// The hit rectangles of the time-line MIDI views. A view keeps, per row, one
// measure rectangle per measure in time order; each measure rectangle owns
// the item rectangles of the events its row shows in that measure. Boxes are
// in model units (ticks across, row units down): an item's box relative to
// its measure rectangle's corner, a measure rectangle's box absolute. An item
// that spans several measures is a chain of pieces, one per measure.
#pragma once

#include "CMidiHitLink.h"
#include "Geometry.h"
#include "WinTypes.h"

#include <deque>
#include <memory>
#include <vector>

namespace jx {

class CDC;
class CMidiMeasure;
class CMidiMeasureRect;
class CMidiView;

class CMidiRect : public CMidiHitLink {
public:
    explicit CMidiRect(CMidiTrackEvent* object);
    // Unlinks the neighbouring pieces from this one.
    ~CMidiRect() override;
    CMidiRect(const CMidiRect&) = delete;
    CMidiRect& operator=(const CMidiRect&) = delete;

    // The owner has moved the viewport origin to its own corner.
    virtual void Draw(CDC& dc, double zoomX, double zoomY, int outline) const;

    CMidiTrackEvent* GetObject() const { return event; }
    // This piece and all its neighbours, each made absolute by its owner's corner.
    CRect GetFullRect() const;
    // Counts +1 or -1 on every piece of the item; no count goes below 0.
    static void Highlight(CMidiRect* rect, bool on);
    bool IsHighlighted() const;
    // The pixel box relative to the owner's pixel corner.
    CRect ScaledBox(double zoomX, double zoomY) const;
    // Links two pieces of one item in neighbouring measures.
    static void LinkPieces(CMidiRect& previous, CMidiRect& next);

    CRect box;
    CMidiMeasureRect* owner = nullptr;
    CMidiRect* prevPiece = nullptr;
    CMidiRect* nextPiece = nullptr;
    int highlightCount = 0;
    COLORREF fillColor = 0x0000FF;
    COLORREF highlightColor = 0x00FF00;
    COLORREF outlineColor = 0x0000FF;

protected:
    COLORREF CurrentColor() const { return IsHighlighted() ? highlightColor : fillColor; }
    bool IsObjectSelected() const;
};

// A program change: a point in time (left = right) drawn as a triangle
// pointing down onto its tick.
class CMidiPChRect : public CMidiRect {
public:
    using CMidiRect::CMidiRect;

    void Draw(CDC& dc, double zoomX, double zoomY, int outline) const override;
    // The triangle's bounding box in content pixels.
    CRect GetTriangleBox(double zoomX, double zoomY) const;
    // (x, y) in content pixels; the triangle narrows toward its tip.
    bool HitTriangle(int x, int y, double zoomX, double zoomY) const;
};

class CMidiMeasureRect {
public:
    CMidiMeasureRect(CMidiMeasure* object, const CMidiView* view, const CRect& box);
    // Unregisters and deletes the items.
    virtual ~CMidiMeasureRect();
    CMidiMeasureRect(const CMidiMeasureRect&) = delete;
    CMidiMeasureRect& operator=(const CMidiMeasureRect&) = delete;

    virtual void Draw(CDC& dc, double zoomX, double zoomY) const;

    // Takes the item, makes this its owner and registers it with its event.
    CMidiRect* AddItem(std::unique_ptr<CMidiRect> item);
    void RemoveAllItems();
    // The first item whose scaled box holds the content-pixel point, edges included.
    CMidiRect* FindItem(int x, int y, double zoomX, double zoomY) const;
    // The pixel box in content pixels.
    CRect ScaledBox(double zoomX, double zoomY) const;
    const std::vector<std::unique_ptr<CMidiRect>>& GetItems() const { return m_items; }

    // The registered rectangle of the event in the view, or null.
    static CMidiRect* FindRect(const CMidiTrackEvent* event, const CMidiView* view);

    CRect box;
    CMidiMeasure* object;
    const CMidiView* view;
    int outline = 0;

private:
    std::vector<std::unique_ptr<CMidiRect>> m_items;
};

// One row's measure rectangles; a deque keeps the owners' addresses stable
// while the row grows.
using CMidiRowRects = std::deque<CMidiMeasureRect>;

} // namespace jx
