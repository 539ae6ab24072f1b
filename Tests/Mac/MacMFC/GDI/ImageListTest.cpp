/*
 * Checks the growing list of images and the message channel that image operations report through.
 * The list takes over the contents of each added buffer and frees them with itself. Messages pass
 * a level threshold and then reach one process-wide handler, so the test puts both settings back
 * when it is done.
 */
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/ImageMessages.h"
#include "GDI/ImageOperations.h"

#include "RasterTestImages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace jx {
namespace {

TEST(ImageList, GrowsBy128AndOwnsItsImages)
{
    ImageList* list = ImageListNew();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageListGetCount(list), 0);
    EXPECT_EQ(list->items, nullptr);
    for (int i = 0; i < 129; ++i) {
        ImageBuffer page{};
        ASSERT_EQ(ImageCreate(&page, 2, 3 + i, kImageBilevel), kImageOk);
        page.tag = i;
        ASSERT_EQ(ImageListAdd(list, &page), kImageOk);
        // Storage grows only when full: the 128th image still fits, and the 129th, at i = 128,
        // raises the capacity to 256.
        EXPECT_EQ(list->capacity, i < 128 ? 128 : 256);
    }
    EXPECT_EQ(ImageListGetCount(list), 129);
    EXPECT_EQ(list->GetAt(128)->tag, 128);
    EXPECT_EQ(ImageGetWidth(list->GetAt(128)), 131);
    ImageListFree(list);  // the leak checker sees every page freed
}

// The handler has no parameter for caller data, so it collects its lines here; the test clears
// them first.
std::vector<std::string> g_messages;

void Record(const char* routine, int level, const char* format, va_list args)
{
    char text[200];
    std::vsnprintf(text, sizeof text, format, args);
    g_messages.push_back(std::string(routine) + "/" + std::to_string(level) + "/" + text);
}

TEST(ImageMessages, ReachTheHandlerUpToTheThreshold)
{
    g_messages.clear();
    ImageMessage("Quiet", kImageMessageError, "nobody listens");
    const ImageMessageHandler previous = ImageSetMessageHandler(Record);
    ImageMessage("Trace", kImageMessageTrace, "hidden %d", 1);
    ImageMessage("Error", kImageMessageError, "shown %d", 2);

    // Kind errors inside operations are messages, not failures.
    test::ImagePtr colour = test::MakeImage(kImageColour, 2, 2);
    // Inverting an unsupported kind reports an error message yet returns kImageOk, whereas
    // rotating one returns kImageBadKind.
    EXPECT_EQ(ImageInvert(colour.get()), kImageOk);

    const int threshold = ImageSetMessageThreshold(kImageMessageTrace);
    ImageBuffer destination{};
    EXPECT_EQ(ImageRotate(&destination, colour.get(), 90, true), kImageBadKind);
    ImageSetMessageThreshold(threshold);
    ImageSetMessageHandler(previous);

    // The message sent before the handler was set and the trace below the first threshold are
    // absent. Rotate traces its angle before it rejects the kind.
    const std::vector<std::string> expected = {
        "Error/1/shown 2",
        "Invert/1/Image type not handled",
        "Rotate/3/Rotation d'image d'un angle = 90.000000",
        "Rotate/1/Image type not supported",
    };
    EXPECT_EQ(g_messages, expected);
}

TEST(ImageMessagesDeathTest, MemoryExhaustionPrintsTheRoutineAndExits)
{
    // The threadsafe style runs the test binary afresh for the child process, which is the one
    // that exits.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ImageReportError("AddImage", "Out of memory"), testing::ExitedWithCode(1),
                "(^|\n)AddImage: Out of memory\\.\n$");
}

} // namespace
} // namespace jx
