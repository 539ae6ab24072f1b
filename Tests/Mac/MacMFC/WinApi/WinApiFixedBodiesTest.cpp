/*
 * Calls window functions that do no work here and checks two things: each returns its fixed
 * result, and none writes to the structures and buffers passed in. The locals are filled with
 * recognisable values first, the table of calls runs over them, and they are compared afterwards.
 */
#include "WinApi/WinApiFixedBodies.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace jx {
namespace {

TEST(WinApiFixedBodies, AnswerTheirFixedResultAndTouchNothing)
{
    QWidget widget;
    MSG msg = {&widget, 0x100, 'A', 0, 0, {0, 0}};
    char name[8] = "unset";
    RECT rect = {1, 2, 30, 40};
    RECT update = {5, 6, 7, 8};

    struct Case {
        const char* name;
        // The functions have different signatures, so each call is wrapped to return LRESULT. The
        // lambdas hold the locals by reference and run only in the loop below.
        std::function<LRESULT()> call;
        LRESULT expected;
    };
    // MapDialogRect is the one entry that reports success, although it leaves its rectangle
    // unconverted.
    const Case cases[] = {
        {"DefFrameProcA", [&] { return DefFrameProcA(&widget, nullptr, 0x112, 0xF060, 0); }, 0},
        {"GetClassNameA", [&] { return LRESULT(GetClassNameA(&widget, name, sizeof name)); }, 0},
        {"IsDialogMessageA", [&] { return LRESULT(IsDialogMessageA(&widget, &msg)); }, 0},
        {"PostThreadMessageA", [&] { return LRESULT(PostThreadMessageA(1, 0x400, 1, 2)); }, 0},
        {"ScrollWindowEx",
         [&] { return LRESULT(ScrollWindowEx(&widget, 0, 10, &rect, &rect, nullptr, &update, 2)); }, 0},
        {"TranslateAcceleratorA", [&] { return LRESULT(TranslateAcceleratorA(&widget, &widget, &msg)); }, 0},
        {"TranslateMDISysAccel", [&] { return LRESULT(TranslateMDISysAccel(&widget, &msg)); }, 0},
        {"MapDialogRect", [&] { return LRESULT(MapDialogRect(&widget, &rect)); }, 1},
        {"SendMessage", [&] { return SendMessage(&widget, 0x111, 57602, 0); }, 0},
        {"SetCursorPos", [&] { return LRESULT(SetCursorPos(10, 20)); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.name;

    // These checks must follow the loop, since no call has happened before it.
    EXPECT_STREQ(name, "unset") << "no class name is written";
    EXPECT_EQ(msg.message, 0x100u);
    EXPECT_EQ(msg.wParam, WPARAM('A'));
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.bottom, 40) << "the rectangle stays in dialog units";
    EXPECT_EQ(update.left, 5);
    EXPECT_EQ(update.bottom, 8);
}

} // namespace
} // namespace jx
