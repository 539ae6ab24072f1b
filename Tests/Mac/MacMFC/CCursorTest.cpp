/*
 * Checks that cursors are made once per id and kept in a registry, that they reach widgets and
 * windows as Qt shapes, and that the hot spot of a cursor file is read only from a file of the
 * right length. The registry outlives a single test, so the fixture clears it after each one.
 */
#include "CCursor.h"

#include "CWnd.h"
#include "IO/TestFolder.h"
#include "WinApi/WinApiCursors.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace jx {
namespace {

class CCursorTest : public ::testing::Test {
protected:
    // Without this, a cursor made by one test would be found by the next, and the results would
    // depend on the order of the tests.
    void TearDown() override { ClearCursorRegistry(); }
};

TEST_F(CCursorTest, SystemIdsGiveQtShapesAndAreMadeOnce)
{
    struct Case {
        UINT id;
        Qt::CursorShape shape;
    };
    for (const Case& c : {Case{IDC_ARROW, Qt::ArrowCursor}, Case{IDC_NO, Qt::BlankCursor},
                          Case{IDC_HAND, Qt::OpenHandCursor}, Case{IDC_SIZENS, Qt::SizeVerCursor},
                          Case{IDC_ICON, Qt::ArrowCursor}, Case{IDC_HELP, Qt::WhatsThisCursor}}) {
        CCursor* cursor = LoadCursorA(nullptr, c.id);
        ASSERT_NE(cursor, nullptr) << c.id;
        EXPECT_EQ(cursor->GetQCursor().shape(), c.shape) << c.id;
        EXPECT_EQ(LoadCursorA(nullptr, c.id), cursor) << c.id;   // from the registry
    }
    EXPECT_EQ(LoadCursorA(nullptr, 32517), nullptr);
    EXPECT_EQ(CThemeCursor::Create(1), nullptr);
    EXPECT_EQ(FindRegisteredCursor(1), nullptr);
}

TEST_F(CCursorTest, CursorsApplyToWidgetsAndWindows)
{
    QWidget widget;
    EXPECT_EQ(SetCursor(LoadCursorA(nullptr, IDC_CROSS), &widget), nullptr);
    EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);
    // A null cursor leaves the widget with the one it has.
    SetCursor(nullptr, &widget);
    EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);

    CWnd window(&widget);
    window.SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
    EXPECT_EQ(widget.cursor().shape(), Qt::IBeamCursor);
    CWnd unbound;
    unbound.SetCursor(LoadCursorA(nullptr, IDC_WAIT));   // nothing to apply to
}

TEST_F(CCursorTest, ClearingTheRegistryForgetsEveryCursor)
{
    ASSERT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    ClearCursorRegistry();
    EXPECT_EQ(FindRegisteredCursor(IDC_ARROW), nullptr);
}

// Cursor files whose length is cut anywhere: only a file of a cursor's
// length (2 more than a multiple of 4) that holds the whole 70-byte header
// gives a hot spot, and no read goes past the end (the sanitizers watch).
TEST_F(CCursorTest, DamagedCursorFilesGiveNoHotSpot)
{
    test::TestFolder folder;
    // 326 is 4 × 81 + 2, so the uncut file is accepted. The shortest accepted length is 70, which
    // is 4 × 17 + 2; 74 and 78 pass too, while 72, 200, 324 and 325 do not.
    std::string whole(326, '\0');
    whole[2] = 2;
    whole[4] = 1;
    whole[6] = 32;
    whole[7] = 32;
    whole[10] = 12;             // hot spot x 12
    // The bytes FE FF, low byte first, make 0xFFFE. That is -2 as a signed 16-bit number, but
    // would be 65534 if read as unsigned.
    whole[12] = static_cast<char>(0xFE);
    whole[13] = static_cast<char>(0xFF);   // hot spot y -2
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 80; ++length)
        lengths.push_back(length);
    lengths.insert(lengths.end(), {200u, 324u, 325u, 326u});
    for (std::size_t length : lengths) {
        const std::string path = folder.Path(("cut" + std::to_string(length) + ".cur").c_str());
        // The temporary stream is destroyed at the end of this statement, so the file is written
        // out and closed before it is read.
        std::ofstream(path, std::ios::binary) << whole.substr(0, length);
        // 99 is neither of the expected values, so a success that leaves x or y unwritten is
        // noticed.
        int x = 99;
        int y = 99;
        const bool expected = length >= 70 && length % 4 == 2;
        EXPECT_EQ(ReadCursorHotSpot(path.c_str(), x, y), expected ? TRUE : FALSE) << length;
        if (expected) {
            EXPECT_EQ(x, 12) << length;
            EXPECT_EQ(y, -2) << length;
        }
    }
    int x = 0;
    int y = 0;
    EXPECT_FALSE(ReadCursorHotSpot(folder.Path("missing.cur").c_str(), x, y));
    EXPECT_FALSE(ReadCursorHotSpot(nullptr, x, y));
    EXPECT_FALSE(ReadCursorHotSpot(folder.Path().c_str(), x, y));   // a folder
}

} // namespace
} // namespace jx
