// The flat members of the key-signature recognizer family: a flat is found
// by its stem among the stave's vertical strokes, whose ends must lie where
// the clef's next flat stands, and confirmed by its belly and the symbol net.
#pragma once

#include "Keys/KeySignatureRecognizer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace jx {

// Stroke tests against the stave lines: cover (the stroke fills most of
// the band around a position) and spans (it crosses the position's row).
constexpr std::uint8_t kFlatTestCover = 0;
constexpr std::uint8_t kFlatTestSpans = 1;

struct TFlatTemplate {
    struct TTest {
        std::int32_t position = 0;
        std::uint8_t test = kFlatTestCover;
        std::uint8_t expected = 1;
    };
    std::array<TTest, 10> required{};
    std::int32_t requiredCount = 0;
    std::array<TTest, 11> isolation{};
    std::int32_t isolationCount = 0;
};

class FlatSignatureRecognizer : public KeySignatureRecognizer {
public:
    // Templates of the bass, tenor, alto and soprano clefs; any other key
    // clef index leaves them empty.
    FlatSignatureRecognizer(CLocPage* page, int keyClef);

    void InitCandidate(TKeySigCandidate& candidate) override;
    int FindFirstPair(CLocStave& stave, int x, TKeySigCandidate& candidate) override;
    void ExtendCandidate(CLocStave& stave, TKeySigCandidate& candidate) override;

    // The leftmost stroke starting inside the range that passes the
    // template (its isolation tests only when it stands clear of previous).
    TXYWHRect FindFlatStem(CLocStave& stave, TColumnRange range, const TFlatTemplate& t, const TXYWHRect& previous,
                           const TXYWHRect& constraint) const;
    // The box of a flat at position q beside stem s, empty when refused;
    // checkRight refuses a box a later stroke reaches below.
    TXYWHRect ConfirmFlat(CLocStave& stave, int q, const TXYWHRect& s, bool checkRight) const;
    bool FlatBellyPresent(CLocStave& stave, int q, const TXYWHRect& box, const TXYWHRect& stem) const;
    bool StrokeTest(CLocStave& stave, const TXYWHRect& s, const TFlatTemplate::TTest& test) const;

protected:
    // The stave's strokes in walk order: leftmost first. Read once per
    // stave: the stems do not change while the recognizers run.
    const std::vector<TXYWHRect>& Strokes(CLocStave& stave) const;
    int Position(int i) const { return m_positions[static_cast<std::size_t>(i)]; }

private:
    int m_nKeyClef;
    std::array<TFlatTemplate, 7> m_templates{};
    std::array<int, 7> m_positions{};
    mutable const CLocStave* m_pStrokesOf = nullptr;
    mutable std::vector<TXYWHRect> m_strokes;
};

class TrebleFlatSignatureRecognizer : public FlatSignatureRecognizer {
public:
    explicit TrebleFlatSignatureRecognizer(CLocPage* page) : FlatSignatureRecognizer(page, kKeyClefTreble) {}
    // A chain over the stave's strokes, one level per flat.
    int RecognizeStave(CLocStave& stave, TKeySigCandidate* candidates, int n) override;
};

} // namespace jx
