/*
 * Tests reading and writing BMP files, mostly with files built byte by byte. MakeBmp assembles
 * headers, palette and rows, the fixture's Write stores them in a temporary folder, and the
 * loaders turn the path into images whose pixels are compared through Rows. The round trip goes
 * the other way first, saving an image with BmpSave and reading it back with ImageListReadFile.
 * Damaged files are altered copies of one valid file, checked for both a null result and a status.
 */
#include "GDI/BmpFile.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/TiffImageLists.h"
#include "DibTestData.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace jx {
namespace {

// Stores the low byte first, as BMP headers need, whatever the byte order of the host: 400 becomes
// the hex bytes 90 01 00 00.
void PutU32At(QByteArray& bytes, int offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

void PutU16At(QByteArray& bytes, int offset, std::uint16_t value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

// A BMP file as another program writes it: rows padded to 32 bits, the first
// row of `rows` is the top row, stored last unless the height is negative.
QByteArray MakeBmp(int width, int height, int bits, const std::vector<RGBQUAD>& palette,
                   const std::vector<QByteArray>& rows)
{
    // Rounds a row up to whole 32-bit words: 3 pixels of 8 bits give (24 + 31) / 32 * 4 = 4 bytes.
    const int stride = (width * bits + 31) / 32 * 4;
    // The pixels follow 14 bytes of file header, 40 of info header and 4 per palette entry, so 256
    // greys put them at 1078.
    const int offset = 54 + int(palette.size()) * 4;
    QByteArray bytes(offset, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    // Counts the rows passed in, not the height, which may be negative.
    PutU32At(bytes, 2, offset + stride * int(rows.size()));
    PutU32At(bytes, 10, offset);
    PutU32At(bytes, 14, 40);
    PutU32At(bytes, 18, width);
    PutU32At(bytes, 22, height);
    PutU16At(bytes, 26, 1);
    PutU16At(bytes, 28, bits);
    PutU32At(bytes, 38, 3780);
    PutU32At(bytes, 42, 7560);
    for (std::size_t i = 0; i < palette.size(); ++i)
        bytes.replace(54 + int(i) * 4, 4, reinterpret_cast<const char*>(&palette[i]), 4);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QByteArray& row = rows[height < 0 ? i : rows.size() - 1 - i];
        bytes.append(row.leftJustified(stride, '\0', true));
    }
    return bytes;
}

QByteArray Row(std::initializer_list<int> values)
{
    QByteArray row;
    for (int v : values)
        row.append(static_cast<char>(v));
    return row;
}

// A rising palette makes the index equal to the grey value; a falling one shows 255 - i, so index
// 55 stands for grey 200.
std::vector<RGBQUAD> GreyRamp(bool rising)
{
    std::vector<RGBQUAD> palette(256);
    for (int i = 0; i < 256; ++i) {
        const BYTE v = static_cast<BYTE>(rising ? i : 255 - i);
        palette[i] = {v, v, v, 0};
    }
    return palette;
}

using test::kPaletteBlack;
using test::kPaletteWhite;

class BmpFileTest : public ::testing::Test {
protected:
    std::string Write(const QByteArray& bytes, const char* name = "page.bmp")
    {
        const std::string path = (m_dir.path() + "/" + name).toStdString();
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are flushed when the file object is destroyed on return, before a loader opens
        // the path. Opening for writing truncates, so cases that share the default name don't see
        // each other's data.
        file.write(bytes);
        return path;
    }
    std::string Path(const char* name) const { return (m_dir.path() + "/" + name).toStdString(); }

    QTemporaryDir m_dir;
};

// The row bytes of an image's pixels, top row first, without the padding.
std::vector<QByteArray> Rows(const ImageBuffer* image)
{
    const int bits = ImageGetWidth(image) * ImageGetBitCount(image);
    std::vector<QByteArray> rows;
    for (int y = 0; y < ImageGetHeight(image); ++y) {
        QByteArray row(reinterpret_cast<const char*>(ImageGetRow(image, y)), (bits + 7) / 8);
        // Clears the bits after the last pixel so that padding can't make equal images differ. A
        // row of 33 one-bit pixels uses 1 bit of its fifth byte, and the low byte of 0xFF00 >> 1
        // is 0x80.
        if (bits % 8)
            row.back() = static_cast<char>(row.back() & (0xFF00 >> (bits % 8)));
        rows.push_back(row);
    }
    return rows;
}

TEST_F(BmpFileTest, SavedFilesRoundTrip)
{
    for (const int kind : {kImageBilevel, kImageGrey, kImageGrey4, kImage16, kImageColour, kImageColour32}) {
        SCOPED_TRACE(kind);
        ImageBuffer* image = ImageAlloc();
        // The height comes before the width: 2 rows of 33 pixels, which makes bilevel and 4-bit
        // rows end inside a byte.
        ASSERT_EQ(ImageCreate(image, 2, 33, kind), 0);
        // Since 29 is odd, no value repeats within 256 bytes, so shifted or swapped rows show up.
        for (int i = 0; i < 2 * image->stride; ++i)
            image->pixels[i] = static_cast<BYTE>(i * 29 + 3);
        ImageSetXDpi(image, 300);
        ImageSetYDpi(image, 150);
        ImageList* list = ImageListNew();
        ASSERT_EQ(ImageListAdd(list, image), 0);
        // The list's entry is still read and freed below, so only this outer struct may be
        // released here, with std::free and not ImageFree.
        std::free(image);

        const std::string path = Path("saved.bmp");
        ASSERT_EQ(BmpSave(path.c_str(), list), 0);
        if (kind == kImageBilevel) {
            // 54 header bytes, 8 palette bytes, two rows of 8 bytes.
            QFile file(QString::fromStdString(path));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_EQ(bytes.size(), 78);
            // 0x3E is 62, the headers plus two palette entries; 0x4E below is the whole 78 bytes.
            EXPECT_EQ(bytes.mid(10, 4), QByteArray("\x3E\0\0\0", 4));
            EXPECT_EQ(bytes.mid(2, 4), QByteArray("\x4E\0\0\0", 4));
        }
        int status = 0;
        ImageList* back = ImageListReadFile(path.c_str(), &status);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(status, 1024);
        ASSERT_EQ(ImageListGetCount(back), 1);
        EXPECT_EQ(ImageTypeOf(back->GetAt(0)), kind);
        EXPECT_EQ(Rows(back->GetAt(0)), Rows(list->GetAt(0)));
        // BMP stores whole pixels per metre, so the way back must round: 300 dpi is saved as
        // 11811, which converts to 299.9994 and would truncate to 299.
        EXPECT_EQ(ImageGetXDpi(back->GetAt(0)), 300);
        EXPECT_EQ(ImageGetYDpi(back->GetAt(0)), 150);
        ImageListFree(back);
        ImageListFree(list);
    }
}

TEST_F(BmpFileTest, PalettePolarity)
{
    // Pixels the file shows black are set bits whatever the palette order.
    struct Case {
        const char* name;
        int bits;
        std::vector<RGBQUAD> palette;
        std::vector<QByteArray> rows;
        std::vector<QByteArray> expected;
    };
    // With black first, 0x7F has index 0, black, in its leftmost pixel only, so the bits are
    // inverted to 0x80; with white first they stay as they are. Falling grey maps index 255 to 0
    // and 248 to 7, giving the same row as the rising case.
    const Case cases[] = {
        {"1 bit, white first", 1, {kPaletteWhite, kPaletteBlack}, {Row({0x80}), Row({0x40})}, {Row({0x80}), Row({0x40})}},
        {"1 bit, black first", 1, {kPaletteBlack, kPaletteWhite}, {Row({0x7F}), Row({0xBF})}, {Row({0x80}), Row({0x40})}},
        {"8 bits, rising grey", 8, GreyRamp(true), {Row({0, 200, 255, 7})}, {Row({0, 200, 255, 7})}},
        {"8 bits, falling grey", 8, GreyRamp(false), {Row({255, 55, 0, 248})}, {Row({0, 200, 255, 7})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(MakeBmp(4, int(c.rows.size()), c.bits, c.palette, c.rows));
        ImageBuffer* image = BmpLoadImage(path.c_str(), nullptr, false);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(ImageTypeOf(image), c.bits == 1 ? kImageBilevel : kImageGrey);
        EXPECT_EQ(Rows(image), c.expected);
        ImageFree(image);
    }
}

TEST_F(BmpFileTest, TopDownRowsReadInOrder)
{
    const std::vector<QByteArray> rows = {Row({1, 2, 3}), Row({4, 5, 6}), Row({7, 8, 9})};
    const std::string bottomUp = Write(MakeBmp(3, 3, 8, GreyRamp(true), rows), "up.bmp");
    // The negative height makes MakeBmp store the top row first; the loaded image must still
    // report a height of 3.
    const std::string topDown = Write(MakeBmp(3, -3, 8, GreyRamp(true), rows), "down.bmp");
    ImageBuffer* up = BmpLoadImage(bottomUp.c_str(), nullptr, false);
    ImageBuffer* down = BmpLoadImage(topDown.c_str(), nullptr, false);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(ImageGetHeight(down), 3);
    EXPECT_EQ(Rows(down), Rows(up));
    EXPECT_EQ(ImageGetRow(down, 0)[0], 1);
    ImageFree(up);
    ImageFree(down);
}

TEST_F(BmpFileTest, BilevelReading)
{
    const std::vector<QByteArray> rows = {Row({10, 10, 240, 240}), Row({10, 10, 240, 240})};
    const std::string grey = Write(MakeBmp(4, 2, 8, GreyRamp(true), rows), "grey.bmp");
    ImageList* list = BmpLoadListBilevel(grey.c_str(), nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ImageTypeOf(list->GetAt(0)), kImageBilevel);
    // Two dark pixels, then two light ones, give the bits 1100, and the unused low bits are
    // expected to be zero.
    EXPECT_EQ(ImageGetRow(list->GetAt(0), 0)[0], 0xC0) << "the dark half is black";
    ImageListFree(list);

    const std::string colour = Write(MakeBmp(1, 1, 24, {}, {Row({1, 2, 3})}), "colour.bmp");
    // With true as the last argument a 24-bit file is refused; with false it loads as colour.
    EXPECT_EQ(BmpLoadImage(colour.c_str(), nullptr, true), nullptr);
    ImageBuffer* kept = BmpLoadImage(colour.c_str(), nullptr, false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(ImageTypeOf(kept), kImageColour);
    ImageFree(kept);
}

TEST_F(BmpFileTest, DamagedFilesAreRefused)
{
    // A valid file of 1078 + 4 * 16 = 1142 bytes; each case below alters its own copy.
    const QByteArray good = MakeBmp(16, 4, 8, GreyRamp(true), std::vector<QByteArray>(4, QByteArray(16, '\x40')));
    auto with = [&](auto change) {
        QByteArray bytes = good;
        change(bytes);
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        int status;
    };
    // Compression alone reports 1025. The shortened pixel data also gets a corrected file size, so
    // that the stated size isn't what gives it away. INT_MIN is there because its negation doesn't
    // fit in an int.
    const Case cases[] = {
        {"compressed", with([](QByteArray& b) { PutU32At(b, 30, 1); }), 1025},
        {"stated size beyond the file", with([](QByteArray& b) { PutU32At(b, 2, b.size() + 1); }), 1024},
        {"shorter than its headers", good.left(40), 1024},
        {"not BM", with([](QByteArray& b) { b[1] = 'X'; }), 1024},
        {"pixel offset past the end", with([](QByteArray& b) { PutU32At(b, 10, b.size()); }), 1024},
        {"pixel offset inside the header", with([](QByteArray& b) { PutU32At(b, 10, 30); }), 1024},
        {"header size 12", with([](QByteArray& b) { PutU32At(b, 14, 12); }), 1024},
        {"header size past the end", with([](QByteArray& b) { PutU32At(b, 14, 0xFFFFFFF0); }), 1024},
        {"pixel data cut short", with([](QByteArray& b) { b.chop(10); PutU32At(b, 2, b.size()); }), 1024},
        {"lying height", with([](QByteArray& b) { PutU32At(b, 22, 400); }), 1024},
        {"width beyond the largest side", with([](QByteArray& b) { PutU32At(b, 18, 200000); }), 1024},
        {"negative width", with([](QByteArray& b) { PutU32At(b, 18, std::uint32_t(-16)); }), 1024},
        {"most negative height", with([](QByteArray& b) { PutU32At(b, 22, std::uint32_t(INT_MIN)); }), 1024},
        {"zero width", with([](QByteArray& b) { PutU32At(b, 18, 0); }), 1024},
        {"2 bits per pixel", with([](QByteArray& b) { PutU16At(b, 28, 2); }), 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.bytes);
        int status = 0;
        EXPECT_EQ(BmpLoadImage(path.c_str(), &status, false), nullptr);
        EXPECT_EQ(status, c.status);
        status = 0;
        // The general reader must pass on the same status. It also gives 1024 for a good file, as
        // the round trip shows, so only the null pointer tells failure from success.
        EXPECT_EQ(ImageListReadFile(path.c_str(), &status), nullptr);
        EXPECT_EQ(status, c.status);
    }
    int status = 0;
    EXPECT_EQ(BmpLoadList(Path("missing.bmp").c_str(), &status), nullptr);
    // A file that can't be found gives 0, unlike a damaged one.
    EXPECT_EQ(status, 0);
}

TEST_F(BmpFileTest, SaveFailures)
{
    ImageList* list = ImageListNew();
    // An empty list and a path that can't be created share the code -2.
    EXPECT_EQ(BmpSave(Path("empty.bmp").c_str(), list), -2);
    ImageBuffer* image = ImageNew(2, 2);
    ASSERT_EQ(ImageListAdd(list, image), 0);
    std::free(image);
    EXPECT_EQ(BmpSave(Path("no/folder.bmp").c_str(), list), -2);
    ImageListFree(list);
}

} // namespace
} // namespace jx
