// The road of one page through the page recognizer: units and header,
// stave detection with the skew report, the page's skeleton in its page
// result, stave refinement, and the end of the page.
#include "Locator/PageRecognizer.h"

#include "DibOperations.h"
#include "GDI/ImageBuffer.h"
#include "Job/RecogOptions.h"
#include "Job/RecogPageInfo.h"
#include "Locator/LocPage.h"
#include "Locator/LocatorExceptions.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"
#include "Tables/CPageFormat.h"
#include "base/Logging.h"
#include "vantor/Image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace jx {

int CPageRecognizer::ResolutionOf(const BITMAPINFOHEADER& header)
{
    // The image library keeps whole dots per inch as dpi x 39 per metre;
    // those read back as the dpi they stand for.
    const double x = ExactPixelsPerMetre(header.biXPelsPerMeter);
    const double y = ExactPixelsPerMetre(header.biYPelsPerMeter);
    const long long average = (static_cast<long long>(x) + static_cast<long long>(y)) >> 1;
    const int r = static_cast<int>(static_cast<double>(average) * 254.023 / 10000);
    return r > 0 ? r : 300;
}

void CPageRecognizer::ReleasePageBuffers()
{
    m_image.Release();
    m_barLines.Release();
    m_spaceBarLines.Release();
    std::vector<std::int16_t>().swap(m_barColumns);
    std::vector<std::int16_t>().swap(m_barProfile);
    std::vector<std::int16_t>().swap(m_barHistogram);
    std::vector<std::int16_t>().swap(m_wavyEdges);
    m_barStaves = nullptr;
    m_pStaves = nullptr;
}

int CPageRecognizer::RecognizePage(TRecogPageInfo& record, CProgressInterface* row)
{
    if (m_pOwner != nullptr) {
        m_pOwner->bilevelHeader = record.bilevelHeader;
        m_pOwner->greyPage = record.greyPage;
        m_pOwner->textPage = record.textPage;
    }
    ReleasePageBuffers();
    const BITMAPINFOHEADER* info = record.bilevelHeader;
    // The page's rectangles are 16-bit: larger pages are refused at hand-out.
    if (info == nullptr || info->biBitCount != 1 || info->biWidth <= 0 || info->biHeight <= 0
        || info->biWidth > 32767 || info->biHeight > 32767)
        return 0;
    const int r = ResolutionOf(*info);
    SetResolution(r);
    SetPageSize(info->biWidth, info->biHeight, true);
    CPageFormat format;
    format.SetSizeFromPixels(info->biWidth, info->biHeight, r);
    // The bits follow the header and its two palette entries.
    const auto* bits = reinterpret_cast<const std::uint8_t*>(info) + info->biSize + 2 * sizeof(RGBQUAD);

    CPageResult* page = m_pOwner != nullptr ? m_pOwner->pageResult : nullptr;
    bool begun = false;
    int result = 0;
    try {
        auto staves = std::make_unique<TStaveList>();
        const int detected = DetectStaves(bits, *staves);
        // What the detection gave up on (staves past the records) is said
        // in the log; the page goes on with what was found.
        for (const CString& text : m_reports)
            LOG(WARNING) << "Page " << record.page << ": " << static_cast<const char*>(text);
        if (detected != 0) {
            if (staves->skew != 0 && record.skewTest != 0) {
                // The job turns the page and tries once more.
                record.skew = staves->skew;
            } else {
                if (page != nullptr) {
                    page->BeginPage(&record, record.page, format, r);
                    begun = true;
                }
                SetStaveList(staves.get());
                result = RefineStaves(*staves);
                if (page != nullptr)
                    page->BuildSkeleton(*staves);
                if (m_pageReport)
                    m_pageReport(record, *staves);
                if (result != 0 && page != nullptr) {
                    CheckStaves(*staves, m_barLines);
                    HandOverBarlines(*staves);
                    if (RecogOptionBool(kOptionOssias, false))
                        FindOssias(*staves, m_barLines);
                    result = RunPasses(*staves, m_barLines, record, row) != 0 ? 1 : 0;
                }
            }
        }
    } catch (const CLocExc& error) {
        LOG(ERROR) << "Page " << record.page << ": " << static_cast<const char*>(error.describe());
        result = 0;
    } catch (const CLocExc_BadNum& error) {
        LOG(ERROR) << "Page " << record.page << ": " << static_cast<const char*>(error.describe());
        result = 0;
    } catch (const std::bad_alloc&) {
        LOG(ERROR) << "Page " << record.page << ": out of memory";
        result = 0;
    }
    // Nothing of this page stays in the locator, whatever ended it.
    m_pLocator->Reset();
    m_pLocator->SetFront(nullptr);
    if (begun)
        page->EndPage();
    ReleasePageBuffers();
    return result;
}

std::shared_ptr<vantor::Image> CPageRecognizer::GetBilevelImage() const
{
    const BITMAPINFOHEADER* info = m_pOwner != nullptr ? m_pOwner->bilevelHeader : nullptr;
    if (info == nullptr || info->biWidth <= 0 || info->biHeight <= 0)
        return std::make_shared<vantor::Image>();
    const int width = info->biWidth, height = info->biHeight;
    const int stride = ((width + 31) >> 3) & ~3;
    const auto* bits = reinterpret_cast<const std::uint8_t*>(info) + info->biSize + 2 * sizeof(RGBQUAD);
    // A whole page per call: eight samples of a source byte at once, from a
    // table (a set bit is paper, white).
    static const auto kEightSamples = [] {
        std::array<std::array<std::uint8_t, 8>, 256> table{};
        for (int byte = 0; byte < 256; ++byte)
            for (int bit = 0; bit < 8; ++bit)
                table[byte][bit] = (byte & (0x80 >> bit)) ? 255 : 0;
        return table;
    }();
    const int whole = width / 8, rest = width % 8;
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint8_t* out = samples.data();
    for (int y = 0; y < height; ++y, out += width) {
        const std::uint8_t* in = bits + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(stride);
        for (int k = 0; k < whole; ++k)
            std::memcpy(out + 8 * k, kEightSamples[in[k]].data(), 8);
        if (rest != 0)
            std::memcpy(out + 8 * whole, kEightSamples[in[whole]].data(), static_cast<std::size_t>(rest));
    }
    return std::make_shared<vantor::Image>(width, height, std::move(samples));
}

std::shared_ptr<vantor::Image> CPageRecognizer::GetGreyImage() const
{
    const ImageBuffer* grey = m_pOwner != nullptr ? m_pOwner->greyPage : nullptr;
    if (grey == nullptr || ImageGetBitCount(grey) != 8)
        return std::make_shared<vantor::Image>();
    const int width = ImageGetWidth(grey), height = ImageGetHeight(grey);
    const auto columns = static_cast<std::size_t>(width);
    const std::size_t size = columns * static_cast<std::size_t>(height);
    // The page is read once: each row is counted as soon as it is copied,
    // while the copy is still in cache, and the copy is turned over in place
    // unless more than half of it is bright (a page on paper is, so it is
    // seldom turned). Rows copied with memcpy, not appended: an append moves
    // bytes with memmove, which the address sanitizer runs byte by byte.
    std::vector<std::uint8_t> samples(size);
    std::size_t bright = 0;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = samples.data() + static_cast<std::size_t>(y) * columns;
        std::memcpy(out, ImageGetRow(grey, y), columns);
        bright += static_cast<std::size_t>(std::count_if(out, out + columns, [](std::uint8_t v) { return v >= 128; }));
    }
    if (bright * 2 <= size)
        std::transform(samples.begin(), samples.end(), samples.begin(),
                       [](std::uint8_t v) { return static_cast<std::uint8_t>(~v); });
    return std::make_shared<vantor::Image>(width, height, std::move(samples));
}

} // namespace jx
