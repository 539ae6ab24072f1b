/*
 * Turns a glyph's bitmap into characters with a confidence. RecognizeGlyph runs RecognizeBox,
 * which tries dot and dash shapes on low boxes, then the feature classifier, then a second reading
 * from the page, and last a split into halves that go through RecognizeBox again. Pieces gather in
 * m_work in the glyph image's coordinates until FlushResults shifts them by the page offset and
 * sorts them into m_results. The picture, the extractor, the feature vector and m_current are
 * scratch shared by these readings, so a value needed after a nested reading has to be saved
 * before it.
 */
#include "Glyphs/GlyphRecognizer.h"

#include "GDI/CImage.h"
#include "Glyphs/SvmTables.h"

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

constexpr const char* kReject = "*";
// The Mac OS Roman byte of the sharp s. The cast keeps comparisons with a CString character true
// where char is signed.
constexpr char kSharpS = static_cast<char>(0xA7);

// Characters whose confidence is lowered: easily confused small marks.
bool HasWeakMark(const CString& text)
{
    return text.FindOneOf(".-=_/") >= 0;
}

// Reads paper for a null image or a point outside it, so the counting loops can run over boxes
// that overhang the image without clipping.
int ImageInk(const CImage* image, int x, int y)
{
    if (image == nullptr || x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        return 0;
    return image->GetPixel(x, y);
}

TOcrChar ShapeChar(const char* text, const char* alternative, const CRect& box)
{
    TOcrChar c;
    c.Recognized = text;
    c.Alternative = alternative;
    c.Rect = box;
    c.Group = 1;
    return c;
}

} // namespace

char UmlautOf(char vowel)
{
    switch (vowel) {
    case 'a':
        return static_cast<char>(0x8A);
    case 'A':
        return static_cast<char>(0x80);
    case 'u':
        return static_cast<char>(0x9F);
    case 'U':
        return static_cast<char>(0x86);
    case 'o':
        return static_cast<char>(0x9A);
    case 'O':
        return static_cast<char>(0x85);
    default:
        return 0;
    }
}

CGlyphRecognizer::CGlyphRecognizer()
    : CGlyphRecognizer(GetBuiltInSvmTables())
{
}

CGlyphRecognizer::CGlyphRecognizer(const CSvmTables& tables)
    : m_tables(tables)
    , m_tree(tables)
{
    m_extractor.SetPicture(&m_picture);
}

void CGlyphRecognizer::SetPage(const CImage* page, int x, int y)
{
    m_page = page;
    m_x = x;
    m_y = y;
}

// The tree and the italic test stay set; only the state left by pages and glyphs goes.
void CGlyphRecognizer::Restart()
{
    m_current = TOcrChar();
    m_work.clear();
    SetPage(nullptr, 0, 0);
    m_results = COcrResults();
}

int CGlyphRecognizer::CountInk(const CImage* image, CRect rect, int x, int y)
{
    int count = 0;
    for (int j = y; j < y + rect.Height(); ++j) {
        for (int i = x; i < x + rect.Width(); ++i)
            count += ImageInk(image, i, j);
    }
    return count;
}

double CGlyphRecognizer::ReadPageBox(const CRect& rect, TOcrChar& character)
{
    if (m_page == nullptr)
        return 0;
    CRect box = rect;
    // The page image starts at (m_x, m_y) in page pixels: with m_x = 100, a box whose left is 130
    // is read from column 30 of the image.
    box.OffsetRect(-m_x, -m_y);
    int counter = 0;
    const double answer = RecognizeBox(m_page, box, character, false, false, counter, box.left, box.top);
    // The shape tests note their marks for the result list; a re-read adds
    // nothing to it.
    m_work.clear();
    return answer;
}

int CGlyphRecognizer::CountPageInk(const CRect& rect) const
{
    return CountInk(m_page, rect, rect.left - m_x, rect.top - m_y);
}

CString CGlyphRecognizer::LabelToText(const CString& code)
{
    if (code.GetLength() == 2 && code[0] == '_')
        return code.Mid(1);
    if (code.GetLength() == 2 && code[0] == 's') {
        // The two strings are parallel, so a letter's position picks its mark: "sd" finds 'd' at 2
        // and gives ".", "sq" finds 'q' at 11 and gives "?". An edit to one string needs the same
        // edit in the other.
        static constexpr const char* letters = "acdefhijlmnqrst";
        static constexpr const char* marks = "',.!%#:;(-&?)/=";
        const char* at = std::strchr(letters, code[1]);
        // strchr also finds the terminating zero, so a zero character has to be ruled out
        // separately.
        if (at != nullptr && code[1] != '\0')
            return CString(marks[at - letters], 1);
    }
    return code;
}

CString CGlyphRecognizer::ClassifyFeatures(const CVector& features)
{
    if (!m_tree.IsUsable())
        return kReject;
    CString code = m_tree.Classify(features);
    if (code.GetLength() > 1 && (code[0] == 'G' || code[0] == 'g'))
        code = CString(kSharpS, 1);
    return code;
}

// Adds up how far the features lie outside the interval of the accepted class, each excess
// measured against the room outside that interval, and compares the mean with a small limit.
bool CGlyphRecognizer::IsOutOfRange(const CVector& features, char first, char second) const
{
    if (first == 'g' || !m_tables.IsLoaded())
        return false;
    int k = 0;
    const auto position = [](const char* list, char c) {
        const char* at = c != '\0' ? std::strchr(list, c) : nullptr;
        return at != nullptr ? static_cast<int>(at - list) : -1;
    };
    // Numbers the class: digits '1' to '9' take 0 to 8, small letters 9 to 34, capitals from 35
    // and punctuation from 52. Each class owns two rows, lows then highs, so 'b' is class 10 with
    // rows 20 and 21. The lists' order has to match the table's.
    if (first == 0) {
        if (second >= '1' && second <= '9')
            k = second - '1';
        else if (second >= 'a' && second <= 'z')
            k = 9 + second - 'a';
    } else if (first == '_') {
        const int p = position("ABDEFGHIJKLMNQRTY", second);
        k = p >= 0 ? 35 + p : 0;
    } else if (first == 's') {
        const int p = position("adefhijlmnqrst", second);
        k = p >= 0 ? 52 + p : 0;
    }
    const std::int32_t* lows = m_tables.RangeRow(2 * k);
    const std::int32_t* highs = m_tables.RangeRow(2 * k + 1);
    const std::int32_t* tops = m_tables.RangeRow(kSvmRangeRows - 1);
    double sum = 0;
    for (int j = 0; j < kGlyphFeatureCount; ++j) {
        const double x = features.GetAt(j);
        // At most one of the two terms is positive when low <= high. With low 20, high 80 and top
        // 100, a value of 90 exceeds by 10; the room outside is 100 - 80 + 20 = 40, so it adds
        // 0.25.
        const double e = std::max(0.0, x - highs[j]) + std::max(0.0, lows[j] - x);
        if (e > 0) {
            // A class whose interval spans the whole range has no outside;
            // a value beyond the nominal range counts in whole units there.
            const double outside = static_cast<double>(tops[j]) - highs[j] + lows[j];
            sum += outside > 0 ? e / outside : e;
        }
    }
    return sum / kGlyphFeatureCount >= 0.001;
}

// Fills m_current and returns a reference to it, valid only until the next classification. Group
// tells the outcome: 1 accepted, -1 refused by the tree, -2 refused by the range test.
const TOcrChar& CGlyphRecognizer::ClassifyPicture(const CRect& box)
{
    int width = 0;
    int height = 0;
    m_extractor.GetFeatures(kGlyphFeatureCount, m_features, width, height);
    CString code = ClassifyFeatures(m_features);
    m_current.Recognized = code;
    // The sharp s leaves early, without the range test or an italic reading.
    if (code.GetLength() == 1 && code[0] == kSharpS) {
        m_current.Rect = box;
        m_current.Group = 1;
        m_current.Alternative.Empty();
        return m_current;
    }
    if (code.GetLength() > 0 && code[0] == '*') {
        m_current.Group = -1;
    } else {
        const bool single = code.GetLength() == 1;
        if (IsOutOfRange(m_features, single ? 0 : code[0], single ? code[0] : code[1])) {
            // The star marks the refusal while the code stays behind it: "*b" ends as Recognized
            // "*" with "b" as the Alternative, a hint for later steps.
            code = CString(kReject) + code;
            m_current.Group = -2;
        }
    }
    m_current.Rect = box;
    if (code.GetLength() > 0 && code[0] == '*') {
        m_current.Alternative = code.Mid(1);
        m_current.Recognized = kReject;
    } else {
        m_current.Recognized = LabelToText(code);
        m_current.Group = 1;
        m_current.Alternative.Empty();
        m_current.iItalic = m_italicTest != nullptr && m_italicTest(m_features) ? 1 : 0;
    }
    return m_current;
}

bool CGlyphRecognizer::IsFilledSquare(const CRect& box, const CImage* image, int x0, int y0)
{
    const int w = box.Width();
    const int h = box.Height();
    if (w <= 2 || h <= 2)
        return false;
    // Only the interior is counted, so ragged edges do not matter. A 10 x 10 box has 64 inner
    // pixels and needs at least 52 of them inked; the early return above keeps the divisor from
    // being zero.
    int n = 0;
    for (int x = 1; x <= w - 2; ++x) {
        for (int y = 1; y <= h - 2; ++y)
            n += ImageInk(image, x0 + x, y0 + y);
    }
    const double ratio = static_cast<double>(w) / h;
    if (static_cast<double>(n) / ((w - 2) * (h - 2)) < 0.8 || ratio < 0.8 || ratio > 1.2)
        return false;
    m_work.push_back(ShapeChar(".", ".", box));
    return true;
}

double CGlyphRecognizer::RecognizeBox(const CImage* image, CRect rect, TOcrChar& character, bool allowSplit,
                                      bool addToList, int& counter, int x0, int y0)
{
    // This refusal leaves the counter alone, so a half that ends here has no weight in
    // SplitAndRecognize.
    if (rect.Height() < 2 || rect.Width() > 350) {
        character.Recognized = kReject;
        character.Alternative.Empty();
        return 0;
    }
    CRect box = rect;
    m_picture.SetPicture(image, box, x0, y0);
    const int trimmedTop = m_picture.m_top;
    // The box follows the rows the picture kept. With y0 = 0 and the picture spanning rows 3 to
    // 22, the top moves down by 3 and the height becomes 20.
    box.top += trimmedTop - y0;
    box.bottom = box.top + m_picture.m_bottom - m_picture.m_top + 1;
    m_extractor.SetPicture(&m_picture);

    if (box.Height() < 12) {
        if (box.Width() < 12 && IsFilledSquare(box, image, x0, y0)) {
            character.Recognized = ".";
            character.Alternative.Empty();
            ++counter;
            return 0.25;
        }
        const int w = box.Width();
        const int h = box.Height();
        // A dash is at least one and a half times as wide as high. The ink of the whole box is set
        // against the interior area, so a 12 x 4 box needs more than 16 inked pixels, 0.8 of 10 x
        // 2. The qualified GetPixel reads the raw box even when the picture is in grid mode.
        if (w > 2 && h > 2 && static_cast<double>(w) / h >= 1.5) {
            int ink = 0;
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < h; ++y)
                    ink += m_picture.CPictureInterface::GetPixel(x, y) != 0 ? 1 : 0;
            }
            if (static_cast<double>(ink) / ((h - 2) * (w - 2)) > 0.8) {
                m_work.push_back(ShapeChar("-", "", box));
                character.Recognized = "-";
                character.Alternative.Empty();
                ++counter;
                return 0.25;
            }
        }
        if (box.Height() < 7) {
            character.Recognized = kReject;
            character.Alternative.Empty();
            return 0;
        }
    }

    m_extractor.Prepare();
    // The assignment below replaces the whole record, so the caller's ink count is carried across
    // it.
    const int countBlack = character.countBlack;
    character = ClassifyPicture(box);
    character.countBlack = countBlack;

    if (character.Group >= 0) {
        ++counter;
        if (counter > 1)
            character.Group = 2;
        if (addToList)
            m_work.push_back(character);
        return HasWeakMark(character.Recognized) ? 0.25 : 1.0;
    }

    // A refused glyph is read again when the page shows clearly more ink in its box, as when the
    // glyph's own image lacks a part: 100 page pixels against 90 counted give 95 > 90. This nested
    // call neither splits nor meets this condition again, so it goes no deeper.
    double l = 0;
    if (addToList && counter == 0 && m_page != nullptr) {
        const int t = CountInk(m_page, box, box.left, box.top);
        if (t * 0.95 > character.countBlack) {
            const CString alternative = character.Alternative;
            l = RecognizeBox(m_page, box, character, false, false, counter, box.left, box.top);
            if (l > 0)
                character.Group = 3;
            else
                character.Alternative = alternative;
            character.countBlack = t;
            // The nested reading counted itself; the glyph is still to be counted once below.
            counter = 0;
        }
    }
    if (allowSplit && character.Group < 0) {
        if (static_cast<double>(box.Width()) / box.Height() >= 0.5 && box.Width() >= 15) {
            // Reading the halves overwrites the record, so the whole glyph's alternative is saved
            // first and put back afterwards.
            const CString kept = counter != 0 ? CString() : character.Alternative;
            // The halves are read in the glyph's own image, at its trimmed
            // top, also after a look at the page moved the picture there.
            const double r = SplitAndRecognize(box, image, character, counter, x0, trimmedTop);
            if (!kept.IsEmpty())
                character.Alternative = kept;
            return r;
        }
        ++counter;
        if (addToList)
            m_work.push_back(character);
        return 0;
    }
    // Reached after a successful page reading, with its confidence in l, or with l at 0 when
    // splitting is not allowed.
    ++counter;
    if (addToList)
        m_work.push_back(character);
    return l;
}

// Looks for the column with the longest blank run from the top or the bottom edge, the likeliest
// gap or thin joint between two touching characters. A column without ink scores the full height.
int CGlyphRecognizer::FindSplitColumn() const
{
    const int w = m_picture.m_right - m_picture.m_left;
    const int h = m_picture.m_bottom - m_picture.m_top;
    const auto score = [&](int x) {
        int top = 0;
        while (top < h && m_picture.CPictureInterface::GetPixel(x, top) == 0)
            ++top;
        int bottom = 0;
        while (bottom < h && m_picture.CPictureInterface::GetPixel(x, h - 1 - bottom) == 0)
            ++bottom;
        return std::max(top, bottom);
    };
    const int mid = w / 2;
    int best = score(mid);
    int result = mid;
    // Searches outward from the middle over a quarter of the width each way: for w = 40, columns
    // 11 to 29. Only a strictly better score wins, so ties stay near the middle.
    for (int j = 0; j < static_cast<int>(w * 0.25); ++j) {
        const int even = score(mid + j);
        const int odd = score(mid - j);
        const int m2 = std::max(best, even);
        if (m2 < odd)
            result = mid - j;
        else if (best < even)
            result = mid + j;
        best = std::max(m2, odd);
    }
    return result;
}

double CGlyphRecognizer::SplitAndRecognize(const CRect& box, const CImage* image, TOcrChar& character,
                                           int& counter, int x0, int y0)
{
    int s = FindSplitColumn();
    // A sliver under 3 pixels is no character, so the cut falls back to the middle. Both halves
    // are narrower than the box, which together with the width limit in RecognizeBox ends the
    // recursion.
    if (s < 3 || box.Width() - s < 3)
        s = box.Width() / 2;
    CRect left = box;
    left.right = box.left + s;
    CRect right = box;
    right.left = box.left + s;
    int nL = counter;
    const double gL = RecognizeBox(image, left, character, true, true, nL, x0, y0);
    int nR = counter;
    // The right half moves its reading origin by s as well as its rectangle, so both name the same
    // pixels.
    const double gR = RecognizeBox(image, right, character, true, true, nR, x0 + s, y0);
    counter = nL + nR;
    const int areaL = left.Width() * left.Height();
    const int areaR = right.Width() * right.Height();
    const int weight = areaR * nR + areaL * nL;
    // Two halves refused by size alone weigh nothing: the glyph is rejected.
    if (weight == 0)
        return 0;
    // The mean is weighted by area and by the number of characters found. One character of
    // confidence 1 on area 200 and one of 0.25 on area 100 give (200 + 25) / 300 = 0.75.
    return (gR * nR * areaR + gL * nL * areaL) / weight;
}

void CGlyphRecognizer::FlushResults(bool keep, TOcrChar& character)
{
    if (!keep) {
        m_work.clear();
        character.Group = -1;
    }
    // Taken before the fallback record is added, so the test at the end sees only the pieces that
    // were kept.
    const std::size_t n = m_work.size();
    if (n == 0) {
        if (character.Recognized.IsEmpty())
            character.Recognized = kReject;
        m_work.push_back(character);
    }
    TOcrCharList& chars = m_results.chars;
    // Works on copies, so the caller's record keeps its unshifted rectangle. upper_bound relies on
    // the list being sorted by left edge and puts equal ones after those already there.
    for (TOcrChar entry : m_work) {
        entry.Rect.OffsetRect(m_x, m_y);
        const auto at = std::upper_bound(chars.begin(), chars.end(), entry,
                                         [](const TOcrChar& a, const TOcrChar& b) { return a.Rect.left < b.Rect.left; });
        chars.insert(at, entry);
    }
    // One record cannot hold several characters; they stand in the result list instead.
    if (n > 1)
        character.Recognized = kReject;
}

void CGlyphRecognizer::AddUnrecognized(CRect rect, TOcrChar& character)
{
    m_work.clear();
    character.Rect = rect;
    FlushResults(false, character);
}

double CGlyphRecognizer::RecognizeGlyph(const CImage* image, CRect rect, TOcrChar& character, bool allowSplit)
{
    m_work.clear();
    const int u = character.Umlaut;
    if (u == 0)
        return -1;
    int counter = 0;
    const double c = RecognizeBox(image, rect, character, allowSplit, true, counter, 0, 0);
    character.Rect = rect;
    // A glyph with dots becomes one record in place of its pieces, its vowel turned into the
    // umlaut byte: 'a' gives 0x8A.
    if (u > 0) {
        const char umlaut = character.Recognized.GetLength() > 0 ? UmlautOf(character.Recognized[0]) : 0;
        if (umlaut != 0)
            character.Recognized = CString(umlaut, 1);
        // The record keeps the dots' distance: a glyph the tree took for no
        // vowel is read again by the engine.
        character.Umlaut = u;
        m_work.clear();
        m_work.push_back(character);
    }
    // A lone character is kept whatever its confidence, so a dot at 0.25 survives. Several need a
    // mean of at least 0.5 and may number six at most; otherwise one record replaces them.
    const bool keep = (counter <= 6 && c >= 0.5) || counter == 1;
    FlushResults(keep, character);
    return c;
}

} // namespace jx
