// Beam pieces one head long at the free end of a stem that no beam joins: a
// sixteenth standing between rests in a beamed group keeps its lines as a
// short stub, or as a beam centred on the stem; two stems a few columns
// apart are joined by lines as short. The beam tracer takes no line shorter
// than a third of the stave, so such a stem would read as a quarter.
#include "Locator/BeamUnits.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/RleImage.h"

#include <algorithm>

namespace jx {

namespace {

enum class Row { Empty, Partial, Full, Long };

// How far the black run at the stem's edge reaches away from the stem in
// one row, classed against the head width a: a stub row reaches most of a
// head, a stave line or another symbol's stroke much farther.
Row ClassifyRow(const CRleImage& image, int edge, int dir, int y, int a)
{
    if (y < 0 || y >= image.GetHeight() || edge < 0 || edge >= image.GetWidth())
        return Row::Empty;
    int from = edge, to = 0;
    if (image.GetRowRun(from, to, y) != 0)
        return Row::Empty;
    const int reach = dir < 0 ? edge + 1 - from : to - edge;
    if (reach > (3 * a) / 2)
        return Row::Long;
    if (reach * 5 >= a * 4)
        return Row::Full;
    return reach * 4 <= a ? Row::Empty : Row::Partial;
}

// The rows a stem's lines are looked for in, counted inwards from its free
// end: up to three lines with their gaps, never past the stem's middle; and
// how many rows a line may have, a stave line crossing it included, and the
// rows at its edges where a stub's corners are rounded or slanted.
struct TStubLineRows {
    int tip, inward, reach, thinnest, thickest;
};

TStubLineRows StubLineRowsOf(const CLocStem& stem, bool flagsAtTop, const TBeamUnits& u)
{
    return {flagsAtTop ? stem.rect.top : stem.rect.bottom - 1, flagsAtTop ? 1 : -1,
            std::min(4 * u.E + 4, (stem.rect.bottom - stem.rect.top) / 2), (2 * u.E) / 3,
            (3 * u.E) / 2 + std::max(1, u.W)};
}

} // namespace

int CLocStave::CountStubLines(const CLocStem& stem, bool flagsAtTop, int& side) const
{
    if (m_pPage == nullptr)
        return 0;
    const TBeamUnits u(m_params);
    const int a = m_params.headWidthA;
    if (u.E < 2 || a < 4)
        return 0;
    const CRleImage& image = m_pPage->GetImage();
    const TStubLineRows band = StubLineRowsOf(stem, flagsAtTop, u);
    const int tip = band.tip, inward = band.inward, reach = band.reach;
    const int thinnest = band.thinnest, thickest = band.thickest;
    const int edgeRows = 3;
    int found = 0;
    for (int s = 0; s < 2; ++s) {
        const int dir = s == 0 ? -1 : 1;
        const int edge = s == 0 ? stem.rect.left - 1 : stem.rect.right;
        const auto rowAt = [&](int r) { return r < reach ? ClassifyRow(image, edge, dir, tip + inward * r, a) : Row::Empty; };
        // The rows before the first line: the stem may stand a row or two
        // past it, or the line nearest the tip is left out where it would
        // run on over a rest to the neighbouring group, and the piece starts
        // one line further in.
        int r = 0, lines = 0, inked = 0;
        for (;;) {
            for (Row row = rowAt(r); r < reach && row != Row::Full; row = rowAt(++r))
                inked += row == Row::Partial ? 1 : 0;
            // On a turned page a stave line runs in steps, and the rows at a
            // step hold a piece of it that ends beside the stem: thinner
            // than a line and running on in its other rows, it is the stave
            // line, and the first line lies further in.
            int k = r;
            bool runsOn = false;
            for (Row row = rowAt(k); k < reach && (row == Row::Full || row == Row::Long); row = rowAt(++k))
                runsOn = runsOn || row == Row::Long;
            if (!runsOn || k - r >= thinnest)
                break;
            r = k;
        }
        if (r > edgeRows) {
            if (r < u.E || r > 2 * u.E || inked > edgeRows)
                continue;
            lines = 1;
        }
        bool bad = r >= reach;
        while (!bad) {
            // A line: solid rows (a stave line crossing it among them), a
            // few rows at each edge where its corners are rounded.
            int edges = 0, rows = 0, solid = 0;
            for (; rowAt(r) == Row::Partial && edges < edgeRows; ++r)
                ++edges;
            for (Row row = rowAt(r); row == Row::Full || row == Row::Long; row = rowAt(++r)) {
                ++rows;
                solid += row == Row::Full ? 1 : 0;
            }
            for (int k = 0; rowAt(r) == Row::Partial && k < edgeRows; ++r, ++k)
                ++edges;
            if (rows < thinnest || rows > thickest || solid * 2 < rows) {
                bad = true;
                break;
            }
            ++lines;
            // White rows, a stave line among them; the gap to a next line is
            // thinner than a line.
            int gap = 0;
            for (Row row = rowAt(r); r < reach && (row == Row::Empty || row == Row::Long); row = rowAt(++r))
                ++gap;
            if (r >= reach || gap > u.E)
                break;
            // Ink right after the line is the rest of another shape.
            bad = gap < 1 || lines == 3;
        }
        if (bad || lines == 0)
            continue;
        // As many lines on both sides are a beam drawn over the stem alone,
        // a sixteenth between rests whose beam is centred on it; otherwise
        // they are a beam through the stem, not a stub.
        if (found > 0) {
            if (lines != found)
                return 0;
            side = 2;
            continue;
        }
        found = lines;
        side = s;
    }
    return found;
}

void CLocStave::TakeStubBeam(CLocStem& stem, bool flagsAtTop)
{
    const int end = flagsAtTop ? 0 : 1;
    TStemEndLines& lines = stem.endLines[static_cast<std::size_t>(end)];
    if (lines.HasLines() || stem.BeamAt(end).present != 0)
        return;
    int side = 0;
    const int count = CountStubLines(stem, flagsAtTop, side);
    if (count <= 0)
        return;
    if (side != 1)
        lines.leftCount = count;
    if (side != 0)
        lines.rightCount = count;
    lines.baseRow = flagsAtTop ? stem.rect.top : stem.rect.bottom - 1;
}

int CLocStave::CountJoiningLines(const CLocStem& stem, const CLocStem& right, bool flagsAtTop) const
{
    if (m_pPage == nullptr || right.rect.left <= stem.rect.right)
        return 0;
    const TBeamUnits u(m_params);
    if (u.E < 2)
        return 0;
    const CRleImage& image = m_pPage->GetImage();
    const TStubLineRows band = StubLineRowsOf(stem, flagsAtTop, u);
    const int tip = band.tip, inward = band.inward, reach = band.reach;
    const int thinnest = band.thinnest, thickest = band.thickest;
    // A row black from one stem to the other.
    const auto across = [&](int r) {
        const int y = tip + inward * r;
        if (y < 0 || y >= image.GetHeight())
            return false;
        int from = stem.rect.right, to = 0;
        return image.GetRowRun(from, to, y) == 0 && to >= right.rect.left;
    };
    int lines = 0;
    for (int r = 0; r < reach;) {
        int rows = 0;
        for (; r < reach && across(r); ++r)
            ++rows;
        // Ink thicker than a line fills the gap otherwise (a head); a stave
        // line crossing the gap alone is thinner than a line.
        if (rows > thickest)
            return 0;
        if (rows >= thinnest && ++lines == 3)
            break;
        int gap = 0;
        for (; r < reach && !across(r); ++r)
            ++gap;
        if (lines > 0 && gap > u.E)
            break;
    }
    return lines;
}

void CLocStave::TakeJoiningBeam(CLocStem& stem, CLocStem& right, bool flagsAtTop)
{
    const int end = flagsAtTop ? 0 : 1;
    TStemEndLines& mine = stem.endLines[static_cast<std::size_t>(end)];
    TStemEndLines& theirs = right.endLines[static_cast<std::size_t>(end)];
    for (const CLocStem* s : {&stem, &right}) {
        if (s->endLines[static_cast<std::size_t>(end)].HasLines() || s->BeamAt(end).present != 0)
            return;
    }
    const int count = CountJoiningLines(stem, right, flagsAtTop);
    if (count <= 0)
        return;
    mine.rightCount = count;
    mine.baseRow = flagsAtTop ? stem.rect.top : stem.rect.bottom - 1;
    theirs.leftCount = count;
    theirs.baseRow = flagsAtTop ? right.rect.top : right.rect.bottom - 1;
}

} // namespace jx
