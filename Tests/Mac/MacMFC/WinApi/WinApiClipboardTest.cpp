/*
 * Takes text blocks and pixmaps through the clipboard functions and back, and checks what is
 * refused: use before the first open, unknown formats and null data. Setting data leaves the
 * caller's object with the caller, and getting data yields a new object that the caller must free,
 * so the tests release both sides themselves.
 */
#include "WinApi/WinApiClipboard.h"

#include "FreshProcess.h"
#include "WinApi/WinApiMemory.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace jx {
namespace {

// The size includes the terminating zero. The caller owns the returned block.
HGLOBAL TextBlock(const char* text)
{
    const SIZE_T size = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    return block;
}

// The clipboard record is process-wide and made by the first open, so what
// happens before it is checked in a fresh copy of the program.
TEST(WinApiClipboard, NothingWorksBeforeTheFirstOpen)
{
    EXPECT_IN_FRESH_PROCESS(([] {
        HGLOBAL block = TextBlock("early");
        bool ok = true;
        // Notes a failure and carries on, so one run reports each failed step on standard error,
        // and the result becomes the exit status of the copy.
        auto expect = [&ok](bool condition, const char* what) {
            if (!condition) {
                std::fprintf(stderr, "failed: %s\n", what);
                ok = false;
            }
        };
        expect(SetClipboardData(CF_TEXT, block) == nullptr, "SetClipboardData before open is null");
        expect(GetClipboardData(CF_TEXT) == nullptr, "GetClipboardData before open is null");
        expect(!EmptyClipboard(), "EmptyClipboard before open is FALSE");
        expect(OpenClipboard(nullptr), "OpenClipboard");
        // The block refused above is accepted now, so the missing open was the reason for the
        // refusal.
        expect(SetClipboardData(CF_TEXT, block) == block, "SetClipboardData after open");
        GlobalFree(block);
        return ok;
    }()));
}

TEST(WinApiClipboard, TextRoundTripsAsUtf8Blocks)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(OpenClipboard(nullptr)) << "a second open is fine too";
    ASSERT_TRUE(EmptyClipboard());

    // The literal is split because "e" is a hex digit and would otherwise be read as part of the
    // \x9F escape. The text is 12 bytes long, so its block has 13.
    const char* text = "Gr\xC3\xBC\xC3\x9F" "e, 4/4";
    HGLOBAL block = TextBlock(text);
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    GlobalFree(block);   // the clipboard keeps its own copy
    EXPECT_TRUE(CloseClipboard());

    // The clipboard is already closed here; the calls below still work because only an earlier
    // open is required.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    HGLOBAL copy = GetClipboardData(CF_TEXT);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GlobalSize(copy), std::strlen(text) + 1) << "the size counts the terminating zero";
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(copy)), text);
    GlobalFree(copy);

    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
}

TEST(WinApiClipboard, PixmapsAndUnknownFormats)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    const QPixmap pixmap = QPixmap::fromImage(image);
    // For CF_DIB the handle is a pointer to a QPixmap, and the cast is needed because handles are
    // not const.
    EXPECT_EQ(SetClipboardData(CF_DIB, const_cast<QPixmap*>(&pixmap)), &pixmap);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));

    const std::unique_ptr<QPixmap> copy(static_cast<QPixmap*>(GetClipboardData(CF_DIB)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), QSize(7, 5));
    EXPECT_EQ(copy->toImage().pixelColor(3, 2), QColor(10, 20, 30));

    HGLOBAL block = TextBlock("x");
    EXPECT_EQ(SetClipboardData(2, block), nullptr);
    // Null data is refused even for a format that is supported.
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    EXPECT_EQ(GetClipboardData(2), nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(2));
    GlobalFree(block);
    EmptyClipboard();
}

} // namespace
} // namespace jx
