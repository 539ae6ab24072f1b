/*
 * Keeps one page image for display and derives two things from it: the image and display
 * rectangles, and a reduced one-bit copy for the screen. That copy takes its size from the display
 * rectangle, so UpdateRects or FitToWindow has to set the rectangle before BuildDisplayCopy runs.
 * Loading, fitting and appending begin by setting m_nStatus to failure, so an early return reports
 * it; Rotate returns its own result and leaves the status alone.
 */
#include "CGear.h"

#include "CWnd.h"
#include "DibOperations.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffImageLists.h"
#include "GDI/TiffImageSave.h"

#include <QFile>
#include <QWidget>

#include <cstring>
#include <utility>

namespace jx {

namespace {

// Grey levels of the reduced page below which a display pixel is paper.
constexpr int kDisplayPaperLevel = 20;

// A full copy of the image, its exact resolutions included.
ImageBuffer* GearCopyImage(const ImageBuffer* image)
{
    ImageBuffer* copy = ImageAlloc();
    if (copy == nullptr)
        return nullptr;
    if (ImageCopy(copy, image) != kImageOk) {
        ImageFree(copy);
        return nullptr;
    }
    copy->info->biXPelsPerMeter = image->info->biXPelsPerMeter;
    copy->info->biYPelsPerMeter = image->info->biYPelsPerMeter;
    return copy;
}

bool GearHasPixels(const ImageBuffer* image) { return image != nullptr && image->info != nullptr; }

} // namespace

CGear::CGear() = default;

CGear::~CGear() { FreeImages(); }

void CGear::FreeImages()
{
    ImageFree(m_pImage);
    m_pImage = nullptr;
    ImageFree(m_pDisplay);
    m_pDisplay = nullptr;
}

void CGear::FreeDIB()
{
    FreeImages();
    m_nStatus = kGearOk;
}

int CGear::SetImage(const ImageBuffer* image)
{
    // The held image is freed before the new one is read, so the argument must not be this
    // presenter's own image. Rectangles and display copy are not renewed here.
    FreeImages();
    m_nStatus = kGearFailed;
    if (!GearHasPixels(image) || m_ppImage == nullptr)
        return m_nStatus;
    m_pImage = GearCopyImage(image);
    if (m_pImage == nullptr)
        return m_nStatus;
    NormalizeBilevelPolarity(m_ppImage, image);
    m_nStatus = kGearOk;
    return m_nStatus;
}

int CGear::CopyFrom(const CGear& other)
{
    if (other.m_ppImage != nullptr && GearHasPixels(*other.m_ppImage))
        SetImage(*other.m_ppImage);
    else
        m_nStatus = kGearFailed;
    m_nZoom = other.m_nZoom;
    m_rcDisplay = other.m_rcDisplay;
    m_rcImage = other.m_rcImage;
    return m_nStatus;
}

int CGear::LoadPage(const char* path, int page, int* fileStatus)
{
    m_nStatus = kGearFailed;
    if (path == nullptr) {
        BuildDisplayCopy();
        return m_nStatus;
    }
    // A file that does not open leaves the held page as it is.
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return m_nStatus;
    file.close();
    // From here the old page is gone, so kGearUnreadable and kGearPageMissing both leave the
    // presenter empty.
    FreeImages();
    int status = 0;
    ImageList* pages = ImageListReadFile(path, &status);
    if (fileStatus != nullptr)
        *fileStatus = status;
    if (pages == nullptr) {
        m_nStatus = kGearUnreadable;
        return m_nStatus;
    }
    // Pages count from 1 here and from 0 in the list: in a three-page file, page 3 is item 2,
    // while 0 and 4 are refused.
    if (page < 1 || page > ImageListGetCount(pages)) {
        ImageListFree(pages);
        m_nStatus = kGearPageMissing;
        return m_nStatus;
    }
    // The list owns its pages: the presenter takes the record of the page
    // and leaves an empty one in its place.
    ImageBuffer* taken = pages->GetAt(page - 1);
    m_pImage = ImageAlloc();
    if (m_pImage == nullptr) {
        ImageListFree(pages);
        return m_nStatus;
    }
    // Exchanging the records moves the pixels without copying them. It has to come before
    // ImageListFree, which would otherwise release the wanted page with the rest.
    std::swap(*m_pImage, *taken);
    ImageListFree(pages);
    NormalizeBilevelPolarity(m_ppImage);
    UpdateRects();
    BuildDisplayCopy();
    m_nStatus = kGearOk;
    return m_nStatus;
}

void CGear::UpdateRects()
{
    const CSize size = GetImageSize();
    m_rcImage.right = m_rcImage.left + size.cx;
    m_rcImage.bottom = m_rcImage.top + size.cy;
    // The origin stays and the size is cut to whole pixels: at zoom 50, a width of 2481 from left
    // 10 gives 1240 + 10 = 1250. The 64-bit product keeps zoom times size from overflowing an int.
    m_rcDisplay.right = static_cast<int>(static_cast<long long>(m_nZoom) * size.cx / 100 + m_rcDisplay.left);
    m_rcDisplay.bottom = static_cast<int>(static_cast<long long>(m_nZoom) * size.cy / 100 + m_rcDisplay.top);
}

// The tighter direction sets the scale. A 2000 x 3000 image in an 800 x 600 client area fits by
// height: the scale is 0.2, the width 400, the left margin (800 - 400) / 2 = 200 and the zoom 20.
// A return of -1 leaves the former rectangle and zoom in place.
int CGear::FitToWindow(QWidget* window, CRect* displayRect, int* zoom)
{
    m_nStatus = kGearFailed;
    if (!GearHasPixels(m_pImage))
        return m_nStatus;
    CRect client;
    if (CWnd* bound = window != nullptr ? CWnd::FromHandle(window) : nullptr)
        bound->GetClientRect(&client);
    else if (window != nullptr)
        client = CRect(0, 0, window->width(), window->height());
    const int cw = client.Width();
    const int ch = client.Height();
    const CSize image = GetImageSize();
    if (cw <= 0 || ch <= 0 || image.cx <= 0 || image.cy <= 0)
        return m_nStatus;
    m_nStatus = kGearOk;

    const bool fitWidth = static_cast<double>(image.cx) / image.cy >= static_cast<double>(cw) / ch;
    const double x = fitWidth ? static_cast<double>(cw) / image.cx : static_cast<double>(ch) / image.cy;
    const int dx = fitWidth ? 0 : static_cast<int>(cw - image.cx * x) / 2;
    const int dy = fitWidth ? static_cast<int>(ch - image.cy * x) / 2 : 0;
    m_rcDisplay = CRect(dx, dy, dx + static_cast<int>(image.cx * x), dy + static_cast<int>(image.cy * x));
    if (displayRect != nullptr)
        *displayRect = m_rcDisplay;

    m_nZoom = fitWidth ? m_rcDisplay.Width() * 100 / image.cx : m_rcDisplay.Height() * 100 / image.cy;
    // Rounds the cut percentage by the third decimal of the scale, and only from 6 upwards: 0.2375
    // gives 23, and its digit 7 makes that 24.
    if (static_cast<int>(x * 1000) % 10 > 5)
        ++m_nZoom;
    if (zoom != nullptr)
        *zoom = m_nZoom;
    BuildDisplayCopy();
    return m_nStatus;
}

void CGear::BuildDisplayCopy()
{
    if (!GearHasPixels(m_pImage))
        return;
    // Dropped before the tests below, so a deeper image or an empty rectangle ends with no display
    // copy rather than a stale one.
    ImageFree(m_pDisplay);
    m_pDisplay = nullptr;
    const int width = m_rcDisplay.Width();
    const int height = m_rcDisplay.Height();
    if (width <= 0 || height <= 0 || ImageGetBitCount(m_pImage) != 1)
        return;
    m_pDisplay = ImageScaleBilevel(m_pImage, width, height, kDisplayPaperLevel);
    if (m_pDisplay == nullptr)
        return;
    // Rows top first, ink as set bits.
    const int stride = ImageGetStride(m_pDisplay);
    BYTE* bits = ImageGetBits(m_pDisplay);
    // Works inward from both ends, swapping and inverting rows in one pass; top holds the upper
    // byte until it is written below. With 5 rows, 0 pairs with 4 and 1 with 3, and row 2 is only
    // inverted.
    for (int i = 0, j = height - 1; i <= j; ++i, --j) {
        BYTE* a = bits + static_cast<std::size_t>(i) * stride;
        BYTE* b = bits + static_cast<std::size_t>(j) * stride;
        for (int k = 0; k < stride; ++k) {
            const BYTE top = static_cast<BYTE>(~a[k]);
            a[k] = static_cast<BYTE>(i == j ? top : ~b[k]);
            if (i != j)
                b[k] = top;
        }
    }
}

int CGear::Rotate(double degrees, bool expand)
{
    if (m_ppImage == nullptr)
        return kGearFailed;
    ImageBuffer* image = *m_ppImage;
    RGBQUAD kept[2] = {};
    const bool palette = GearHasPixels(image) && ImageGetBitCount(image) <= 8;
    if (palette)
        std::memcpy(kept, ImageGetPalette(image), sizeof(kept));
    const int result = RotateImage(image, degrees, expand);
    if (result != 0)
        return result;
    // Puts back the first two colours in case RotateImage rewrote the palette. The depth is asked
    // again because the turned image may be deeper and have no palette to write to.
    if (palette && ImageGetBitCount(image) <= 8)
        std::memcpy(ImageGetPalette(image), kept, sizeof(kept));
    UpdateRects();
    // A shown page keeps its display copy in step; the recognizer turns
    // pages nobody shows, where a full-size copy would cost more than the
    // turn.
    if (m_pDisplay != nullptr)
        BuildDisplayCopy();
    return 0;
}

int CGear::AppendToTiff(const char* path, int format, int append)
{
    m_nStatus = kGearFailed;
    if (!GearHasPixels(m_pImage) || path == nullptr)
        return m_nStatus;
    const bool appending = append > 0 && QFile::exists(QString::fromUtf8(path));
    ImageList* pages = appending ? ImageListReadFile(path, nullptr) : nullptr;
    // Pages that were written but do not read back stay as they are: the
    // page alone written over them would lose them all.
    if (appending && pages == nullptr)
        return m_nStatus;
    // Files hold ink as set bits.
    InvertImage(m_pImage);
    if (pages != nullptr) {
        // Copied after the inversion, so the new page already has the file's polarity. If
        // ImageListAdd fails, the copy still owns its pixels and ImageFree below releases them.
        ImageBuffer* copy = GearCopyImage(m_pImage);
        if (copy != nullptr && ImageListAdd(pages, copy) == kImageOk) {
            // The list took over the copy's pixels; only the record is left.
            std::memset(copy, 0, sizeof(*copy));
            if (ImageListSave(path, pages, format) == 0)
                m_nStatus = kGearOk;
        }
        ImageFree(copy);
        ImageListFree(pages);
    } else if (ImageArraySave(path, &m_pImage, 1, format) == 0) {
        m_nStatus = kGearOk;
    }
    // Undoes the inversion above whether or not saving worked; a return placed between the two
    // would leave the held page with paper and ink exchanged.
    InvertImage(m_pImage);
    return m_nStatus;
}

int CGear::SetColors(int mode, COLORREF background, COLORREF foreground)
{
    if (!GearHasPixels(m_pImage)) {
        m_nStatus = kGearFailed;
        return m_nStatus;
    }
    m_crBackground = background == static_cast<COLORREF>(-1) ? 0xFFFFFF : background;
    m_crForeground = foreground == static_cast<COLORREF>(-1) ? 0 : foreground;
    m_nMode = mode;
    m_nStatus = kGearOk;
    return m_nStatus;
}

BYTE* CGear::GetBits() const { return GearHasPixels(m_pImage) ? ImageGetBits(m_pImage) : nullptr; }

BITMAPINFOHEADER* CGear::GetDIBHeader() const { return GearHasPixels(m_pImage) ? ImageGetInfo(m_pImage) : nullptr; }

CSize CGear::GetImageSize() const
{
    return GearHasPixels(m_pImage) ? CSize(ImageGetWidth(m_pImage), ImageGetHeight(m_pImage)) : CSize(0, 0);
}

int CGear::GetSizeAndDepth(int* width, int* height)
{
    const CSize size = GetImageSize();
    if (width != nullptr)
        *width = size.cx;
    if (height != nullptr)
        *height = size.cy;
    if (!GearHasPixels(m_pImage)) {
        m_nStatus = kGearFailed;
        return 0;
    }
    return ImageGetBitCount(m_pImage);
}

// A result of 0 means a deeper or compressed image, or none at all; only the last also sets the
// status to kGearFailed.
int CGear::IsBilevel()
{
    if (!GearHasPixels(m_pImage)) {
        m_nStatus = kGearFailed;
        return 0;
    }
    return ImageGetBitCount(m_pImage) <= 1 && m_pImage->info->biCompression == 0 ? 1 : 0;
}

double CGear::GetDpi() const
{
    if (!GearHasPixels(m_pImage))
        return 0;
    // An inch is 0.0254 m, and adding 0.5 before the cut rounds to the nearest whole number: 11811
    // pixels per metre gives 299.9994, hence 300.
    return static_cast<int>(ExactPixelsPerMetre(m_pImage->info->biXPelsPerMeter) * 0.0254 + 0.5);
}

} // namespace jx
