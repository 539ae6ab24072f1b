/*
 * Cuts a bilevel image into lines of glyphs. Run lifts the connected components out of the image,
 * drops specks and blobs outside the given areas, joins dots to their glyphs and then takes one
 * line after another off the list. The stages share m_blobs and edit it in place, so their order
 * matters: the area filter needs it sorted by top edge, and the line stage empties it as it goes.
 * Extraction also clears the ink from the image, so another Run needs a new SetImage first.
 */
#include "Glyphs/BlobSegmenter.h"

#include "GDI/CImage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>

namespace jx {

namespace {

constexpr int kMaxBlobHeight = 250;

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
int RoundHalfUp(double x)
{
    return static_cast<int>(std::floor(x + 0.5));
}

// The vertical gap from p's last row to q's first: 1 when q begins on the
// row below p, 0 or less when they overlap.
int GapBelow(const CBlob& p, const CBlob& q)
{
    return q.top - (p.top + p.height) + 1;
}

// The first byte of the row from `from` on that holds ink (`end` when none),
// eight bytes at a time across the blank stretches.
int NextInkByte(const BYTE* row, int from, int end)
{
    int i = from;
    // memcpy reads the word without asking for alignment. The loop stops at the first word with
    // ink or when fewer than eight bytes remain, and the byte loop then finds the exact place.
    for (std::uint64_t word = 0; i + 8 <= end; i += 8) {
        std::memcpy(&word, row + i, sizeof word);
        if (word != 0)
            break;
    }
    while (i < end && row[i] == 0)
        ++i;
    return i;
}

// The blob's image is the reverse of the page: ink is a set bit there but a clear one here, which
// is what IsInk looks for. Filling first makes everything in the box that belongs to other
// components blank.
CBlob MakeBlob(const std::vector<CPoint>& pixels, const CRect& box)
{
    CBlob blob;
    blob.left = box.left;
    blob.top = box.top;
    blob.width = box.Width();
    blob.height = box.Height();
    blob.pixelCount = static_cast<int>(pixels.size());
    blob.image = std::make_shared<CImage>(blob.width, blob.height);
    blob.image->Fill(true);
    for (const CPoint& p : pixels)
        blob.image->SetPixel(p.x - box.left, p.y - box.top, false);
    return blob;
}

} // namespace

CBlobSegmenter::~CBlobSegmenter() = default;

// Takes ownership and drops the previous image; blobs and lines found earlier stay until the next
// Run.
void CBlobSegmenter::SetImage(std::unique_ptr<CImage> image)
{
    m_image = std::move(image);
}

// Flood-fills each component over its eight neighbours, so pixels touching only at a corner belong
// together. The image is left without ink.
std::vector<CBlob> CBlobSegmenter::ExtractBlobs(CImage& image)
{
    std::vector<CBlob> blobs;
    if (image.GetImage() == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return blobs;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    std::deque<CPoint> queue;
    std::vector<CPoint> pixels;
    // The bits are read and cleared in place: a page holds millions of
    // pixels and most of its bytes hold no ink at all.
    const int rowBytes = (width + 7) >> 3;
    // Rows found by their step from the first: the fill visits three rows
    // for every ink pixel of the page.
    BYTE* const firstRow = image.GetRow(0);
    const std::ptrdiff_t rowStep = image.GetRowStep();
    for (int y = 0; y < height; ++y) {
        BYTE* row = firstRow + y * rowStep;
        for (int x = 0; x < width; ++x) {
            if ((x & 7) == 0) {
                const int next = NextInkByte(row, x >> 3, rowBytes);
                if (next != x >> 3) {
                    // One short of the byte found, as the loop's ++x follows: next = 3 sets 23 and
                    // goes on at 24. With no ink left, next is rowBytes and the row ends.
                    x = 8 * next - 1;
                    continue;
                }
            }
            if (CImage::RowPixel(row, x) == 0)
                continue;
            // A set pixel starts a component; pixels are cleared as they are
            // queued, so none is visited twice.
            CImage::SetRowPixel(row, x, false);
            queue.assign(1, CPoint(x, y));
            pixels.clear();
            CRect box(x, y, x + 1, y + 1);
            while (!queue.empty()) {
                const CPoint p = queue.front();
                queue.pop_front();
                pixels.push_back(p);
                // The neighbourhood is cut at the image borders. It includes p itself, which is
                // already clear and so is passed over.
                for (int ny = std::max(p.y - 1, 0); ny <= std::min(p.y + 1, height - 1); ++ny) {
                    BYTE* neighbours = firstRow + ny * rowStep;
                    for (int nx = std::max(p.x - 1, 0); nx <= std::min(p.x + 1, width - 1); ++nx) {
                        if (CImage::RowPixel(neighbours, nx) == 0)
                            continue;
                        CImage::SetRowPixel(neighbours, nx, false);
                        box.left = std::min(box.left, nx);
                        box.top = std::min(box.top, ny);
                        // right and bottom are exclusive, hence the + 1.
                        box.right = std::max(box.right, nx + 1);
                        box.bottom = std::max(box.bottom, ny + 1);
                        queue.emplace_back(nx, ny);
                    }
                }
            }
            // An oversized component yields no blob, but its pixels are already cleared, so the
            // scan does not meet it again.
            if (box.Width() > kMaxBlobWidth || box.Height() > kMaxBlobHeight)
                continue;
            blobs.push_back(MakeBlob(pixels, box));
        }
    }
    return blobs;
}

// The answer is stored in the blob, so the many pair tests in MergeGlyphParts count its pixels
// once.
bool CBlobSegmenter::IsDot(CBlob& blob) const
{
    if (blob.dot == 0 || blob.dot == 1)
        return blob.dot == 1;
    const auto answer = [&blob](bool yes) {
        blob.dot = yes ? 1 : 0;
        return yes;
    };
    if (blob.width <= 0 || blob.height <= 0)
        return answer(false);
    const double r = static_cast<double>(blob.width) / blob.height;
    // Small blobs get a wider range, since one pixel changes their ratio a lot: 8 by 6 (1.33)
    // passes, 12 by 9 with the same ratio does not.
    const bool large = std::max(blob.width, blob.height) > 9;
    if (large ? (r < 0.8 || r > 1.2) : (r < 0.65 || r > 1.4))
        return answer(false);
    const int imageHeight = m_image != nullptr && m_image->GetImage() != nullptr ? m_image->GetHeight() : 0;
    // A dot must leave two rows free below it. Without an image the height is 0 and no blob
    // passes.
    if (blob.top + blob.height > imageHeight - 2)
        return answer(false);
    // The rim is left out of the count because rounded corners would lower it. A 7 by 7 blob is
    // judged on its inner 3 by 3 pixels, where 8 of 9 make 0.89 and fail. The margins leave at
    // least one pixel, so the divisor is not zero.
    const int m = blob.width > 4 && blob.height > 4 ? 2 : (blob.width > 2 && blob.height > 2 ? 1 : 0);
    int count = 0;
    for (int y = m; y <= blob.height - m - 1; ++y) {
        for (int x = m; x <= blob.width - m - 1; ++x)
            count += blob.IsInk(x, y) ? 1 : 0;
    }
    return answer(static_cast<double>(count) / ((blob.height - 2 * m) * (blob.width - 2 * m)) >= 0.9);
}

// Grows p to the box around both and leaves q alone, which the caller must then remove. p gets a
// new image, so copies that share the old one keep it unchanged.
void CBlobSegmenter::MergeBlob(CBlob& p, const CBlob& q)
{
    const int left = std::min(p.left, q.left);
    const int top = std::min(p.top, q.top);
    const int right = std::max(p.left + p.width, q.left + q.width);
    const int bottom = std::max(p.top + p.height, q.top + q.height);
    auto image = std::make_shared<CImage>(right - left, bottom - top);
    image->Fill(true);
    if (p.image != nullptr)
        image->Paste(p.left - left, p.top - top, *p.image);
    if (q.image != nullptr)
        image->Paste(q.left - left, q.top - top, *q.image);
    p.image = std::move(image);
    p.left = left;
    p.top = top;
    p.width = right - left;
    p.height = bottom - top;
    // The components are disjoint, so the merged glyph holds both counts.
    p.pixelCount += q.pixelCount;
}

// Walks blobs and areas side by side, which needs both in order from top to bottom and at least
// one area. The bottom of an area is inclusive here.
void CBlobSegmenter::KeepInsideAreas()
{
    auto area = m_areas.begin();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_blobs.size(); ++i) {
        const CBlob& blob = m_blobs[i];
        // Once a blob starts below the last area, all later ones do too, so the rest can be
        // dropped.
        if (area->bottom < blob.top) {
            if (std::next(area) == m_areas.end())
                break;
            ++area;
        }
        // Kept blobs move to the front of the same vector; kept never passes i, so no unread blob
        // is overwritten.
        if (blob.top >= area->top && blob.Bottom() <= area->bottom)
            m_blobs[kept++] = m_blobs[i];
    }
    m_blobs.resize(kept);
}

// Sorting puts p at or above q in each pair. A merge leaves p.top as it was, so the order still
// holds afterwards. The first pass must finish before the second, which uses the gapBelow of both
// blobs.
void CBlobSegmenter::MergeGlyphParts()
{
    std::stable_sort(m_blobs.begin(), m_blobs.end());
    for (std::size_t i = 0; i < m_blobs.size(); ++i) {
        CBlob& p = m_blobs[i];
        for (std::size_t j = i + 1; j < m_blobs.size(); ++j) {
            const CBlob& q = m_blobs[j];
            const int g = GapBelow(p, q);
            if (g < 101 && q.left <= p.left && p.Right() <= q.Right() + 5)
                p.gapBelow = std::min(p.gapBelow, g);
        }
    }
    for (std::size_t i = 0; i < m_blobs.size(); ++i) {
        for (std::size_t j = i + 1; j < m_blobs.size(); ++j) {
            CBlob& p = m_blobs[i];
            CBlob& q = m_blobs[j];
            if (q.top - p.top - p.height >= 100)
                continue;
            // Notes how near a clearly higher blob stands on the left. This is written while the
            // blob is q and read once it is p, where a dot joins the glyph below only if that is
            // nearer.
            if (p.left < q.left && q.top < p.top + p.height - 1 && p.top < q.top - q.height)
                q.gapLeft = std::min(q.gapLeft, q.left - (p.left + p.width) + 1);
            const int g = GapBelow(p, q);
            // Another blob spanning p lies nearer below, so q is not its partner.
            if (g > p.gapBelow)
                continue;
            bool absorb = false;
            bool umlautPair = false;
            const bool apart = p.Right() < q.left || q.Right() < p.left;
            const int m = std::min(p.height, q.height);
            const CBlob& leftOne = p.left <= q.left ? p : q;
            const CBlob& rightOne = p.left <= q.left ? q : p;
            const int gap = rightOne.left - (leftOne.left + leftOne.width) + 1;
            // Two dots side by side: 6 pixels high, their tops may differ by 2 and gap may be up
            // to 11.
            if (IsDot(p) && IsDot(q) && q.top - p.top < m * 0.5 && apart && gap < 2 * m) {
                absorb = true;
                // The dot must lie over the glyph and close to it: 6 pixels high above a glyph of
                // 30, the gap may be up to 14.
                umlautPair = true;
            } else if (g >= 1 && p.left >= q.left && p.Right() <= q.Right() + 5 && g < q.height / 2
                       && g < p.gapLeft && g < 3 * p.height && q.height > 2 * p.height) {
                // The reverse case; the test against q.gapBelow leaves the dot to a glyph below it
                // when that one is nearer.
                absorb = IsDot(p);  // a dot above a tall glyph
            } else if (g >= 1 && q.left >= p.left - 5 && q.Right() <= p.Right() + 5 && g < p.height / 2
                       && g < q.gapBelow && g < 3 * q.height && p.height > 2 * q.height) {
                absorb = IsDot(q);  // a dot below a tall glyph
            } else if (g < 0 && p.left <= q.left && q.Right() <= p.Right() && -g < p.height) {
                absorb = IsDot(q);  // a dot inside the glyph's span
            } else if (g > 0 && q.left - 5 <= p.left && p.Right() <= q.Right() + 5 && g < 2 * q.height && IsDot(p)
                       && IsDot(q)) {
                absorb = true;  // two stacked dots
            }
            if (!absorb)
                continue;
            MergeBlob(p, q);
            // After the erase q would name the next blob, so it must not be used below.
            m_blobs.erase(m_blobs.begin() + static_cast<std::ptrdiff_t>(j));
            CBlob& merged = m_blobs[i];
            if (umlautPair) {
                merged.umlaut = 0;
                // The pair is not merged into its letter. The first blob it sits over only records
                // the distance: dots at top 10 and a letter at 20 give 10.
                for (std::size_t k = j; k < m_blobs.size(); ++k) {
                    CBlob& s = m_blobs[k];
                    const int g2 = GapBelow(merged, s);
                    if (g2 > 0 && s.left - 5 <= merged.left && merged.Right() <= s.Right() + 5 && g2 < s.height / 2
                        && g2 < merged.gapLeft && g2 < 3 * merged.height && 2 * merged.height < s.height) {
                        s.umlaut = s.top - merged.top;
                        break;
                    }
                }
            }
            // One part at most is absorbed for each p, then the next blob takes its turn.
            break;
        }
    }
}

// Moves one text line from m_blobs into line, ordered by left edge. False means that nothing was
// taken, which ends the loop in Run.
bool CBlobSegmenter::ExtractLine(int meanHeight, std::vector<CBlob>& line)
{
    line.clear();
    if (m_blobs.empty())
        return false;
    int c = m_blobs.front().top;
    for (const CBlob& b : m_blobs)
        c = std::min(c, b.top);
    double sumTop = 0;
    double sumBottom = 0;
    int n = 0;
    for (const CBlob& b : m_blobs) {
        if (n == 100)
            break;
        // Blobs that begin within 8 rows of the topmost one, 100 at most, give the line's average
        // top and bottom. The topmost one qualifies itself, so n is at least 1.
        if (b.top < c + 8) {
            sumTop += b.top;
            sumBottom += b.Bottom();
            ++n;
        }
    }
    const double t = sumTop / n;
    const double bottom = sumBottom / n;
    int lineHeight = RoundHalfUp(bottom - t);
    double estimatedBottom = bottom;
    // A few blobs are a weak sample, so their height is averaged with the mean of all blobs: 10
    // and 24 give 17.
    if (n < 8) {
        lineHeight = (meanHeight + lineHeight) / 2;
        estimatedBottom = t + lineHeight;
    }
    // Removes the leftmost blob that passes the test and appends it to line; of equal left edges
    // the earlier in the list wins.
    const auto take = [&](auto&& accepts) -> bool {
        std::size_t best = m_blobs.size();
        for (std::size_t i = 0; i < m_blobs.size(); ++i) {
            if (accepts(m_blobs[i]) && (best == m_blobs.size() || m_blobs[i].left < m_blobs[best].left))
                best = i;
        }
        if (best == m_blobs.size())
            return false;
        line.push_back(m_blobs[best]);
        m_blobs.erase(m_blobs.begin() + static_cast<std::ptrdiff_t>(best));
        return true;
    };
    const int limit = RoundHalfUp(estimatedBottom);
    if (!take([&](const CBlob& b) { return b.top + b.height / 2 <= limit; }))
        return false;
    int middle = RoundHalfUp((bottom + t) / 2);
    int x = line.back().left;
    for (;;) {
        // The next blob starts no further left than the last, with its centre less than three
        // quarters of the line height below the running middle: under 18 rows for a height of 24.
        // Each round removes a blob, so the loop ends.
        const bool found = take([&](const CBlob& b) {
            return b.top + b.height / 2 - middle < 3 * lineHeight / 4 && b.left >= x;
        });
        if (!found)
            return true;
        const CBlob& b = line.back();
        x = b.left;
        // The middle follows a sloping line by a quarter of the difference: 100 and a blob centred
        // at 108 give 102. Small marks such as dots and commas do not pull it away.
        if (b.width > 5 || b.height > lineHeight / 2)
            middle = (b.height / 2 + 3 * middle + b.top) / 4;
    }
}

void CBlobSegmenter::Run()
{
    m_blobs.clear();
    m_lines.clear();
    if (m_image == nullptr)
        return;
    m_blobs = ExtractBlobs(*m_image);
    // Drops specks by the area of their box: 2 by 4 goes, 3 by 3 stays.
    std::erase_if(m_blobs, [](const CBlob& b) { return b.width * b.height < 9; });
    std::stable_sort(m_blobs.begin(), m_blobs.end());
    if (!m_areas.empty())
        KeepInsideAreas();
    MergeGlyphParts();
    long sum = 0;
    for (const CBlob& b : m_blobs)
        sum += b.height;
    const int meanHeight = m_blobs.empty() ? 0 : static_cast<int>(sum / static_cast<long>(m_blobs.size()));
    std::vector<CBlob> line;
    // ExtractLine clears line first, so the vector can be used again after the move.
    while (ExtractLine(meanHeight, line))
        m_lines.emplace_back(std::move(line), this);
}

} // namespace jx
