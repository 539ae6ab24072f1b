#include "RecognizeInput.h"

#include "DibOperations.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffImageLists.h"
#include "GDI/TiffImageSave.h"
#include "PdfToTiff.h"
#include "Job/OnThreads.h"
#include "Threads/CMacProgressThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

#include <tiffio.h>

namespace jx {

namespace {

// The converter reports its pages; nobody watches them here.
class SilentProgress : public CProgressInterface {
public:
    void BeginRange(int) override {}
    void EndRange() override {}
    double SetStep(int) override { return 0; }
    double Step(int) override { return 0; }
    void SetText(const CString&) override {}
    void SetTextId(UINT) override {}
    void Cancel() override {}
    BOOL IsCancelled() override { return FALSE; }
    void Reset() override {}
};

constexpr char kDepths[] = "pages of 1, 8, 16, 24 and 32 bits";

enum class InputKind { kNone, kTiff, kBmp, kPdf };

// The kind by the file's first bytes, whatever its name says.
InputKind KindOf(QFile& file)
{
    const QByteArray head = file.read(5);
    if (head.startsWith("II*") || head.startsWith("MM\0*"))
        return InputKind::kTiff;
    if (head.startsWith("BM"))
        return InputKind::kBmp;
    if (head.startsWith("%PDF-"))
        return InputKind::kPdf;
    return InputKind::kNone;
}

// A one-bit copy of the page with ink as set bits; null when it cannot be
// made.
ImageBuffer* InkBits(const ImageBuffer* page)
{
    ImageBuffer* copy = ImageAlloc();
    if (copy == nullptr || ImageCopy(copy, page) != 0) {
        ImageFree(copy);
        return nullptr;
    }
    int bits = ImageGetBitCount(copy);
    if (bits > 8) {
        if (ConvertImageToGrey(&copy) != 0) {
            ImageFree(copy);
            return nullptr;
        }
        bits = 8;
    }
    if (bits == 8 && ConvertDIBToBilevel(&copy, ImageComputeThreshold(copy)) != 0) {
        ImageFree(copy);
        return nullptr;
    }
    if (ImageGetBitCount(copy) != 1) {
        ImageFree(copy);
        return nullptr;
    }
    // Paper is most of a page: when most bits are set, they are paper.
    const std::size_t bytes = static_cast<std::size_t>(ImageGetStride(copy)) * ImageGetHeight(copy);
    BYTE* data = ImageGetBits(copy);
    std::size_t set = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        set += static_cast<std::size_t>(__builtin_popcount(data[i]));
    if (set * 2 > bytes * 8)
        for (std::size_t i = 0; i < bytes; ++i)
            data[i] = static_cast<BYTE>(~data[i]);
    return copy;
}

// A seed of the page's own: the run's seed mixed (FNV-1a) with the input's
// file name and the page number, so that a page is degraded alike however
// the pages are grouped into runs.
unsigned PageSeed(unsigned seed, const TRecognizePage& page)
{
    std::uint32_t hash = 2166136261u ^ seed;
    const std::string key = QFileInfo(QString::fromStdString(page.source)).fileName().toStdString() + "#"
                            + std::to_string(page.sourcePage);
    for (const char c : key)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// Rescales and degrades the page into a page file of the folder.
void Prepare(TRecognizePage& page, const ImageBuffer* image, const TPagePreparation& preparation,
             const std::string& folder, int index)
{
    ImageBuffer* ink = InkBits(image);
    if (ink == nullptr) {
        page.failure = "cannot be made one-bit to prepare it";
        return;
    }
    page.prepared = std::make_unique<CPreparedPage>(ink);
    CPreparedPage& prepared = *page.prepared;
    if (preparation.dpi > 0 && !prepared.Rescale(preparation.dpi)) {
        page.failure = "cannot be rescaled from " + std::to_string(page.dpi) + " to " + std::to_string(preparation.dpi)
                       + " dpi (reductions and doubling only)";
        return;
    }
    if (preparation.degrade && !prepared.Degrade(PageSeed(preparation.seed, page))) {
        page.failure = "cannot be degraded";
        return;
    }
    page.file = QDir(QString::fromStdString(folder)).filePath(QStringLiteral("page-%1.tif").arg(index)).toStdString();
    page.filePage = 1;
    bool saved = false;
    {
        // The image library's TIFF writer sets process-wide state (its
        // software name, the time zone for the date): the pages prepared
        // at once are written one at a time.
        static std::mutex writing;
        const std::lock_guard<std::mutex> hold(writing);
        saved = ImageArraySave(page.file.c_str(), &prepared.image, 1, kTiffGroup4) == 0;
    }
    ImageFree(prepared.image);
    prepared.image = nullptr;
    if (!saved)
        page.failure = "the prepared page cannot be written";
}

// The bits and samples of each pixel of each page of a TIFF file, by its
// directories; empty when libtiff cannot read the file.
struct TTiffDepth {
    int bits = 0, samples = 0;
};
std::vector<TTiffDepth> TiffPageDepths(const std::string& path)
{
    std::vector<TTiffDepth> depths;
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    TIFF* file = TIFFOpen(path.c_str(), "r");
    if (file == nullptr)
        return depths;
    do {
        uint16_t bits = 0, samples = 0;
        TIFFGetFieldDefaulted(file, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(file, TIFFTAG_SAMPLESPERPIXEL, &samples);
        depths.push_back({bits, samples});
    } while (TIFFReadDirectory(file));
    TIFFClose(file);
    return depths;
}

// Why a TIFF page of a depth the image library does not read fails.
std::string DepthFailure(const TTiffDepth& depth)
{
    return "a " + std::to_string(depth.bits * depth.samples) + "-bit page that cannot be read; recognition reads "
           + kDepths;
}

// One input on its way to pages: the file the pages are read from and its
// decoded pages, or why it cannot be read. A TIFF file whose pages are
// recognized as they are is not decoded here: its directories tell its
// pages, which are decoded once, when they are read for recognition.
struct TInput {
    std::string images;
    bool tiff = false;
    bool decode = true;
    ImageList* list = nullptr;
    std::string error;
};

// The pages of a TIFF file read as they are, one per directory; false with
// the line to print when libtiff cannot read the file. Their size and
// resolution are taken when they are read.
bool AddTiffPages(const std::string& input, const TInput& read, std::vector<TRecognizePage>& pages,
                  std::string& error)
{
    const std::vector<TTiffDepth> depths = TiffPageDepths(read.images);
    if (depths.empty()) {
        error = "Cannot read " + input + ": its pages cannot be read";
        return false;
    }
    // The image library reads one-bit pages and pages of one to four bytes
    // a pixel, and a file's pages together: one page it cannot read fails
    // them all.
    const bool readable = std::all_of(depths.begin(), depths.end(), [](const TTiffDepth& depth) {
        return (depth.bits == 1 && depth.samples == 1) || (depth.bits == 8 && depth.samples >= 1 && depth.samples <= 4);
    });
    for (std::size_t k = 0; k < depths.size(); ++k) {
        TRecognizePage page;
        page.source = input;
        page.sourcePage = static_cast<int>(k) + 1;
        page.file = read.images;
        page.filePage = page.sourcePage;
        if (!readable)
            page.failure = DepthFailure(depths[k]);
        pages.push_back(std::move(page));
    }
    return true;
}

// Checks the input (and converts a PDF into page images); false with the
// line to print when it cannot be read.
bool CheckInput(const std::string& input, std::size_t n, const std::string& folder, TInput& out)
{
    const QString path = QString::fromStdString(input);
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        out.error = "Cannot read " + input + ": no such file";
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = "Cannot read " + input + ": " + file.errorString().toStdString();
        return false;
    }
    const InputKind kind = KindOf(file);
    file.close();
    out.images = input;
    out.tiff = kind == InputKind::kTiff;
    if (kind == InputKind::kNone) {
        out.error = "Cannot read " + input + ": not a TIFF, BMP or PDF file";
        return false;
    }
    if (kind == InputKind::kPdf) {
        out.images = QDir(QString::fromStdString(folder)).filePath(QStringLiteral("input-%1.tif").arg(n)).toStdString();
        SilentProgress progress;
        if (!RunPdfConverterProcess(QFileInfo(path).absoluteFilePath().toStdString(), out.images, &progress)) {
            out.error = "Cannot read " + input + ": the PDF file did not convert into page images";
            return false;
        }
    }
    return true;
}

// The pages of one decoded input, after those before it; false with the
// line to print when none of its pages can be read. Pages to prepare are
// listed with their images.
bool AddPages(const std::string& input, TInput& read, const TPagePreparation& preparation,
              std::vector<TRecognizePage>& pages, std::vector<std::pair<std::size_t, const ImageBuffer*>>& prepare,
              std::string& error)
{
    if (!read.decode)
        return AddTiffPages(input, read, pages, error);
    if (read.list == nullptr || ImageListGetCount(read.list) == 0) {
        // A TIFF file of pages the program does not take fails its pages,
        // not the run.
        const std::vector<TTiffDepth> depths = read.tiff ? TiffPageDepths(read.images) : std::vector<TTiffDepth>();
        if (depths.empty()) {
            error = "Cannot read " + input + ": its pages cannot be read";
            return false;
        }
        for (std::size_t k = 0; k < depths.size(); ++k) {
            TRecognizePage page;
            page.source = input;
            page.sourcePage = static_cast<int>(k) + 1;
            page.failure = DepthFailure(depths[k]);
            pages.push_back(std::move(page));
        }
        return true;
    }
    for (int k = 0; k < ImageListGetCount(read.list); ++k) {
        const ImageBuffer* image = read.list->GetAt(k);
        TRecognizePage page;
        page.source = input;
        page.sourcePage = k + 1;
        page.file = read.images;
        page.filePage = k + 1;
        page.width = ImageGetWidth(image);
        page.height = ImageGetHeight(image);
        page.dpi = ImageGetXDpi(image) > 0 ? ImageGetXDpi(image) : 300;
        const int bits = ImageGetBitCount(image);
        if (bits != 1 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            page.failure = "a " + std::to_string(bits) + "-bit page; recognition reads " + kDepths;
        else if (preparation.dpi > 0 || preparation.degrade)
            prepare.emplace_back(pages.size(), image);
        pages.push_back(std::move(page));
    }
    return true;
}

} // namespace

bool CollectPages(const std::vector<std::string>& inputs, const TPagePreparation& preparation,
                  const std::string& folder, int threads, std::vector<TRecognizePage>& pages, std::string& error)
{
    // The inputs go a few at a time: checked in order, decoded and prepared
    // on the threads, their pages listed in order. A whole run's pages are
    // never held decoded at once.
    const std::size_t batch = static_cast<std::size_t>(std::max(1, threads));
    for (std::size_t first = 0; first < inputs.size(); first += batch) {
        std::vector<TInput> read(std::min(batch, inputs.size() - first));
        std::size_t checked = 0;
        while (checked < read.size() && CheckInput(inputs[first + checked], first + checked, folder, read[checked]))
            ++checked;
        // Threads start only for inputs decoded here: a run of TIFF pages
        // taken as they are would start and join them for nothing, batch
        // after batch, before the first page is read.
        std::vector<std::size_t> decode;
        for (std::size_t k = 0; k < checked; ++k) {
            read[k].decode = !read[k].tiff || preparation.dpi > 0 || preparation.degrade;
            if (read[k].decode)
                decode.push_back(k);
        }
        ForEachOnThreads(decode.size(), threads, [&](std::size_t k) {
            read[decode[k]].list = ImageListReadFile(read[decode[k]].images.c_str(), nullptr);
        });
        std::vector<std::pair<std::size_t, const ImageBuffer*>> prepare;
        std::size_t added = 0;
        while (added < checked && AddPages(inputs[first + added], read[added], preparation, pages, prepare, error))
            ++added;
        if (added == checked) {
            // Each prepared page has its own file, numbered by its place
            // among all pages.
            ForEachOnThreads(prepare.size(), threads, [&](std::size_t k) {
                const std::size_t at = prepare[k].first;
                Prepare(pages[at], prepare[k].second, preparation, folder, static_cast<int>(at) + 1);
            });
        }
        for (TInput& input : read)
            ImageListFree(input.list);
        if (added < checked)
            return false;
        if (checked < read.size()) {
            error = read[checked].error;
            return false;
        }
    }
    return true;
}

} // namespace jx
