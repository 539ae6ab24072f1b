/*
 * Tests the small system calls: rounding division, fixed colours, two millisecond clocks, the work
 * area, and string and module name lookup. The two lookups that fill a caller's buffer share one
 * contract: they write at most size - 1 characters plus a zero, return the number of characters
 * written, and leave the buffer alone when the size is 0. The tick counter starts at its first
 * call in the process, so that one check needs a process of its own; otherwise the clocks are
 * checked by differences.
 */
#include "WinApi/WinApiSystem.h"

#include "FreshProcess.h"
#include "ScreenArea.h"
#include "WarningCapture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace jx {
namespace {

TEST(WinApiSystem, MulDivRoundsHalvesAwayFromZero)
{
    struct Case {
        int a, b, c, expected;
    };
    // 10 * 3 / 4 is 7.5 and gives 8, -7.5 gives -8, and 9 / 4 = 2.25 gives 2. A divisor of 0 and a
    // result too large for an int both answer -1, so a caller cannot tell them from a true -1.
    const Case cases[] = {
        {100, 50, 100, 50}, {10, 3, 4, 8},      {-10, 3, 4, -8},    {7, 1, 2, 4},
        {5, 5, 0, -1},      {10, -3, 4, -8},    {-7, -1, 2, 4},     {9, 1, 4, 2},
        // The product needs 64 bits.
        {100000, 300000, 1000, 30000000},
        // The quotient does not fit 32 bits.
        {0x7FFFFFFF, 2, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(WinApiSystem, SysColorsAreTheProgramsFixedColours)
{
    // A COLORREF keeps red in its lowest byte: 0x96C6FB is red 0xFB, green 0xC6, blue 0x96.
    // Indexes without a colour, even negative ones, give 0.
    const std::pair<int, COLORREF> colours[] = {
        {COLOR_WINDOW, 0xFFFFFF},   {COLOR_APPWORKSPACE, 0xEBEBEB}, {COLOR_HIGHLIGHT, 0x96C6FB},
        {COLOR_BTNFACE, 0xEFEFEF},  {COLOR_BTNSHADOW, 0xDCDCDC},    {COLOR_GRAYTEXT, 0xC0C0C0},
        {COLOR_BTNTEXT, 0x00FF7F},  {COLOR_3DLIGHT, 0xE1E1E1},      {0, 0},
        {8, 0},                     {-1, 0},                        {30, 0},
    };
    for (const auto& [index, colour] : colours)
        EXPECT_EQ(GetSysColor(index), colour) << index;
}

TEST(WinApiSystem, TickCountStartsAtZeroAndFollowsTheMonotonicClock)
{
    // An earlier GetTickCount in this process would already have started the count, so the first
    // reading is taken in a fresh one.
    EXPECT_IN_FRESH_PROCESS(([] {
        const DWORD first = GetTickCount();
        if (first != 0)
            std::fprintf(stderr, "first tick count %u\n", first);
        return first == 0;
    }()));

    DWORD previous = GetTickCount();
    for (int i = 0; i < 1000; ++i) {
        const DWORD now = GetTickCount();
        ASSERT_GE(now, previous);
        previous = now;
    }
    const auto before = std::chrono::steady_clock::now();
    const DWORD start = GetTickCount();
    Sleep(30);
    const DWORD slept = GetTickCount() - start;
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(30));
    EXPECT_GE(slept, 29u);   // whole milliseconds of two readings
    EXPECT_LT(slept, 5000u);
}

TEST(WinApiSystem, WorkAreaOnlyForItsActionAndNoFlags)
{
    RECT rect{-1, -1, -1, -1};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &rect, 0));
    const CRect area = GetPrimaryScreenWorkArea();
    EXPECT_EQ(CRect(rect), area);

    RECT untouched{1, 2, 3, 4};
    // A last argument other than 0 is refused, as are a null rectangle and an unknown action, and
    // the rectangle stays as it was.
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &untouched, 1));
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfoA(47, 0, &untouched, 0));
    EXPECT_EQ(CRect(untouched), CRect(1, 2, 3, 4));
}

TEST(WinApiSystem, LoadStringLeavesRoomForTheZero)
{
    char buffer[64];
    EXPECT_EQ(LoadStringA(nullptr, 35, buffer, sizeof buffer), 22);
    EXPECT_STREQ(buffer, "Incorrect file version");

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadStringA(nullptr, 35, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Inco");

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadStringA(nullptr, 35, buffer, 0), 0);
    EXPECT_EQ(LoadStringA(nullptr, 35, nullptr, 10), 0);
    EXPECT_EQ(buffer[0], 'x');
}

TEST(WinApiSystem, ModuleFileNameIsTheExecutable)
{
    const std::string expected = QCoreApplication::applicationFilePath().toStdString();
    // applicationFilePath is empty unless a QCoreApplication exists, and an empty path would make
    // the checks below meaningless.
    ASSERT_FALSE(expected.empty());
    char buffer[MAX_PATH * 4];
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 5), 4u);
    EXPECT_EQ(std::string(buffer), expected.substr(0, 4));

    buffer[0] = 'x';
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 0), 0u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(GetModuleFileNameA(nullptr, nullptr, 10), 0u);
}

TEST(WinApiSystem, MultimediaClockAndItsCapabilities)
{
    const DWORD first = timeGetTime();
    Sleep(20);
    const DWORD elapsed = timeGetTime() - first;
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 5000u);

    // With a null mode the call succeeds and still reports one warning; the capture holds just
    // this call, so no other output is counted.
    test::ScopedNotImplementedMode mode(nullptr);
    TIMECAPS caps{};
    MMRESULT result = 1;
    const std::string text = test::CapturedStderrOf([&] { result = timeGetDevCaps(&caps, sizeof caps); });
    EXPECT_EQ(result, MMSYSERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 10u);
    EXPECT_EQ(caps.wPeriodMax, 0xFFFFFFFFu);
    EXPECT_EQ(test::CountLines(test::WarningTexts(text)), 1) << text;
    EXPECT_NE(text.find("NOT_IMPLEMENTED_WARN: Audio Time at "), std::string::npos) << text;
}

} // namespace
} // namespace jx
