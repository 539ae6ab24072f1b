// The checked message box through its answerer: what each show function
// sets up, the results it passes back, the check state in and out, and a
// box run without a show function.
#include "CCheckedMessageBox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// A copy of what the box held when it was answered. The boxes themselves are locals that are gone
// or set up anew by the time a test looks.
struct SeenBox {
    int set;
    int buttons;
    std::vector<std::string> texts;
    bool showCheck;
    int check;
    int defaultButton;
};

class CheckedMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The answerer captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        CCheckedMessageBox::SetAnswerer([this](CCheckedMessageBox& box) {
            // The values follow SeenBox's field order: set, button count, texts, check shown,
            // check state, default button. The texts start empty and are filled by the loop below.
            SeenBox seen{box.GetButtonSet(), box.GetButtonCount(), {}, box.m_bShowCheck, box.m_nCheck, box.m_nDefaultButton};
            for (int k = 0; k < seen.buttons; ++k)
                seen.texts.emplace_back(static_cast<const char*>(box.GetButtonText(k)));
            boxes.push_back(seen);
            // Written after the snapshot was taken, so `check` in SeenBox is the state that came
            // in and `tick` is the one that goes out.
            box.m_nCheck = tick;
            return CCheckedMessageBox::ButtonResult(box.GetButtonSet(), pressed);
        });
    }
    void TearDown() override { CCheckedMessageBox::SetAnswerer(nullptr); }

    std::vector<SeenBox> boxes;
    // Index of the button to press, counted from 0. ButtonResult turns it into an ID according to
    // the set: index 1 gives IDCANCEL for MB_OKCANCEL but IDNO for MB_YESNO.
    int pressed = 0;
    int tick = 0;
};

TEST_F(CheckedMessageBoxTest, StandardSetsAnswerWithTheirButtonsResults)
{
    struct Case {
        UINT type;
        int buttons;
        // Results in button order. Slots beyond `buttons` hold 0 and are not compared.
        int results[3];
    };
    // MB_ICONQUESTION in one row shows that icon bits do not disturb the choice of the set. The
    // last type, 9, matches none of the sets above it and is expected to give a single OK button.
    const std::vector<Case> cases = {
        {MB_OK, 1, {IDOK, 0, 0}},
        {MB_OKCANCEL, 2, {IDOK, IDCANCEL, 0}},
        {MB_ABORTRETRYIGNORE, 3, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL | MB_ICONQUESTION, 3, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, 2, {IDYES, IDNO, 0}},
        {MB_RETRYCANCEL, 2, {IDRETRY, IDCANCEL, 0}},
        {9, 1, {IDOK, 0, 0}},
    };
    for (const Case& c : cases)
        for (int button = 0; button < c.buttons; ++button) {
            pressed = button;
            CCheckedMessageBox box;
            EXPECT_EQ(box.Show("Caption", "Message", "Check", c.type, 0), c.results[button]) << c.type << " " << button;
            EXPECT_EQ(boxes.back().buttons, c.buttons) << c.type;
        }
    // Each button press adds one box: MB_OK fills index 0 and MB_OKCANCEL indices 1 and 2, so
    // index 3 is the first Abort, Retry, Ignore box. Reordering the cases changes this index.
    EXPECT_EQ(boxes[3].texts, (std::vector<std::string>{"Abort", "Retry", "Ignore"}));
}

TEST_F(CheckedMessageBoxTest, CustomButtonsChooseTheSetByHowManyTextsThereAre)
{
    struct Case {
        // Zero stands for no text, and so for no such button.
        UINT second, third;
        int set;
        int lastResult;
    };
    for (const Case& c : {Case{22506, 24603, 3, IDCANCEL}, Case{22506, 0, 4, IDNO}, Case{0, 0, 0, IDOK}}) {
        // Presses the last button of each box. Three texts give index 2 and IDCANCEL, two give
        // index 1 and IDNO, and one gives index 0 and IDOK.
        pressed = c.set == 0 ? 0 : (c.third != 0 ? 2 : 1);
        int check = 0;
        EXPECT_EQ(ShowCheckedMessageButtons(22507, 22504, 63051, 22505, c.second, c.third, MB_ICONQUESTION, &check, 2),
                  c.lastResult);
        EXPECT_EQ(boxes.back().set, c.set);
        // The default button number is passed on as given, even to the box that has only one
        // button.
        EXPECT_EQ(boxes.back().defaultButton, 2);
    }
}

TEST_F(CheckedMessageBoxTest, CheckStateGoesInAndComesBack)
{
    tick = 1;
    // Without a pointer there is nowhere to return the tick, so only the incoming state is
    // checked.
    EXPECT_EQ(ShowCheckedMessage(0xE000, 132, 30, MB_ICONINFORMATION, nullptr), IDOK);
    EXPECT_EQ(boxes.back().check, 1) << "no pointer: checked";
    int check = 0;
    // The box sees the caller's 0, and the answerer's 1 is written back to the same variable.
    tick = 1;
    ShowCheckedMessage(0xE000, 132, 30, MB_ICONINFORMATION, &check);
    EXPECT_EQ(boxes.back().check, 0);
    EXPECT_EQ(check, 1);

    CCheckedMessageBox box;
    pressed = 1;
    EXPECT_EQ(box.AskTwoButtons(333, "Resolution", 24748, 24600), IDNO);
    EXPECT_FALSE(boxes.back().showCheck);
}

TEST_F(CheckedMessageBoxTest, ABoxNotSetUpByAShowFunctionShowsNothing)
{
    CCheckedMessageBox box;
    // Without a set-up DoModal returns -1 before the answerer is reached. The count at the end
    // proves it: of the three runs, only Show recorded a box.
    EXPECT_EQ(box.DoModal(), -1);
    box.Show("Caption", "Message", "", MB_YESNO, 0);
    EXPECT_EQ(box.DoModal(), -1) << "each run needs its set-up";
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
} // namespace jx::test
