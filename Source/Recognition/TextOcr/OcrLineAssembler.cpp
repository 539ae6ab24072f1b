/*
 * Gathers recognized characters into text lines, repairs their readings from the geometry of the
 * line, and joins them into words. Run fixes the order of the steps: AssignLines builds m_models
 * and numbers the lines, the sort puts the characters in reading order, and the later steps
 * compare neighbours in that order. The steps work in place on m_results, and they find a line's
 * measurements through ModelOf by the character's Line. Glyphs that look broken or cut in two are
 * read again from the page through the recognizer. The two functions at the end turn the finished
 * texts into UTF-8 and are not part of Run.
 */
#include "TextOcr/OcrLineAssembler.h"

#include "Glyphs/GlyphRecognizer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace jx {

namespace {

// The Mac OS Roman bytes of ä, Ä, ü, Ü, ö, Ö and ß.
constexpr const char kUmlautBytes[] = "\x8A\x80\x9F\x86\x9A\x85\xA7";

bool AsmHolds(const CString& text, const char* set) { return text.FindOneOf(set) >= 0; }

bool AsmBeginsWith(const CString& text, const char* set)
{
    // The length goes first because an empty text has no first character to look up.
    return text.GetLength() > 0 && std::strchr(set, text[0]) != nullptr;
}

bool AsmHoldsLetterOrDigit(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))
            return true;
    }
    return false;
}

// Text that makes a line worth keeping.
bool AsmHoldsText(const CString& text)
{
    return AsmHoldsLetterOrDigit(text) || AsmHolds(text, "&%") || AsmHolds(text, kUmlautBytes);
}

int AsmCentreX(const CRect& r) { return (r.left + r.right) / 2; }
int AsmCentreY(const CRect& r) { return (r.top + r.bottom) / 2; }

int AsmVerticalOverlap(const CRect& a, const CRect& b)
{
    // Zero or negative when the two boxes share no rows, so callers can compare the result without
    // a separate test.
    return std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
}

TOcrChar AsmLineAsChar(const CRect& rect)
{
    // FitsLine and IsSmallMarkAfter compare against a character, so the box of a whole line is
    // dressed up as one.
    TOcrChar c;
    c.Rect = rect;
    return c;
}

CRect AsmUnion(const CRect& a, const CRect& b)
{
    CRect u;
    u.UnionRect(&a, &b);
    return u;
}

// A character's line and its neighbour in the same line.
bool AsmSameLine(const TOcrChar& a, const TOcrChar& b) { return a.Line == b.Line; }

void AsmToUpper(CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const char ch = text[i];
        if (ch >= 'a' && ch <= 'z')
            text.SetAt(i, static_cast<char>(ch - 'a' + 'A'));
    }
}

void AsmToLower(CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const char ch = text[i];
        if (ch >= 'A' && ch <= 'Z')
            text.SetAt(i, static_cast<char>(ch - 'A' + 'a'));
    }
}

// The confusions of digits and letters inside one word.
void AsmFixConfusions(CString& text)
{
    // The digit 1 is missing from the set because it is itself one of the confused shapes. "2O"
    // becomes "20" and "l20" becomes "120", while a text with no digit but 1 is left alone here.
    const bool digits = AsmHolds(text, "234567890");
    if (digits && AsmHolds(text, "O"))
        text.Replace('O', '0');
    if (digits && AsmHolds(text, "l"))
        text.Replace('l', '1');
    if (digits && AsmHolds(text, "I"))
        text.Replace('I', '1');
    // An l with no other small letter around it is taken for a capital I, so "lV" becomes "IV". A
    // double l is left as it is.
    if (AsmHolds(text, "l") && !AsmHolds(text, "qwertyuiopkjhgfdsazxcvbnm") && text.Find("ll") < 0)
        text.Replace('l', 'I');
    // In a word of small letters whose only digits are 0 and 1 ("m0t0",
    // "1eggiero"), those are the round o and the l, which the tree reads as
    // digits by their shape; a chord name's digits are others.
    int small = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        small += text[i] >= 'a' && text[i] <= 'z' ? 1 : 0;
    if (small >= 2 && !AsmHolds(text, "23456789")) {
        text.Replace('0', 'o');
        text.Replace('1', 'l');
    }
    // A capital U inside a word, between a letter and a small one, is a
    // double l whose serifs touch ("AUegro").
    for (int i = 1; i + 1 < text.GetLength(); ++i)
        if (text[i] == 'U' && std::isalpha(static_cast<unsigned char>(text[i - 1])) && text[i + 1] >= 'a'
            && text[i + 1] <= 'z')
            text = text.Left(i) + "ll" + text.Mid(i + 1);
}

// A chord name's root is a capital, but the tree cannot tell a c from a C
// by shape, and a j reaching from the ascender to below the baseline lifts
// the line's tall height past the C's: "cmaj7" is a C major seventh.
void AsmFixChordRoot(CString& text)
{
    if (text.GetLength() < 2 || text[0] != 'c')
        return;
    // The rest of the text must be an optional sharp or flat, at most one quality, and then digits
    // alone. "c#m7" shrinks to "m7", then to "7", and gets its capital; "come" stops at the o and
    // stays small.
    CString rest = text.Mid(1);
    if (rest[0] == '#' || rest[0] == 'b')
        rest = rest.Mid(1);
    // The lone "m" stands last: tried earlier it would match the start of "maj" and leave "aj",
    // which fails the digit test.
    for (const char* quality : {"maj", "min", "dim", "aug", "sus", "add", "m"}) {
        if (rest.Find(quality) == 0) {
            rest = rest.Mid(static_cast<int>(std::strlen(quality)));
            break;
        }
    }
    for (int i = 0; i < rest.GetLength(); ++i)
        if (rest[i] < '0' || rest[i] > '9')
            return;
    text.SetAt(0, 'C');
}

void AsmSortByLine(TOcrCharList& list)
{
    // Line first, then left edge, then top. Every step that looks at list neighbours relies on
    // this order, and equal characters keep the order they came in.
    std::stable_sort(list.begin(), list.end(), [](const TOcrChar& a, const TOcrChar& b) {
        if (a.sLine != b.sLine)
            return a.sLine < b.sLine;
        if (a.Rect.left != b.Rect.left)
            return a.Rect.left < b.Rect.left;
        return a.Rect.top < b.Rect.top;
    });
}

} // namespace

COcrLineAssembler::COcrLineAssembler(CGlyphRecognizer& recognizer)
    : m_recognizer(recognizer)
    , m_results(recognizer.GetResults())
{
}

void COcrLineAssembler::Run()
{
    AssignLines();
    AsmSortByLine(m_results.chars);
    RejectLinesWithoutText();
    ResolveOverlaps();
    RemoveDuplicates();
    // This has to come before BuildWords: FixChar gives rejected glyphs other signs by their size,
    // and the search for "A*maj" would then find nothing.
    ChordWords();
    BuildWords();
    FillLineResults();
}

double COcrLineAssembler::BaselineAt(const COcrLineModel& m, int x)
{
    // Equal x values would divide by zero, so the first point's height serves alone. Otherwise the
    // height is interpolated: with points (100, 500) and (300, 504), x = 200 gives 502.
    if (x == -1 || m.x2 == m.x1)
        return m.y1;
    return m.y1 + static_cast<double>(m.y2 - m.y1) * (x - m.x1) / (m.x2 - m.x1);
}

bool COcrLineAssembler::IsTall(const COcrLineModel& m, const TOcrChar& c)
{
    const int h = c.Rect.Height();
    // With five capitals or more their mean height decides: a sum of 150 over five gives 30, and a
    // glyph of 28 is tall while one of 26 is not.
    if (m.capitalCount >= 5)
        return h >= 0.9 * m.capitalSum / m.capitalCount;
    // Tall and small heights within a fifth of each other cannot be told apart, so the whole line
    // counts as tall if it has any capital and as small if it has none.
    if (m.T - m.S <= 0.2 * m.S)
        return m.capitalCount > 0;
    // The nearer height wins and a tie counts as small: with S = 20 and T = 30 a glyph of 26 is
    // tall, one of 25 is not.
    return std::abs(h - m.T) < std::abs(h - m.S);
}

bool COcrLineAssembler::HasDescender(const COcrLineModel& m, const TOcrChar& c)
{
    // An x of 0 marks a baseline point that is not set. The slope is used only when both are
    // there; with one point the baseline is taken as level. Rows grow downwards, so a descender
    // has the larger bottom, by 5 pixels or more.
    if (m.x1 != 0 && m.x2 != 0)
        return c.Rect.bottom >= BaselineAt(m, AsmCentreX(c.Rect)) + 5;
    if (m.x1 != 0)
        return c.Rect.bottom >= m.y1 + 5;
    return std::abs(c.Rect.bottom - m.rcLine.bottom) >= 0.1 * c.Rect.Height();
}

const COcrLineModel* COcrLineAssembler::ModelOf(int line) const
{
    for (const COcrLineModel& m : m_models) {
        if (m.nLine == line)
            return &m;
    }
    return nullptr;
}

void COcrLineAssembler::AssignLines()
{
    TOcrCharList& chars = m_results.chars;
    // Which model each character joined, -1 for none.
    std::vector<int> modelOf(chars.size(), -1);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        TOcrChar& c = chars[i];
        // The smallest distance d from a line's right edge to the character's left edge wins, and
        // it is negative where they overlap. Because both limits start at 1000, a line that ends
        // 1000 pixels or more to the left cannot take the character.
        int best = 1000;
        int spare = 1000;
        int candidate = -1;
        int spareCandidate = -1;
        for (std::size_t k = 0; k < m_models.size(); ++k) {
            const COcrLineModel& m = m_models[k];
            const TOcrChar previous = AsmLineAsChar(m.rcLine);
            const int d = c.Rect.left - m.rcLine.right;
            if (c.FitsLine(previous, m.meanHeight, m.reference)) {
                // An accepted glyph stays out of a line of group -1 whose reference is more than
                // three times its height: a reference of 61 turns away a glyph of 20.
                if (m.group == -1 && c.IsAccepted() && m.reference.Rect.Height() > 3 * c.Rect.Height())
                    continue;
                if (d >= best)
                    continue;
                if (candidate >= 0) {
                    const COcrLineModel& held = m_models[static_cast<std::size_t>(candidate)];
                    if (held.reference.IsRejected()
                        && (m.reference.IsRejected()
                            || (AsmBeginsWith(m.reference.Recognized, "l")
                                && m.rcLine.Height() > 2 * c.Rect.Height())))
                        continue;
                    // A nearer line that shares less than half as many rows with the character
                    // does not displace the one held: 9 rows against 20 lose, 10 against 20 win.
                    if (2 * AsmVerticalOverlap(c.Rect, m.rcLine) < AsmVerticalOverlap(c.Rect, held.rcLine))
                        continue;
                }
                candidate = static_cast<int>(k);
                best = d;
            } else if (c.IsSmallMarkAfter(previous) && d < spare) {
                spareCandidate = static_cast<int>(k);
                spare = d;
            }
        }
        // A line that fits goes before one that would take the glyph as a small mark, even when
        // the latter is nearer. With neither, an accepted glyph opens a line of its own; any other
        // keeps -1 in modelOf and so drops out of the list when it is rebuilt below.
        const int chosen = best < 1000 ? candidate : spare < 1000 ? spareCandidate : -1;
        if (chosen >= 0) {
            m_models[static_cast<std::size_t>(chosen)].AddCharToLine(c);
            modelOf[i] = chosen;
        } else if (c.IsAccepted()) {
            COcrLineModel m = COcrLineModel::NewLine(c);
            m.nLine = static_cast<int>(m_models.size()) + 1;
            c.Line = m.nLine;
            modelOf[i] = static_cast<int>(m_models.size());
            m_models.push_back(m);
        }
    }

    // Lines from top to bottom; the characters follow their lines.
    std::vector<std::size_t> order(m_models.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return m_models[a].y1 < m_models[b].y1; });
    TOcrCharList ordered;
    ordered.reserve(chars.size());
    std::vector<COcrLineModel> models;
    models.reserve(m_models.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const int k = static_cast<int>(order[rank]);
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (modelOf[i] == k) {
                // The top line gets 101, the next 102. This number carries the order down the
                // page, while nLine keeps the order in which the lines were opened and is what
                // ModelOf looks for.
                chars[i].sLine = 101 + static_cast<int>(rank);
                ordered.push_back(chars[i]);
            }
        }
        models.push_back(m_models[order[rank]]);
    }
    chars = std::move(ordered);
    m_models = std::move(models);
}

void COcrLineAssembler::RejectLinesWithoutText()
{
    TOcrCharList& chars = m_results.chars;
    for (std::size_t first = 0; first < chars.size();) {
        std::size_t end = first;
        bool text = false;
        // The test stands before "|| text" because its argument advances end: the other way round,
        // the loop would stop moving after the first text found.
        while (end < chars.size() && chars[end].sLine == chars[first].sLine)
            text = AsmHoldsText(chars[end++].Recognized) || text;
        if (!text) {
            // The characters stay in the list and are only marked, so later steps still meet them.
            for (std::size_t i = first; i < end; ++i)
                chars[i].Group = -1;
        }
        first = end;
    }
}

double COcrLineAssembler::ReadAgain(const CRect& rect, TOcrChar& character)
{
    return m_recognizer.ReadPageBox(rect, character);
}

double COcrLineAssembler::JoinGlyphs(TOcrChar& c, const TOcrChar& n)
{
    // Two parts of one split are not put together again; the 0 tells the caller that nothing was
    // joined.
    if (c.IsSplitPart() && n.IsSplitPart())
        return 0;
    const CRect united = AsmUnion(c.Rect, n.Rect);
    TOcrChar read;
    const double answer = ReadAgain(united, read);
    // Only a positive answer changes c, which then stands for both glyphs. The caller has to
    // remove n from the list itself, or its ink would be counted as a second character.
    if (answer > 0) {
        c.Group = 1;
        c.Rect = united;
        c.Alternative.Empty();
        c.Recognized = read.Recognized;
    }
    return answer;
}

void COcrLineAssembler::ResolveOverlaps()
{
    TOcrCharList& chars = m_results.chars;
    std::size_t i = 0;
    // The list shrinks during the walk. Where i stays put after a removal, the surviving glyph is
    // compared with its new neighbour too; the two branches that step on after JoinGlyphs try each
    // pair once.
    while (i + 1 < chars.size()) {
        TOcrChar& c = chars[i];
        TOcrChar& n = chars[i + 1];
        if (!AsmSameLine(c, n)) {
            ++i;
            continue;
        }
        const COcrLineModel* m = ModelOf(c.Line);
        const int overlap = c.Rect.right - n.Rect.left;
        const int gap = n.Rect.left - c.Rect.right;
        const auto removeNext = [&] { chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(i) + 1); };
        // A recovered glyph that covers at least half the width of its neighbour replaces it: an
        // overlap of 6 is enough for a neighbour 12 wide. In the mirrored case below, the
        // recovered one also takes over the box of the glyph it replaces.
        if (c.IsRecovered() && overlap > 0 && overlap >= n.Rect.Width() / 2.0) {
            removeNext();
            continue;
        }
        if (n.IsRecovered() && overlap > 0 && overlap >= c.Rect.Width() / 2.0) {
            n.Rect = AsmUnion(c.Rect, n.Rect);
            chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A rejected glyph may be a fragment of the next one, so the two are read as one when at
        // most 4 pixels part them. An accepted neighbour at least twice as wide is left alone.
        if (c.IsRejected() && gap <= 4 && !(!n.IsRejected() && n.Rect.Width() >= 2 * c.Rect.Width())) {
            if (JoinGlyphs(c, n) > 0)
                removeNext();
            ++i;
            continue;
        }
        if (AsmBeginsWith(c.Recognized, "lI") && AsmBeginsWith(n.Recognized, "lI*")
            && n.Rect.Height() < 0.7 * c.Rect.Height() && gap <= c.Rect.Width()) {
            if (JoinGlyphs(c, n) > 0)
                removeNext();
            ++i;
            continue;
        }
        // Two upright strokes side by side, both of small height, may be one letter broken in two.
        // Without a line model their height cannot be judged, so they stay apart.
        if (m != nullptr && AsmBeginsWith(c.Recognized, "lI") && AsmBeginsWith(n.Recognized, "lI")
            && !IsTall(*m, c) && !IsTall(*m, n) && gap <= c.Rect.Width() && JoinGlyphs(c, n) > 0) {
            removeNext();
            continue;
        }
        ++i;
    }
}

void COcrLineAssembler::RemoveDuplicates()
{
    TOcrCharList& chars = m_results.chars;
    if (chars.size() <= 1)
        return;
    for (std::size_t i = 1; i < chars.size();) {
        const TOcrChar& before = chars[i - 1];
        const TOcrChar& c = chars[i];
        CRect common;
        // The shared area is measured against the later glyph: a box of 10 by 20 goes when 140 or
        // more of its 200 pixels lie in an equal reading before it. After a removal the same
        // earlier glyph is compared with the next one.
        const long area = static_cast<long>(c.Rect.Width()) * c.Rect.Height();
        if (c.Recognized == before.Recognized && common.IntersectRect(&c.Rect, &before.Rect)
            && static_cast<long>(common.Width()) * common.Height() >= 0.7 * area)
            chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void COcrLineAssembler::ChordWords()
{
    TOcrCharList& chars = m_results.chars;
    // The flat of "A♭maj" and "E♭maj", read as a rejected glyph after the
    // letter.
    std::vector<int> seen;
    for (const TOcrChar& first : chars) {
        const int line = first.Line;
        if (std::find(seen.begin(), seen.end(), line) != seen.end())
            continue;
        seen.push_back(line);
        std::vector<std::size_t> members;
        CString text;
        // A reading may hold more than one byte, so a position in the joined text is not an index
        // into the list. owner gives, for each byte, the character it came from.
        std::vector<std::size_t> owner;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (chars[i].Line != line)
                continue;
            members.push_back(i);
            for (int k = 0; k < chars[i].Recognized.GetLength(); ++k)
                owner.push_back(i);
            text += chars[i].Recognized;
        }
        int at = text.Find("A*maj");
        if (at < 0)
            at = text.Find("E*maj");
        if (at < 0)
            continue;
        const std::size_t a = owner[static_cast<std::size_t>(at)];
        const auto position = std::find(members.begin(), members.end(), a);
        if (position + 1 == members.end())
            continue;
        TOcrChar& s = chars[*(position + 1)];
        // The glyph must also start no further right than about half its own width past the
        // letter, or it is not the letter's flat.
        if (s.IsRejected() && s.Rect.left < chars[a].Rect.right + s.Rect.Width() / 2) {
            s.Recognized = "%";
            s.Group = 3;
        }
    }

    // An apostrophe inside a rejected glyph is the flat's stem.
    if (chars.size() <= 1)
        return;
    for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
        TOcrChar& c = chars[i];
        const TOcrChar& d = chars[i + 1];
        if (c.Line != d.Line || ModelOf(c.Line) == nullptr)
            continue;
        // The apostrophe has to lie within the width of the rejected glyph. The joined character
        // takes both boxes and both ink counts, so that FixChar later compares the page's ink with
        // the whole sign.
        if (c.Recognized == "'" && d.Recognized == "*" && d.Rect.left <= c.Rect.left && c.Rect.right <= d.Rect.right) {
            c.Recognized = "%";
            c.Group = 3;
            c.Rect = AsmUnion(c.Rect, d.Rect);
            c.countBlack += d.countBlack;
            chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
}

void COcrLineAssembler::FixChar(const COcrLineModel& m, TOcrChar& c)
{
    const int h = c.Rect.Height();
    const int cx = AsmCentreX(c.Rect);
    const double centreY = AsmCentreY(c.Rect);
    const double lineCentre = AsmCentreY(m.rcLine);
    const bool nearerBottom = std::abs(centreY - m.rcLine.bottom) < std::abs(centreY - lineCentre);
    const bool pointTwo = m.x2 != 0;
    const bool pointOne = m.x1 != 0;

    // A dash at the foot of the line is an underscore. With the baseline at 500 and a dash 4 high,
    // a bottom below 496 counts as low when both baseline points are known, and one below 488 when
    // only the first is.
    if (c.Recognized == "-") {
        bool low;
        if (pointTwo)
            low = c.Rect.bottom > BaselineAt(m, cx) - h;
        else if (pointOne)
            low = c.Rect.bottom > m.y1 - 3 * h;
        else
            low = nearerBottom && std::abs(c.Rect.bottom - m.rcLine.bottom) < h;
        if (low)
            c.Recognized = "_";
    } else if (c.Recognized == ".") {
        bool low = true;
        if (pointTwo)
            low = c.Rect.bottom > BaselineAt(m, cx) - h;
        else if (pointOne)
            low = c.Rect.bottom > m.y1 - h;
        else if (nearerBottom)
            low = std::abs(c.Rect.bottom - m.rcLine.bottom) < h;
        if (!low)
            c.Recognized = "*";
    }

    // A glyph nobody could name gets a sign for its size. With a mean width of 20, one 10 wide
    // becomes "~", one 25 wide becomes "$", "^" or "@" for descending, tall or small, and one 30
    // wide or more keeps its text.
    if (c.IsRejected()) {
        const int w = c.Rect.Width();
        if (w <= 0.55 * m.meanWidth)
            c.Recognized = "~";
        else if (w < 1.5 * m.meanWidth)
            c.Recognized = HasDescender(m, c) ? "$" : IsTall(m, c) ? "^" : "@";
        return;
    }

    // A short glyph hanging below the baseline is a comma, whichever of these shapes it was read
    // as. With a mean height of 30 and the baseline at 500, a glyph 20 high needs a bottom beyond
    // 506.
    if ((AsmHolds(c.Recognized, "l9y5") || AsmHolds(c.Alternative, "l9y5")) && h <= 0.8 * m.meanHeight
        && c.Rect.bottom > BaselineAt(m, cx) + 0.3 * h) {
        c.Recognized = ",";
        return;
    }
    if (h < 0.4 * m.meanHeight && !AsmHolds(c.Recognized, "._-',")) {
        c.Recognized = "*";
        return;
    }

    // A glyph too small for its letter, or reaching below the line where
    // its letter does not, may be a piece: read the page there again.
    const int k = m.capitalCount > 1 ? m.capitalSum / m.capitalCount : m.T;
    const auto readAgain = [&] {
        // When the glyph already accounts for 99 percent of the ink in its box, a second reading
        // would see the same picture. With 200 ink pixels on the page, a glyph of 199 is left
        // alone and one of 150 is read again.
        const int ink = m_recognizer.CountPageInk(c.Rect);
        if (0.99 * ink <= c.countBlack)
            return;
        TOcrChar read;
        if (ReadAgain(c.Rect, read) > 0)
            c.Recognized = read.Recognized;
    };
    // These letters should reach the tall height or have a descender, so two thirds of k or less
    // is suspicious: with k = 30, a height of 20 or below.
    if (AsmHolds(c.Recognized, "QWERTYUIOPASDFGHJKLZXCVBNMqtypdfghklb") && h <= std::ceil(2.0 * k / 3))
        readAgain();
    if (!AsmHolds(c.Recognized, "qypjgf)(") && HasDescender(m, c))
        readAgain();

    // Without a descender the p must be a capital. A line of one character offers nothing to
    // compare it with, so it is left.
    if (c.Recognized == "p" && m.nChar > 1 && !HasDescender(m, c))
        c.Recognized = "P";
    // These letters look alike in both cases, so only the height on the line can tell them apart.
    if (AsmHolds(c.Recognized, "cosuvxzw") && IsTall(m, c))
        AsmToUpper(c.Recognized);
    // And the other way: on a line whose tall letters stand clear of its
    // small ones, such a capital no taller than the small ones is small.
    else if (AsmHolds(c.Recognized, "COSUVXZW") && m.T - m.S > 0.2 * m.S && !IsTall(m, c))
        AsmToLower(c.Recognized);
}

TOcrCharList COcrLineAssembler::SplitWord(TOcrCharList& group) const
{
    if (group.size() < 2)
        return {};
    std::vector<int> gaps;
    double widths = 0;
    int weights = 0;
    for (std::size_t i = 0; i < group.size(); ++i) {
        // Narrow letters count twice in the mean width, which lowers it: an l 6 wide and an a 20
        // wide give 32 / 3, about 10.7, rather than 13.
        const int weight = AsmHolds(group[i].Recognized, "ji1l") ? 2 : 1;
        widths += weight * group[i].Rect.Width();
        weights += weight;
        if (i > 0)
            gaps.push_back(std::max(0, group[i].Rect.left - group[i - 1].Rect.right));
    }
    std::vector<int> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t half = sorted.size() / 2;
    const double median = sorted.size() % 2 == 1 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2.0;
    double mean = 0;
    for (int g : gaps)
        mean += g;
    mean /= static_cast<double>(gaps.size());
    // The larger of median and mean is the usual gap. Gaps of 2, 3, 2, 14 and 3 have a median of 3
    // and a mean of 4.8, so G is 4.8.
    const double G = std::max(median, mean);
    const double W = widths / weights;

    std::size_t previous = 0;
    for (std::size_t i = 1; i < group.size(); ++i) {
        const TOcrChar& c = group[i];
        const TOcrChar& p = group[previous];
        const int gap = std::max(0, c.Rect.left - p.Rect.right);
        bool split = false;
        if (gap >= 0.3 * W) {
            double f = 1.9;
            if (AsmBeginsWith(c.Recognized, "-") || AsmBeginsWith(p.Recognized, "-"))
                f = 1.4;
            else if (AsmHolds(c.Recognized, ":!"))
                f = 2.8;
            // With W = 20 and G = 4.8, a gap of 14 stays under 0.8 * W = 16 but passes 1.9 * G =
            // 9.12, so the word ends there. A gap of 3 is below 0.3 * W = 6 and is not tested.
            // Beside a dash a smaller gap is enough, before a colon or exclamation mark a larger
            // one is needed.
            split = gap > 0.8 * W || gap > f * G;
        }
        if (split) {
            // The tail is copied before it is erased from the group. Only the first break is made
            // here; BuildWords passes the tail in again to find the next.
            TOcrCharList rest(group.begin() + static_cast<std::ptrdiff_t>(i), group.end());
            group.erase(group.begin() + static_cast<std::ptrdiff_t>(i), group.end());
            return rest;
        }
        // Gaps are measured from the glyph reaching furthest right. If one ends at 100 and a mark
        // above it at 90, a glyph starting at 103 is 3 away, not 13.
        if (c.Rect.right > p.Rect.right)
            previous = i;
    }
    return {};
}

TOcrChar COcrLineAssembler::BuildWord(const TOcrCharList& group) const
{
    TOcrChar word = group.front();
    word.unread = word.IsRejected() ? 1 : 0;
    const COcrLineModel* m = ModelOf(word.Line);
    for (std::size_t i = 1; i < group.size(); ++i) {
        const TOcrChar& s = group[i];
        // A glyph that ends within the word's present width adds nothing to it and is passed over,
        // also when it was rejected.
        if (s.Rect.right <= word.Rect.right)
            continue;
        if (!s.IsRejected()) {
            word.Merge(s);
            continue;
        }
        const int h = s.Rect.Height();
        if (m != nullptr && AsmHolds(s.Alternative, "l19y5") && h <= 0.8 * m->meanHeight
            && s.Rect.bottom > BaselineAt(*m, AsmCentreX(s.Rect)) + 0.3 * h)
            word.AppendText(",", s);
        else
            ++word.unread;   // a letter the word goes without
    }
    return word;
}

void COcrLineAssembler::BuildWords()
{
    std::vector<std::vector<TOcrCharList>> lines;
    int line = 0;
    for (std::size_t i = 0; i < m_results.chars.size(); ++i) {
        TOcrChar& c = m_results.chars[i];
        // The repair changes the character in m_results before it is copied into its group, so the
        // character list and the words agree.
        if (const COcrLineModel* m = ModelOf(c.Line))
            FixChar(*m, c);
        if (i == 0 || c.Line != line)
            lines.push_back({TOcrCharList{}});
        line = c.Line;
        lines.back().back().push_back(c);
    }
    for (std::vector<TOcrCharList>& groups : lines) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            TOcrCharList rest = SplitWord(groups[g]);
            // The tail goes in right behind its group, where the next round of the loop splits it
            // in turn, until no break is left.
            if (!rest.empty())
                groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(g) + 1, std::move(rest));
        }
        for (const TOcrCharList& group : groups) {
            TOcrChar word = BuildWord(group);
            if (!word.IsRejected()) {
                AsmFixConfusions(word.Recognized);
                AsmFixChordRoot(word.Recognized);
            }
            // A word of nothing but points, apostrophes or stars is dropped here, while a lone
            // dash or percent sign is kept.
            if (AsmHoldsText(word.Recognized) || AsmHolds(word.Recognized, "%&?!/=();:-_"))
                m_results.words.push_back(word);
        }
    }
}

void COcrLineAssembler::FillLineResults()
{
    AsmSortByLine(m_results.words);
    for (std::size_t i = 0; i < m_results.words.size(); ++i) {
        if (i == 0 || m_results.words[i].Line != m_results.words[i - 1].Line)
            m_results.lines.emplace_back();
        m_results.lines.back().push_back(m_results.words[i]);
    }
    m_results.lineInfos.clear();
    // Each model gives an entry, even one whose words were all dropped, so lineInfos and lines
    // need not match by index; a reader pairs them by line number.
    for (const COcrLineModel& m : m_models)
        m_results.lineInfos.push_back(m.ToLineInfo());
}

CString OcrTextToUtf8(const CString& text)
{
    static constexpr struct {
        char byte;
        const char* utf8;
    } kTable[] = {{'\x8A', "\xC3\xA4"}, {'\x80', "\xC3\x84"}, {'\x9A', "\xC3\xB6"}, {'\x85', "\xC3\x96"},
                  {'\x9F', "\xC3\xBC"}, {'\x86', "\xC3\x9C"}, {'\xA7', "\xC3\x9F"}};
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        // A two-byte sequence that is already UTF-8 stays.
        if (ch >= 0xC2 && ch <= 0xDF && i + 1 < text.GetLength()
            && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            // Without this, the second byte of a UTF-8 ß (C3 9F) would be taken for the Mac OS
            // Roman ü. It also means that converting a text twice does no harm to the umlauts made
            // the first time.
            out += text[i];
            out += text[++i];
            continue;
        }
        const auto* entry = std::find_if(std::begin(kTable), std::end(kTable),
                                         [&](const auto& e) { return e.byte == text[i]; });
        if (entry != std::end(kTable))
            out += entry->utf8;
        else
            out += text[i];
    }
    return out;
}

void OcrResultsToUtf8(COcrResults& results)
{
    const auto convert = [](TOcrCharList& list) {
        for (TOcrChar& c : list) {
            c.Recognized = OcrTextToUtf8(c.Recognized);
            c.Alternative = OcrTextToUtf8(c.Alternative);
        }
    };
    // The three lists hold their own copies of the characters, so each has to be converted.
    convert(results.chars);
    convert(results.words);
    for (TOcrCharList& line : results.lines)
        convert(line);
}

} // namespace jx
