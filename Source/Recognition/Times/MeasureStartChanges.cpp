// A key change at a later measure start: the naturals that cancel the key
// in force, the new key after them, and the decision whether the two make
// a change; the start block of the measure column follows what was found,
// so that the time signatures of the column are read after it.
#include "Keys/KeyGeometry.h"
#include "Keys/KeyTypes.h"
#include "Locator/LocPage.h"
#include "Locator/LocStem.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {

namespace {

int KeyCount(int word) { return word & 0xFF; }
int KeyKind(int word) { return (word >> 8) & 0xFF; }

} // namespace

bool CPageRecognizer::CheckMeasureStart(int s, int x, int clef, int previousKey, std::int16_t& key,
                                        TStartBlock& block, const TStaveInfo& stave,
                                        const std::vector<TShortRect>& objects, std::int16_t* buffer,
                                        CLocPage& locator)
{
    const int tol = m_tolerance;
    const TStaveLines lines = StaveLinesAt(stave, x);
    const auto y0 = static_cast<std::int16_t>(lines.y[0]);
    const auto y4 = static_cast<std::int16_t>(KeyLastLine(lines));
    const auto X = static_cast<std::int16_t>(x);
    TShortRect clefRect{X, y0, X, y4};
    block.fill(clefRect);

    // 1. Naturals right after the barline cancelling the key in force.
    TShortRect naturals = clefRect;
    int g = KeyCount(previousKey) > 0 && KeyCount(previousKey) < 8
                ? MatchCancellingNaturals(clef, previousKey, naturals, stave, objects, buffer)
                : 0;
    if (g > 0) {
        clefRect = naturals;
        clefRect.right = static_cast<std::int16_t>(naturals.right + tol);
    }

    // 2. The new key after them.
    TKeyAccidentalRects rects;
    rects.r[0] = {clefRect.left, y0, static_cast<std::int16_t>(std::max<int>(clefRect.right, x + tol)), y4};
    const int h = LocateKeySignature(0, clef, rects, stave, buffer);
    const int hCount = std::min(KeyCount(h), 7);
    block[0] = clefRect;
    for (int k = 1; k <= hCount; ++k)
        block[static_cast<std::size_t>(k)] = rects.r[static_cast<std::size_t>(k - 1)];

    // 3. Whether they make a change of the key in force.
    const int c = previousKey;
    const bool kindsAgree = KeyKind(h) == KeyKind(c) || c < 256;
    key = 0;
    if (h == 0 && g == 0)
        return false;
    // A slashed grace note just after the barline reads as one flat, and so
    // does the stroke through a cut-time C that the time search missed.
    if (g == 0 && hCount == 1 && (h & kKeyWordFlats) != 0
        && (CLocStem::IsGraceStemAtFoot(m_image, rects.r[0], stave.spacing)
            || CLocStem::IsCutTimeStroke(m_image, rects.r[0], stave.spacing)))
        return false;
    // A stem-down note there reads as one accidental: its head stands right
    // of the top of its stem, where a flat's or a sharp's strokes are thin.
    if (g == 0 && hCount == 1 && CLocStem::IsHeadAtStemTop(m_image, rects.r[0], stave.spacing))
        return false;
    if (g == 0) {
        // The same key again is no change: the accidentals of the measure's
        // first notes can look like one.
        if (h == c)
            return false;
        if (KeyCount(h) < KeyCount(c) && kindsAgree) {
            // Fewer accidentals of the same kind: the naturals may stand
            // after the new key.
            naturals = block[static_cast<std::size_t>(hCount)];
            g = MatchCancellingNaturals(clef, c, naturals, stave, objects, buffer);
        }
        // The stave's objects hold only what the measure searches kept, so
        // naturals can go unseen: a key row of its own still is a change.
    }
    if (g > 0 && (KeyKind(h) != KeyKind(c) ? g != KeyCount(c) : g > KeyCount(c))) {
        if (h == 0)
            return false;
        g = 0;
    }
    key = static_cast<std::int16_t>(h != 0 ? h : -g);
    block[8] = block[static_cast<std::size_t>(hCount)];
    if (h != 0)
        locator.keySigns.AddLocated(s, (h >> 9) & 1, hCount, rects.r.data());
    if (g > 0) {
        // The naturals join the key after them, or stand as a key of no
        // accidentals.
        TKeySigCandidate candidate;
        candidate.stave = s;
        candidate.kind = 2;
        candidate.count = 1;
        candidate.rects[0] = {naturals.left, y0, naturals.right - naturals.left, y4 - y0};
        locator.keySigns.AddLocatedNaturals(candidate);
    }
    return true;
}

} // namespace jx
