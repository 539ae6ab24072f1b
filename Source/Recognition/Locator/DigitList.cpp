// Fingering digit candidates: the size limits keep out note heads, beams
// and dots; the words of the page's text keep out the digits of running
// text and of ordinals such as "3rd".
#include "Locator/DigitList.h"

#include "Locator/LocPage.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace jx {

namespace {

long long BoxArea(const TXYWHRect& r) { return static_cast<long long>(r.width) * r.height; }

// A word's text with each em dash made a hyphen.
std::string WordText(const CString& recognized)
{
    std::string text(static_cast<const char*>(recognized));
    const std::string dash = "\xE2\x80\x94";
    for (std::size_t at = text.find(dash); at != std::string::npos; at = text.find(dash, at + 1))
        text.replace(at, dash.size(), "-");
    return text;
}

// A number set close beyond the stave's outer line joins it where strokes
// thicken, as on a scanned copy: its box then holds the line's rows and
// comes out taller than any number. The box without the rows by the line
// whose ink runs on past a side of the box or that hold none (a turned
// page slants the line across rows).
TXYWHRect WithoutJoinedOuterLine(const TXYWHRect& box, const CRleImage& image, const TStaveInfo& stave)
{
    int top = 0, bottom = 0;
    GetStaveEdgesAt(stave, box.x + box.width / 2, top, bottom);
    // How far from its recorded row a thickened line's rows reach.
    const int reach = stave.LineThickness() + 1;
    const int right = box.x + box.width;
    const auto lineRow = [&](int y) {
        int from = box.x, to = box.x;
        if (image.GetRowRun(from, to, y) == 0 ? from < box.x : to >= right)
            return true;
        from = to = right - 1;
        return image.GetRowRun(from, to, y) == 0 && to > right;
    };
    int y0 = box.y, y1 = box.y + box.height;
    while (y0 < y1 && std::abs(y0 - bottom) <= reach && lineRow(y0))
        ++y0;
    while (y1 > y0 && std::abs(y1 - 1 - top) <= reach && lineRow(y1 - 1))
        --y1;
    return {box.x, y0, box.width, y1 - y0};
}

} // namespace

int FindCoveringDigit(const std::vector<TDigitItem>& items, const TXYWHRect& rect)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TDigitItem& item = items[i];
        const TXYWHRect box{item.x, item.y, item.width, item.height};
        const long long m = std::min(BoxArea(box), BoxArea(rect));
        if (m != 0 && OverlapArea(box, rect) * 1000LL / m >= 600)
            return static_cast<int>(i);
    }
    return -1;
}

int CDigitList::FindDigitAt(TXYWHRect& rect) const
{
    const int i = FindCoveringDigit(items, rect);
    if (i < 0)
        return -1;
    const TDigitItem& item = items[static_cast<std::size_t>(i)];
    rect = {item.x, item.y, item.width, item.height};
    return item.digit;
}

bool CDigitList::OverSignature(const TXYWHRect& box, int stave) const
{
    const CLocMgr* managers[] = {&page->clefs, &page->keySigns, &page->timeSigns};
    for (const CLocMgr* manager : managers)
        for (int i = 0; i < manager->GetCount(); ++i) {
            const CLocMgr::TLocMgrData& entry = *manager->GetAt(i);
            if (entry.stave == stave && box.x < entry.rect.right && entry.rect.left < box.x + box.width)
                return true;
        }
    return false;
}

bool CDigitList::IsInWord(const TXYWHRect& box, int /*limit*/, int /*width*/) const
{
    if (m_pWords == nullptr)
        return true;
    const long long area = BoxArea(box);
    for (const TOcrCharList& line : *m_pWords)
        for (const TOcrChar& word : line) {
            const std::string text = WordText(word.Recognized);
            if (text.size() <= 1 || text[0] == '*' || (text[0] == '~' && text.size() <= 3))
                continue;
            if (text.size() <= 3 && text[0] != '3')
                continue;
            if (area > 0 && OverlapArea(box, AsXYWH(word.Rect)) * 1000LL / area >= 750)
                return true;
        }
    return false;
}

bool CDigitList::IsInLetteredWord(const TXYWHRect& box) const
{
    const long long area = BoxArea(box);
    if (m_pWords == nullptr || area <= 0)
        return false;
    for (const TOcrCharList& line : *m_pWords)
        for (const TOcrChar& word : line) {
            const std::string text = WordText(word.Recognized);
            if (text.size() < 2 || std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); }))
                continue;
            if (OverlapArea(box, AsXYWH(word.Rect)) * 1000LL / area >= 600)
                return true;
        }
    return false;
}

int CDigitList::Classify(const TXYWHRect& sample) const
{
    if (m_classify)
        return m_classify(sample);
    vantor::Vantor* front = page->GetFront();
    if (front == nullptr)
        return 0;
    return front->ClassifySingleDigit({sample.x, sample.y, sample.width, sample.height}).code;
}

bool CDigitList::TryAdd(const TXYWHRect& candidate, int stave, const CStaveParams& params)
{
    if (!page->IsRectInPage(candidate.x, candidate.y, candidate.width, candidate.height) || stave < 0
        || stave >= page->GetStaveCount() || params.staveInfo == nullptr)
        return false;
    if (OverSignature(candidate, stave))
        return false;
    const int S = params.staveInfo->spacing;
    const TXYWHRect box = TallerThanTupletNumber(candidate.height, S)
                              ? WithoutJoinedOuterLine(candidate, page->GetImage(), *params.staveInfo)
                              : candidate;
    const int w = box.width, h = box.height;
    if (w < (S + 2) / 4 || h < (3 * S + 2) / 4 || h < w || TallerThanTupletNumber(h, S))
        return false;
    // A bold font's 3 or 5, two spacings tall, is wider than any fingering;
    // a box taller than a fingering may be three quarters as wide as it is
    // tall, as no numeral is wider, but a letter's capital may be.
    const bool tall = h > (16 * S + 1) / 10;
    if (w > (tall ? std::max((13 * S + 5) / 10, 3 * h / 4) : (13 * S + 5) / 10))
        return false;
    if (IsInWord(box, 16 * S + 1, w))
        return false;
    if (tall) {
        tallBoxes.push_back(box);
        return false;
    }
    const int digit = ReadDigit(box);
    if (digit < 0)
        return false;
    items.push_back({box.x, box.y, box.width, box.height, digit});
    return true;
}

int CDigitList::ReadDigit(const TXYWHRect& box) const
{
    // A square about one and a half times the box's larger side, centred on
    // it, as the net was trained.
    const int w = box.width, h = box.height;
    const int m = std::max(w, h) * 6 + 2;
    const TXYWHRect sample{(2 * box.x + w - 1) / 2 - m / 8, (2 * box.y + h - 1) / 2 - m / 8, m / 4, m / 4};
    if (sample.width == 0 || !page->IsRectInPage(sample.x, sample.y, sample.width, sample.height))
        return -1;
    const int code = Classify(sample);
    return code < 17 || code > 26 ? -1 : code - 17;
}

} // namespace jx
