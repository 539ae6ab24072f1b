/*
 * Finds the image file a page was recognized from, decodes that single page to one bit per pixel
 * and works out how large a pixel is in page units. Load settles on a path and passes it to
 * ReadPage, which fills the members step by step and raises m_bFound last. After a failed load the
 * pixels and size of an earlier one remain, so IsFound has to be asked before they are used.
 */
#include "Tables/CPageImage.h"

#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffImageLists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace jx {

namespace {

constexpr double kPageImageUnitsPerInch = 9144.0;
constexpr double kPageImageFitBelowDpi = 200.0;
// Turns pixels per metre into pixels per inch: 11811 becomes about 300.
constexpr double kPageImageInchesPerMetre = 0.0254;
constexpr int kPageImageBilevelThreshold = 128;

struct PageImageDeleter {
    void operator()(ImageBuffer* image) const { ImageFree(image); }
};

bool PageImageOpens(const QString& path)
{
    // Opening the file also rules out one that exists but cannot be read; the handle closes when
    // the function returns.
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

// The name without folder and without everything from its first ".".
QString PageImageBaseName(const QString& path)
{
    // Both Suite.v2.tif and Suite.xyz give Suite, so extra dotted parts do not stop an image from
    // matching its score.
    return QFileInfo(path).fileName().section('.', 0, 0);
}

// Set pixels of a bilevel image, the row padding left out.
long long PageImageSetPixels(const ImageBuffer* image, int width, int height)
{
    long long count = 0;
    const int fullBytes = width / 8;
    const int restBits = width % 8;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = ImageGetRow(image, y);
        for (int x = 0; x < fullBytes; ++x)
            count += std::popcount(static_cast<unsigned>(row[x]));
        // With 3 pixels left over, 0xFF00 >> 3 is 0x1FE0 and its low byte 0xE0, which selects the
        // three leftmost pixels of the last byte.
        if (restBits != 0)
            count += std::popcount(static_cast<unsigned>(row[fullBytes] & (0xFF00 >> restBits) & 0xFF));
    }
    return count;
}

} // namespace

BOOL CPageImage::Load(const CString& folder, const CString& scorePath)
{
    m_bFound = false;
    m_nPageCount = -1;
    if (m_strFileName.empty())
        return FALSE;

    QString path = QString::fromStdString(m_strFileName);
    if (!PageImageOpens(path)) {
        if (folder.IsEmpty())
            return FALSE;
        // Joined without a separator, so folder must end in one, as the folder from
        // CPageImageList::Read does.
        const QString inFolder = QString(folder) + QFileInfo(path).fileName();
        if (PageImageOpens(inFolder)) {
            path = inFolder;
        } else {
            // A page image that carries the score file's own name.
            const QString scoreBase = PageImageBaseName(QString(scorePath));
            // Sorting by name makes the choice predictable when several files match, since the
            // first match ends the search.
            const QStringList entries = QDir(QString(folder)).entryList(QDir::Files, QDir::Name);
            QString found;
            for (const QString& entry : entries) {
                const QString extension = "." + QFileInfo(entry).suffix().toLower();
                if (PageImageBaseName(entry) == scoreBase &&
                    (extension == ".tif" || extension == ".tiff" || extension == ".pdf" || extension == ".bmp")) {
                    found = QDir(QString(folder)).filePath(entry);
                    break;
                }
            }
            if (found.isEmpty() || !PageImageOpens(found))
                return FALSE;
            path = found;
        }
        // Only a file found elsewhere changes the name, and it does so even if ReadPage then
        // fails.
        m_strFileName = path.toStdString();
    }
    return ReadPage(CString(path)) ? TRUE : FALSE;
}

bool CPageImage::ReadPage(const CString& path)
{
    // Only the page shown is decoded: every page of a recognized score
    // reads its own page of a many-page file.
    const int count = ImageFilePageCount(path);
    if (count < 1)
        return false;
    // Stored before the range check, so a page beyond the end still leaves the file's real count
    // behind.
    m_nPageCount = count;
    if (m_nPage < 0 || m_nPage >= m_nPageCount)
        return false;
    // Frees the buffer on every way out. The page number passed to the reader is one higher
    // because m_nPage counts from 0.
    std::unique_ptr<ImageBuffer, PageImageDeleter> read(ImageAlloc());
    if (!read || !ImageReadFilePageBilevel(path, m_nPage + 1, read.get()))
        return false;
    ImageBuffer* image = read.get();
    const BITMAPINFOHEADER* info = ImageGetInfo(image);
    if (info == nullptr || ImageToBilevel(image, kPageImageBilevelThreshold) != kImageOk)
        return false;
    // A file without a resolution keeps the assumed one rather than giving
    // the scale a division by zero.
    if (info->biXPelsPerMeter > 0)
        m_dResolution = info->biXPelsPerMeter * kPageImageInchesPerMetre;

    const int width = ImageGetWidth(image);
    const int height = ImageGetHeight(image);
    // Of 10000 pixels, 4999 set ones lead to inversion and 5000 do not. The pixel count is
    // multiplied as long long so that a large scan does not overflow.
    if (PageImageSetPixels(image, width, height) * 2 < static_cast<long long>(width) * height)
        ImageInvert(image);
    const std::size_t size = static_cast<std::size_t>(ImageGetStride(image)) * static_cast<std::size_t>(height);
    const BYTE* bits = ImageGetBits(image);
    m_bits.assign(bits, bits + size);
    m_nWidth = width;
    m_nHeight = height;
    m_bFound = true;
    return true;
}

double PageImageScale(int imageWidth, int imageHeight, int pageWidth, int pageHeight, double resolution)
{
    // The resolution must be above 0; 300 gives 30.48 units per pixel.
    const double unitsPerPixel = kPageImageUnitsPerInch / resolution;
    if (resolution >= kPageImageFitBelowDpi || imageWidth <= 0 || imageHeight <= 0)
        return unitsPerPixel;
    // The resolution cancels out in the end, leaving the smaller of page height / image height and
    // page width / image width. An image of 1000 by 1100 pixels on a page of 77724 by 100584 gives
    // 91.44 for the height and 77.724 for the width, so 77.724 is used and the whole image fits.
    const double fitHeight = (pageHeight / kPageImageUnitsPerInch) / (imageHeight / resolution);
    const double fitWidth = (pageWidth / kPageImageUnitsPerInch) / (imageWidth / resolution);
    return unitsPerPixel * std::min(fitHeight, fitWidth);
}

} // namespace jx
