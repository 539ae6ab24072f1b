/*
 * Holds the operations on recognized characters and lines: joining characters into words, testing
 * whether a character belongs to a line, writing records as text, and rounding. Joining adds up
 * the italic counts along with the text, which is what the later italic test compares. The
 * geometric tests take y as growing downward and change nothing.
 */
#include "TextOcr/OcrRecords.h"

#include <algorithm>
#include <cmath>

namespace jx {

namespace {

bool RecordsHoldAny(const CString& text, const char* set) { return text.FindOneOf(set) >= 0; }

void DumpItem(std::string& out, int indent, const char* label, const std::string& value, bool newline)
{
    // A negative indent is raised to 0, since the cast would turn it into a huge count.
    out.append(static_cast<std::size_t>(std::max(0, indent)), '\t');
    out += label;
    out += value;
    out += newline ? '\n' : ' ';
}

std::string RecordsRectText(const CRect& rect)
{
    return "[" + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " + std::to_string(rect.Width())
           + " " + std::to_string(rect.Height()) + "]";
}

} // namespace

void TOcrChar::AppendText(const CString& text, const TOcrChar& other)
{
    // The left edge stays and the right edge is taken over without comparison, so pieces must be
    // appended from left to right.
    Rect.right = other.Rect.right;
    Rect.top = std::min(Rect.top, other.Rect.top);
    Rect.bottom = std::max(Rect.bottom, other.Rect.bottom);
    Recognized += text;
}

void TOcrChar::Merge(const TOcrChar& other)
{
    AppendText(other.Recognized, other);
    Alternative += other.Alternative;
    // The larger group wins, so one accepted piece makes the merged record accepted even if the
    // other was rejected.
    Group = std::max(Group, other.Group);
    iItalic += other.iItalic;
    unread += other.unread;
}

bool TOcrChar::IsSmallMarkAfter(const TOcrChar& other) const
{
    const CRect& o = other.Rect;
    // The mark must start above other's top and reach down to it at least. A mark 20 or more
    // pixels high must also stand closer than twice its own width.
    return Rect.right > o.right && Rect.top < o.top && o.top <= Rect.bottom && Rect.Height() < 0.75 * o.Height()
           && (Rect.Height() < 20 || Rect.left - o.right < 2 * Rect.Width());
}

bool TOcrChar::FitsLine(const TOcrChar& previous, int lineHeight, const TOcrChar& reference) const
{
    if (previous.Rect.right - Rect.right > 2 && !RecordsHoldAny(Recognized, ",.") && reference.Group < 0)
        return false;
    const int c = Rect.Height() < previous.Rect.Height() ? Rect.Height() : previous.Rect.Height();
    // The two must share at least 35 percent of the smaller height. For two characters 30 high
    // that is 10 pixels: after one from 100 to 130, a top at 120 fits and one at 121 does not.
    int e = static_cast<int>(0.35 * c);
    if (Rect.Height() == 0)
        return false;
    const double x = static_cast<double>(lineHeight) / Rect.Height();
    if ((x < 0.5 || x > 2) && Rect.left - previous.Rect.right > 40 && !RecordsHoldAny(Recognized, "-_,.")
        && !RecordsHoldAny(reference.Recognized, "-_,."))
        return false;
    // Small marks need less overlap, and the limit may drop below 0: a mark 4 high gets 1 - 3 = -2
    // and may lie 2 pixels clear of previous.
    if (RecordsHoldAny(reference.Recognized, "-_,.\"") || RecordsHoldAny(Recognized, "-_,.\""))
        e -= 3;
    return previous.Rect.bottom >= Rect.top + e && previous.Rect.top <= Rect.bottom - e;
}

void TOcrChar::Dump(std::string& out, int indent, bool newline) const
{
    DumpItem(out, indent, "Rect: ", RecordsRectText(Rect), newline);
    DumpItem(out, indent, "Recognized: ", Recognized.ToStdString(), newline);
    DumpItem(out, indent, "Alternative: ", Alternative.ToStdString(), newline);
    DumpItem(out, indent, "Group: ", std::to_string(Group), newline);
    DumpItem(out, indent, "Line: ", std::to_string(Line), newline);
    DumpItem(out, indent, "sLine: ", std::to_string(sLine), newline);
    DumpItem(out, indent, "iItalic: ", std::to_string(iItalic), newline);
    DumpItem(out, indent, "countBlack: ", std::to_string(countBlack), newline);
    DumpItem(out, indent, "Umlaut: ", std::to_string(Umlaut), newline);
    DumpItem(out, indent, "bInserted: ", bInserted ? "true" : "false", newline);
}

void TOcrLine::CopyWithHeight(const TOcrLine& other, int height)
{
    *this = other;
    lineHeight = height;
}

void TOcrLine::Dump(std::string& out, int indent, bool newline) const
{
    DumpItem(out, indent, "nLine: ", std::to_string(nLine), newline);
    DumpItem(out, indent, "rcLine: ", RecordsRectText(rcLine), newline);
    DumpItem(out, indent, "nChar: ", std::to_string(nChar), newline);
    DumpItem(out, indent, "group: ", std::to_string(group), newline);
    DumpItem(out, indent, "lineHeight: ", std::to_string(lineHeight), newline);
    DumpItem(out, indent, "AnchorPoint: ", "[" + std::to_string(AnchorPoint.x) + " " + std::to_string(AnchorPoint.y) + "]",
             newline);
}

bool IsItalicList(const TOcrCharList& list)
{
    const auto italic = std::count_if(list.begin(), list.end(), [](const TOcrChar& c) { return c.IsItalic(); });
    // Exactly half is not enough, and an empty list is not italic.
    return static_cast<double>(italic) > 0.5 * static_cast<double>(list.size());
}

CRect UnionCharRects(const TOcrCharList& list)
{
    CRect united;
    for (const TOcrChar& c : list)
        united.UnionRect(&united, &c.Rect);
    return united;
}

void DumpCharList(const TOcrCharList& list, std::string& out, int indent, bool newline)
{
    (void)newline;
    out.append(static_cast<std::size_t>(std::max(0, indent)), '\t');
    out += "Rect: " + RecordsRectText(UnionCharRects(list)) + "\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        // With newline set each item already ends its line, so the separator above adds an empty
        // line between characters; without it, the separator is the line break.
        if (i > 0)
            out += '\n';
        list[i].Dump(out, indent + 1, newline);
    }
}

namespace {

// Whether fmod(trunc(y), 10) exceeds 5. The glyph features round hundreds of
// values a glyph, and fmod is slow: where a 64-bit whole number holds
// trunc(y) exactly, its remainder is the same digit with the same sign.
bool LastDigitAboveFive(double y)
{
    const double whole = std::trunc(y);
    // Huge values and NaN fail this test and go to fmod, which avoids a cast that could not hold
    // them. Negative values give a remainder of 0 or below, so they are never rounded up.
    if (std::fabs(whole) < 1e15)
        return static_cast<long long>(whole) % 10 > 5;
    return std::fmod(whole, 10.0) > 5;
}

} // namespace

int RoundTwoStage(double x)
{
    // Adding 10 raises the next digit, with a carry where needed: 2.96 gives 296, then 306, then
    // 30.6, whose last whole digit is 0, and ends as 3.06, cut to 3.
    double y = x * 100;
    if (LastDigitAboveFive(y))
        y += 10;
    y /= 10;
    if (LastDigitAboveFive(y))
        y += 10;
    y /= 10;
    return static_cast<int>(std::trunc(y));
}

} // namespace jx
