#include "Locator/LocOttava.h"

#include "Locator/RleImage.h"
#include "Locator/RunComponents.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"
#include "TextOcr/OcrRecords.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace jx {

namespace {

double StaveSlope(const TStaveInfo& stave)
{
    const int count = std::clamp(stave.columnCount, 1, TStaveInfo::kMaxColumns);
    if (count < 2 || stave.rightX == stave.leftX)
        return 0;
    const TStaveLines& first = stave.columns[0];
    const TStaveLines& last = stave.columns[static_cast<std::size_t>(count - 1)];
    return static_cast<double>(last.y[0] - first.y[0]) / (stave.rightX - stave.leftX);
}

int StaveHeight(const TStaveInfo& stave)
{
    const TStaveLines& first = stave.columns[0];
    return first.y[static_cast<std::size_t>(std::clamp(first.lineCount, 1, TStaveLines::kMaxLines) - 1)] - first.y[0];
}

bool Meets(const CRect& a, const CRect& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right)
           && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Like-sized dashes at one height.
bool LikeDashes(const CRect& P, const CRect& K)
{
    const int w = K.Width();
    const int h = K.Height();
    return h + 2 < 2 * P.Height() + 4 && P.Height() + 2 < 2 * h + 4 && w + 2 < 2 * P.Width() + 4
           && P.Width() + 2 < 2 * w + 4 && std::abs(P.top - K.top) < P.Height();
}

// The word read at a line's start begins with the numeral. The reader may
// take ink left of the numeral into its word: the bracket of the "(8)" that
// carries a line on to the next system (or its top alone, read as a quote
// or a dotted letter), the end of a slur or ledger line read as a hyphen, a
// speck on a worn page read as an asterisk, or a stem ending under the
// numeral read as a letter.
bool StartsWithEight(const TOcrChar& word)
{
    const char* letters = word.Recognized;
    while (*letters != 0 && std::strchr("(-*'iIlL|", *letters) != nullptr)
        ++letters;
    return *letters == '8' || *letters == 'g';
}

// The gap from one dash to the next is short.
bool ShortGap(const CRect& P, const CRect& K, int spacing)
{
    const int g = K.left - P.right;
    return g > 0 && g < 2 * spacing && g < 3 * K.Width();
}

} // namespace

CLocOttava::CLocOttava(const CRleImage* image, TTextReader reader) : m_image(image), m_reader(std::move(reader)) {}

int CLocOttava::TopOf(const TStaveInfo& stave, int x) const
{
    return static_cast<int>((x - stave.leftX) * StaveSlope(stave)) + stave.columns[0].y[0];
}

int CLocOttava::TopAt(int x) const
{
    return TopOf(m_staves->staves[static_cast<std::size_t>(m_current)], x);
}

void CLocOttava::Run(const TStaveList& staves, CProgressInterface* progress)
{
    m_staves = &staves;
    const int N = m_image != nullptr ? std::clamp(staves.count, 0, TStaveList::kMaxStaves) : 0;
    if (progress != nullptr)
        progress->BeginRange(N);
    for (int k = 0; k < N; ++k) {
        m_current = k;
        const TStaveInfo& stave = staves.staves[static_cast<std::size_t>(k)];
        const int L = stave.leftX;
        const int R = stave.rightX;
        const int xc = (L + R) / 2;
        const int H = StaveHeight(stave);

        // Above: up to the stave above, or three stave heights at the top
        // of the page and of a split piece (two miss a line set over the
        // first stave's highest notes).
        int top = std::max(0, TopAt(L) - 3 * H);
        if (k > 0 && stave.splitFlags == 0) {
            const TStaveInfo& above = staves.staves[static_cast<std::size_t>(k - 1)];
            top = TopOf(above, L) + StaveHeight(above);
        }
        const CRect over(L, top, R, TopAt(xc));
        if (over.bottom > over.top)
            ScanBand(over);

        // Below: down to the stave below, or three stave heights.
        int bottom = std::min(m_image->GetHeight(), TopAt(L) + 3 * H);
        if (k + 1 < N && staves.staves[static_cast<std::size_t>(k + 1)].splitFlags == 0)
            bottom = TopOf(staves.staves[static_cast<std::size_t>(k + 1)], L);
        const CRect under(L, TopAt(xc) + H, R, bottom);
        if (under.bottom > under.top)
            ScanBand(under);

        if (progress != nullptr) {
            progress->Step(1);
            if (progress->IsCancelled()) {
                progress->EndRange();
                Finalise();
                return;
            }
        }
    }
    if (progress != nullptr)
        progress->EndRange();
    Finalise();
}

void CLocOttava::ScanBand(const CRect& band)
{
    const std::size_t bandStart = m_lines.size();
    FindComponents(band);
    Cluster();
    ReadClusters();
    ReadCarriedLines(bandStart);
    m_clusters.clear();
    m_components.clear();
    m_numerals.clear();
    m_corners.clear();
}

void CLocOttava::FindComponents(const CRect& band)
{
    const int W = band.Width();
    const int Hb = band.Height();
    // The band's black runs in band coordinates; the last column stays
    // clear, so that a run crossing the band's right edge ends inside it.
    std::vector<TPixelRun> runs;
    for (int y = 0; y < Hb; ++y) {
        for (int x = band.left; x < band.right;) {
            int from = x;
            int to = x;
            const int colour = m_image->GetRowRun(from, to, band.top + y);
            if (to <= x)
                break;
            const int start = std::max(from - band.left, 0);
            const int end = std::min(W - 1, to - band.left);
            if (colour == 0 && start < end)
                runs.push_back({y, start, end});
            x = to;
        }
    }

    const int spacing = m_staves->staves[static_cast<std::size_t>(m_current)].spacing;
    for (CRect box : ConnectedRunBoxes(runs)) {
        // Only dash-sized pieces clear of the band's edges: what touches
        // an edge belongs to a stave or to a symbol reaching out of it.
        if (box.top <= 0 || box.bottom >= Hb - 1)
            continue;
        box.OffsetRect(band.left, band.top);
        if (box.Height() < spacing / 2 + 1) {
            const auto place = std::upper_bound(m_components.begin(), m_components.end(), box,
                                                [](const CRect& a, const CRect& b) { return a.left < b.left; });
            m_components.insert(place, box);
        } else if (box.Height() >= spacing && box.Height() < 3 * spacing && 2 * box.Width() >= spacing
                   && box.Width() < 3 * spacing) {
            m_numerals.push_back(box);
        }
        if (box.Height() >= spacing / 2 + 1 && box.Height() < 2 * spacing && box.Width() < spacing)
            m_corners.push_back(box);
    }
}

void CLocOttava::Cluster()
{
    const int d = m_staves->staves[static_cast<std::size_t>(m_current)].spacing;
    for (const CRect& K : m_components) {
        const int w = K.Width();
        const int h = K.Height();
        // Up to 192 dots per inch a dash thinner than two pixels is one row
        // high: it is measured as two.
        const int size = m_resolution <= 192 && h == 1 ? 2 : h;
        if (w < 2 || size < 2 || w * size <= 4)
            continue;
        std::vector<CRect>* home = nullptr;
        for (std::vector<CRect>& cluster : m_clusters) {
            const CRect& P = cluster.back();
            if (LikeDashes(P, K) && ShortGap(P, K, d)) {
                home = &cluster;
                break;
            }
        }
        if (home != nullptr)
            home->push_back(K);
        else
            m_clusters.push_back({K});
    }
    std::erase_if(m_clusters, [](const std::vector<CRect>& cluster) { return cluster.size() < 2; });
}

void CLocOttava::ReadClusters()
{
    const TStaveInfo& stave = m_staves->staves[static_cast<std::size_t>(m_current)];
    const std::size_t bandStart = m_lines.size();
    for (const std::vector<CRect>& cluster : m_clusters) {
        const auto extend = [&](TLine& line) {
            line.dashes.insert(line.dashes.end(), cluster.begin(), cluster.end());
            line.rect.right = line.dashes.back().right;
            line.direction = HookDirection(line.dashes);
        };
        if (m_lines.size() > bandStart && Continues(m_lines.back(), cluster)) {
            extend(m_lines.back());
            continue;
        }
        CRect area = cluster.front();
        // The margins are measured in two fifths of a spacing, what the
        // lines' ink comes to on a cleanly printed page: a worn scan whose
        // lines came out thicker would widen the area over the ink around
        // the numeral, which the reader then takes into its word.
        const int u = 2 * stave.spacing / 5;
        area.left -= 6 * u;
        area.top -= 3 * u;
        area.right += 3 * u;
        // An engraved numeral may hang from the dashes' height down by
        // two spacings.
        area.bottom += 3 * u + stave.spacing;
        m_image->ClampRect(area);
        if (!m_reader)
            continue;
        const std::optional<std::vector<TOcrChar>> words = m_reader(area);
        if (!words)
            continue;
        std::optional<CRect> text;
        if (const auto word = std::find_if(words->begin(), words->end(), StartsWithEight); word != words->end())
            text = word->Rect;
        else
            text = NumeralBefore(cluster, *words);
        if (!text) {
            // No numeral of its own: a line goes on here behind a slur or
            // a chord name laid across its dashes.
            if (m_lines.size() > bandStart && ContinuesBehind(m_lines.back(), cluster))
                extend(m_lines.back());
            continue;
        }
        TLine line;
        line.rect = *text;
        line.numeral = *text;
        line.numeral.right = std::min(text->right, cluster.front().left);
        line.numeral.left = std::max(text->left, line.numeral.right - 3 * stave.spacing / 2);
        // The line ends with its last dash: the hook, or the corner piece
        // of dash and hook, is too tall to be a dash and is no part of the
        // cluster, so the last dash already stands at the line's end, over
        // the last note the line raises.
        line.rect.right = cluster.back().right;
        line.stave = m_current;
        line.dashes = cluster;
        line.direction = HookDirection(cluster);
        m_lines.push_back(std::move(line));
    }
}

std::optional<CRect> CLocOttava::NumeralBefore(const std::vector<CRect>& cluster,
                                               const std::vector<TOcrChar>& words) const
{
    // On a worn page the ink of a bold 8 runs into its loops, and the text
    // reader, which knows letters, rejects it or takes it for an s; the
    // numeral stands right before the first dash, level with it.
    if (!m_digitReader)
        return std::nullopt;
    const int d = m_staves->staves[static_cast<std::size_t>(m_current)].spacing;
    const CRect& first = cluster.front();
    const int middle = (first.top + first.bottom) / 2;
    for (const CRect& numeral : m_numerals) {
        if (numeral.right > first.left || first.left - numeral.right > d / 2 || middle < numeral.top
            || middle >= numeral.bottom)
            continue;
        // A bold 8's two loops are also a capital B's, which the reader may
        // see there; any other reading is a word, not the numeral.
        if (std::any_of(words.begin(), words.end(), [&](const TOcrChar& word) {
                return !word.Recognized.IsEmpty() && word.Recognized != "*" && word.Recognized != "B"
                       && Meets(word.Rect, numeral);
            }))
            continue;
        if (m_digitReader(numeral) == 8)
            return numeral;
    }
    return std::nullopt;
}

bool CLocOttava::Continues(const TLine& line, const std::vector<CRect>& cluster) const
{
    // A speck that has run into a dash makes it too tall to follow the
    // dash before, so a worn line breaks into a cluster with the numeral
    // and one without. The wordless one goes on with the line when it
    // starts a short gap after the line's last dash, in that dash's rows,
    // and its next dash is of the line's size and height.
    const CRect& P = line.dashes.back();
    const CRect& K = cluster.front();
    const int d = m_staves->staves[static_cast<std::size_t>(m_current)].spacing;
    return ShortGap(P, K, d) && K.top < P.bottom && P.top < K.bottom && LikeDashes(P, cluster[1]);
}

int CLocOttava::HookCorner(const CRect& box) const
{
    // Wide enough not to be a stem's piece; the right edge one stroke down
    // (or up) two thirds of the height, which a bracket's curve or a digit
    // is not.
    const int d = m_staves->staves[static_cast<std::size_t>(m_current)].spacing;
    if (4 * box.Width() < d)
        return 0;
    // Each edge is read over its two outer columns or rows: a stroke's
    // rounded end may take one of them only in part.
    const int h = box.Height();
    const int edge = std::max(m_image->CountColumnBlack(box.right - 1, box.top, box.bottom),
                              m_image->CountColumnBlack(box.right - 2, box.top, box.bottom));
    if (3 * edge < 2 * h)
        return 0;
    const auto across = [&](int y) { return 2 * m_image->CountRowBlack(y, box.left, box.right) >= box.Width(); };
    const bool top = across(box.top) || across(box.top + 1);
    const bool bottom = across(box.bottom - 1) || across(box.bottom - 2);
    if (top == bottom)
        return 0;
    return top ? 1 : -1;
}

void CLocOttava::ReadCarriedLines(std::size_t bandStart)
{
    if (!m_reader)
        return;
    const int d = m_staves->staves[static_cast<std::size_t>(m_current)].spacing;
    for (const CRect& numeral : m_numerals) {
        if (std::any_of(m_lines.begin() + static_cast<std::ptrdiff_t>(bandStart), m_lines.end(),
                        [&](const TLine& line) { return Meets(line.rect, numeral); }))
            continue;
        // The corner stands past the closing bracket and at most one dash,
        // its stroke level with the numeral's upper half (a line going up
        // to its hook: the lower half).
        const int middle = (numeral.top + numeral.bottom) / 2;
        const CRect* corner = nullptr;
        int direction = 0;
        for (const CRect& box : m_corners) {
            if (box.left < numeral.right || box.left - numeral.right >= 2 * d)
                continue;
            const int kind = HookCorner(box);
            const bool level = kind == 1 ? box.top >= numeral.top - d / 2 && box.top < middle
                                         : box.bottom > middle && box.bottom <= numeral.bottom + d / 2;
            if (kind != 0 && level && (corner == nullptr || box.left < corner->left)) {
                corner = &box;
                direction = kind;
            }
        }
        if (corner == nullptr)
            continue;
        const std::vector<CRect> between = [&] {
            std::vector<CRect> dashes;
            for (const CRect& dash : m_components)
                if (dash.left >= numeral.right && dash.right <= corner->left)
                    dashes.push_back(dash);
            return dashes;
        }();
        if (between.size() > 1)
            continue;
        CRect area = numeral;
        area.InflateRect(d, d / 2);
        m_image->ClampRect(area);
        const std::optional<std::vector<TOcrChar>> words = m_reader(area);
        if (!words)
            continue;
        const auto word = std::find_if(words->begin(), words->end(), [&](const TOcrChar& read) {
            return StartsWithEight(read) && Meets(read.Rect, numeral);
        });
        if (word == words->end())
            continue;
        TLine line;
        line.rect = word->Rect;
        line.rect |= numeral;
        line.numeral = numeral;
        // No dash stands over the last note the line raises: the corner does.
        line.rect.right = corner->right;
        line.stave = m_current;
        line.dashes = between;
        line.dashes.push_back(*corner);
        line.direction = direction;
        m_lines.push_back(std::move(line));
    }
}

bool CLocOttava::ContinuesBehind(const TLine& line, const std::vector<CRect>& cluster) const
{
    // The dashes on either side are alike and in the same rows, the gap is
    // no wider than a few letters, and across it the dashes' rows hold ink
    // with no clear stretch a dash gap could not span.
    const CRect& P = line.dashes.back();
    const CRect& K = cluster.front();
    const int d = m_staves->staves[static_cast<std::size_t>(m_current)].spacing;
    if (K.top >= P.bottom || P.top >= K.bottom || !LikeDashes(P, K) || !LikeDashes(P, cluster[1])
        || K.left - P.right >= 6 * d)
        return false;
    const int top = std::min(P.top, K.top);
    const int bottom = std::max(P.bottom, K.bottom);
    int clear = 0;
    bool crossed = false;
    for (int x = P.right; x < K.left; ++x) {
        if (m_image->CountColumnBlack(x, top, bottom) > 0) {
            crossed = true;
            clear = 0;
        } else if (++clear >= 2 * d || clear >= 3 * K.Width()) {
            return false;
        }
    }
    return crossed;
}

int CLocOttava::HookDirection(const std::vector<CRect>& dashes) const
{
    const int d = m_staves->staves[static_cast<std::size_t>(m_current)].spacing;
    const int E = dashes.back().right;
    const CRect& Q = dashes.size() >= 3 ? dashes[dashes.size() - 2] : dashes.back();
    // The hook's corner is no dash (it is taller than one), so the hook
    // stands up to a dash and a gap beyond the last dash's end: measured
    // at up to 1.2 spacings there.
    const int x0 = E - d / 2;
    const int x1 = E + 3 * d / 2;
    // Only a stroke that leaves the dashes' row counts: the numeral of a
    // line that starts just above or below this one's end stands apart
    // from it and is no hook.
    int up = 0;
    int down = 0;
    for (int row = Q.top; row < Q.bottom; ++row) {
        int extent = 0;
        bool goesDown = true;
        m_image->MeasureBracketHook(std::max(x0, 0), std::min(x1, m_image->GetWidth()), row, extent, goesDown);
        if (goesDown)
            down = std::max(down, row + extent - static_cast<int>(Q.bottom));
        else
            up = std::max(up, static_cast<int>(Q.top) - (row - extent));
    }
    // A hook reaches past a third of a window two spacings high, clamped
    // to the page.
    const int tA = std::min<int>(2 * d, Q.top) / 3;
    const int tB = std::min<int>(2 * d, m_image->GetHeight() - Q.bottom) / 3;
    const bool above = up > tA;
    const bool below = down > tB;
    if (above && below)
        return down < up ? -1 : 1;
    if (below)
        return 1;
    return above ? -1 : 0;
}

int CLocOttava::Clearance(const TLine& line, const TStaveInfo& stave) const
{
    int top = line.dashes.front().top;
    int bottom = line.dashes.front().bottom;
    for (const CRect& dash : line.dashes) {
        top = std::min<int>(top, dash.top);
        bottom = std::max<int>(bottom, dash.bottom);
    }
    const bool below = TopOf(stave, line.rect.left) >= bottom;
    // Down from the dashes' lowest row, or up from above their highest, to
    // the first ink in each column under the dashes; the stave's own lines
    // end the clear space at the latest.
    std::vector<int> clear;
    for (int x = line.dashes.front().left; x < line.dashes.back().right; ++x) {
        int from = below ? bottom : top - 1;
        int to = from;
        const int white = m_image->GetColumnRun(x, from, to);
        clear.push_back(white == 0 ? 0 : below ? to - bottom : top - from);
    }
    // Ink counts where it spans half a spacing, as a note head or a ledger
    // line does: a speck on a worn page or the end of a stem does not.
    const std::size_t span = static_cast<std::size_t>(std::max(2, stave.spacing / 2));
    int least = m_image->GetHeight();
    for (std::size_t i = 0; i + span <= clear.size(); ++i)
        least = std::min(least, *std::max_element(clear.begin() + static_cast<std::ptrdiff_t>(i),
                                                  clear.begin() + static_cast<std::ptrdiff_t>(i + span)));
    return least;
}

void CLocOttava::RemoveDropped()
{
    std::erase_if(m_lines, [](const TLine& line) { return line.stave < 0; });
}

void CLocOttava::Finalise()
{
    const auto staveOf = [&](const TLine& line) -> const TStaveInfo& {
        return m_staves->staves[static_cast<std::size_t>(line.stave)];
    };
    // A hooked line must stand on the side of its stave that its hook
    // points away from.
    for (TLine& line : m_lines) {
        const TStaveInfo& stave = staveOf(line);
        const int top = TopOf(stave, line.rect.left);
        if ((line.direction == -1 && line.rect.top < top + StaveHeight(stave))
            || (line.direction == 1 && top < line.rect.bottom))
            line.stave = -1;
    }
    RemoveDropped();

    // A line seen from the stave above and the stave below stays with the
    // stave whose middle is nearer. When it stands about midway (the nearer
    // middle at least three quarters as far as the other), it stays with
    // the stave whose notes it is set closer to: an engraver puts the line
    // just clear of the notes it raises or lowers (a line over the next
    // system's high notes, nearer the middle of the bass stave above).
    const auto distance = [&](const TLine& line) {
        const TStaveInfo& stave = staveOf(line);
        const int top = TopOf(stave, line.rect.left);
        const int middle = (top + top + StaveHeight(stave)) / 2;
        return std::abs(middle - (line.rect.top + line.rect.bottom) / 2);
    };
    for (std::size_t a = 0; a < m_lines.size(); ++a)
        for (std::size_t b = a + 1; b < m_lines.size(); ++b) {
            TLine& A = m_lines[a];
            TLine& B = m_lines[b];
            if (A.stave < 0 || B.stave < 0 || A.stave == B.stave || !Meets(A.rect, B.rect))
                continue;
            const int dA = distance(A);
            const int dB = distance(B);
            const bool midway = 4 * std::min(dA, dB) >= 3 * std::max(dA, dB);
            const int clearA = midway ? Clearance(A, staveOf(A)) : 0;
            const int clearB = midway ? Clearance(B, staveOf(B)) : 0;
            if (clearA != clearB)
                (clearA < clearB ? B : A).stave = -1;
            else if (dA < dB)
                B.stave = -1;
            else
                A.stave = -1;
        }
    RemoveDropped();
}

void CLocOttava::Export(CPageResult* result, int cursor) const
{
    if (result == nullptr)
        return;
    for (const TLine& line : m_lines)
        if (result->SelectStave(cursor, line.stave))
            result->AddOttava(cursor, line.rect);
}

bool CLocOttava::HitTest(const CRect& rect) const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const TLine& line) { return Meets(line.rect, rect); });
}

bool CLocOttava::HoldsMostOf(const CRect& rect) const
{
    const long long area = static_cast<long long>(rect.Width()) * rect.Height();
    if (area <= 0)
        return false;
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const TLine& line) {
        const long long w = std::min(line.rect.right, rect.right) - std::max(line.rect.left, rect.left);
        const long long h = std::min(line.rect.bottom, rect.bottom) - std::max(line.rect.top, rect.top);
        return w > 0 && h > 0 && 2 * w * h >= area;
    });
}

void CLocOttava::Clear()
{
    m_components.clear();
    m_clusters.clear();
    m_lines.clear();
}

} // namespace jx
