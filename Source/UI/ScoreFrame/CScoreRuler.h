// A ruler band of the score view: the page extent in white, unit labels and
// ticks measured from the page origin, and markers (margins, staff
// distances, system positions of the current page) that can be dragged
// along it. Positions are page units (1/360 mm) from the page origin.
#pragma once

#include "Geometry.h"
#include "WinTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace jx {

class CDC;

// What a ruler reads of its view, and where a dropped marker goes.
class IScoreRulerOwner {
public:
    virtual ~IScoreRulerOwner() = default;
    // Device units per 100 page units.
    virtual double GetRulerZoom() const = 0;
    // Device units per centimetre or inch, 1 for other page units.
    virtual double GetRulerScale() const = 0;
    virtual CPoint GetRulerScroll() const = 0;
    // The page's origin in device units of the whole (unscrolled) view.
    virtual CPoint GetRulerPageOrigin() const = 0;
    // The page's size in page units.
    virtual CSize GetRulerPageSize() const = 0;
    virtual CSize GetRulerClientSize() const = 0;
    virtual void ChangeRulerPosition(int id, int position) = 0;
    virtual void RepaintRulers() {}
};

struct ScoreRulerMarker {
    std::uint8_t kind = 0;          // 1 outer half of the band, 0 inner half
    std::uint8_t lineMarker = 0;    // the left ruler draws a short bar
    COLORREF light = 0x00FF00;
    COLORREF dark = 0x008000;
    COLORREF fill = 0x00C400;
    int id = 0;
    int position = 0;
};

// One label of the ruler: its device position along the band and its text.
struct ScoreRulerLabel {
    int position;
    std::string text;
};

// Labels and ticks of a band: start is minus the scroll position, origin
// the page origin, end the client length, d device pixels per unit.
struct ScoreRulerScale {
    int unitsPerLabel = 1;
    std::vector<ScoreRulerLabel> labels;
    std::vector<int> halfTicks;
    std::vector<int> quarterTicks;
};
ScoreRulerScale ComputeScoreRulerScale(int start, int origin, int end, double d);

class CScoreRuler {
public:
    static constexpr int kBand = 20;

    explicit CScoreRuler(bool vertical) : m_bVertical(vertical) {}

    void SetOwner(IScoreRulerOwner* owner) { m_pOwner = owner; }
    bool IsVertical() const { return m_bVertical; }

    void ClearMarkers() { m_markers.clear(); }
    // A negative position is stored as 0.
    void AddMarker(int position, int id, int kind, int lineMarker);
    void AddColouredMarker(int position, int id, int kind, int lineMarker, COLORREF fill, COLORREF dark,
                           COLORREF light);
    const std::vector<ScoreRulerMarker>& GetMarkers() const { return m_markers; }

    void Draw(CDC* dc) const;
    // The press at the client point picks the marker under it (the last hit
    // in list order); none leaves the dragged id 0.
    void BeginDrag(int x, int y);
    // Every marker of the dragged id moves to the client coordinate.
    void DragTo(int coordinate);
    // Reports the last dragged marker's position to the owner.
    void EndDrag();
    int GetDraggedId() const { return m_nDraggedId; }
    bool IsDragging() const { return m_nDraggedId != 0; }

private:
    // Along and across the band for this ruler's direction.
    int Along(CPoint p) const { return m_bVertical ? p.y : p.x; }
    int Across(CPoint p) const { return m_bVertical ? p.x : p.y; }
    CPoint Make(int across, int along) const { return m_bVertical ? CPoint(across, along) : CPoint(along, across); }
    int PagePosition(int coordinate) const;
    void DrawMarker(CDC* dc, const ScoreRulerMarker& marker, int p) const;

    IScoreRulerOwner* m_pOwner = nullptr;
    std::vector<ScoreRulerMarker> m_markers;
    bool m_bVertical;
    int m_nDraggedId = 0;
};

} // namespace jx
