/*
 * Checks what a message box call passes on, without showing a box. The fixture installs a handler
 * that stores text, type and help id in g_shown, and the tests compare these with the arguments
 * they gave. The rule that adds a default icon is tested separately as a plain function.
 */
#include "AfxMessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace jx {
namespace {

struct ShownBox {
    std::string text;
    UINT type = 0;
    UINT helpId = 0;
};
ShownBox g_shown;

int RecordingHandler(const char* text, UINT type, UINT helpId)
{
    g_shown = {text, type, helpId};
    // Returned by the tests' calls as well, which shows that the handler's answer reaches the
    // caller.
    return IDNO;
}

// Boxes go to a recording handler instead of the screen.
class AfxMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_shown = {};
        previous = AfxSetMessageBoxHandler(RecordingHandler);
    }
    // The handler is a global setting, so the earlier one is put back for other tests.
    void TearDown() override { AfxSetMessageBoxHandler(previous); }

    AfxMessageBoxHandler previous = nullptr;
};

TEST_F(AfxMessageBoxTest, TextGoesToTheHandlerUnchanged)
{
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL | MB_DEFBUTTON2, 77), IDNO);
    EXPECT_EQ(g_shown.text, "Save changes?");
    EXPECT_EQ(g_shown.type, MB_YESNOCANCEL | MB_DEFBUTTON2);
    EXPECT_EQ(g_shown.helpId, 77u);
}

TEST_F(AfxMessageBoxTest, ByIdLoadsTheTextAndDefaultsTheHelpId)
{
    // The unsigned suffix selects the overload that takes a text id.
    EXPECT_EQ(AfxMessageBox(61446u), IDNO);
    EXPECT_EQ(g_shown.text, "The file is unnamed");
    EXPECT_EQ(g_shown.type, MB_OK);
    EXPECT_EQ(g_shown.helpId, 61446u) << "help id -1 stands for the text id";

    AfxMessageBox(61446u, MB_ICONSTOP | MB_OKCANCEL, 5);
    EXPECT_EQ(g_shown.type, MB_ICONSTOP | MB_OKCANCEL);
    EXPECT_EQ(g_shown.helpId, 5u);
}

TEST_F(AfxMessageBoxTest, ByIdWithoutTextShowsAnEmptyBox)
{
    // Filled beforehand, so the empty text below proves that the handler was called even though
    // the id has no text.
    g_shown.text = "previous";
    AfxMessageBox(1u, MB_OK, 0);
    EXPECT_EQ(g_shown.text, "");
    EXPECT_EQ(g_shown.helpId, 0u);
}

TEST(AfxDefaultMessageBoxType, WarnsOnPlainBoxesWithoutIcon)
{
    struct Case {
        UINT type;
        UINT shown;
    };
    // The exclamation icon is added to the OK, OK/Cancel, Yes/No and Yes/No/Cancel boxes when no
    // icon is given. Default button bits are kept, and the retry boxes, the value 0x6 and types
    // with an icon of their own stay unchanged.
    const Case cases[] = {
        {MB_OK, MB_OK | MB_ICONEXCLAMATION},
        {MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONEXCLAMATION},
        {MB_YESNO, MB_YESNO | MB_ICONEXCLAMATION},
        {MB_ABORTRETRYIGNORE, MB_ABORTRETRYIGNORE},
        {MB_RETRYCANCEL, MB_RETRYCANCEL},
        {0x6, 0x6},
        {MB_YESNO | MB_ICONQUESTION, MB_YESNO | MB_ICONQUESTION},
        {MB_OK | MB_ICONINFORMATION, MB_OK | MB_ICONINFORMATION},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfxDefaultMessageBoxType(c.type), c.shown) << std::hex << c.type;
}

} // namespace
} // namespace jx
