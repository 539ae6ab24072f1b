/*
 * Reads uncompressed BMP files into image buffers and writes an image back in that format. Loading
 * goes from ReadBmp, which fetches the bytes, to ImageFromBmpBytes, which checks the header and
 * builds the image; the result may then be reduced to one bit per pixel or wrapped in a list. A
 * loading step that fails frees the image it held and gives null. BmpReadFacts needs just the
 * leading bytes, and BmpSave writes the headers, palette and pixels in one pass.
 */
#include "GDI/BmpFile.h"

#include "GDI/DibRows.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/ImageMessages.h"
#include "GDI/ImageOperations.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>

namespace jx {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kHeadBytes = kFileHeaderBytes + kInfoHeaderBytes;

// Puts the value together from its lowest byte up, so neither alignment nor the machine's byte
// order matters. The top byte is made unsigned before the shift because 0x80 or more moved up by
// 24 would not fit an int.
std::uint32_t GetU32(const BYTE* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t GetU16(const BYTE* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void PutU32(QByteArray& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>(value >> shift & 0xFF));
}

void PutU16(QByteArray& out, std::uint16_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8 & 0xFF));
}

// Reads each field at its own offset instead of casting the bytes to a structure, so the data
// needs no alignment. Width and height are signed: four bytes of 0xFF give -1.
BITMAPINFOHEADER ParseInfoHeader(const BYTE* p)
{
    BITMAPINFOHEADER header;
    header.biSize = GetU32(p);
    header.biWidth = static_cast<LONG>(GetU32(p + 4));
    header.biHeight = static_cast<LONG>(GetU32(p + 8));
    header.biPlanes = GetU16(p + 12);
    header.biBitCount = GetU16(p + 14);
    header.biCompression = GetU32(p + 16);
    header.biSizeImage = GetU32(p + 20);
    header.biXPelsPerMeter = static_cast<LONG>(GetU32(p + 24));
    header.biYPelsPerMeter = static_cast<LONG>(GetU32(p + 28));
    header.biClrUsed = GetU32(p + 32);
    header.biClrImportant = GetU32(p + 36);
    return header;
}

// Inverts the kinds that inversion changes, without a complaint about others.
void InvertIfHandled(ImageBuffer* image)
{
    const int kind = ImageTypeOf(image);
    if (kind == kImageBilevel || kind == kImageGrey)
        ImageInvert(image);
}

ImageBuffer* Refuse(const char* reason)
{
    ImageMessage("BmpLoadImage", kImageMessageError, "%s", reason);
    return nullptr;
}

// The image of a whole file held in memory; every size and offset the file
// states is checked against its length.
ImageBuffer* ImageFromBmpBytes(const BYTE* data, qint64 length, int* status)
{
    // The length test has to come first, since the reads after it rely on a complete head. The
    // stated file size may be smaller than the real length but not larger.
    if (length < kHeadBytes || data[0] != 'B' || data[1] != 'M' || GetU32(data + 2) > length)
        return nullptr;
    const BITMAPINFOHEADER header = ParseInfoHeader(data + kFileHeaderBytes);
    if (header.biCompression != BI_RGB) {
        if (status)
            *status = kBmpCompressedStatus;
        return nullptr;
    }
    const qint64 pixelOffset = GetU32(data + 10);
    // The palette follows the info header, whose size the file states itself: with 40 bytes it
    // starts at 14 + 40 = 54.
    const qint64 paletteOffset = kFileHeaderBytes + static_cast<qint64>(header.biSize);
    // These limits keep the palette span from being negative and leave at least one byte for
    // pixels.
    if (header.biSize < kInfoHeaderBytes || paletteOffset > pixelOffset || pixelOffset >= length)
        return Refuse("Header size or pixel offset out of the file");
    if (DibImageKind(header.biBitCount) < 0)
        return nullptr;
    const long long pixelBytes = DibPixelBytes(header);
    // The offset is subtracted from the length rather than added to the pixel count, so a huge
    // count cannot overflow the comparison.
    if (pixelBytes < 0 || pixelBytes > length - pixelOffset)
        return Refuse("Pixel data shorter than the image size");

    ImageBuffer* image = ImageAlloc();
    if (!image)
        return nullptr;
    const int created = DibCreateImage(image, header, data + pixelOffset);
    if (created != kImageOk) {
        ImageFree(image);
        if (created == kImageBadKind)
            ImageMessage("BmpLoadImage", kImageMessageError, "Image of %d x %d pixels not supported",
                         static_cast<int>(header.biWidth), static_cast<int>(header.biHeight));
        return nullptr;
    }
    ImageSetXPelsPerMeter(image, header.biXPelsPerMeter);
    ImageSetYPelsPerMeter(image, header.biYPelsPerMeter);

    // A bilevel image ends with set bits black whatever the palette order; an
    // 8-bit image with a falling grey palette is inverted.
    const auto* palette = reinterpret_cast<const RGBQUAD*>(data + paletteOffset);
    // The palette order is read only when two entries of four bytes fit before the pixels: a start
    // at 54 and pixels at 62 give (62 - 54) / 4 = 2.
    if ((pixelOffset - paletteOffset) / 4 >= 2 && DibPaletteDarkFirst(palette))
        InvertIfHandled(image);
    // Deeper images are inverted once more. For a grey image with a dark-first palette the two
    // inversions cancel out; with a falling palette only this one takes place.
    if (header.biBitCount > 1)
        InvertIfHandled(image);
    return image;
}

ImageBuffer* ReadBmp(const char* path, int* status)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 length = file.size();
    // The type bytes come first so that other page-image files are not read whole.
    QByteArray data = file.read(kHeadBytes);
    // A file shorter than the 54 head bytes must deliver exactly its own length; anything less
    // counts as a failed read.
    if (data.size() != std::min<qint64>(length, kHeadBytes))
        return nullptr;
    if (data.startsWith("BM") && length > kHeadBytes)
        data.append(file.readAll());
    if (data.size() != length && data.startsWith("BM"))
        return nullptr;
    // Set before the bytes are examined, so that ImageFromBmpBytes can replace it by 1025 for a
    // compressed file. It stays 1024 when another check refuses the image.
    if (status)
        *status = kBmpFileStatus;
    return ImageFromBmpBytes(reinterpret_cast<const BYTE*>(data.constData()), data.size(), status);
}

// Takes over the image. A bilevel one comes back unchanged; otherwise it is freed, and the caller
// gets a new bilevel image or null.
ImageBuffer* ReplaceByBilevel(ImageBuffer* image)
{
    const int kind = ImageTypeOf(image);
    if (kind == kImageBilevel)
        return image;
    ImageBuffer* bilevel = nullptr;
    if (kind == kImageGrey) {
        bilevel = ImageAlloc();
        if (bilevel && ImageBinarize(bilevel, image, ImageComputeThreshold(image)) != kImageOk) {
            ImageFree(bilevel);
            bilevel = nullptr;
        }
    }
    ImageFree(image);
    return bilevel;
}

// Takes over the image in every case: it ends up in the list, or is freed when no list can be made
// or filled.
ImageList* ListOf(ImageBuffer* image)
{
    if (!image)
        return nullptr;
    ImageList* list = ImageListNew();
    if (!list || ImageListAdd(list, image) != kImageOk) {
        ImageListFree(list);
        ImageFree(image);
        return nullptr;
    }
    // The list took over the image; only the record itself is left.
    *image = ImageBuffer{};
    ImageFree(image);
    return list;
}

} // namespace

ImageBuffer* BmpLoadImage(const char* path, int* status, bool bilevel)
{
    ImageBuffer* image = ReadBmp(path, status);
    return image && bilevel ? ReplaceByBilevel(image) : image;
}

// *header can be overwritten even when the result is false, while *pixelBytes is set only on
// success. It is the file size less the pixel offset, and 0 if the offset lies past the end.
bool BmpReadFacts(const char* path, BITMAPINFOHEADER* header, std::int64_t* pixelBytes)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(kHeadBytes);
    if (head.size() != kHeadBytes || !head.startsWith("BM"))
        return false;
    const auto* data = reinterpret_cast<const BYTE*>(head.constData());
    *header = ParseInfoHeader(data + kFileHeaderBytes);
    if (header->biCompression != BI_RGB || header->biSize < kInfoHeaderBytes)
        return false;
    // The smallest 32-bit value has no positive counterpart, so std::abs could not represent it;
    // the largest value is taken instead.
    header->biHeight = header->biHeight == INT32_MIN ? INT32_MAX : std::abs(header->biHeight);
    *pixelBytes = std::max<qint64>(0, file.size() - GetU32(data + 10));
    return true;
}

ImageList* BmpLoadList(const char* path, int* status)
{
    return ListOf(BmpLoadImage(path, status, false));
}

ImageList* BmpLoadListBilevel(const char* path, int* status)
{
    return ListOf(BmpLoadImage(path, status, true));
}

int BmpSave(const char* path, const ImageList* list)
{
    constexpr int kFailed = -2;
    if (!list || list->count < 1)
        return kFailed;
    const ImageBuffer* image = list->GetAt(0);
    if (!image || !image->info || !image->pixels)
        return kFailed;
    const BITMAPINFOHEADER& info = *image->info;
    const int bits = info.biBitCount;
    // Up to eight bits the palette has its full size: 2 entries or 8 bytes for one bit, 256
    // entries or 1024 bytes for eight.
    const std::uint32_t paletteBytes = bits <= 8 ? (1u << bits) * 4 : 0;
    // Rows are padded to 32-bit units. One bit, width 100 and height 10 give (100 + 31) / 32 = 4
    // units, times 10 rows, times 4 = 160 bytes.
    const long long imageBytes = (static_cast<long long>(bits) * info.biWidth + 31) / 32 * info.biHeight * 4;
    const std::uint32_t pixelOffset = kHeadBytes + paletteBytes;

    QByteArray head;
    head.append("BM");
    PutU32(head, static_cast<std::uint32_t>(pixelOffset + imageBytes));
    PutU16(head, 0);
    PutU16(head, 0);
    PutU32(head, pixelOffset);
    PutU32(head, info.biSize);
    PutU32(head, static_cast<std::uint32_t>(info.biWidth));
    PutU32(head, static_cast<std::uint32_t>(info.biHeight));
    PutU16(head, info.biPlanes);
    PutU16(head, info.biBitCount);
    PutU32(head, info.biCompression);
    PutU32(head, info.biSizeImage);
    PutU32(head, static_cast<std::uint32_t>(info.biXPelsPerMeter));
    PutU32(head, static_cast<std::uint32_t>(info.biYPelsPerMeter));
    PutU32(head, info.biClrUsed);
    PutU32(head, info.biClrImportant);
    head.append(reinterpret_cast<const char*>(ImageGetPalette(image)), paletteBytes);

    QFile file(QString::fromUtf8(path));
    // An existing file is emptied here, so its old content is gone even if a write fails later.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return kFailed;
    // The chain stops at the first short write, and the flush brings out errors of buffered data
    // before success is reported.
    const bool written = file.write(head) == head.size()
        && file.write(reinterpret_cast<const char*>(image->pixels), imageBytes) == imageBytes && file.flush();
    file.close();
    return written ? kImageOk : kFailed;
}

} // namespace jx
