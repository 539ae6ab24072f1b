// Tuplet numbers: no crop goes to the text reader twice within a reading,
// and the engine reads only crops of a digit's plausible height.
#include "Symbols/TupletNumbers.h"

#include "Locator/EnclosedWhite.h"

#include "Symbols/ArcGeometry.h"
#include "Symbols/DigitReadings.h"

#include "Locator/DigitList.h"
#include "Locator/LocPage.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"
#include "TextOcr/CropEngine.h"
#include "TextOcr/TextOcr.h"
#include "vantor/SymbolCode.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace jx {

namespace {

// How far the ten numerals' net's best digit must lead the next one to be
// taken without the text reader.
constexpr float kSureDigitMargin = 0.9f;

// A digit's value from the first character of a text; "O" and "o" are 0.
int LeadingDigit(const CString& text)
{
    if (text.IsEmpty())
        return -1;
    const char c = text.GetAt(0);
    if (c >= '0' && c <= '9')
        return c - '0';
    return c == 'O' || c == 'o' ? 0 : -1;
}

// The number the digits at the start of a text make ("10-" is 10).
int LeadingNumber(const CString& text)
{
    int number = 0;
    for (int i = 0; i < text.GetLength() && text.GetAt(i) >= '0' && text.GetAt(i) <= '9'; ++i)
        number = 10 * number + (text.GetAt(i) - '0');
    return number;
}

// The text after the dashes a bracket's line is read as.
CString WithoutLeadingDashes(const CString& text)
{
    int i = 0;
    while (i < text.GetLength() && text.GetAt(i) == '-')
        ++i;
    return text.Mid(i);
}

// A rect reaching over parts of the bracket (its left part, then its right)
// becomes the gap between them; false when it reaches over none, or nothing
// is left between them.
bool ClipToBracketGap(CRect& rect, const std::vector<CRect>& parts)
{
    CRect gap = rect;
    bool clipped = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const CRect& part = parts[i];
        CRect shared;
        if (part.IsRectEmpty() || !shared.IntersectRect(&part, &rect))
            continue;
        clipped = true;
        // A text may begin before the left part does.
        if (i == 0)
            gap.left = std::max(gap.left, part.right);
        else
            gap.right = std::min(gap.right, part.left);
    }
    if (!clipped || gap.left >= gap.right)
        return false;
    rect = gap;
    return true;
}

bool Tried(TTriedList& tried, const CRect& rect)
{
    if (std::find(tried.begin(), tried.end(), rect) != tried.end())
        return true;
    tried.push_back(rect);
    return false;
}

// The black run of row y at column x, or the nearer of the two around the
// white gap holding it; false when there is none.
bool RunNear(const CRleImage& image, int x, int y, int& a, int& b)
{
    if (y < 0 || y >= image.GetHeight() || x < 0 || x >= image.GetWidth())
        return false;
    int from = x, to = x;
    if (image.GetRowRun(from, to, y) == 0) {
        a = from;
        b = to;
        return true;
    }
    if (x - from + 1 < to - x && from > 0) {
        int s = from - 1, e = from - 1;
        image.GetRowRun(s, e, y);
        a = s;
        b = e;
        return true;
    }
    if (to >= image.GetWidth())
        return false;
    int s = to, e = to;
    image.GetRowRun(s, e, y);
    a = s;
    b = e;
    return true;
}

int WidestCrop(const CStaveParams& params) { return static_cast<int>(std::trunc(1.7 * params.staveInfo->spacing)); }

TStaveLines CropLinesAt(const TStaveInfo& stave, int x);

// Whether a run wider than the crop, in a row beyond a stave line's given
// thickness, is still that line: on a scanned copy the lines thicken
// unevenly, and where one runs twice as thick through the number the
// crop would stop inside the digit. The line's own ink is measured beside
// the area, midway to the run's end: a column there black through the row
// and on both sides of the line's centre row there (a turned page slants
// the line), no taller than three line thicknesses (a beam or a head is
// taller), is the line grown alone.
bool OnThickenedLine(const CRleImage& image, const TStaveInfo& stave, int a, int b, int row, int dl, int dr, int T,
                     int e)
{
    if (b - a <= e || T <= 0)
        return false;
    const auto lineAlone = [&](int x) {
        int from = row, to = row;
        if (image.GetColumnRun(x, from, to) != 0 || to - from > 3 * T)
            return false;
        const TStaveLines lines = CropLinesAt(stave, x);
        for (int k = 0; k < lines.lineCount; ++k) {
            const int y = lines.y[static_cast<std::size_t>(k)];
            if (from < y && y + 1 < to)
                return true;
        }
        return false;
    };
    return (a < dl && lineAlone((a + std::min(dl, b)) / 2)) || (b > dr && lineAlone((std::max(dr, a) + b - 1) / 2));
}

// The run of row i at the area's centre column offered to the crop within
// the area, a thickened stave line crossing that column passed over. A
// line's run beside the column is another line's, slanting through the
// row far off.
bool TakeRow(CRect& crop, const CRect& area, const TNumberReader& reader, const TStaveLines& lines, int i, int T, int e)
{
    const int cx = (area.left + area.right) / 2;
    int a = 0, b = 0;
    if (!RunNear(*reader.image, cx, i, a, b))
        return false;
    const bool across = a <= cx && cx < b;
    return (across && OnThickenedLine(*reader.image, *reader.params->staveInfo, a, b, i, area.left, area.right, T, e))
           || AcceptCropRun(crop, lines, a, b, i, area.left, area.right, T, e);
}

// One sweep of CropNumber from row start towards end (exclusive), down or
// up; the crop's far edge is set where the shape stops.
CRect SweepCrop(const CRect& area, const TNumberReader& reader, const TStaveLines& lines, int e, bool down)
{
    const int cy = (area.top + area.bottom) / 2;
    const int T = reader.params->staveInfo->LineThickness();
    CRect crop = down ? CRect(INT_MAX, cy, INT_MIN, area.bottom) : CRect(INT_MAX, area.top, INT_MIN, cy);
    bool accepted = false;
    const int step = down ? 1 : -1;
    for (int i = down ? cy : cy - 1; down ? i < area.bottom : i >= area.top; i += step) {
        if (TakeRow(crop, area, reader, lines, i, T, e)) {
            accepted = true;
            continue;
        }
        if (accepted) {
            if (down)
                crop.bottom = i;
            else
                crop.top = i + 1;
            break;
        }
        if (down)
            ++crop.top;
        else
            --crop.bottom;
    }
    return crop;
}

// The stave's lines at x with the line count of its first column, each
// line's fraction below its row carried as at a measured column: the rows
// interpolated between two columns keep the fractions of neither. Each
// line's row is the whole row at or above its interpolated centre: the
// whole rows interpolated alone drift from it by more than a row where
// the columns' fractions differ widely, as along a turned page.
TStaveLines CropLinesAt(const TStaveInfo& stave, int x)
{
    TStaveLines lines = StaveLinesAt(stave, x);
    lines.lineCount = stave.columns[0].lineCount;
    std::uint32_t fractions = 0;
    bool any = false;
    for (int k = 0; k < lines.lineCount && kLineFractionBits * (k + 1) <= 30; ++k) {
        const int fine = GetFineLineY(stave, x, k);
        const int row = fine >= 0 ? fine / kLineFractionSteps : -((kLineFractionSteps - 1 - fine) / kLineFractionSteps);
        const int below = fine - row * kLineFractionSteps;
        lines.y[static_cast<std::size_t>(k)] = row;
        if (below > 0) {
            fractions |= static_cast<std::uint32_t>(below) << (kLineFractionBits * k);
            any = true;
        }
    }
    lines.reserved = any ? static_cast<std::int32_t>(fractions | kLineFractionsMeasured) : 0;
    return lines;
}

bool CropIsSet(const CRect& crop) { return crop.left != INT_MAX && crop.right != INT_MIN; }

// A black run of row y spanning [left, right) wholly.
bool FullWidthRow(const CRleImage& image, int cx, int y, int left, int right)
{
    if (y < 0 || y >= image.GetHeight() || cx < 0 || cx >= image.GetWidth())
        return false;
    int from = cx, to = cx;
    return image.GetRowRun(from, to, y) == 0 && from <= left && to >= right;
}

// The first digit the engine reads in rect, which becomes its box; -1 for
// none, or for a digit whose box leaves the page.
int EngineDigit(CTextOcr& engine, CRect& rect, const TNumberReader& reader)
{
    engine.RecognizeWord(*reader.images, rect);
    for (const TOcrChar& item : engine.GetChars()) {
        const int value = LeadingDigit(item.Recognized);
        if (value < 0)
            continue;
        const CRect& r = item.Rect;
        if (!reader.page->IsRectInPage(r.left, r.top, r.Width(), r.Height()))
            return -1;
        rect = r;
        // The engine's own second choice a 6 and the ink without an 8's
        // upper loop: a thickened 6.
        if (reader.image != nullptr && LeadingDigit(item.Alternative) == 6)
            return DigitByItsBowls(*reader.image, rect, value);
        return value;
    }
    return -1;
}

// The 6 the net of the ten numerals is sure of in a shape standing clear
// of all other ink, of a digit's height and shape, with a bowl's two
// strokes under its top (a letter's stem and bars, as an F's, cross no
// column thrice); -1 otherwise.
int ClearShapeDigit(const CRect& rect, const TNumberReader& reader)
{
    const int S = reader.params->staveInfo->spacing;
    vantor::Vantor* front = reader.page->GetFront();
    if (front == nullptr || reader.image == nullptr || rect.IsRectEmpty() || rect.Height() < S
        || TallerThanTupletNumber(rect.Height(), S) || rect.Height() < rect.Width() || rect.Width() * 10 < 3 * S
        || !DigitShapeStandsClear(*reader.image, rect) || !InkCrossesAColumnThrice(*reader.image, rect))
        return -1;
    const vantor::SymbolData read = front->ClassifyDigit({rect.left, rect.top, rect.Width(), rect.Height()});
    const int digit = vantor::DigitFromCode(read.code);
    return read.margin > kSureDigitMargin && digit == 6 ? digit : -1;
}

// Whether rect lies under the dashes of an ottava's numeral read as one
// word with its line ("8-----6"), as on a scanned copy: past the widest
// crop from the word's start, rect holds none of the numeral.
bool UnderOttavaWordsDashes(const TOcrChar& word, const CRect& rect, const TNumberReader& reader)
{
    const CString& text = word.Recognized;
    return text.GetLength() > 1 && LeadingDigit(text) >= 0 && text.GetAt(1) == '-'
           && rect.left >= word.Rect.left + WidestCrop(*reader.params);
}

} // namespace

// A word of letters without digits ("la", "Dm", "f"), of two letters or
// more ("Cmaj7"), or a digit followed by something else ("8va", "8-" of an
// ottava, "3rd"). A mark before the digit ("-5-" of a bracket, "~3", a
// stroke beside it read as "i5") leaves it a number, and so do the marks a
// speck of a scanned copy beside it is read as ("6*", "3'"), which no word
// has after a digit.
bool IsWordNotNumber(const CString& text)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isSpeck = [](char c) { return c == '*' || c == '\'' || c == '`' || c == '"' || c == ','; };
    const int n = text.GetLength();
    bool specks = true;
    for (int i = 1; i < n; ++i)
        specks = specks && isSpeck(text.GetAt(i));
    if (n > 1 && isDigit(text.GetAt(0)) && !isDigit(text.GetAt(1)) && !specks)
        return true;
    int letters = 0;
    bool digit = false;
    for (int i = 0; i < n; ++i) {
        const char c = text.GetAt(i);
        digit = digit || isDigit(c);
        letters += std::isalpha(static_cast<unsigned char>(c)) != 0 ? 1 : 0;
    }
    // A capital of a note's name before one digit is a chord symbol ("E7",
    // "F#9"); a stroke beside a number reads as a small letter or a bar,
    // and a number read on with the symbol ("E73") is still a number.
    const bool chordSymbol = n > 1 && text.GetAt(0) >= 'A' && text.GetAt(0) <= 'G' && isDigit(text.GetAt(n - 1)) &&
                             (n == 2 || (n == 3 && text.GetAt(1) == '#'));
    if (chordSymbol)
        return true;
    return letters >= 2 || (letters == 1 && !digit);
}

namespace {

// Whether the ink at (x, y) is a thin horizontal stroke: its column is black
// for no more than limit rows through y.
bool IsThinAt(const CRleImage& image, int x, int y, int limit)
{
    int from = y, to = y;
    return image.GetColumnRun(x, from, to) != 0 || to - from <= limit;
}

// An ottava's 8 (or 15) has its row of short dashes running on from about
// its top; a tuplet number stands alone or breaks a solid bracket line. The
// dashes are as thin as a line; the letters of a pedal mark or its star
// beside the number cross the row with strokes far taller than that.
bool StartsDashedLine(const CRect& rect, const CRleImage& image, int S)
{
    const int far = std::min(image.GetWidth(), rect.right + 4 * S);
    const int half = rect.Height() / 2;
    for (int y = std::max(0, rect.top - half); y < rect.top + half && y < image.GetHeight(); ++y) {
        int dashes = 0, x = rect.right;
        while (x < far) {
            int from = x, to = x;
            const int color = image.GetRowRun(from, to, y);
            if (color != 0 ? to - x >= S / 2 : to - from >= S / 2)
                break;
            if (color == 0 && !IsThinAt(image, (from + to) / 2, y, S / 4))
                break;
            dashes += color == 0 ? 1 : 0;
            x = to;
        }
        if (dashes >= 3)
            return true;
    }
    return false;
}

} // namespace

bool IsOtherSignAt(const CRect& rect, const TNumberReader& reader)
{
    const TXYWHRect box = AsXYWH(rect);
    const long long size = static_cast<long long>(box.width) * box.height;
    if (size <= 0)
        return false;
    const auto mostlyIn = [&](const CRect& other) { return OverlapArea(AsXYWH(other), box) * 2LL >= size; };
    const auto overBracket = [&](const CRect& word) {
        return std::any_of(reader.bracketParts.begin(), reader.bracketParts.end(), [&](const CRect& part) {
            return !part.IsRectEmpty() && OverlapArea(AsXYWH(part), AsXYWH(word)) > 0;
        });
    };
    if (reader.pageText != nullptr)
        for (const TOcrCharList& line : *reader.pageText)
            for (const TOcrChar& word : line) {
                // An ottava's word is this sign only at its numeral, left
                // of its dashes.
                const bool pastNumeral = reader.params != nullptr && UnderOttavaWordsDashes(word, rect, reader);
                if (IsWordNotNumber(word.Recognized) && mostlyIn(word.Rect) && !overBracket(word.Rect) && !pastNumeral)
                    return true;
            }
    const CLocPage& page = *reader.page;
    // A segno's or coda's strokes and an arpeggio's wave read as digits.
    for (int i = 0; i < page.jumps.GetCount(); ++i)
        if (mostlyIn(page.jumps.GetAt(i)->rect))
            return true;
    for (int i = 0; i < page.arpeggios.GetCount(); ++i)
        if (mostlyIn(page.arpeggios.GetEntry(i).rect))
            return true;
    // So do a grace note's flag and slash.
    if (page.graceNotes.MaxOverlapArea(box) * 2LL >= size)
        return true;
    for (int k = 0; k < CLocDynamics::kKinds; ++k) {
        const CSymbol& manager = page.dynamics.Of(static_cast<EDynamicKind>(k));
        for (int i = 0; i < manager.GetCount(); ++i)
            if (mostlyIn(manager.GetAt(i)->rect))
                return true;
    }
    // Of an ottava line only its numeral, left of the dashes: a tuplet
    // number may stand under the dashes, within the numeral's height, and
    // the dashes running on over it are the line's, not its own.
    bool underDashes = false;
    for (const CLocOttava::TLine& line : page.ottava.Lines()) {
        CRect numeral = line.rect;
        if (!line.dashes.empty())
            numeral.right = std::min(numeral.right, line.dashes.front().left);
        if (mostlyIn(numeral))
            return true;
        underDashes = underDashes
                      || (!line.dashes.empty() && rect.left >= line.dashes.front().left && rect.right <= line.rect.right
                          && rect.top < line.rect.bottom && line.rect.top < rect.bottom);
    }
    return !underDashes && reader.image != nullptr && reader.params != nullptr
           && StartsDashedLine(rect, *reader.image, reader.params->staveInfo->spacing);
}

bool InkBeliesDigit(const CRleImage& image, const CRect& rect, int digit)
{
    if (digit < 2 || digit == 4 || digit == 7 || digit > 9)
        return false;
    const int bottom = std::min(rect.bottom, image.GetHeight());
    bool ink = false;
    for (int x = std::max(0, rect.left); x < std::min(rect.right, image.GetWidth()); ++x) {
        int strokes = 0;
        for (int y = std::max(0, rect.top); y < bottom;) {
            int from = y, to = y;
            const bool black = image.GetColumnRun(x, from, to) == 0;
            if (to <= y)
                break;
            if (black && 2 * (std::min(to, bottom) - y) >= rect.Height())
                return false;
            strokes += black ? 1 : 0;
            y = to;
        }
        if (strokes >= 3)
            return false;
        ink = ink || strokes > 0;
    }
    return ink;
}

bool DigitShapeStandsClear(const CRleImage& image, const CRect& rect)
{
    if (rect.left < 1 || rect.top < 1 || rect.right >= image.GetWidth() || rect.bottom >= image.GetHeight())
        return false;
    for (int y = rect.top; y < rect.bottom; ++y) {
        int from = rect.left, to = from;
        if (image.GetRowRun(from, to, y) != 0 && to >= rect.right)
            return false;
    }
    for (const int y : {static_cast<int>(rect.top) - 1, static_cast<int>(rect.bottom)}) {
        int from = rect.left - 1, to = from;
        if (image.GetRowRun(from, to, y) == 0 || to < rect.right + 1)
            return false;
    }
    for (const int x : {static_cast<int>(rect.left) - 1, static_cast<int>(rect.right)}) {
        int from = rect.top - 1, to = from;
        if (image.GetColumnRun(x, from, to) == 0 || to < rect.bottom + 1)
            return false;
    }
    return true;
}

namespace {

// The columns of rect (clipped to the image) whose ink crosses them in three
// strokes or more.
int ColumnsCrossedThrice(const CRleImage& image, const CRect& rect)
{
    const int bottom = std::min(rect.bottom, image.GetHeight());
    int thrice = 0;
    for (int x = std::max(0, rect.left); x < std::min(rect.right, image.GetWidth()); ++x) {
        int strokes = 0;
        for (int y = std::max(0, rect.top); y < bottom;) {
            int from = y, to = y;
            strokes += image.GetColumnRun(x, from, to) == 0 ? 1 : 0;
            if (to <= y)
                break;
            y = to;
        }
        thrice += strokes >= 3 ? 1 : 0;
    }
    return thrice;
}

} // namespace

bool InkCrossesAColumnThrice(const CRleImage& image, const CRect& rect)
{
    return ColumnsCrossedThrice(image, rect) > 0;
}

namespace {

// A 4's strokes cross no column of its box thrice. A 3 whose lower arm has
// run into a beam, which the engine reads as a 4, crosses a good part of
// its columns so; a speck of a scanned copy in a 4's triangle crosses a
// column or two.
bool InkBeliesFour(const CRleImage& image, const CRect& rect)
{
    const int thrice = ColumnsCrossedThrice(image, rect);
    return thrice >= 2 && 5 * thrice >= rect.Width();
}

// Whether a digit read in rect stands: any but a 4 whose ink belies it.
bool InkAllows(int digit, const CRleImage& image, const CRect& rect)
{
    return digit != 4 || !InkBeliesFour(image, rect);
}

// The ink of row y from its first black run meeting [left, right) to its
// last, those runs followed past the bounds; false for a white row there.
bool RowInkSpan(const CRleImage& image, int y, int left, int right, int& a, int& b)
{
    a = INT_MAX;
    b = INT_MIN;
    for (int x = left; x < right;) {
        int from = x, to = x;
        const int color = image.GetRowRun(from, to, y);
        if (to <= x)
            break;
        if (color == 0) {
            a = std::min(a, from);
            b = std::max(b, to);
        }
        x = to;
    }
    return a != INT_MAX;
}

} // namespace

CRect TrimOverrunRows(const CRleImage& image, const CRect& crop)
{
    const int left = std::max(0, static_cast<int>(crop.left));
    const int right = std::min(image.GetWidth(), static_cast<int>(crop.right));
    int top = std::max(0, static_cast<int>(crop.top));
    int bottom = std::min(image.GetHeight(), static_cast<int>(crop.bottom));
    int a = 0, b = 0;
    const auto overruns = [&](int y) { return !RowInkSpan(image, y, left, right, a, b) || a < left || b > right; };
    while (top < bottom && overruns(top))
        ++top;
    while (bottom > top && overruns(bottom - 1))
        --bottom;
    CRect out(right, top, left, bottom);
    for (int y = top; y < bottom; ++y)
        if (RowInkSpan(image, y, left, right, a, b)) {
            // Ink running on past one side only is a shape the crop cuts
            // through (a digit's piece at the crop's edge); a line crossing
            // the digit runs on past both.
            if ((a < left) != (b > right))
                return CRect();
            out.left = std::min(static_cast<int>(out.left), std::max(a, left));
            out.right = std::max(static_cast<int>(out.right), std::min(b, right));
        }
    return out.left < out.right ? out : CRect();
}

CRect WithoutThinTails(const CRleImage& image, const CRect& crop, int thin)
{
    const int top = std::max(0, static_cast<int>(crop.top));
    const int bottom = std::min(image.GetHeight(), static_cast<int>(crop.bottom));
    // A column whose ink is one short run at most holds no digit's body,
    // which every column crosses twice or as a tall stroke.
    const auto isThin = [&](int x) {
        int runs = 0;
        for (int y = top; y < bottom;) {
            int from = y, to = y;
            const int color = image.GetColumnRun(x, from, to);
            if (to <= y)
                break;
            if (color == 0 && (++runs > 1 || std::min(to, bottom) - std::max(from, top) > thin))
                return false;
            y = to;
        }
        return true;
    };
    const int left = std::max(0, static_cast<int>(crop.left));
    const int right = std::min(image.GetWidth(), static_cast<int>(crop.right));
    int bestLeft = 0, bestRight = 0;
    for (int x = left; x < right;) {
        if (isThin(x)) {
            ++x;
            continue;
        }
        const int from = x;
        while (x < right && !isThin(x))
            ++x;
        if (x - from > bestRight - bestLeft) {
            bestLeft = from;
            bestRight = x;
        }
    }
    if (bestRight <= bestLeft || (bestLeft == left && bestRight == right))
        return CRect();
    // A digit ends within the crop's rows; stems or a sign's strokes
    // running on past them are no number a line crosses.
    for (const int y : {top - 1, bottom})
        if (y >= 0 && y < image.GetHeight() && image.CountRowBlack(y, bestLeft, bestRight) != 0)
            return CRect();
    return CRect(bestLeft, crop.top, bestRight, crop.bottom);
}

int DigitByItsBowls(const CRleImage& image, const CRect& rect, int digit)
{
    const int left = std::max(0, static_cast<int>(rect.left));
    const int top = std::max(0, static_cast<int>(rect.top));
    const int w = std::min(image.GetWidth(), static_cast<int>(rect.right)) - left;
    const int h = std::min(image.GetHeight(), static_cast<int>(rect.bottom)) - top;
    if (digit != 8 || w < 3 || h < 3)
        return digit;
    // A speck of white left inside a thick stroke is no bowl. A 6's bowl
    // fills most of its lower half; the small ring at the heart of a pedal
    // release's star, also read as an 8, does not.
    const int smallest = std::max(4, (h / 8) * (h / 8));
    int bowls = 0;
    bool lowerBowl = false;
    for (const TEnclosedWhite& region : EnclosedWhiteRegions(image, {left, top, w, h}))
        if (region.size >= smallest) {
            ++bowls;
            lowerBowl = region.firstRow + region.lastRow >= h && 4 * (region.lastRow - region.firstRow + 1) >= h;
        }
    return bowls == 1 && lowerBowl ? 6 : digit;
}

bool AcceptCropRun(CRect& crop, const TStaveLines& lines, int a, int b, int row, int dl, int dr, int T, int e)
{
    // A line's row is the whole row at or just above its centre: a line
    // two pixels thick, centred between its rows, reaches T of its centre
    // on both, and the crop passes over the lower row as over the upper.
    if (b - a > e)
        for (int k = 0; k < lines.lineCount; ++k) {
            const int fine = lines.y[static_cast<std::size_t>(k)] * kLineFractionSteps + GetLineFraction(lines, k);
            const int reach = T * kLineFractionSteps;
            if (fine - reach < row * kLineFractionSteps && row * kLineFractionSteps < fine + reach)
                return true;
        }
    const auto inside = [&](int x) { return x >= dl && x < dr; };
    if (!inside(a) && !inside(b - 1))
        return false;
    if (!inside(a) && b - a > e)
        return false;
    if (a < crop.left && (crop.right == INT_MIN || crop.right - a <= e))
        crop.left = a;
    if (b > crop.right && (crop.left == INT_MAX || b - crop.left <= e))
        crop.right = b;
    return true;
}

CRect CropNumber(const CRect& area, const TNumberReader& reader, const TStaveLines& lines, int e)
{
    const CRect down = SweepCrop(area, reader, lines, e, true);
    const CRect up = SweepCrop(area, reader, lines, e, false);
    CRect crop;
    if (up.bottom == down.top) {
        crop = CRect(std::min(up.left, down.left), up.top, std::max(up.right, down.right), down.bottom);
        if (!CropIsSet(up) && !CropIsSet(down))
            return CRect();
        if (!CropIsSet(up))
            crop.left = down.left, crop.right = down.right;
        else if (!CropIsSet(down))
            crop.left = up.left, crop.right = up.right;
    } else {
        crop = up.Height() > down.Height() ? up : down;
    }
    return CropIsSet(crop) ? crop : CRect();
}

void GrowCrop(const CRect& area, CRect& crop, const TNumberReader& reader, const TStaveLines& lines, int e)
{
    // Beyond the area only a line's given thickness is passed over: the
    // number crossing a thickened line lies within the area, and a crop
    // grown through a line's outer rows takes in the shapes beyond it.
    const int cx = (area.left + area.right) / 2;
    const int T = reader.params->staveInfo->LineThickness();
    const int height = reader.image->GetHeight();
    const auto accepts = [&](int row) {
        int a = 0, b = 0;
        return row >= 0 && row < height && RunNear(*reader.image, cx, row, a, b)
               && AcceptCropRun(crop, lines, a, b, row, area.left, area.right, T, e);
    };
    if (crop.top == area.top)
        while (accepts(crop.top - 1))
            --crop.top;
    if (crop.bottom == area.bottom)
        while (accepts(crop.bottom))
            ++crop.bottom;
}

bool MoveOffStaveLine(CRect& out, const CRect& area, const TNumberReader& reader, const TStaveLines& lines)
{
    const CRleImage& image = *reader.image;
    const int cx = (area.left + area.right) / 2;
    const int y0 = lines.y[0];
    if (area.top < y0 && y0 < area.bottom) {
        out = CRect(area.left, y0 - area.Height(), area.right, y0);
        while (out.bottom - 1 >= 0 && FullWidthRow(image, cx, out.bottom - 1, out.left, out.right))
            out.OffsetRect(0, -1);
        out.top = std::max(out.top, 0);
        return true;
    }
    if (lines.lineCount < 5)
        return false;
    const int y4 = lines.y[4];
    if (area.top < y4 && y4 < area.bottom) {
        out = CRect(area.left, y4, area.right, y4 + area.Height());
        while (FullWidthRow(image, cx, out.top, out.left, out.right))
            out.OffsetRect(0, 1);
        out.bottom = std::min(out.bottom, image.GetHeight() - 1);
        return true;
    }
    return false;
}

int OcrDigit(CRect& rect, const TNumberReader& reader)
{
    const int S = reader.params->staveInfo->spacing;
    if (rect.IsRectEmpty() || rect.Height() > static_cast<int>(std::trunc(3.0 * S)) || rect.Height() < S)
        return -1;
    // A crop narrower than three tenths of a spacing is a piece of a stem,
    // which the text reader may still take for a 5.
    if (rect.Width() * 10 < 3 * S)
        return -1;
    if (reader.readings != nullptr)
        if (const TDigitReading* known = reader.readings->Find(rect)) {
            rect = known->found;
            return known->digit;
        }
    if (reader.engine == nullptr || reader.images == nullptr)
        return -1;
    CTextOcr* engine = reader.engine->Fresh();
    if (engine == nullptr)
        return -1;
    const CRect asked = rect;
    const int digit = EngineDigit(*engine, rect, reader);
    if (reader.readings != nullptr)
        reader.readings->Add(asked, digit, rect);
    return digit;
}

int NetDigit(const CRect& rect, const TNumberReader& reader)
{
    // Taller than any number's digit (2.1 spacings) or wider than tall, the
    // shape is a mark or letters.
    const int S = reader.params->staveInfo->spacing;
    if (rect.IsRectEmpty() || rect.Height() < S || TallerThanTupletNumber(rect.Height(), S)
        || rect.Height() < rect.Width())
        return -1;
    return reader.page->digits.ReadDigit(AsXYWH(rect));
}

int ReadSecondDigit(const TNumberReader& reader, CRect& numberRect, int first, TTriedList& tried)
{
    const int c = numberRect.Width();
    const int width = reader.page->GetPageWidth();
    const auto inPage = [width](const CRect& r) { return r.left >= 0 && r.left < width && r.right <= width; };
    CRect second;
    int result = -1;
    const CRect left(numberRect.left - c / 4 - c, numberRect.top, numberRect.left - c / 4, numberRect.bottom);
    // The 8 that starts an ottava's line may stand right beside a number:
    // a digit on such a line is the ottava's.
    if (inPage(left)) {
        const int f = ReadTupletNumber(second, reader, left, true, &tried);
        if (f >= 1 && !reader.page->HitsOttava(second))
            result = 10 * f + first;
    }
    if (result < 0) {
        const CRect right(numberRect.right + c / 4, numberRect.top, numberRect.right + c / 4 + c, numberRect.bottom);
        if (!inPage(right))
            return first;
        const int r = ReadTupletNumber(second, reader, right, true, &tried);
        if (r < 1 || reader.page->HitsOttava(second))
            return first;
        result = 10 * first + r;
    }
    numberRect.UnionRect(&numberRect, &second);
    return result;
}

int ReadTupletNumber(CRect& numberRect, const TNumberReader& reader, const CRect& area, bool oneDigit,
                     TTriedList* given)
{
    CLocPage& page = *reader.page;
    const TXYWHRect box = AsXYWH(area);
    const long long areaSize = static_cast<long long>(box.width) * box.height;
    const int covered = page.timeSigns.MaxOverlapArea(box);
    if (covered != 0 && areaSize > 0 && covered * 1000LL / areaSize >= 500)
        return -1;
    TTriedList local;
    TTriedList& tried = given != nullptr ? *given : local;
    numberRect = area;
    const auto finish = [&](int value) {
        if (reader.image != nullptr && InkBeliesDigit(*reader.image, numberRect, value))
            return -1;
        return oneDigit ? value : ReadSecondDigit(reader, numberRect, value, tried);
    };

    if (reader.pageText != nullptr)
        for (const TOcrCharList& line : *reader.pageText)
            for (const TOcrChar& item : line) {
                CRect shared;
                if (!shared.IntersectRect(&item.Rect, &numberRect))
                    continue;
                // A text reaching over the bracket may read its line before
                // the number as dashes too ("-6-").
                CRect gap = item.Rect;
                const bool inGap = !oneDigit && ClipToBracketGap(gap, reader.bracketParts);
                const CString text = inGap ? WithoutLeadingDashes(item.Recognized) : item.Recognized;
                const int value = LeadingDigit(text);
                if (value < 0)
                    continue;
                // The digit of an ottava's word is the ottava's; the number
                // under its dashes is the crop's to read.
                if (!inGap && UnderOttavaWordsDashes(item, numberRect, reader))
                    continue;
                // The bracket's line read with the number as a dash ("6-"):
                // the digits read are the whole number, its box the gap
                // between the bracket's parts.
                if (inGap) {
                    numberRect = gap;
                    return reader.image != nullptr && InkBeliesDigit(*reader.image, numberRect, value)
                               ? -1
                               : LeadingNumber(text);
                }
                numberRect = item.Rect;
                return finish(value);
            }

    const int found = FindCoveringDigit(page.digits.items, box);
    if (found >= 0) {
        const TDigitItem& item = page.digits.items[static_cast<std::size_t>(found)];
        numberRect = CRect(item.x, item.y, item.x + item.width, item.y + item.height);
        return finish(item.digit);
    }

    const TStaveInfo& stave = *reader.params->staveInfo;
    const TStaveLines lines = CropLinesAt(stave, (area.left + area.right) / 2);
    const int e = WidestCrop(*reader.params);
    const auto attempt = [&](const CRect& r, int& digit) {
        if (Tried(tried, r))
            return false;
        numberRect = r;
        digit = OcrDigit(numberRect, reader);
        // A number's digit is taller than wide; a rest, a slur's piece or
        // a sign the engine takes for one need not be. A second digit
        // beside a number is read whatever its box.
        if (!oneDigit && numberRect.Width() > numberRect.Height())
            digit = -1;
        return digit >= 0 && InkAllows(digit, *reader.image, numberRect);
    };

    const CRect crop = CropNumber(area, reader, lines, e);
    int d = -1;
    if (attempt(crop, d))
        return finish(d);
    CRect grown = crop;
    GrowCrop(area, grown, reader, lines, e);
    if (attempt(grown, d))
        return finish(d);
    CRect wide = crop;
    const CRleImage& image = *reader.image;
    for (int y = wide.top; y < wide.bottom; ++y) {
        int from = wide.left, to = wide.left;
        if (image.GetRowRun(from, to, y) == 0 && from < wide.left && wide.right - from <= e)
            wide.left = from;
        from = to = wide.right - 1;
        int color = image.GetRowRun(from, to, y);
        if (color != 0 && to == wide.right && wide.right < image.GetWidth()) {
            from = to = wide.right;
            color = image.GetRowRun(from, to, y);
        }
        if (color == 0 && to > wide.right && to - wide.left <= e)
            wide.right = to;
    }
    if (attempt(wide, d))
        return finish(d);
    CRect joined;
    joined.UnionRect(&wide, &grown);
    if (attempt(joined, d))
        return finish(d);
    // A number grown into a thickened beam's jagged edge or a stave line
    // at its top or bottom is read by nothing with that ink about it; the
    // crop without the rows whose ink carries on past it shows the digit.
    for (const CRect& r : {grown, crop}) {
        const CRect trimmed = TrimOverrunRows(image, r);
        if (!trimmed.IsRectEmpty() && attempt(trimmed, d))
            return finish(d);
    }
    // Where strokes have thickened, as on a scanned copy, the text reader
    // takes a number's 3 or 5 for no character in any crop; the digit net
    // the fingering candidates are read with still knows it, best on the
    // crop grown over the whole shape.
    for (const CRect& r : {grown, crop}) {
        d = NetDigit(r, reader);
        if (d >= 0 && InkAllows(d, image, r)) {
            numberRect = r;
            return finish(d);
        }
    }
    // Worn thicker still, the text reader rejects a 6 as no character and
    // the fingering net, shown the digit among its neighbours, names none;
    // the net of the ten numerals, shown a shape that stands alone, still
    // knows it.
    for (const CRect& r : {grown, crop}) {
        d = ClearShapeDigit(r, reader);
        if (d >= 0) {
            numberRect = r;
            return finish(d);
        }
    }
    // A slur crossing the number adds its thin tails on either side, up to
    // the widest crop, which no reader reads; the digit's body is what lies
    // between them.
    for (const CRect& r : {wide, grown, crop}) {
        const CRect body = WithoutThinTails(image, r, stave.spacing / 4);
        if (!body.IsRectEmpty() && attempt(body, d))
            return finish(d);
    }
    if (oneDigit)
        return -1;
    CRect moved;
    if (MoveOffStaveLine(moved, area, reader, lines) && !(moved == static_cast<const RECT&>(area))
        && std::find(tried.begin(), tried.end(), moved) == tried.end())
        return ReadTupletNumber(numberRect, reader, moved, false, &tried);
    return -1;
}

} // namespace jx
