/*
 * Reads printed text around the staves and gathers characters, words and lines in one result set.
 * ReadArea finds the text blocks of a band, recognizes each one and has ProcessResults sort,
 * number and append what was read. RecognizeWord and RecognizeNumber append bare characters only.
 * The library instance is the thread's and may serve other engines, so each reading sets mode and
 * picture again before it recognizes.
 */
#include "TextOcr/TesseractOcr.h"

#include "TextOcr/OcrLineModel.h"
#include "TextOcr/StaveBands.h"

#include "Job/RecogPageInfo.h"
#include "Staves/StaveRecords.h"

#include <leptonica/allheaders.h>
#include <tesseract/publictypes.h>

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// ProcessResults takes neighbours with equal line numbers as one line, so its lists must be sorted
// here first. Records with equal keys keep their reading order.
void TessSortByLine(TOcrCharList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const TOcrChar& a, const TOcrChar& b) {
        if (a.Line != b.Line)
            return a.Line < b.Line;
        if (a.Rect.left != b.Rect.left)
            return a.Rect.left < b.Rect.left;
        return a.Rect.right < b.Rect.right;
    });
}

} // namespace

CTesseractOcr::CTesseractOcr(const CString& dataFolder, CPageResult* pageResult, bool fullMode)
    : CTextOcr(pageResult),
      m_api(tesseract_ocr::RecognitionAPI::ForThisThread(dataFolder, fullMode)),
      m_interpreter(*this)
{
}

CTesseractOcr::~CTesseractOcr() = default;

void CTesseractOcr::BuildTextAreas(const TRecogPageInfo& page, const TStaveList& staves)
{
    m_areas.clear();
    int width = 0, height = 0;
    if (page.bilevelHeader != nullptr) {
        width = page.bilevelHeader->biWidth;
        // A negative height in a bitmap header marks rows stored top-down; only its size counts
        // here.
        height = std::abs(page.bilevelHeader->biHeight);
    } else if (page.textPage != nullptr) {
        width = pixGetWidth(page.textPage);
        height = pixGetHeight(page.textPage);
    }
    const int count = std::clamp(staves.count, 0, TStaveList::kMaxStaves);
    if (count == 0)
        return;
    const auto stave = [&](int i) -> const TStaveInfo& { return staves.staves[static_cast<std::size_t>(i)]; };
    const TStaveInfo& first = stave(0);
    m_areas.emplace_back(0, 0, width,
                         std::max(StaveTopLineY(first.columns[0]), StaveTopLineY(StaveLastColumn(first))));
    for (int i = 0; i + 1 < count; ++i) {
        const TStaveInfo& a = stave(i);
        const TStaveInfo& b = stave(i + 1);
        // The band takes in both ends of slanted staves: if the upper stave's bottom line ends at
        // y 300 and 308 and the next one's top line at 420 and 412, it spans 300 to 420.
        m_areas.emplace_back(std::min(a.columns[0].x, b.columns[0].x),
                             std::min(StaveBottomLineY(a.columns[0]), StaveBottomLineY(StaveLastColumn(a))),
                             std::max(StaveLastColumn(a).x, StaveLastColumn(b).x),
                             std::max(StaveTopLineY(b.columns[0]), StaveTopLineY(StaveLastColumn(b))));
    }
    const TStaveInfo& last = stave(count - 1);
    m_areas.emplace_back(0, std::max(StaveBottomLineY(last.columns[0]), StaveBottomLineY(StaveLastColumn(last))), width,
                         height);
}

void CTesseractOcr::RecognizePage(const TRecogPageInfo& page, const TStaveList& staves, CProgressInterface* progress)
{
    (void)progress;
    // Built even when the library could not start, so GetTextAreas and Dump still show the bands.
    BuildTextAreas(page, staves);
    if (!m_api.IsReady())
        return;
    for (const CRect& area : m_areas)
        ReadArea(page.textPage, area);
    // The instance outlives this engine, so the last block's picture and results are dropped here.
    m_api.Clear();
}

void CTesseractOcr::RecognizeArea(const TRecogPageInfo& page, const CRect& area) { ReadArea(page.textPage, area); }

void CTesseractOcr::ReadArea(Pix* picture, const CRect& area)
{
    if (area.IsRectEmpty() || picture == nullptr || !m_api.IsReady())
        return;
    m_api.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    m_api.SetImage(picture, area);
    const std::vector<tesseract_ocr::TBox> blocks = m_api.FindTextBlocks();
    m_api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    for (const tesseract_ocr::TBox& block : blocks) {
        if (block.width == 0 || block.height == 0)
            continue;
        // SetImage adds its own margins to these 10 pixels. A block from x 100 to 300 gives a clip
        // of 90 to 310 and, with margins of 5, a cut from 80 to 320 whose outer 5 pixels are
        // whitened.
        m_api.SetImage(picture, CRect(block.x - 10, block.y - 10, block.Right() + 10, block.Bottom() + 10));
        if (m_api.Recognize() == 0)
            ProcessResults();
    }
}

void CTesseractOcr::RecognizeWord(const TRecogPageInfo& page, const CRect& area)
{
    if (area.IsRectEmpty() || page.textPage == nullptr || !m_api.IsReady())
        return;
    m_api.SetPageSegMode(tesseract::PSM_SINGLE_WORD);
    m_api.SetImage(page.textPage, area);
    // Line numbers start at 1 again on each call while the list grows, so a caller needs Restart
    // between areas to tell their characters apart.
    if (m_api.Recognize() == 0)
        m_api.ReadSymbolsOnly(m_results);
}

void CTesseractOcr::Restart()
{
    // The library instance is left alone, so its language data need not be loaded again.
    m_areas.clear();
    m_results = COcrResults();
}

int CTesseractOcr::RecognizeNumber(const TRecogPageInfo& page, const CRect& area)
{
    if (area.IsRectEmpty())
        return -1;
    if (page.textPage != nullptr && m_api.IsReady()) {
        m_api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        m_api.SetImage(page.textPage, area);
        if (m_api.Recognize() == 0)
            m_api.ReadSymbolsOnly(m_results);
    }
    // The answer comes from the first character in the list, so results of an earlier area must be
    // cleared with Restart before this call.
    if (m_results.chars.empty() || m_results.chars.front().Recognized.IsEmpty())
        return -1;
    const CString& t = m_results.chars.front().Recognized;
    const long v = std::strtol(t, nullptr, 10);
    // strtol gives 0 both for a zero and for text without digits; the first character decides. "7"
    // gives 7, "0" gives 0 and "x" gives -1.
    if (v != 0)
        return static_cast<int>(v);
    return t[0] == '0' ? 0 : -1;
}

void CTesseractOcr::ProcessResults()
{
    COcrResults read;
    m_api.ReadResults(read);

    // Characters without a box go, and words none of whose lines is left.
    std::erase_if(read.chars, [](const TOcrChar& c) { return c.Rect.IsRectEmpty(); });
    // Runs after the characters are thinned out, since it looks for a line's remaining ones.
    std::erase_if(read.words, [&](const TOcrChar& word) {
        return std::none_of(read.chars.begin(), read.chars.end(),
                            [&](const TOcrChar& c) { return c.Line == word.Line; });
    });
    TessSortByLine(read.chars);
    TessSortByLine(read.words);

    // One line model per line, for the line's height and anchor.
    std::vector<COcrLineModel> models;
    for (std::size_t i = 0; i < read.chars.size(); ++i) {
        TOcrChar& c = read.chars[i];
        if (i == 0 || c.Line != read.chars[i - 1].Line) {
            models.push_back(COcrLineModel::NewLine(c));
            models.back().nLine = c.Line;
            models.back().nChar = 1;
        } else {
            COcrLineModel& model = models.back();
            // The count goes up by exactly one per character, whatever AddCharToLine does to it.
            const int counted = model.nChar;
            model.AddCharToLine(c);
            model.nChar = counted + 1;
        }
        c.sLine = models.back().nLine + 100;
    }
    for (const COcrLineModel& model : models)
        read.lineInfos.push_back(model.ToLineInfo());

    for (std::size_t i = 0; i < read.words.size(); ++i) {
        if (i == 0 || read.words[i].Line != read.words[i - 1].Line)
            read.lines.emplace_back();
        read.lines.back().push_back(read.words[i]);
    }

    // Line numbers continue after those of earlier blocks.
    int a = -1;
    for (const TOcrLine& info : m_results.lineInfos)
        a = std::max(a, info.nLine);
    if (a > 0) {
        const auto shift = [a](TOcrChar& c) {
            c.Line += a;
            c.sLine += a;
        };
        std::for_each(read.chars.begin(), read.chars.end(), shift);
        std::for_each(read.words.begin(), read.words.end(), shift);
        // These are copies of the words, so they need their own shift.
        for (TOcrCharList& line : read.lines)
            std::for_each(line.begin(), line.end(), shift);
        for (TOcrLine& info : read.lineInfos)
            info.nLine += a;
    }
    m_results.chars.insert(m_results.chars.end(), read.chars.begin(), read.chars.end());
    m_results.words.insert(m_results.words.end(), read.words.begin(), read.words.end());
    m_results.lines.insert(m_results.lines.end(), read.lines.begin(), read.lines.end());
    m_results.lineInfos.insert(m_results.lineInfos.end(), read.lineInfos.begin(), read.lineInfos.end());
}

void CTesseractOcr::Interpret(CLocPage& locator) { m_interpreter.Interpret(locator); }

std::string CTesseractOcr::Dump() const { return DumpWithAreas(m_areas); }

} // namespace jx
