// The records the arc pass leaves in its holder until the page export: a
// located slur, tie or hairpin (CArcheInfo), an ending bracket (CEnding) and
// a tuplet (CTuplet). Coordinates are page pixels, y downwards.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <vector>

namespace jx {

class CLocArches;
class CLocPage;
class CPageResult;
class CRleImage;
class CStaveParams;

// The palette tool ids that name what a located arc or wedge is.
constexpr int kArcTie = 16414;
constexpr int kArcSlur = 16436;
constexpr int kArcCrescendo = 16504;
constexpr int kArcDecrescendo = 16505;

inline bool IsHairpinCode(int code) { return code == kArcCrescendo || code == kArcDecrescendo; }
inline bool IsTieOrSlurCode(int code) { return code == kArcTie || code == kArcSlur; }

class CArcheInfo {
public:
    CArcheInfo(const CRleImage* image, CLocPage* page) : image(image), page(page) {}

    // y of line A (B) at x: straight through its two points, the second
    // point's y when both stand in one column.
    int LineAYAt(int x) const;
    int LineBYAt(int x) const;
    // The ends rectangle spans both ends and the apex side of rect.
    void UpdateEndsRect();

    // Into the page result: a hairpin always, a tie or slur as the page
    // result decides (a slur only when allowSlur), the arcs overlapping it
    // competing for the notes of a shared chord. Sets taken.
    void Export(CPageResult& result, int slot, bool allowSlur, const std::vector<const CArcheInfo*>& overlapping);

    // Shape tests of an arc traced outside the stave: true when it is a flat
    // line, a stub, a beam piece or a filled blob rather than an arc.
    bool IsNotArc(const CStaveParams& params);
    // This new arc absorbed by (or replacing, or extending) a stored one.
    bool MergeInto(CArcheInfo& stored) const;

    // Hairpins: the stave whose gap holds the wedge (true rejects it), and
    // the clean inside of an opening (closing) wedge.
    bool AssignHairpinStave(const CStaveParams& params, int stave, int staveCount);
    bool VerifyCrescendo(const CStaveParams& params) const;
    bool VerifyDecrescendo(const CStaveParams& params) const;

    const CRleImage* image;
    CRect rect;
    int stave = 0;
    int code = 0;
    CPoint lineA[2];
    CPoint lineB[2];
    int taken = 0;
    CPoint end1;
    CPoint end2;
    CRect endsRect;
    int below = 0;
    CLocPage* page;
};

class CEnding {
public:
    std::uint32_t stave = 0;
    CRect rect;
    // Passes read under the bracket as bits (1 for the first); 0 for none.
    std::uint8_t number = 0;
    std::uint8_t startHook = 0;
    std::uint8_t endHook = 0;
};

class CTuplet {
public:
    explicit CTuplet(CLocPage* page) : page(page) {}

    // A part sets the bounds when they are empty; otherwise it widens them
    // vertically and gives them its outer edge.
    void SetLeftPart(const CRect& part);
    void SetRightPart(const CRect& part);
    void SetSide(int value) { side = value; }
    // Clamped to the page's created staves.
    void SetStave(int index);
    CRect GetBounds() const { return rect; }
    bool IsComplete() const { return !leftPart.IsRectEmpty() && !rightPart.IsRectEmpty(); }
    // The bounds and rect overlap, touching edges included.
    bool OverlapsBounds(const CRect& other) const;
    // Complete, and rect within the bounds grown by 10 on every side.
    bool ContainsRect(const CRect& rect) const;
    // The number rectangle covers more than 649 per mille of rect.
    bool NumberRectCovers(const CRect& other) const;
    void Export(CPageResult& result, int slot) const;

    // The part this tuplet lacks taken from another one-part tuplet when a
    // number stands between the two parts.
    // aligned: the caller found the two parts on one sloped line, however
    // far apart in height the slope sets them.
    bool MergeParts(const CTuplet& other, const CStaveParams& params, int& value, CRect& numberArea,
                    bool aligned = false);
    // Where the number is looked for between the parts (or gap beside the
    // one part); empty when there is no such place.
    CRect NumberArea(int gap) const;
    // The missing part searched along the rows of the present one.
    bool CompleteHooks(CLocArches& holder, const CStaveParams& params);

    // Above 0 the tuplet stands below its notes.
    int side = 0;
    int stave = 0;
    CRect rect;
    CRect leftPart;
    CRect rightPart;
    CLocPage* page;
    int number = 3;
    CRect numberRect;
    // 3 unconfirmed (never exported); the tuplet search sets 0, 1 or 2.
    int kind = 3;
};

} // namespace jx
