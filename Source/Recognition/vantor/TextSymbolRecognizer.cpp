/*
 * Reads the characters in one page region: classifies the page objects in it with the net, groups
 * them into text lines and appends them to the output list. Confident letters and digits found the
 * lines; the other symbols are attached to them or dropped. Broken characters are then rejoined by
 * classifying the union of neighbouring boxes, punctuation marks are combined by code and position
 * without the net, and tiny leftovers are removed. These last passes work in place on the list
 * from index `first` on, so the lines must be appended before them.
 */
#include "vantor/TextSymbolRecognizer.h"

#include <algorithm>
#include <initializer_list>

namespace vantor {

namespace {

using Symbol = std::shared_ptr<ComplexSymbolData>;

// Results are ranked best first, so the front entry is the symbol's reading; an empty list counts
// as code 0 with probability 0.
SymbolCode Code(const ComplexSymbolData& s) { return s.results.empty() ? kNoSymbol : s.results.front().code; }
float Prob(const ComplexSymbolData& s) { return s.results.empty() ? 0.0f : s.results.front().probability; }
std::int32_t Right(const ComplexSymbolData& s) { return s.x + s.width - 1; }
std::int32_t Bottom(const ComplexSymbolData& s) { return s.y + s.height - 1; }

bool IsOneOf(SymbolCode code, std::initializer_list<SymbolCode> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool Inside(const ComplexSymbolData& inner, const ComplexSymbolData& outer)
{
    return inner.x >= outer.x && outer.x + outer.width >= inner.x + inner.width && inner.y >= outer.y
           && outer.y + outer.height >= inner.y + inner.height;
}

// The list must not be empty: only a symbol's own edges replace the extremes it starts from.
Rect UnionBox(std::initializer_list<const ComplexSymbolData*> symbols)
{
    std::int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const auto* s : symbols) {
        left = std::min(left, s->x);
        top = std::min(top, s->y);
        right = std::max(right, Right(*s));
        bottom = std::max(bottom, Bottom(*s));
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// A symbol with the same x as others goes after them.
void InsertByX(CharacterList& symbols, const Symbol& s)
{
    auto at = std::upper_bound(symbols.begin(), symbols.end(), s->x,
                               [](std::int32_t x, const Symbol& other) { return x < other->x; });
    symbols.insert(at, s);
}

// A mark (not a letter or digit) lying inside a neighbour whose columns
// overlap its own is part of that neighbour.
void RemoveNestedMarks(CharacterList& symbols)
{
    auto overlaps = [](const ComplexSymbolData& p, const ComplexSymbolData& b) {
        return p.x < b.x ? b.x < p.x + p.width : p.x < b.x + b.width;
    };
    // Needs the list in x order. Each search runs outwards from k and ends at the first neighbour
    // whose columns do not overlap. After an erase the next symbol stands at k, so k stays.
    for (std::size_t k = 0; k < symbols.size();) {
        const ComplexSymbolData& p = *symbols[k];
        bool nested = false;
        if (!IsAlphanumericCode(Code(p))) {
            for (std::size_t n = k; n-- > 0 && overlaps(p, *symbols[n]) && !nested;)
                nested = Inside(p, *symbols[n]);
            for (std::size_t n = k + 1; n < symbols.size() && overlaps(p, *symbols[n]) && !nested; ++n)
                nested = Inside(p, *symbols[n]);
        }
        if (nested)
            symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(k));
        else
            ++k;
    }
}

// The union a merge accepts although the net doubts it: pairs of pieces
// that the character set is known to break into.
struct SpecialMerge {
    SymbolCode result;
    float above;
    std::initializer_list<SymbolCode> left;
    std::initializer_list<SymbolCode> right;
};
constexpr SymbolCode kAnyWhenUnsure = -1;   // any code whose probability is below 0.01
const SpecialMerge kSpecialMerges[] = {
    {3, 0.91f, {13}, {13}},
    {37, 0.91f, {18, 42, 77}, {10}},
    {48, 0.87f, {9, 45}, {10}},
    {69, 0.79f, {9}, {94}},
    {70, 0.25f, {36, 9}, {31, 34}},
    {73, 0.63f, {94, 77, 42}, {77, 85}},
    {78, 0.92f, {79}, {18, 77}},
    {79, 0.68f, {77, 42, 83, kAnyWhenUnsure}, {77, 18, kAnyWhenUnsure}},
    {85, 0.48f, {93}, {15}},
    {86, 0.21f, {77, 42}, {77}},
    {88, 0.93f, {16, 46}, {83}},
    {88, 0.91f, {18, 42, 77}, {10}},
    {90, 0.59f, {61}, {13}},
};

bool MatchesPiece(const ComplexSymbolData& piece, std::initializer_list<SymbolCode> codes)
{
    for (SymbolCode code : codes) {
        if (code == Code(piece) || (code == kAnyWhenUnsure && Prob(piece) < 0.01f))
            return true;
    }
    return false;
}

void GrowAcross(std::int32_t& start, std::int32_t& extent, std::int32_t otherStart, std::int32_t otherEnd)
{
    start = std::min(start, otherStart);
    if (start + extent - 1 < otherEnd)
        extent = otherEnd - start + 1;
}

void GrowDownTo(ComplexSymbolData& s, std::int32_t bottom) { s.height = bottom - s.y + 1; }

} // namespace


TextSymbolRecognizer::TextSymbolRecognizer(std::shared_ptr<Image> page, const Rect& region, LearnedNet& net,
                                           const std::vector<std::shared_ptr<VerObject>>& objects,
                                           CharacterList& output, int resultCount, void* context)
    : RecogTask(std::move(page)), m_region(region), m_net(net), m_objects(objects), m_output(output),
      m_resultCount(resultCount)
{
    SetContext(context);
}

Symbol TextSymbolRecognizer::ClassifyBox(const Rect& box)
{
    auto s = std::make_shared<ComplexSymbolData>();
    s->x = box.x;
    s->y = box.y;
    s->width = box.width;
    s->height = box.height;
    s->results.resize(static_cast<std::size_t>(std::max(0, m_resultCount)));
    m_net.Classify(*m_page, *s);
    return s;
}

CharacterList TextSymbolRecognizer::CollectSymbols()
{
    CharacterList candidates;
    for (const auto& object : m_objects) {
        const Rect box = object->GetBoundingBox();
        // Strictly inside: in a region of columns 0 to 9, a box must lie within 1 to 8.
        if (box.x > m_region.x && box.y > m_region.y && box.x + box.width - 1 < m_region.x + m_region.width - 1
            && box.y + box.height - 1 < m_region.y + m_region.height - 1)
            candidates.push_back(ClassifyBox(box));
    }
    return candidates;
}

// Guesses all four heights of a line from one character; bottoms are one past the last row. A
// letter like x on rows 100 to 109 gives ascender 90, x-height 100, baseline 110 and descender
// 120. A capital on rows 100 to 119 gives 100, 110, 120 and 130. Only j is both tall and
// descending, and its height is split into thirds.
TextSymbolRecognizer::TextLine TextSymbolRecognizer::StartLine(const Symbol& s)
{
    const std::int32_t t = s->y, b = s->y + s->height, h = s->height;
    const bool tall = IsTallCharacter(Code(*s));
    const bool desc = IsDescenderCharacter(Code(*s));
    TextLine line;
    if (tall && desc) {
        line.ascender = t;
        line.xHeight = t + h / 3;
        line.baseline = t + 2 * (h / 3);
        line.descender = b;
    } else if (tall) {
        line.ascender = t;
        line.xHeight = (t + b) / 2;
        line.baseline = b;
        line.descender = 2 * b - (t + b) / 2;
    } else if (desc) {
        line.ascender = 2 * t - (t + b) / 2;
        line.xHeight = t;
        line.baseline = (t + b) / 2;
        line.descender = b;
    } else {
        line.ascender = 2 * t - b;
        line.xHeight = t;
        line.baseline = b;
        line.descender = 2 * b - t;
    }
    line.left = s->x;
    line.right = s->x + s->width;
    line.widest = s->width;
    line.symbols.push_back(s);
    return line;
}

// Leaves the line untouched on a refusal. A tall character's top only has to be above the
// x-height, and a descender's bottom only has to be below the baseline; other tops and bottoms
// must fall strictly between the heights on either side.
bool TextSymbolRecognizer::AddToLine(TextLine& line, const Symbol& s) const
{
    const std::int32_t t = s->y, b = s->y + s->height;
    const bool tall = IsTallCharacter(Code(*s));
    const bool desc = IsDescenderCharacter(Code(*s));
    const bool topFits = tall ? t < line.xHeight : line.ascender < t && t < line.baseline;
    const bool bottomFits = desc ? b > line.baseline : line.xHeight < b && b < line.descender;
    if (!topFits || !bottomFits)
        return false;
    InsertByX(line.symbols, s);
    // Ascender and descender only move outwards, while x-height and baseline go halfway to the new
    // value: 100 and 104 give 102.
    if (tall)
        line.ascender = std::min(line.ascender, t);
    else if (line.xHeight != t)
        line.xHeight = (line.xHeight + t) / 2;
    if (desc)
        line.descender = std::max(line.descender, b);
    else if (line.baseline != b)
        line.baseline = (line.baseline + b) / 2;
    line.left = std::min(line.left, s->x);
    line.right = std::max(line.right, s->x + s->width);
    line.widest = std::max(line.widest, s->width);
    return true;
}

// If no letter or digit is above 0.95, no line exists and the output gets nothing; the result is
// true all the same.
bool TextSymbolRecognizer::Run()
{
    std::vector<TextLine> lines;
    CharacterList others;
    for (const auto& s : CollectSymbols()) {
        if (Prob(*s) <= 0.95f || !IsAlphanumericCode(Code(*s))) {
            others.push_back(s);
            continue;
        }
        // The search stops at the first line that accepts, which matters because AddToLine also
        // inserts the symbol.
        const bool taken = std::any_of(lines.begin(), lines.end(), [&](TextLine& line) { return AddToLine(line, s); });
        if (!taken)
            lines.push_back(StartLine(s));
    }
    // Runs once all lines exist, so that a doubtful symbol can join a line founded by a later
    // object. The reach to each side is the width of the line's widest confident character. A
    // symbol near no line is dropped.
    for (const auto& s : others) {
        for (auto& line : lines) {
            if (s->x - line.widest < line.right && s->x + s->width + line.widest > line.left
                && s->y < line.descender && s->y + s->height > line.ascender) {
                InsertByX(line.symbols, s);
                line.left = std::min(line.left, s->x);
                line.right = std::max(line.right, s->x + s->width);
                break;
            }
        }
    }
    const std::size_t first = m_output.size();
    for (auto& line : lines) {
        RemoveNestedMarks(line.symbols);
        m_output.insert(m_output.end(), line.symbols.begin(), line.symbols.end());
    }
    MergePass(first);
    PunctuationPass(first);
    RemoveSpecks(first);
    return true;
}

void TextSymbolRecognizer::MergePass(std::size_t first)
{
    // This mixes the lines: symbols of different lines follow each other by x, so the searches
    // below test rows as well as columns.
    std::sort(m_output.begin() + static_cast<std::ptrdiff_t>(first), m_output.end(),
              [](const Symbol& l, const Symbol& r) { return l->x != r->x ? l->x < r->x : l->y < r->y; });
    std::size_t i = first;
    while (i < m_output.size()) {
        const auto merge = TryMerge(first, i);
        if (!merge) {
            ++i;
            continue;
        }
        // The result is stored before the erase, since erasing an earlier b would shift a.
        m_output[merge->a] = merge->result;
        m_output.erase(m_output.begin() + static_cast<std::ptrdiff_t>(merge->b));
        // A dotted letter's partner may stand before it: i follows the
        // character it was on, so that a new character is tried again.
        const bool replacedI = merge->a == i;
        if (merge->b < i)
            --i;
        if (!replacedI)
            ++i;
    }
}

// Proposes one merge and leaves the list alone: the result is meant for index a, and index b is to
// be erased. The recursion only goes to a j beyond i, so it ends.
std::optional<TextSymbolRecognizer::Merge> TextSymbolRecognizer::TryMerge(std::size_t first, std::size_t i)
{
    if (m_output[i]->height > 5) {
        if (auto dotted = DottedLetter(first, i))
            return Merge{dotted->result, i, dotted->index};
    }
    const auto next = MergeNext(i);
    if (!next)
        return std::nullopt;
    const Symbol& q = next->result;
    const std::size_t j = next->index;
    // Asks what j would do if i left it alone. Only if j itself would take a partner k is there a
    // conflict over j; otherwise i and j merge at once.
    const auto ahead = TryMerge(first, j);
    if (!ahead || ahead->a != j)
        return Merge{q, i, j};
    const Symbol& r = ahead->result;
    const std::size_t k = ahead->b;
    if (Prob(*m_output[i]) < 0.1f && Prob(*m_output[k]) > 0.5f && Prob(*q) > 0.5f)
        return Merge{q, i, j};
    // The three are tried as one character. Codes 78, 79 and 86 are m, n and u: the first two
    // strokes of an m can read as n, the last two as u. Only k is erased for this merge; j stays
    // inside the new box, where the next try of i can absorb it.
    const Symbol t = ClassifyBox(UnionBox({m_output[i].get(), m_output[j].get(), m_output[k].get()}));
    if (Code(*t) == Code(*q) || (Code(*t) == 78 && Prob(*t) > 0.96f && Code(*q) == 79 && Code(*r) == 86))
        return Merge{t, i, k};
    // Compares the two ways to share j. With 0.9 for i alone and 0.8 for j with k, against 0.7 for
    // i with j and 0.6 for k alone, 1.7 beats 1.3 and j goes to k.
    if (Prob(*m_output[i]) + Prob(*r) > Prob(*q) + Prob(*m_output[k]))
        return Merge{r, j, k};
    return Merge{q, i, j};
}

// Takes the first partner that passes a test, not the best one.
std::optional<TextSymbolRecognizer::Partner> TextSymbolRecognizer::MergeNext(std::size_t i)
{
    const Symbol& q0 = m_output[i];
    for (std::size_t j = i + 1; j < m_output.size(); ++j) {
        const Symbol& s = m_output[j];
        // Up to four blank columns are allowed: after a box ending at column 19, one starting at
        // 24 is tried and one at 25 ends the search.
        if (s->x - (q0->x + q0->width) > 4)
            break;
        if (s->y > Bottom(*q0) || q0->y >= s->y + s->height)
            continue;
        // A box inside another needs no net call: the outer symbol is kept as it is and the inner
        // one dropped, or both stay.
        if (s->x >= q0->x && Inside(*s, *q0)) {
            if ((s->width < 5 && s->height < 5) || Prob(*q0) > Prob(*s) || IsOneOf(Code(*s), {15, 31}))
                return Partner{q0, j};
            continue;
        }
        if (s->x <= q0->x && Inside(*q0, *s)) {
            if ((q0->width < 5 && q0->height < 5) || Prob(*s) > Prob(*q0) || Code(*q0) == 15)
                return Partner{s, j};
            continue;
        }
        const Rect u = UnionBox({q0.get(), s.get()});
        if (u.width < 6 || u.height < 6)
            continue;
        const Symbol t = ClassifyBox(u);
        const float pt = Prob(*t), pq = Prob(*q0), ps = Prob(*s);
        // The union must repeat one piece's code at least as surely while the other piece is below
        // 0.99, or match or beat two pieces that are both below 0.67.
        const bool base = (Code(*t) == Code(*q0) && pt >= pq && ps < 0.99f)
                          || (Code(*t) == Code(*s) && pt >= ps && pq < 0.99f)
                          || (pt >= pq && pt >= ps && pq < 0.67f && ps < 0.67f);
        if (base && IsAlphanumericCode(Code(*t)) && Code(*t) != 78 && Code(*t) != 88)
            return Partner{t, j};
        // A full stop (15) counts as part of its neighbour if the union keeps the neighbour's code
        // and gains probability, even when the dot itself is at 0.99 or more.
        if ((Code(*s) == 15 && Code(*t) == Code(*q0) && pt > pq) || (Code(*q0) == 15 && Code(*t) == Code(*s) && pt > ps))
            return Partner{t, j};
        for (const auto& rule : kSpecialMerges) {
            if (Code(*t) == rule.result && pt > rule.above && MatchesPiece(*q0, rule.left) && MatchesPiece(*s, rule.right))
                return Partner{t, j};
        }
    }
    return std::nullopt;
}

// Looks for a separate part above or below that turns this character into i, j or g. The part may
// stand before or after it in the list, but not before `first`.
std::optional<TextSymbolRecognizer::Partner> TextSymbolRecognizer::DottedLetter(std::size_t first, std::size_t i)
{
    const Symbol& s = m_output[i];
    // With s on rows 100 to 119, the last row of a part above it must be 81 to 99; the same
    // distance applies below.
    auto near = [&](const ComplexSymbolData& f) {
        return (Bottom(f) < s->y && s->y - Bottom(f) < s->height) || (f.y > Bottom(*s) && f.y - Bottom(*s) < s->height);
    };
    auto search = [&](std::size_t from, std::initializer_list<SymbolCode> codes, float above) -> std::optional<Partner> {
        for (std::size_t f = from; f < m_output.size() && m_output[f]->x <= Right(*s); ++f) {
            if (f == i || !near(*m_output[f]))
                continue;
            Symbol t = ClassifyBox(UnionBox({s.get(), m_output[f].get()}));
            if (Prob(*t) > above && IsOneOf(Code(*t), codes))
                return Partner{std::move(t), f};
        }
        return std::nullopt;
    };
    const bool unsure = Prob(*s) < 0.01f;
    // Most of these codes read like a bare stem, such as 1, I, J, l and |, to which a dot can be
    // added to give i (74) or j (75).
    if (unsure || IsOneOf(Code(*s), {10, 13, 18, 42, 43, 61, 62, 65, 77, 85, 93})) {
        // From the first of the characters just before that start less than
        // 10 pixels left of this one.
        std::size_t c = i;
        while (c > first && s->x - m_output[c - 1]->x < 10)
            --c;
        if (c == i)
            c = i + 1;
        if (auto found = search(c, {74, 75}, 0.21f))
            return found;
    }
    // An m (78), or an unsure shape that gave no i or j, is also tried as part of a g (72), with
    // later symbols only.
    if (unsure || Code(*s) == 78)
        return search(i + 1, {72}, 0.46f);
    return std::nullopt;
}

void TextSymbolRecognizer::PunctuationPass(std::size_t first)
{
    // JoinPunctuation lowers i when it erases an earlier symbol, so the increment does not skip
    // one.
    for (std::size_t i = first; i < m_output.size(); ++i) {
        if (Prob(*m_output[i]) > 0.4f)
            JoinPunctuation(first, i);
    }
}

// Changes s in place: its front result gets a new code or flag but keeps its probability. Erasing
// a partner moves the list's pointers, not the symbol s refers to, so the reference stays good.
bool TextSymbolRecognizer::JoinPunctuation(std::size_t first, std::size_t& i)
{
    ComplexSymbolData& s = *m_output[i];
    if (Prob(s) < 0.9f)
        return false;
    // Copied first, because later steps need the old edges after s has been changed.
    const std::int32_t x = s.x, y = s.y, w = s.width, h = s.height, right = Right(s), bottom = Bottom(s);
    auto find = [&](std::initializer_list<SymbolCode> codes, auto fits, std::size_t skip = SIZE_MAX) -> std::size_t {
        for (std::size_t c = first; c < m_output.size(); ++c) {
            const ComplexSymbolData& p = *m_output[c];
            if (c != i && c != skip && Prob(p) >= 0.75f && IsOneOf(Code(p), codes) && fits(p))
                return c;
        }
        return SIZE_MAX;
    };
    auto removePartner = [&](std::size_t c) {
        m_output.erase(m_output.begin() + static_cast<std::ptrdiff_t>(c));
        if (c < i)
            --i;
    };
    // With s on columns 50 to 55 and rows 100 to 105, c must lie within columns 47 to 58 and start
    // on rows 106 to 117.
    auto below = [&](const ComplexSymbolData& c) {
        return c.x >= x - w / 2 && Right(c) <= right + w / 2 && bottom < c.y && c.y <= y + 3 * h - 1;
    };

    // Two marks side by side, each an apostrophe (8), comma (13) or grave accent (65), become one
    // double quote (3). A mark on columns 20 to 23 takes a second one starting at 23 to 27.
    if (IsOneOf(Code(s), {8, 13, 65})) {
        const std::size_t c = find({8, 13, 65}, [&](const ComplexSymbolData& p) {
            return p.x >= right && p.x <= x + 2 * w - 1 && p.y >= y - h / 2 && Bottom(p) <= bottom + h / 2;
        });
        if (c != SIZE_MAX) {
            const ComplexSymbolData& p = *m_output[c];
            s.results.front().code = 3;
            GrowAcross(s.y, s.height, p.y, Bottom(p));
            s.width = Right(p) - x + 1;
            removePartner(c);
            return true;
        }
    }
    // A full stop becomes a colon (27) with another one below or, failing that, above it. Only
    // then is a comma or quote below tried, which makes a semicolon (28).
    if (Code(s) == 15) {
        std::size_t c = find({15}, below);
        bool above = false;
        if (c == SIZE_MAX) {
            c = find({15}, [&](const ComplexSymbolData& p) {
                return p.x >= x - w / 2 && Right(p) <= right + w / 2 && y - 2 * h <= Bottom(p) && Bottom(p) < y;
            });
            above = true;
        }
        if (c != SIZE_MAX) {
            const ComplexSymbolData& p = *m_output[c];
            s.results.front().code = 27;
            GrowAcross(s.x, s.width, p.x, Right(p));
            if (above) {
                s.y = p.y;
                s.height = bottom - s.y + 1;
            } else {
                GrowDownTo(s, Bottom(p));
            }
            removePartner(c);
            return true;
        }
        c = find({8, 13, 65}, below);
        if (c != SIZE_MAX) {
            const ComplexSymbolData& p = *m_output[c];
            s.results.front().code = 28;
            GrowAcross(s.x, s.width, p.x, Right(p));
            GrowDownTo(s, Bottom(p));
            removePartner(c);
            return true;
        }
    }
    // A, O, U, a, o and u keep their code and get the flag if two different marks stand over them;
    // one alone changes nothing.
    if (IsOneOf(Code(s), {34, 48, 54, 66, 80, 86})) {
        auto dot = [&](const ComplexSymbolData& p) {
            return Prob(p) > 0.75f && p.x >= x && Right(p) <= right && y - h / 2 <= Bottom(p) && Bottom(p) <= y;
        };
        const std::size_t c1 = find({8, 13, 15, 65}, dot);
        const std::size_t c2 = c1 == SIZE_MAX ? SIZE_MAX : find({8, 13, 15, 65}, dot, c1);
        if (c2 != SIZE_MAX) {
            s.results.front().flags |= kDiaeresisFlag;
            s.y = std::min(m_output[c1]->y, m_output[c2]->y);
            s.height = bottom - s.y + 1;
            // The higher index goes first: erasing index 4 before 7 would move the second partner
            // to 6.
            removePartner(std::max(c1, c2));
            removePartner(std::min(c1, c2));
            return true;
        }
    }
    // 1, I, l and | become an exclamation mark (2) with a full stop close below: for a stem on
    // rows 100 to 119, the dot must start on rows 120 to 129.
    if (IsOneOf(Code(s), {18, 42, 77, 93})) {
        const std::size_t c = find({15}, [&](const ComplexSymbolData& p) {
            return p.x >= x - 1 && Right(p) <= x + w && bottom < p.y && p.y <= bottom + static_cast<std::int32_t>(h * 0.5);
        });
        if (c != SIZE_MAX) {
            const ComplexSymbolData& p = *m_output[c];
            s.results.front().code = 2;
            GrowAcross(s.x, s.width, p.x, Right(p));
            GrowDownTo(s, Bottom(p));
            removePartner(c);
            return true;
        }
    }
    return false;
}

// Runs last, because until then a small piece can still be merged into a letter. A 4 x 4 symbol
// goes unless it reads as an apostrophe, comma, full stop or grave accent; 5 pixels in either
// direction keep it.
void TextSymbolRecognizer::RemoveSpecks(std::size_t first)
{
    auto speck = [](const Symbol& s) {
        return s->width < 5 && s->height < 5 && !IsOneOf(Code(*s), {8, 13, 15, 65});
    };
    m_output.erase(std::remove_if(m_output.begin() + static_cast<std::ptrdiff_t>(first), m_output.end(), speck),
                   m_output.end());
}

} // namespace vantor
