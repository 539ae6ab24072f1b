// The page's fingering digit candidates: small upright boxes the symbol
// pass offers near a stave, kept when they are not part of a word, a clef,
// a key or a time signature and the digit net reads a digit in them. The
// fingering step and the tuplet number reading look them up afterwards.
#pragma once

#include "Geometry.h"
#include "Locator/RectHelpers.h"
#include "TextOcr/OcrRecords.h"

#include <functional>
#include <vector>

namespace jx {

class CLocPage;
class CStaveParams;

// Whether a box of height h is taller than a tuplet's number stands at
// line spacing S (2.1 spacings): the most the digit list keeps aside and
// the number reader reads.
inline bool TallerThanTupletNumber(int h, int S) { return h * 10 > 21 * S; }

struct TDigitItem {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int digit = 0;
};

class CDigitList {
public:
    // The net's class code for a sample box (17..26 for 0..9, 171 none, 0
    // nothing read).
    using TClassifier = std::function<int(const TXYWHRect& sample)>;

    explicit CDigitList(CLocPage* page) : page(page) {}

    void Clear()
    {
        items.clear();
        tallBoxes.clear();
    }
    // The page's recognized words; without them no candidate is kept (the
    // page has no text engine).
    void SetWords(const std::vector<TOcrCharList>* lines) { m_pWords = lines; }
    // Replaces the page's digit net (null goes back to the net).
    void SetClassifier(TClassifier classifier) { m_classify = std::move(classifier); }

    // A candidate taller than a tuplet's number is first freed of the rows
    // of a stave's outer line that a thickened number has joined.
    bool TryAdd(const TXYWHRect& box, int stave, const CStaveParams& params);
    // The digit the net reads in box, -1 for none or a box whose sample
    // square leaves the page.
    int ReadDigit(const TXYWHRect& box) const;
    // True when box lies mostly inside a word, or there are no words.
    bool IsInWord(const TXYWHRect& box, int limit, int width) const;
    // True when a word of two or more characters with a letter in it
    // covers at least 600 per mille of box: the text interpreter gives up
    // a word for a fingering it covers so, and a letter is no digit.
    bool IsInLetteredWord(const TXYWHRect& box) const;
    // The digit of the first item covering rect (600 per mille of the
    // smaller of the two), rect becoming its box; -1 for none.
    int FindDigitAt(TXYWHRect& rect) const;

    CLocPage* page;
    std::vector<TDigitItem> items;
    // Boxes refused only as taller than a fingering, up to the height of a
    // tuplet's number (2.1 spacings) and three quarters as wide as tall,
    // outside words and signatures: some
    // fonts print a lone tuplet number that tall, and the net, trained on
    // fingerings, misreads them, so the tuplet steps read them afresh.
    std::vector<TXYWHRect> tallBoxes;

private:
    bool OverSignature(const TXYWHRect& box, int stave) const;
    int Classify(const TXYWHRect& sample) const;

    const std::vector<TOcrCharList>* m_pWords = nullptr;
    TClassifier m_classify;
};

// The first item of items covering rect as FindDigitAt tests it; -1.
int FindCoveringDigit(const std::vector<TDigitItem>& items, const TXYWHRect& rect);

} // namespace jx
