// Key-signature location: right of a stave's clef, a row of sharps or of
// flats at the staff positions the clef prescribes, each measured on
// profiles of the run-length image and verified by its point scorer.
#include "Keys/KeyGeometry.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {

TKeyProfile CPageRecognizer::KeyColumns(int left, int top, int right, int bottom, std::int16_t* buffer) const
{
    TKeyProfile p;
    p.count = std::clamp(right - left, 0, m_image.GetWidth());
    const TShortRect rect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                          static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
    if (left < 0 || top < 0 || right > m_image.GetWidth() || bottom > m_image.GetHeight() || left >= right
        || top >= bottom) {
        std::fill(buffer, buffer + p.count, std::int16_t{0});
        return p;
    }
    m_image.GetColumnProfile(rect, p.minimum, p.maximum, p.average, buffer, m_image.ColumnData());
    return p;
}

TKeyProfile CPageRecognizer::KeyRows(int left, int top, int right, int bottom, std::int16_t* buffer) const
{
    TKeyProfile p;
    p.count = std::clamp(bottom - top, 0, m_image.GetHeight());
    const TShortRect rect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                          static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
    if (left < 0 || top < 0 || right > m_image.GetWidth() || bottom > m_image.GetHeight() || left >= right
        || top >= bottom) {
        std::fill(buffer, buffer + p.count, std::int16_t{0});
        return p;
    }
    m_image.GetRowProfile(rect, p.minimum, p.maximum, p.average, buffer, m_image.RowData());
    return p;
}

int CPageRecognizer::TimeSignatureAt(const TShortRect& rect, std::int16_t* buffer, const TStaveInfo& stave) const
{
    return m_timeSignatureTest ? m_timeSignatureTest(rect, buffer, stave) : 0;
}

int CPageRecognizer::LocateKeySignature(int startOfStave, int clefCode, TKeyAccidentalRects& rects,
                                        const TStaveInfo& stave, std::int16_t* buffer)
{
    const TKeyPositions* positions = KeyAccidentalPositions(clefCode);
    if (positions == nullptr)
        return 0;
    const int T = m_tolerance;
    const std::int16_t xc = rects.r[0].right, bc = rects.r[0].bottom;
    TKeyAccidentalRects sharps, flats;
    sharps.r[0] = {xc, kKeyKindSharp, xc, bc};
    flats.r[0] = {xc, kKeyKindFlat, xc, bc};
    if (startOfStave != 0) {
        // A treble clef's tail may reach under the first sharp; the first
        // flat stands clear of the G and C clefs.
        if (clefCode == 1)
            sharps.r[0].left = static_cast<std::int16_t>(xc - T);
        if (clefCode == 1 || clefCode == 7 || clefCode == 4 || clefCode == 5)
            flats.r[0].left = static_cast<std::int16_t>(xc + T);
    }
    // Only the C-clef lists take an accidental an octave away.
    const bool retry = clefCode >= 3 && clefCode <= 5;
    const bool extended = startOfStave == 0;
    const int nS = LocateAccidentalRow(sharps, positions->sharps.data(), retry, buffer, stave, extended);
    const int nF = LocateAccidentalRow(flats, positions->flats.data(), retry, buffer, stave, extended);
    const int word = ChooseKeyWord(nS, sharps.r[0].left, nF, flats.r[0].left, T);
    if (word == 0)
        return 0;
    rects = (word & kKeyWordFlats) != 0 ? flats : sharps;
    // After a barline a note head with its flag, or a rest, can pass for a
    // sharp or a flat; a key repeats one glyph, that ink does not.
    if (startOfStave == 0 && !AccidentalsAlike(rects, std::min(word & 0xFF, 7)))
        return 0;
    return word;
}

bool AccidentalsAlike(const TKeyAccidentalRects& rects, int count)
{
    int narrowest = 0, widest = 0;
    for (int i = 0; i < std::clamp(count, 0, 8); ++i) {
        const int w = rects.r[static_cast<std::size_t>(i)].right - rects.r[static_cast<std::size_t>(i)].left;
        narrowest = i == 0 ? w : std::min(narrowest, w);
        widest = std::max(widest, w);
    }
    return 4 * narrowest >= 3 * widest;
}

int ChooseKeyWord(int sharpCount, int sharpLeft, int flatCount, int flatLeft, int T)
{
    // Both rows found: the flats only when they start clearly further left.
    if (sharpCount > 0 && flatCount > 0) {
        if (flatLeft + T <= sharpLeft)
            sharpCount = 0;
        else
            flatCount = 0;
    }
    if (sharpCount > flatCount)
        return sharpCount | kKeyWordSharps;
    if (flatCount > sharpCount)
        return flatCount | kKeyWordFlats;
    return 0;
}

int OctaveRetryCode(int code, bool allowed)
{
    if (!allowed || (code >= 131 && code <= 133))
        return 0;
    return code < 131 ? code + 7 : code - 7;
}

int CPageRecognizer::LocateAccidentalRow(TKeyAccidentalRects& rects, const std::uint8_t* positions,
                                         bool octaveRetry, std::int16_t* buffer, const TStaveInfo& stave,
                                         bool extended)
{
    const int T = m_tolerance;
    const int Hs = KeyStaveHeight(stave);
    const int limit = m_header.width - T;
    auto& r = rects.r;
    const int x0 = r[0].left;
    const int kind = r[0].top;
    r[0].right = static_cast<std::int16_t>(
        std::min(extended ? x0 + (Hs + 2) / 4 + (Hs + 1) / 2 : x0 + Hs, limit));

    // The search at code q, and once more an octave away on the window as
    // it was when the list allows it. The seventh flat of the treble and
    // bass lists stands an octave above where engravers put it (F4 and F2):
    // it is always looked for there too.
    const auto find = [&](TShortRect& window, int q, int i) {
        const TShortRect before = window;
        if (FindAccidental(kind, window, q, buffer, stave, i > 0) > 0)
            return true;
        const int again = OctaveRetryCode(q, octaveRetry || (i == 6 && kind == kKeyKindFlat));
        if (again == 0)
            return false;
        window = before;
        return FindAccidental(kind, window, again, buffer, stave, i > 0) > 0;
    };

    // The probe only proves that the row starts.
    if (!find(r[0], positions[0], 0))
        return 0;
    if (!extended) {
        TShortRect copy = r[0];
        if (TimeSignatureAt(copy, buffer, stave) != 0)
            return 0;
    }
    r[0].left = static_cast<std::int16_t>(r[0].left - T);
    r[0].right = r[0].left;
    int previous = x0;
    for (int i = 0; i < 7; ++i) {
        auto& window = r[static_cast<std::size_t>(i)];
        const TShortRect start = window;
        window.right = static_cast<std::int16_t>(std::min(window.right + (Hs + 2) / 4 + (Hs + 4) / 8, limit));
        if (!find(window, positions[i], i)) {
            // The rectangle after the last accidental keeps where the next
            // window would start, as after a full row.
            window = start;
            return i;
        }
        if (!extended && window.left - previous > Hs / 4 && TimeSignatureAt(window, buffer, stave) != 0)
            return 0;
        previous = window.left;
        auto& next = r[static_cast<std::size_t>(i + 1)];
        next.left = next.right = window.right;
    }
    return 7;
}

int CPageRecognizer::FindAccidental(int kind, TShortRect& window, int code, std::int16_t* buffer,
                                    const TStaveInfo& stave, bool inRow)
{
    if (kind == kKeyKindFlat)
        return FindFlat(window, code, buffer, stave);
    if (kind == kKeyKindSharp)
        return FindSharp(window, code, buffer, stave, inRow);
    return 0;
}

void CPageRecognizer::ColumnRunsThrough(int from, int to, int y, std::int16_t* buffer, int& maximum,
                                        int& minimum) const
{
    BridgedColumnRunsThrough(from, to, y, buffer, maximum, minimum, 0, 0);
}

void CPageRecognizer::BridgedColumnRunsThrough(int from, int to, int y, std::int16_t* buffer, int& maximum,
                                               int& minimum, int gap, int reach) const
{
    maximum = 0;
    minimum = 4095;
    const auto blackRunAt = [&](int x, int row) {
        int start = row, end = row;
        return m_image.GetColumnRun(x, start, end) == 0 ? end - start : 0;
    };
    for (int x = from; x < to; ++x) {
        int start = y, end = y;
        const bool black = x >= 0 && m_image.GetColumnRun(x, start, end) == 0;
        int length = black ? end - start : 0;
        if (x >= 0 && reach > 0) {
            if (y - start < reach)
                length += blackRunAt(x, start - gap);
            if (end - y < reach)
                length += blackRunAt(x, end + gap);
        }
        buffer[x - from] = static_cast<std::int16_t>(length);
        maximum = std::max(maximum, length);
        minimum = std::min(minimum, length);
    }
}

} // namespace jx
