/*
 * Checks how scroll bars, sliders and spin buttons turn Qt widget activity into scroll codes and
 * values. User-like input is simulated on the widget with triggerAction, setSliderDown or stepUp,
 * and the control's own signal or the widget's value shows the result. Changes made through the
 * control must stay silent, which counters on the Qt signals verify. The last test also relies on
 * a style builder shared by the whole process, which it installs and removes again.
 */
#include "Controls/CScrollBar.h"

#include "CString.h"
#include "ControlTestForm.h"
#include "Controls/CEdit.h"
#include "Controls/CSliderCtrl.h"
#include "Controls/CSpinButtonCtrl.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtFormWidgets.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/SliderImageStyle.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

struct ScrollEvent {
    UINT code;
    UINT position;
    friend bool operator==(const ScrollEvent&, const ScrollEvent&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScrollEvent. It makes failed vector comparisons readable.
void PrintTo(const ScrollEvent& e, std::ostream* out) { *out << "{" << e.code << ", " << e.position << "}"; }

TEST(CScrollBarCodes, EveryQtActionHasItsScrollCode)
{
    // The 8 lies one past Qt's SliderMove and stands for the end of a drag, for which Qt has no
    // action of its own. An unknown action such as 42 falls back to SB_ENDSCROLL.
    const std::pair<int, UINT> cases[] = {
        {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN}, {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
        {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},   {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
        {QAbstractSlider::SliderToMinimum, SB_TOP},          {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
        {QAbstractSlider::SliderMove, SB_THUMBTRACK},        {8, SB_THUMBPOSITION},
        {QAbstractSlider::SliderNoAction, SB_ENDSCROLL},     {42, SB_ENDSCROLL}};
    for (auto [action, code] : cases)
        EXPECT_EQ(CScrollBar::ScrollCodeForAction(action), code) << action;
}

// A scroll bar made at run time with an owner listening to its codes.
class CScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bar.Create(SBS_VERT, ControlTestForm::kRect, &form.window, 11));
        widget = qobject_cast<QScrollBar*>(bar.HandleWidget());
        ASSERT_NE(widget, nullptr);
        QObject::connect(&bar, &CScrollBar::scrollActionTriggered, [this](UINT code, UINT position, CScrollBar* from) {
            // Events are recorded in order of arrival, so the tests check the sequence as well as
            // the codes.
            events.push_back({code, position});
            EXPECT_EQ(from, &bar);
        });
        QObject::connect(widget, &QScrollBar::valueChanged, [this] { ++valueChanges; });
        bar.SetScrollRange(0, 100);
    }

    ControlTestForm form;
    CScrollBar bar;
    QScrollBar* widget = nullptr;
    std::vector<ScrollEvent> events;
    int valueChanges = 0;
};

TEST_F(CScrollBarTest, UserActionsSendTheirCodesWithTheNewPosition)
{
    EXPECT_EQ(widget->orientation(), Qt::Vertical);
    EXPECT_EQ(bar.m_nPage, 100);
    EXPECT_EQ(bar.GetControlKind(), kKindScrollBar);
    widget->setPageStep(10);
    // Qt emits actionTriggered before value() is updated, so a handler reading the value would
    // still see 0 here. The expected 10 is the new slider position.
    widget->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // While the slider is held down, each move reports SB_THUMBTRACK; letting go adds one
    // SB_THUMBPOSITION with the last position, 35.
    widget->setSliderDown(true);
    widget->setSliderPosition(30);
    widget->setSliderPosition(35);
    widget->setSliderDown(false);
    EXPECT_EQ(events, (std::vector<ScrollEvent>{
                          {SB_PAGEDOWN, 10}, {SB_THUMBTRACK, 30}, {SB_THUMBTRACK, 35}, {SB_THUMBPOSITION, 35}}));
}

TEST_F(CScrollBarTest, ProgramChangesStayQuiet)
{
    // TRUE means success here; it is not the previous position.
    EXPECT_EQ(bar.SetScrollPos(40), TRUE);
    EXPECT_EQ(bar.GetScrollPos(), 40);
    SCROLLINFO info{};
    info.fMask = SIF_PAGE | SIF_RANGE;
    info.nMax = 99;
    info.nPage = 10;
    bar.SetScrollInfo(&info);
    int low = -1;
    int high = -1;
    bar.GetScrollRange(&low, &high);
    EXPECT_EQ(low, 0);
    // The widget's maximum is the highest reachable start of a page: nMax - nPage + 1, so 99 - 10
    // + 1 = 90.
    EXPECT_EQ(high, 90);
    EXPECT_EQ(widget->pageStep(), 10);
    // Without SIF_PAGE the page of 10 stays in effect, so the new maximum is 199 - 10 + 1 = 190.
    info.fMask = SIF_RANGE;
    info.nMax = 199;
    bar.SetScrollInfo(&info);
    bar.GetScrollRange(nullptr, &high);
    EXPECT_EQ(high, 190);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(valueChanges, 0);
}

// Connecting must be repeatable, because a second connection would deliver the same step twice to
// the owner.
TEST_F(CScrollBarTest, BindingAgainDoesNotRepeatEvents)
{
    bar.ConnectSignals();
    bar.ConnectSignals();
    widget->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(events.size(), 1u);
}

// The bar belongs to the form, and its control comes from GetDlgItem instead of Create. The
// signals must be connected on that path too.
TEST(CScrollBarForm, AFormScrollBarReportsThroughItsTemporaryControl)
{
    ControlTestForm form;
    auto* slider = form.Add<JXQtScrollBar>(3, kKindScrollBar);
    slider->setRange(0, 50);
    auto* bar = dynamic_cast<CScrollBar*>(form.window.GetDlgItem(3));
    ASSERT_NE(bar, nullptr);
    std::vector<UINT> codes;
    QObject::connect(bar, &CScrollBar::scrollActionTriggered, [&](UINT code, UINT, CScrollBar*) { codes.push_back(code); });
    slider->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(codes, (std::vector<UINT>{SB_BOTTOM}));
    EXPECT_EQ(bar->GetScrollPos(), 50);
}

// The slider comes out vertical even though TBS_HORZ is passed, and starts at 50 in 0 to 100. A
// step therefore reports 51. The widget's valueChanged stays silent even for user moves, so an
// owner has to listen to sliderActionTriggered.
TEST(CSliderControl, IsVerticalAndReportsUserMovesWithoutValueChanged)
{
    ControlTestForm form;
    CSliderCtrl slider;
    ASSERT_TRUE(slider.CreateEx(0, TBS_HORZ, ControlTestForm::kRect, &form.window, 5));
    auto* widget = qobject_cast<QSlider*>(slider.HandleWidget());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->orientation(), Qt::Vertical);
    EXPECT_EQ(slider.GetPos(), 50);
    EXPECT_EQ(slider.GetRangeMin(), 0);
    EXPECT_EQ(slider.GetRangeMax(), 100);

    std::vector<ScrollEvent> events;
    int valueChanges = 0;
    QObject::connect(&slider, &CSliderCtrl::sliderActionTriggered,
                     [&](UINT code, UINT position, CSliderCtrl*) { events.push_back({code, position}); });
    QObject::connect(widget, &QSlider::valueChanged, [&] { ++valueChanges; });
    widget->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    widget->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(events, (std::vector<ScrollEvent>{{SB_LINEDOWN, 51}, {SB_TOP, 0}}));
    EXPECT_EQ(slider.GetPos(), 0);
    // The position is 0 at this point, so the new minimum of 10 also moves the value; that must
    // not be reported either.
    slider.SetRange(10, 20);
    slider.SetPos(15);
    EXPECT_EQ(slider.GetPos(), 15);
    EXPECT_EQ(valueChanges, 0);
    EXPECT_EQ(events.size(), 2u);
}

TEST(CSpinButton, UpperBelowLowerCountsBackwards)
{
    ControlTestForm form;
    auto* spin = form.Add<JXQtSpinBox>(4, kKindSpin);
    auto* control = dynamic_cast<CSpinButtonCtrl*>(form.window.GetDlgItem(4));
    ASSERT_NE(control, nullptr);
    // A lower bound above the upper one is stored as 0 to 10 plus an inverted direction, so
    // stepping up from 5 gives 4.
    control->SetRange(10, 0);
    int lower = -1;
    int upper = -1;
    control->GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 10);
    control->SetPos(5);
    spin->stepUp();
    EXPECT_EQ(spin->value(), 4);
    control->SetRange32(0, 10);   // nothing clears the inversion
    spin->stepUp();
    EXPECT_EQ(spin->value(), 3);
    spin->stepDown();
    EXPECT_EQ(spin->value(), 4);
}

TEST(CSpinButton, StepCommandsFollowTheDirectionOfTheRange)
{
    ControlTestForm form;
    auto* spin = form.Add<JXQtSpinBox>(4, kKindSpin);
    auto* control = dynamic_cast<CSpinButtonCtrl*>(form.window.GetDlgItem(4));
    ASSERT_NE(control, nullptr);
    control->SetPos(5);
    control->WindowProc(WM_COMMAND, CSpinButtonCtrl::kStepUpCommand, 0);
    EXPECT_EQ(spin->value(), 6);
    // The value 6 survives the new range, but the direction flips: one step up gives 5, then two
    // steps down give 7.
    control->SetRange(100, 0);
    control->WindowProc(WM_COMMAND, CSpinButtonCtrl::kStepUpCommand, 0);
    EXPECT_EQ(spin->value(), 5);
    control->WindowProc(WM_COMMAND, CSpinButtonCtrl::kStepDownCommand, 0);
    control->WindowProc(WM_COMMAND, CSpinButtonCtrl::kStepDownCommand, 0);
    EXPECT_EQ(spin->value(), 7);

    CSpinButtonCtrl orphan;   // without a parent window the commands do nothing
    JXQtSpinBox alone;
    ASSERT_TRUE(orphan.Attach(&alone));
    orphan.OnStepUp();
    EXPECT_EQ(alone.value(), 0);
    orphan.Detach();
}

// The buddy's text is the source for GetPos and the target for SetPos. SetBuddy answers with the
// previous buddy, which is null the first time.
TEST(CSpinButton, ABuddyEditCarriesTheValue)
{
    ControlTestForm form;
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(0, ControlTestForm::kRect, &form.window, 6));
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(0, ControlTestForm::kRect, &form.window, 7));
    auto* line = qobject_cast<QLineEdit*>(buddy.HandleWidget());
    EXPECT_EQ(spin.SetBuddy(&buddy), nullptr);
    EXPECT_EQ(spin.GetBuddy(), &buddy);
    int valueChanges = 0;
    QObject::connect(qobject_cast<QSpinBox*>(spin.HandleWidget()), &QSpinBox::valueChanged, [&] { ++valueChanges; });

    struct Case {
        const char* text;
        int expected;
    };
    // Reading takes the leading number and ignores what follows, so "12abc" gives 12. Text without
    // a leading number, such as "x7", counts as 0.
    const Case cases[] = {{"12abc", 12}, {"  -3", 0}, {"x7", 0}, {"+8", 8}};   // -3 is below the range 0 .. 100
    for (const Case& c : cases) {
        line->setText(c.text);
        // Called for its side effect: it carries the text over into the spin box, whose value is
        // checked next.
        spin.GetPos();
        EXPECT_EQ(qobject_cast<QSpinBox*>(spin.HandleWidget())->value(), c.expected) << c.text;
    }
    line->setText("12abc");
    EXPECT_EQ(spin.GetPos(), 12);

    line->setText("5");
    spin.SetPos(5);
    int textChanges = 0;
    QObject::connect(line, &QLineEdit::textChanged, [&] { ++textChanges; });
    // Text that already matches is not written again, so listeners on the edit are not woken for
    // nothing.
    EXPECT_EQ(spin.SetPos(5), 5);
    EXPECT_EQ(textChanges, 0);
    // The comparison is made on the text, not on the number: "05" also means 5, yet it is
    // rewritten as "5".
    line->setText("05");
    textChanges = 0;
    EXPECT_EQ(spin.SetPos(5), 5);
    EXPECT_EQ(line->text(), "5");
    // SetPos returns the position before the change, here 5.
    EXPECT_EQ(spin.SetPos(9), 5);
    EXPECT_EQ(line->text(), "9");
    EXPECT_EQ(valueChanges, 0);
}

// A bar drawn as a slider takes the sheet the installed builder makes of its
// pictures; any other bar, or a slider without a builder, an empty one.
TEST(CScrollBarImages, OnlyASliderTakesThePictureSheet)
{
    ControlTestForm form;
    auto* slider = form.Add<JXQtScrollBar>(3, kKindScrollBar);
    auto* sliderBar = dynamic_cast<CScrollBar*>(form.window.GetDlgItem(3));
    ASSERT_NE(sliderBar, nullptr);
    CScrollBar plainBar;
    ASSERT_TRUE(plainBar.Create(0, ControlTestForm::kRect, &form.window, 12));
    QWidget* plain = plainBar.HandleWidget();
    ASSERT_NE(plain, nullptr);

    // Joins the five picture ids in parameter order, so a swapped argument would show in the
    // resulting sheet.
    SetSliderImageStyleBuilder([](int groove, int handle, int pressed, int hover, int disabled) {
        return QStringLiteral("%1 %2 %3 %4 %5").arg(groove).arg(handle).arg(pressed).arg(hover).arg(disabled);
    });
    // Gives the plain bar a sheet first, so that the empty one afterwards proves it was replaced
    // and not just left alone.
    plain->setStyleSheet(QStringLiteral("QScrollBar { background: red; }"));
    sliderBar->SetImages(761, 647989, 647990, 647992, 647991);
    plainBar.SetImages(761, 647989, 647990, 647992, 647991);
    EXPECT_EQ(slider->styleSheet(), QStringLiteral("761 647989 647990 647992 647991"));
    EXPECT_EQ(plain->styleSheet(), QString());

    // Removing the builder also keeps it from affecting tests that run later in the same process.
    SetSliderImageStyleBuilder(nullptr);
    sliderBar->SetImages(761, 647989, 647990, 647992, 647991);
    EXPECT_EQ(slider->styleSheet(), QString());
}

} // namespace
} // namespace jx
