#include "TextOcr/JXOcr.h"

#include "TextOcr/JXPageCrop.h"
#include "TextOcr/OcrLineAssembler.h"
#include "TextOcr/StaveBands.h"
#include "TextOcr/TesseractApi.h"

#include "GDI/CImage.h"
#include "GDI/ImageOperations.h"
#include "Glyphs/BlobSegmenter.h"
#include "Glyphs/ItalicModel.h"
#include "Job/RecogPageInfo.h"
#include "Staves/StaveRecords.h"
#include "Threads/CMacProgressThread.h"
#include "vantor/Vantor.h"

#include <tesseract/publictypes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace jx {

namespace {

// The character net's lead of its digit over the runner-up from which a
// glyph the tree rejected takes the digit. A glyph the tree rejects is no
// letter, so the net need not be as sure as where it overrules a reading:
// an engraved 8 at 150 dots per inch leads by 0.4 to 0.6, a bold ottava 8
// over a beamed group at 300 by under 0.3.
constexpr float kRejectedDigitLead = 0.25f;

std::unique_ptr<CImage> JXCrop(const CImage& image, const CRect& rect)
{
    auto crop = std::make_unique<CImage>(image.Crop(rect));
    if (crop->GetImage() == nullptr)
        return nullptr;
    return crop;
}

std::unique_ptr<CImage> JXCopy(const CImage& image) { return JXCrop(image, CRect()); }

void JXInvert(CImage& image) { ImageInvert(image.GetImage()); }

int JXPageWidth(const TRecogPageInfo& page)
{
    return page.bilevelHeader != nullptr ? page.bilevelHeader->biWidth : 0;
}

int JXPageHeight(const TRecogPageInfo& page)
{
    return page.bilevelHeader != nullptr ? std::abs(page.bilevelHeader->biHeight) : 0;
}

void JXBegin(CProgressInterface* progress, int steps)
{
    if (progress != nullptr)
        progress->BeginRange(std::max(1, steps));
}

void JXStep(CProgressInterface* progress)
{
    if (progress != nullptr)
        progress->Step(1);
}

} // namespace

CJXOcr::CJXOcr(vantor::Vantor* front, CPageResult* pageResult)
    : CTextOcr(pageResult)
    , m_front(front)
    , m_interpreter(*this)
{
    m_recognizer.SetItalicTest(IsItalicGlyph);
}

CJXOcr::~CJXOcr() = default;

void CJXOcr::BuildTextAreas(const TRecogPageInfo& page, const TStaveList& staves)
{
    m_areas.clear();
    const int count = std::clamp(staves.count, 0, TStaveList::kMaxStaves);
    if (count == 0)
        return;
    const int width = JXPageWidth(page);
    const int height = JXPageHeight(page);
    const auto clip = [&](CRect r) {
        r.left = std::max(0, r.left);
        r.top = std::max(0, r.top);
        r.right = std::min(width, r.right);
        r.bottom = std::min(height, r.bottom);
        return r;
    };
    const auto stave = [&](int i) -> const TStaveInfo& { return staves.staves[static_cast<std::size_t>(i)]; };
    const TStaveInfo& first = stave(0);
    // The band above the first stave reaches the page's edges as it is.
    m_areas.emplace_back(0, 0, width,
                         std::max(StaveTopLineY(first.columns[0]), StaveTopLineY(StaveLastColumn(first))));
    for (int i = 0; i + 1 < count; ++i) {
        const TStaveInfo& a = stave(i);
        const TStaveInfo& b = stave(i + 1);
        m_areas.push_back(clip(CRect(std::min(a.columns[0].x, b.columns[0].x),
                                     std::min(StaveBottomLineY(a.columns[0]), StaveBottomLineY(StaveLastColumn(a))),
                                     std::max(StaveLastColumn(a).x, StaveLastColumn(b).x),
                                     StaveTopLineY(b.columns[0]))));
    }
    const TStaveInfo& last = stave(count - 1);
    m_areas.push_back(clip(CRect(
        0, std::max(StaveBottomLineY(last.columns[0]), StaveBottomLineY(StaveLastColumn(last))), width, height)));
}

void CJXOcr::RecognizePage(const TRecogPageInfo& page, const TStaveList& staves, CProgressInterface* progress)
{
    BuildTextAreas(page, staves);
    CRect united;
    bool any = false;
    for (const CRect& area : m_areas) {
        if (area.top >= area.bottom)
            continue;
        if (!any) {
            united = area;
            any = true;
            continue;
        }
        united.left = std::min(united.left, area.left);
        united.top = std::min(united.top, area.top);
        united.right = std::max(united.right, area.right);
        united.bottom = std::max(united.bottom, area.bottom);
    }
    if (any)
        RecognizeAreas(page, united, progress);
}

void CJXOcr::RecognizeAreas(const TRecogPageInfo& page, const CRect& rect, CProgressInterface* progress)
{
    std::unique_ptr<CImage> crop = JXPageCrop(page, rect);
    if (crop == nullptr)
        return;
    m_page = JXCopy(*crop);
    if (m_page == nullptr)
        return;
    JXInvert(*m_page);
    m_recognizer.SetPage(m_page.get(), rect.left, rect.top);

    ClassifyBlobs(page, std::move(crop), progress);
    ReadNetSymbols(progress);
    ReadUmlautVowels();
    JXStep(progress);
    MergeNetSymbols();
    ReadRejectedLetters();
    JXStep(progress);
    RemoveOverlappedDots();
    RemoveStrayDots();
    JXStep(progress);
    CheckUmlauts(page);
    JXStep(progress);
    Assemble();
    JXStep(progress);
    if (progress != nullptr)
        progress->EndRange();
}

void CJXOcr::ReadNetSymbols(CProgressInterface* progress)
{
    m_netSymbols.clear();
    for (const CRect& area : m_areas) {
        if (m_front != nullptr)
            m_front->RecognizeText({area.left, area.top, area.Width(), area.Height()}, m_netSymbols, 4);
        JXStep(progress);
    }
    std::stable_sort(m_netSymbols.begin(), m_netSymbols.end(), [](const auto& a, const auto& b) {
        return a->x != b->x ? a->x < b->x : a->y < b->y;
    });
}

void CJXOcr::ClassifyBlobs(const TRecogPageInfo& page, std::unique_ptr<CImage> image, CProgressInterface* progress)
{
    JXInvert(*image);
    CBlobSegmenter segmenter;
    segmenter.SetAreas(m_areas);
    segmenter.SetImage(std::move(image));
    segmenter.Run();
    const std::vector<CBlobLine>& lines = segmenter.GetLines();
    JXBegin(progress, static_cast<int>(lines.size() + m_areas.size()) + 5);

    const int pageWidth = JXPageWidth(page);
    TOcrChar character;
    for (const CBlobLine& line : lines) {
        for (const CBlob& blob : line.GetBlobs()) {
            // Stave lines and beams caught in a band are no text.
            if (blob.width >= pageWidth / 2.0 || blob.image == nullptr)
                continue;
            JXInvert(*blob.image);
            character.countBlack = blob.pixelCount;
            character.Umlaut = blob.umlaut;
            m_recognizer.RecognizeGlyph(blob.image.get(),
                                        CRect(blob.left, blob.top, blob.left + blob.width, blob.top + blob.height),
                                        character, true);
        }
        JXStep(progress);
    }
}

void CJXOcr::RecognizeArea(const TRecogPageInfo& page, const CRect& area)
{
    if (area.IsRectEmpty())
        return;
    std::unique_ptr<CImage> crop = JXPageCrop(page, area);
    if (crop == nullptr)
        return;
    CRect own(0, 0, area.Width(), area.Height());
    own.right = std::min(own.right, JXPageWidth(page));
    own.bottom = std::min(own.bottom, JXPageHeight(page));
    m_areas.push_back(own);

    m_page = JXCopy(*crop);
    if (m_page == nullptr)
        return;
    JXInvert(*m_page);
    JXInvert(*crop);
    CBlobSegmenter segmenter;
    segmenter.SetAreas(m_areas);
    segmenter.SetImage(std::move(crop));
    segmenter.Run();
    m_recognizer.SetPage(m_page.get(), area.left, area.top);

    TOcrChar character;
    for (const CBlobLine& line : segmenter.GetLines()) {
        for (const CBlob& blob : line.GetBlobs()) {
            if (blob.image == nullptr)
                continue;
            JXInvert(*blob.image);
            character.countBlack = blob.pixelCount;
            // The glyph's pieces are read apart from the characters before
            // them, then put in place by their left edges as the tree does.
            TOcrCharList before = std::move(GetChars());
            GetChars().clear();
            m_recognizer.RecognizeGlyph(blob.image.get(),
                                        CRect(blob.left, blob.top, blob.left + blob.width, blob.top + blob.height),
                                        character, true);
            TOcrCharList pieces = std::move(GetChars());
            ReadCutDigit(pieces, CRect(area.left + blob.left, area.top + blob.top, area.left + blob.left + blob.width,
                                       area.top + blob.top + blob.height));
            GetChars().clear();
            std::merge(before.begin(), before.end(), pieces.begin(), pieces.end(), std::back_inserter(GetChars()),
                       [](const TOcrChar& a, const TOcrChar& b) { return a.Rect.left < b.Rect.left; });
        }
    }
    ReadRejectedDigits();
    Assemble();
}

void CJXOcr::ReadRejectedDigits()
{
    // Numerals set in a music font (an ottava's 8, a bar count) are no
    // letters the glyph tree knows; the character net reads them when its
    // digit clearly leads, or when its first digit is the tree's own best
    // label (on a degraded page both are unsure of an engraved 8 alone).
    // Worn thicker, a bold 8 is a letter to the character net: then the
    // net of the ten numerals is asked, and its digit counts when it is
    // the tree's own best label.
    if (m_front == nullptr)
        return;
    for (TOcrChar& c : GetChars()) {
        if (c.Recognized != "*" || c.Rect.IsRectEmpty())
            continue;
        const vantor::Rect glyph{c.Rect.left, c.Rect.top, c.Rect.Width(), c.Rect.Height()};
        const std::shared_ptr<vantor::SymbolData> net = m_front->ClassifyCharacter(glyph);
        CString digit;
        bool taken = false;
        if (vantor::IsDigitCode(net->code)) {
            CodeToChar(net->code, digit);
            taken = net->margin > kRejectedDigitLead || digit == c.Alternative;
        } else if (vantor::IsDigitCode(CharToCode(c.Alternative))) {
            CodeToChar(m_front->ClassifyDigit(glyph).code, digit);
            taken = digit == c.Alternative;
        }
        if (taken) {
            c.Recognized = digit;
            c.Alternative = "";
            c.Group = 1;
        }
    }
}

void CJXOcr::ReadCutDigit(TOcrCharList& pieces, const CRect& glyph) const
{
    // A bold italic 8 is cut where its waist is thinnest, into pieces the
    // tree reads as a 5 and rejects; the net reading one piece at a time
    // never sees the numeral.
    if (m_front == nullptr || pieces.size() < 2
        || std::none_of(pieces.begin(), pieces.end(), [](const TOcrChar& c) { return c.Recognized == "*"; }))
        return;
    const std::shared_ptr<vantor::SymbolData> net
        = m_front->ClassifyCharacter(vantor::Rect{glyph.left, glyph.top, glyph.Width(), glyph.Height()});
    if (net->margin <= kRejectedDigitLead || !vantor::IsDigitCode(net->code))
        return;
    TOcrChar whole = pieces.front();
    CodeToChar(net->code, whole.Recognized);
    whole.Rect = glyph;
    whole.Alternative = "";
    whole.Group = 1;
    pieces.assign(1, std::move(whole));
}

void CJXOcr::RecognizeWord(const TRecogPageInfo& page, const CRect& area)
{
    if (area.IsRectEmpty())
        return;
    m_page = JXPageCrop(page, area);
    if (m_page == nullptr)
        return;
    JXInvert(*m_page);
    m_recognizer.SetPage(m_page.get(), area.left, area.top);
    TOcrChar character;
    m_recognizer.RecognizeGlyph(m_page.get(), CRect(0, 0, m_page->GetWidth(), m_page->GetHeight()), character, false);

    TOcrCharList& chars = GetChars();
    if (m_front != nullptr && !chars.empty()) {
        const std::shared_ptr<vantor::SymbolData> net =
            m_front->ClassifyCharacter(vantor::Rect{area.left, area.top, area.Width(), area.Height()});
        if ((net->margin > 0.9f || chars.front().Group != 1) && vantor::IsDigitCode(net->code))
            CodeToChar(net->code, chars.front().Recognized);
    }
    OcrResultsToUtf8(m_recognizer.GetResults());
}

int CJXOcr::RecognizeNumber(const TRecogPageInfo& page, const CRect& area)
{
    (void)page;
    m_recognizer.SetPage(m_page.get(), area.left, area.top);
    TOcrChar character;
    m_recognizer.AddUnrecognized(CRect(0, 0, area.Width(), area.Height()), character);
    return -1;
}

void CJXOcr::RemoveOverlappedDots()
{
    TOcrCharList& chars = GetChars();
    const auto overlap = [](const CRect& a, const CRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    for (std::size_t i = 0; i < chars.size();) {
        const TOcrChar& dot = chars[i];
        bool covered = false;
        if (dot.Group == 1 && (dot.Recognized == "." || dot.Recognized == ",")) {
            for (std::size_t j = i; j-- > 0 && !covered;) {
                if (chars[j].Rect.right + 100 < dot.Rect.left)
                    break;
                covered = overlap(dot.Rect, chars[j].Rect);
            }
            for (std::size_t j = i + 1; j < chars.size() && !covered; ++j) {
                if (chars[j].Rect.left > dot.Rect.right)
                    break;
                covered = overlap(dot.Rect, chars[j].Rect);
            }
        }
        if (covered)
            chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void CJXOcr::RemoveStrayDots()
{
    TOcrCharList& chars = GetChars();
    const auto isDot = [](const TOcrChar& c) { return c.Recognized == "." || c.Recognized == ","; };
    // Whether the mark ends what stands before it: a taller character no
    // farther off than its own height (a third of it after a digit: a
    // verse number's full stop sits close, while a staccato dot or speck
    // half a height past a tuplet's number would make a word of it), or a
    // kept mark (an ellipsis) no farther off than three of its heights;
    // the mark's centre lies between the character's top and half its
    // height below its bottom (a comma hangs, an apostrophe read as a comma
    // sits high).
    const auto ends = [&](const TOcrChar& before, const TOcrChar& mark) {
        const int h = before.Rect.Height();
        const bool digit = vantor::IsDigitCode(CharToCode(before.Recognized));
        const int reach = isDot(before) ? 3 * h : digit ? h / 3 : h;
        const int centre = (mark.Rect.top + mark.Rect.bottom) / 2;
        return before.Rect.left < mark.Rect.left && mark.Rect.left - before.Rect.right <= reach
               && (isDot(before) || h > mark.Rect.Height()) && centre >= before.Rect.top
               && centre <= before.Rect.bottom + h / 2;
    };
    std::vector<bool> kept(chars.size(), true);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const TOcrChar& mark = chars[i];
        if (mark.Group != 1 || !isDot(mark))
            continue;
        bool ended = false;
        // No glyph is wider than the segmenter keeps, so none that starts
        // farther left reaches the mark.
        for (std::size_t j = i; j-- > 0 && !ended;) {
            if (chars[j].Rect.left < mark.Rect.left - kMaxBlobWidth)
                break;
            ended = kept[j] && (chars[j].Group == 1 || !isDot(chars[j])) && ends(chars[j], mark);
        }
        kept[i] = ended;
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (kept[i])
            chars[at++] = std::move(chars[i]);
    chars.resize(at);
}

void CJXOcr::CheckUmlauts(const TRecogPageInfo& page)
{
    TOcrCharList& chars = GetChars();
    const auto doubtful = [](const TOcrChar& c) {
        return c.Recognized.GetLength() == 1 && std::strchr("\x8A\x9A\x9F\xA7", c.Recognized[0]) != nullptr;
    };
    if (page.textPage == nullptr || std::none_of(chars.begin(), chars.end(), doubtful))
        return;
    const auto lease = tesseract_ocr::RecognitionAPI::BorrowShared(GetTesseractDataFolder(), true);
    tesseract_ocr::RecognitionAPI& api = *lease;
    if (!api.IsReady())
        return;
    api.SetMargins(0, 0);
    api.SetPageSegMode(tesseract::PSM_SINGLE_CHAR);
    for (TOcrChar& c : chars) {
        if (!doubtful(c))
            continue;
        // The library is asked about the letter with its dots: without them
        // no reading could confirm the umlaut.
        CRect asked = c.Rect;
        if (c.Umlaut > 0)
            asked.top = std::max(0, asked.top - c.Umlaut);
        api.SetImage(page.textPage, asked);
        COcrResults read;
        api.RecognizeAndRead(read);
        if (read.chars.size() != 1 || read.chars[0].Recognized.CompareNoCase(c.Recognized) == 0)
            continue;
        const CString& t = read.chars[0].Recognized;
        if (t == "a" || t == "&")
            c.Recognized = "\xC3\xA4";
        else if (t == "0" || t == "O" || t == "Q")
            c.Recognized = "\xC3\xB6";
        else if (t == "U")
            c.Recognized = "\xC3\x9C";
        else if (t == "u" || t == "m" || t == "\xC2\xA3")
            c.Recognized = "\xC3\xBC";
        else if (t == "B")
            c.Recognized = "\xC3\x9F";
        else
            c.Recognized = t;
        c.Group = read.chars[0].Group;
        c.Alternative = read.chars[0].Alternative;
    }
    // The shared instance goes back with its usual margins and no picture.
    api.SetMargins(5, 5);
    api.Clear();
}

void CJXOcr::Assemble()
{
    COcrLineAssembler assembler(m_recognizer);
    assembler.Run();
    OcrResultsToUtf8(m_recognizer.GetResults());
}

void CJXOcr::Interpret(CLocPage& locator) { m_interpreter.Interpret(locator); }

void CJXOcr::Restart()
{
    m_netSymbols.clear();
    m_areas.clear();
    m_page.reset();
    m_recognizer.Restart();
}

std::string CJXOcr::Dump() const { return DumpWithAreas(std::vector<CRect>(m_areas.begin(), m_areas.end())); }

void CJXOcr::CodeToChar(int code, CString& text)
{
    if (code == 0)
        text = "X";
    else if (code == 1)
        text = " ";
    else if (code >= 2 && code <= 95)
        text = CString(static_cast<char>(code + 31), 1);
}

int CJXOcr::CharToCode(const CString& text)
{
    const auto code = [](char ch) { return static_cast<unsigned char>(ch) - 31; };
    if (text.GetLength() == 1) {
        const unsigned char ch = static_cast<unsigned char>(text[0]);
        const bool letterOrDigit = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        return letterOrDigit || (ch != 0 && std::strchr("\"*,-.:;?_", ch) != nullptr) ? code(text[0]) : 0;
    }
    if (text.GetLength() == 2 && text[0] == '_')
        return code(text[1]);
    if (text.GetLength() == 2 && text[0] == 's') {
        static constexpr struct {
            char letter;
            int code;
        } kMarks[] = {{'a', 8},  {'c', 13}, {'d', 15}, {'e', 2},  {'f', 6},  {'h', 120}, {'i', 27}, {'j', 28},
                      {'l', 9},  {'m', 14}, {'n', 7},  {'q', 32}, {'r', 10}, {'s', 16},  {'t', 30}};
        for (const auto& mark : kMarks) {
            if (mark.letter == text[1])
                return mark.code;
        }
    }
    return 0;
}

} // namespace jx
