#include "PdfToTiff.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

TEST(ParsePdfConverterProgress, TakesTheLastReadableLine)
{
    struct Case {
        const char* text;
        int page;
        int count;
    };
    const Case cases[] = {
        {"", 0, 1},
        {"GPL Ghostscript 10.0.0\nPage 1\n", 0, 1},
        {"Processing page 3 of 12...\n", 3, 12},
        {"Processing page 3 of 12...\nProcessing page 4 of 12...\n", 4, 12},
        // The three dots stand for any three characters. With fewer after
        // it the count's digits serve as dots: the page alone is read.
        {"Processing page 5 of 7abc", 5, 7},
        {"Processing page 5 of 7..", 5, 1},
        {"Processing page 5 of 7.", 0, 1},
        // An empty first number skips the line, the one before stays.
        {"Processing page 2 of 9...\nProcessing page  of 9...\n", 2, 9},
        {"Processing page  of 9...\n", 0, 1},
        // A number beyond an int skips the line; a page read before a count
        // that cannot be read stays.
        {"Processing page 99999999999 of 9...\n", 0, 1},
        {"Processing page 2 of 9...\nProcessing page 3 of 99999999999...\n", 3, 9},
        {"Processing page 2147483647 of 2147483647...", 2147483647, 2147483647},
        {"noise Processing page 1 of 2... noise Processing page 2 of 2...", 2, 2},
    };
    for (const Case& c : cases) {
        const auto [page, count] = ParsePdfConverterProgress(c.text);
        EXPECT_EQ(page, c.page) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
}

} // namespace
} // namespace jx::test
