// The fingering digits of the page: the symbol pass's digit candidates
// become fingerings unless a tuplet's number explains them, and digits
// standing over several notes of one beam outvote a tuplet number the
// beamed-group search read there.
#include "Job/RecogOptions.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"

#include <vector>

namespace jx {

namespace {

struct TStemRef {
    int stave = -1;
    int stem = -1;
};

CPoint XYWHCentre(const TXYWHRect& r) { return {(2 * r.x + r.width - 1) / 2, (2 * r.y + r.height - 1) / 2}; }

// Whether an ending's bracket holds most of rect: the pass numbers stand
// under its line.
bool InEndingBracket(const CLocArches& arcs, const CRect& rect)
{
    const long long area = static_cast<long long>(rect.Width()) * rect.Height();
    CRect shared;
    for (const auto& ending : arcs.endings)
        if (area > 0 && shared.IntersectRect(&ending->rect, &rect)
            && static_cast<long long>(shared.Width()) * shared.Height() * 1000 / area >= 600)
            return true;
    return false;
}

} // namespace

void CLocPage::AddFingerings()
{
    if (RecogOptionBool(kOptionSuppressFingerings, false))
        return;
    for (const TDigitItem& item : digits.items) {
        // The digit net reads letters as digits too; the page's text knows
        // them better.
        if (digits.IsInLetteredWord({item.x, item.y, item.width, item.height}))
            continue;
        const CRect rect(item.x, item.y, item.x + item.width, item.y + item.height);
        // A beamed group's number may be fingering after all: the beam
        // check decides between them.
        const CTuplet* tuplet = arcs.FindTupletForRect(rect);
        if ((tuplet != nullptr && tuplet->kind != 2) || InEndingBracket(arcs, rect))
            continue;
        // A stave without its parameter block drops the candidate only.
        try {
            int stave = -1;
            if (GetNearestStave(rect, &stave) != nullptr)
                fingerings.Add(stave, rect, item.digit);
        } catch (const CLocExc&) {
        }
    }
}

void CLocPage::ResolveFingeringsOnBeams()
{
    // The stem of the head nearest to each fingering, over every stave.
    std::vector<TStemRef> owners(static_cast<std::size_t>(fingerings.GetCount()));
    for (int f = 0; f < fingerings.GetCount(); ++f) {
        const CPoint c = XYWHCentre(AsXYWH(fingerings.GetAt(f)->rect));
        long long best = -1;
        for (int s = 0; s < GetStaveCount(); ++s) {
            const CLocStave& stave = *StaveAt(s);
            for (int j = 0; j < stave.GetStemCount(); ++j) {
                const CLocStem& stem = *stave.GetStem(j);
                for (int m = 0; m < stem.noteCount; ++m) {
                    const CPoint h = XYWHCentre(AsXYWH(stem.notes[static_cast<std::size_t>(m)].rect));
                    const long long dx = h.x - c.x, dy = h.y - c.y;
                    const long long d = dx * dx + dy * dy;
                    if (best < 0 || d < best) {
                        best = d;
                        owners[static_cast<std::size_t>(f)] = {s, j};
                    }
                }
            }
        }
    }
    // Two or more digits over one beam's notes are its fingering, not the
    // number of a tuplet on the group.
    for (int b = 0; b < beams.GetBeamCount(); ++b) {
        const CLocBeamPage& beam = beams.PageAt(b);
        std::vector<CRect> onBeam;
        for (int f = 0; f < fingerings.GetCount(); ++f) {
            const TStemRef& owner = owners[static_cast<std::size_t>(f)];
            if (owner.stem >= 0 && beam.HasStem(owner.stave, owner.stem) != 0)
                onBeam.push_back(fingerings.GetAt(f)->rect);
        }
        if (onBeam.size() >= 2)
            for (const CRect& rect : onBeam)
                arcs.DropGroupTupletAt(rect);
    }
    // What a tuplet still reads as its number is not a fingering.
    for (int i = 0; i < fingerings.GetCount();)
        if (arcs.FindTupletForRect(fingerings.GetAt(i)->rect) != nullptr)
            fingerings.RemoveAt(i);
        else
            ++i;
    fingerings.Sort();
}

} // namespace jx
