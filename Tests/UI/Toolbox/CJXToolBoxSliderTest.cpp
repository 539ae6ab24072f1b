// The tool-box slider: clamping, notification and its action, the drag
// from pointer to value, the picture by state, an empty range; and the
// spring-loaded tempo slider's return to the centre.
#include "AfxState.h"
#include "CWinApp.h"
#include "CJXMiniConsoleSlider.h"
#include "CMelvane4Doc.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "GDI/CBitmap.h"
#include "Themes/CTheme.h"
#include "Themes/CurrentTheme.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>

#include "SliderMouse.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

constexpr int kSliderTempo = 1175;
constexpr int kSliderPosition = 64712;

class CJXToolBoxSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallApplicationTheme();
        // The registry is made once for every test of the program, with the
        // document commands registered before it.
        { CMelvane4Doc registering; }
        // The program gives the position fader's command no action; here it
        // gets one that does nothing, so that its triggers can be counted.
        JXQtActionManager* registry = JXQtActionManager::Instance();
        if (registry->FindAction(kSliderPosition) == nullptr) {
            JXQtCommandBinding binding;
            binding.m_targetKind = TargetApp;
            binding.m_test = [](CObject*) { return true; };
            binding.m_handler = [](CObject*) {};
            binding.m_update = &NoUpdateHandler;
            registry->RegisterCommand(kSliderPosition, std::move(binding));
        }
        // Its target is the application, so every update leaves it live;
        // commands resolve only while there is a main window.
        previousMain = AfxGetModuleState()->m_pMainWnd;
        main.Attach(&mainWidget);
        AfxGetModuleState()->m_pMainWnd = &main;
        JXQtActionManager::SetTargetSource([] {
            JXQtCommandTargets targets{};
            targets[TargetApp] = AfxGetApp();
            return targets;
        });
        registry->UpdateAllActions();
    }
    void TearDown() override
    {
        JXQtActionManager::SetTargetSource(nullptr);
        AfxGetModuleState()->m_pMainWnd = previousMain;
        main.Detach();
        ReleaseApplicationTheme();
    }
    QWidget mainWidget;
    CWnd main;
    CWnd* previousMain = nullptr;


    // Only what the slider paints, on a transparent ground.
    static QImage Painted(QWidget& slider)
    {
        QImage image(slider.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        slider.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // The theme's fader pictures (0 to 5) drawn as track and handle.
    static QImage Expected(const CJXToolBoxSlider& slider, int track, int handle)
    {
        QImage image(slider.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const CTheme* theme = GetCurrentTheme();
        const CBitmap trackPicture(theme->GetFaderBitmapId(slider.GetCommandId(), track), CBitmap::kIconResource);
        const CBitmap handlePicture(theme->GetFaderBitmapId(slider.GetCommandId(), handle), CBitmap::kIconResource);
        painter.drawPixmap(slider.rect(), *trackPicture.GetPixmap());
        painter.drawPixmap(slider.HandleRect(), *handlePicture.GetPixmap());
        return image;
    }
};

TEST_F(CJXToolBoxSliderTest, SetValueClampsNotifiesOnceAndTriggersTheActionEvenWhenSilent)
{
    CJXToolBoxSlider slider;
    slider.Setup(kSliderPosition, QSize(14, 14), QSize(180, 14));
    QSignalSpy changed(&slider, &CJXToolBoxSlider::ValueChanged);
    QSignalSpy triggered(JXQtActionManager::Instance()->FindAction(kSliderPosition), &QAction::triggered);
    const struct {
        int value;
        bool silent;
        int stored;
        int emitted;
        int triggers;
    } steps[] = {
        {150, false, 100, 1, 1},   // clamped to the maximum
        {100, false, 100, 0, 0},   // the same value again: nothing
        {-7, false, 0, 1, 1},      // clamped to the minimum
        {30, true, 30, 0, 1},      // silent: no signal, the action still runs
        {30, true, 30, 0, 0},
    };
    for (const auto& step : steps) {
        changed.clear();
        triggered.clear();
        slider.SetValue(step.value, step.silent);
        EXPECT_EQ(slider.GetValue(), step.stored) << step.value;
        EXPECT_EQ(changed.count(), step.emitted) << step.value;
        EXPECT_EQ(triggered.count(), step.triggers) << step.value;
    }
    slider.SetValue(60);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.front(), (QList<QVariant>{30, 60})) << "old and new value";

    // A change made while the slider reports one is dropped.
    QObject::connect(&slider, &CJXToolBoxSlider::ValueChanged, [&slider](int, int) { slider.SetValue(5); });
    slider.SetValue(70);
    EXPECT_EQ(slider.GetValue(), 70);
}

TEST_F(CJXToolBoxSliderTest, DragMovesTheHandleCentreWithThePointerAndPinsAtBothEnds)
{
    CJXToolBoxSlider slider;
    slider.Setup(kSliderPosition, QSize(14, 14), QSize(180, 14));
    slider.SetValue(40, true);
    QSignalSpy changed(&slider, &CJXToolBoxSlider::ValueChanged);

    // A press and a release without a move change nothing.
    SliderPress(&slider, 150);
    EXPECT_TRUE(slider.IsPressed());
    SliderRelease(&slider, 150);
    EXPECT_FALSE(slider.IsPressed());
    EXPECT_EQ(slider.GetValue(), 40);
    EXPECT_EQ(changed.count(), 0);

    // Moves without a press only hover.
    SliderHover(&slider, 120);
    EXPECT_TRUE(slider.IsHover());
    EXPECT_EQ(slider.GetValue(), 40);

    SliderPress(&slider, 90);
    const struct {
        int x;
        int value;
    } moves[] = {{90, 50}, {7, 0}, {173, 100}, {400, 100}, {-50, 0}, {120, 68}};
    for (const auto& move : moves) {
        SliderDrag(&slider, move.x);
        EXPECT_EQ(slider.GetValue(), move.value) << move.x;
    }
    SliderDrag(&slider, 400);
    EXPECT_EQ(slider.HandleRect().right(), slider.width() - 1) << "the handle stops at the track's end";
    SliderRelease(&slider, 400);
    EXPECT_EQ(slider.GetValue(), 100);
    slider.OnMouseLeave();
    EXPECT_FALSE(slider.IsHover());
}

TEST_F(CJXToolBoxSliderTest, PictureFollowsStateAndADisabledSliderIgnoresHover)
{
    CJXToolBoxSlider slider;
    slider.Setup(kSliderTempo, QSize(29, 20), QSize(120, 26));
    EXPECT_EQ(Painted(slider), Expected(slider, 0, 2)) << "track and handle at rest";
    SliderHover(&slider, 60);
    EXPECT_EQ(Painted(slider), Expected(slider, 0, 3)) << "hovered";
    SliderPress(&slider, 60);
    EXPECT_EQ(Painted(slider), Expected(slider, 0, 4)) << "pressed";
    SliderRelease(&slider, 60);
    slider.setEnabled(false);
    SliderHover(&slider, 60);
    EXPECT_TRUE(slider.IsHover());
    EXPECT_EQ(Painted(slider), Expected(slider, 1, 5)) << "disabled track and handle while hovered";
}

TEST_F(CJXToolBoxSliderTest, EmptyRangeAndATrackAsNarrowAsItsHandleStayAtTheStart)
{
    // An empty play range: minimum and maximum equal.
    CJXToolBoxSlider empty;
    empty.Setup(kSliderPosition, QSize(14, 14), QSize(180, 14));
    empty.SetMinimum(0);
    empty.SetMaximum(0);
    empty.SetValue(0, true);
    EXPECT_EQ(empty.HandleRect().left(), 0);
    EXPECT_FALSE(Painted(empty).isNull());
    SliderPress(&empty, 10);
    SliderDrag(&empty, 170);
    EXPECT_EQ(empty.GetValue(), 0);
    SliderRelease(&empty, 170);

    // No room to move the handle in.
    CJXToolBoxSlider narrow;
    narrow.Setup(kSliderPosition, QSize(14, 14), QSize(14, 14));
    SliderPress(&narrow, 5);
    SliderDrag(&narrow, 12);
    EXPECT_EQ(narrow.GetValue(), 0) << "held at the minimum";
    SliderRelease(&narrow, 12);
    EXPECT_EQ(narrow.HandleRect().left(), 0);
    EXPECT_EQ(Painted(narrow), Expected(narrow, 0, 3)) << "hovered, drawn in place";
}

TEST_F(CJXToolBoxSliderTest, TempoSliderSpringsBackToTheCentreWithNotification)
{
    CJXMiniConsoleSlider tempo;
    tempo.Setup(kSliderTempo, QSize(29, 20), QSize(120, 26));
    QSignalSpy changed(&tempo, &CJXToolBoxSlider::ValueChanged);
    SliderPress(&tempo, 60);
    SliderDrag(&tempo, 119);
    EXPECT_EQ(tempo.GetValue(), 100);
    SliderRelease(&tempo, 119);
    EXPECT_EQ(tempo.GetValue(), 50);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.back(), (QList<QVariant>{100, 50}));
    EXPECT_FALSE(tempo.IsPressed());
}

} // namespace
} // namespace jx::test
