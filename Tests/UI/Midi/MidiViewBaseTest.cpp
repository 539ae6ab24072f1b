// The time-line view base on a small test view: ticks and pixels under two
// zooms and a scroll position, the zoom limits and change flags, the ruler
// going on past the last measure (not after a zero-length one), views kept
// at one tick when synchronised, the part a view falls back to when its
// part goes, rows that never outlive a track taken out, play-time hints moving the cursor page-wise and with a
// margin, and the screenshot of the view with ruler, grid, selection and
// play cursor.
#include "Playback/PlayHints.h"
#include "CSynchronizeHint.h"
#include "MidiHints.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Options/ProgramOptions.h"
#include "Support/MidiEditFixture.h"
#include "MidiViewTestHosts.h"
#include "TimelineTestView.h"

#include <QImage>
#include <QPainter>

#include <tuple>

namespace jx::test {
namespace {

// Puts small time-line views on a fixture part of three tracks and six measures of 480 ticks, and
// reads their state: scroll position, zoom, rows, play tick. Updates reach a view as hint codes,
// either handed straight to OnUpdate or, when the model sends them, passed on by a lambda in
// views.onHint. That lambda refers to views local to the test, so a test that sets it clears it
// before they go. Horizontal positions follow one rule: pixel = tick times zoom, plus the left
// column, minus the scroll.
class MidiViewBase : public MidiEditFixture {
protected:
    MidiViewBase() { midi.SetSnap(22406); }

    TimelineHost host;
};

TEST_F(MidiViewBase, TicksAndPixelsConvertUnderBothZoomsAndTheScroll)
{
    const TimelineViewPtr view = MakeTimelineView(host, &midi, part);
    view->SetZoom(0.5, 2.0);
    // Scrolls after zooming because the reachable range depends on the zoomed content; the
    // assertion makes sure the position was not cut before the sums below rely on it.
    view->ScrollToPosition(CPoint(100, 20));
    ASSERT_EQ(view->GetScrollPosition(), CPoint(100, 20));
    EXPECT_EQ(view->ModelToDevice(480, 100), CPoint(240 + 50 - 100, 200 + 20 - 20));
    int tick = 0;
    int unit = 0;
    // Across, 191 + 100 - 50 = 241 pixels, at zoom 0.5 tick 482. Down, 21 + 20 - 20 = 21 pixels,
    // at zoom 2 unit 10.5, cut to 10.
    view->DeviceToModel(CPoint(191, 21), tick, unit);
    EXPECT_EQ(std::tie(tick, unit), std::make_tuple(482, 10)) << "truncated, not rounded";
    // Left of and above the content: across, -1 pixel gives tick -2; down, -1 pixel gives -0.5,
    // which becomes 0.
    view->DeviceToModel(CPoint(-51, -1), tick, unit);
    EXPECT_EQ(std::tie(tick, unit), std::make_tuple(-2, 0)) << "toward zero, not down";
    // 202 pixels at zoom 2 are 101 units, and a row is 100 units high, so the point is just inside
    // row 1. Three such rows make the content height of 600.
    EXPECT_EQ(view->RowAtPoint(CPoint(200, 202)), 1);
    EXPECT_EQ(view->ContentSize().cx, static_cast<int>(2880 * 0.5));
    EXPECT_EQ(view->ContentSize().cy, 600);
}

TEST_F(MidiViewBase, ZoomStopsAtItsLimitsAndFlagsOnlyRealChanges)
{
    const TimelineViewPtr view = MakeTimelineView(host, &midi, part);
    struct Case {
        double x;
        double y;
        double expectedX;
        double expectedY;
    };
    // The last pair lies within both limits and leaves the zoom at 2 and 3, which the same-value
    // calls below need.
    for (const Case& c : {Case{0.001, 0.01, 0.01, 0.1}, Case{1000, 500, 400, 100}, Case{2, 3, 2, 3}}) {
        view->SetZoom(c.x, c.y);
        EXPECT_DOUBLE_EQ(view->zoomX, c.expectedX);
        EXPECT_DOUBLE_EQ(view->zoomY, c.expectedY);
    }
    view->zoomXChanged = view->rowFontChanged = false;
    view->SetZoomX(2);
    EXPECT_DOUBLE_EQ(view->SetZoomY(3), 3);
    EXPECT_FALSE(view->zoomXChanged);
    EXPECT_FALSE(view->rowFontChanged) << "the same value is no change";
    // Cut to the limit of 400, which still differs from the current 2, so the flag is set.
    view->SetZoomX(5000);
    EXPECT_TRUE(view->zoomXChanged);
}

// Records the ruler's cells instead of drawing them.
class RulerView : public TimelineTestView {
public:
    using TimelineTestView::TimelineTestView;
    // The inherited ruler drawing decides how many cells there are and where; catching its call
    // for each cell makes that readable as numbers.
    void DrawMeasureNumber(CDC&, CMidiSystem*, int left, int right, int number) override
    {
        cells.push_back({left, right, number});
    }
    struct Cell {
        int left;
        int right;
        int number;
    };
    std::vector<Cell> cells;
};

TEST_F(MidiViewBase, TheRulerGoesOnPastTheLastMeasureUnlessItHasNoLength)
{
    TimelineViewPtr plain = MakeTimelineView(host, &midi, part);
    auto* view = new RulerView(&midi);
    TimelineViewPtr owned(view);
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 300), &host, 2);
    view->HandleWidget()->setGeometry(0, 0, 800, 300);
    view->SetPart(part);
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    // 480 ticks at 0.25 are 120 pixels a measure, so the six end at 720, 30 short of the visible
    // 750, and one further cell is needed to cover the rest.
    view->SetZoom(0.25, 0.25);

    QImage image(800, 300, QImage::Format_RGB32);
    const auto drawRuler = [&] {
        view->cells.clear();
        CDC dc(nullptr, new QPainter(&image), nullptr);
        view->DrawRuler(dc);
    };
    drawRuler();
    // Six measures of 120 pixels, then 120-pixel cells numbered on to the right edge (750 visible).
    ASSERT_GE(view->cells.size(), 7u);
    EXPECT_EQ(view->cells[5].right, 720);
    EXPECT_EQ(view->cells[6].left, 720);
    EXPECT_EQ(view->cells[6].right, 840);
    EXPECT_EQ(view->cells[6].number, 7);

    // The built rectangle is changed in place. A rebuild would compute its width anew, so none may
    // run before the next drawing.
    CMidiMeasureRect& last = view->rows[0].back();
    last.box.right = last.box.left;
    drawRuler();
    // With a width of 0 to repeat, further cells would never reach the right edge, so the
    // numbering has to stop here.
    EXPECT_EQ(view->cells.size(), 6u) << "a zero-length last measure ends the ruler";
}

TEST_F(MidiViewBase, SynchronisedViewsOfAPartScrollToTheSameTick)
{
    // The running option table is kept while a local one takes its place, and must be put back
    // before the local one goes. The checks in between are EXPECTs, which do not leave the
    // function.
    IPropertiesOwner* const running = *GetSettingsApp();
    IPropertiesOwner program;
    RegisterProgramOptions(program);
    *GetSettingsApp() = &program;
    SetProgramOption(kOptionSynchronizeMidiViews, 1);
    // A longer part so both views can scroll.
    for (int c = 0; c < 20; ++c)
        part->AppendSystem(true)->SetMeter(4, 4, 24, 8);
    const TimelineViewPtr first = MakeTimelineView(host, &midi, part);
    const TimelineViewPtr second = MakeTimelineView(host, &midi, part);
    CMidiPart* other = midi.InsertNewPart(1);
    other->AppendSystem(true)->SetMeter(4, 4, 24, 8);
    second->SetZoom(0.5, 0.25);
    views.onHint = [&](int code, CObject* hint) {
        for (CMidiViewBase* view : {static_cast<CMidiViewBase*>(first.get()), static_cast<CMidiViewBase*>(second.get())})
            view->OnUpdate(nullptr, code, hint);
    };
    first->ScrollToX(SB_THUMBTRACK, 700);
    first->OnHScroll(SB_THUMBTRACK, 700, nullptr);
    // Ticks are what the views share, so the first view's pixels are turned into a whole tick, and
    // the second applies its own zoom to that.
    const int tick = static_cast<int>(first->GetScrollPosition().x / first->zoomX);
    EXPECT_EQ(second->GetScrollPosition().x, static_cast<int>(tick * 0.5));

    CSynchronizeHint elsewhere(other->GetPartIndex(), 100);
    second->OnUpdate(nullptr, CSynchronizeHint::kHintCode, &elsewhere);
    EXPECT_EQ(second->GetScrollPosition().x, static_cast<int>(tick * 0.5)) << "another part's hint is ignored";

    SetProgramOption(kOptionSynchronizeMidiViews, 0);
    views.log.clear();
    first->OnHScroll(SB_THUMBTRACK, 0, nullptr);
    EXPECT_EQ(views.log.find("11"), std::string::npos) << "off: no hint";
    views.onHint = nullptr;
    *GetSettingsApp() = running;
}

TEST_F(MidiViewBase, RemovingTheShownPartSwitchesToTheNextOrThePrevious)
{
    CMidiPart* second = midi.InsertNewPart(1);
    second->AppendSystem(true)->SetMeter(4, 4, 24, 8);
    CMidiPart* third = midi.InsertNewPart(2);
    third->AppendSystem(true)->SetMeter(4, 4, 24, 8);
    const TimelineViewPtr view = MakeTimelineView(host, &midi, second);

    // Just the hint is sent; the part stays in the model. That is why the view can return to the
    // second part at the end although its removal was announced before.
    const auto remove = [&](CMidiPart* removed) {
        CMidiPartRemoveHint hint(midiHintPartRemoving, removed);
        view->OnUpdate(nullptr, midiHintPartRemoving, &hint);
    };
    remove(part);
    EXPECT_EQ(view->GetPart(), second) << "another part's removal";
    remove(second);
    EXPECT_EQ(view->GetPart(), third) << "the next part";
    EXPECT_FALSE(view->rows.empty()) << "rebuilt for it";
    remove(third);
    EXPECT_EQ(view->GetPart(), second) << "the last part: the previous one";

    TimelineHost alone;
    CMidi single;
    single.SetDocument(&document, &views);
    CMidiPart* only = single.InsertNewPart(0);
    const TimelineViewPtr lone = MakeTimelineView(alone, &single, only);
    CMidiPartRemoveHint hint(midiHintPartRemoving, only);
    lone->OnUpdate(nullptr, midiHintPartRemoving, &hint);
    EXPECT_EQ(lone->GetPart(), nullptr) << "nothing left to show";
}

TEST_F(MidiViewBase, ATrackTakenOutAndFreedLeavesNoRectangleInItsMeasures)
{
    for (int tick : {0, 960})
        AddNote(1, tick, 240, 60);
    AddNote(2, 480, 240, 64);
    const TimelineViewPtr view = MakeTimelineView(host, &midi, part);
    const MidiViewPtr<PianoRollTestView> roll = MakeMidiView<PianoRollTestView>(host, &midi, part, 600, 300);
    ASSERT_EQ(roll->GetTrack(), &Track(1));
    views.onHint = [&](int code, CObject* hint) {
        view->OnUpdate(nullptr, code, hint);
        roll->OnUpdate(nullptr, code, hint);
    };
    // A rectangle without an object passes; one with an object must belong to a track that is
    // still in the part.
    const auto rowsHoldOnly = [](const CMidiViewBase& shown, const CMidiPart* owner) {
        for (const CMidiRowRects& row : shown.rows)
            for (const CMidiMeasureRect& rect : row)
                if (rect.object && (!rect.object->GetTrack() || rect.object->GetTrack()->GetPart() != owner))
                    return false;
        return true;
    };
    // The leading track, then the piano roll's own: both freed at once, as
    // a direct removal in the model does. Painting afterwards must not read
    // their measures (the sanitizers catch it).
    for (int removal = 0; removal < 2; ++removal) {
        const int tracks = part->GetTrackCount(false);
        // Index 0 both times: first the leading track, then the one the piano roll shows, which
        // has moved up. The former track 2 is left for the roll to take over.
        part->RemoveTrack(&Track(0), true);
        EXPECT_EQ(view->rows.size(), static_cast<std::size_t>(tracks - 1));
        EXPECT_TRUE(rowsHoldOnly(*view, part));
        EXPECT_TRUE(rowsHoldOnly(*roll, part));
        view->HandleWidget()->grab();
        roll->HandleWidget()->grab();
    }
    EXPECT_EQ(roll->GetTrack(), &Track(0)) << "the next track took over";
    views.onHint = nullptr;
}

TEST_F(MidiViewBase, PlayTimeHintsMoveTheCursorPageWiseOrWithAMargin)
{
    // Thirty more measures bring the part to 17280 ticks, so the scroll to tick 12000 is not held
    // back by the end.
    for (int c = 0; c < 30; ++c)
        part->AppendSystem(true)->SetMeter(4, 4, 24, 8);
    const TimelineViewPtr view = MakeTimelineView(host, &midi, part);
    CRect client;
    view->GetClientRect(&client);
    const auto play = [&](int tick, bool scrub, bool forward) {
        CPlayTimeHint hint(&midi, {tick}, 0, true);
        hint.SetScrub(scrub, forward);
        view->OnUpdate(nullptr, CMidiViewBase::hintPlayTime, &hint);
    };
    play(960, false, true);
    EXPECT_EQ(view->playTick, 960);
    EXPECT_EQ(view->GetScrollPosition().x, 0) << "visible: no scroll";
    play(6000, false, true);
    EXPECT_EQ(view->GetScrollPosition().x, static_cast<int>(6000 * view->zoomX)) << "page-wise: at the left edge";
    play(12000, true, true);
    // The expected scroll puts the cursor one margin left of the right edge: at 540 in a client
    // 600 wide.
    const int margin = client.Width() / 10;
    EXPECT_EQ(view->GetScrollPosition().x,
              static_cast<int>(12000 * view->zoomX - client.Width() + view->leftWidth + margin));
    // Tick 100 is so close to the start that keeping a margin to its left would need a negative
    // scroll.
    play(100, true, false);
    EXPECT_EQ(view->GetScrollPosition().x, 0) << "backward with a margin, not below 0";
    EXPECT_EQ(view->playTick, 100);

    CPlayTimeHint none(&midi, {-1}, 0, false);
    view->OnUpdate(nullptr, CMidiViewBase::hintPlayTime, &none);
    EXPECT_EQ(view->playTick, 100) << "no valid time: nothing";
    view->OnUpdate(nullptr, CMidiViewBase::hintPlaybackStopped, nullptr);
    EXPECT_EQ(view->playTick, -1) << "stopped: the cursor goes";
}

TEST_F(MidiViewBase, ScreenshotWithRulerGridSelectionAndPlayCursor)
{
    AddNote(0, 0, 240, 60);
    AddNote(1, 120, 600, 64);
    AddNote(1, 840, 240, 67);
    AddNote(2, 480, 960, 55);
    auto* program = new CMidiProgramChange(midi.NewObjectId());
    Track(2).PlaceEvent(program, 480, false);
    CMidiMeasure* selected = Track(1).GetFirstMeasure()->GetNext();
    selected->SelectAll(true);
    const TimelineViewPtr view = MakeTimelineView(host, &midi, part, 900, 360);
    view->SetZoom(0.3, 0.8);
    // The model's cursor at 240 and the view's play position at 700 are set apart, so the pixel
    // checked at 700 cannot come from the other one.
    midi.SetPlayCursor(240);
    view->SetPlayPosition(700, true, 0);
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);

    QWidget* widget = view->HandleWidget();
    const QImage image = widget->grab().toImage();
    // The play cursor's colour stands in its column below the ruler.
    const int x = view->ModelToDevice(700, 0).x;
    // The mask drops the alpha byte, leaving red, green and blue to compare. The sample is taken 5
    // pixels below the ruler.
    EXPECT_EQ(image.pixelColor(x, view->headerHeight + 5).rgb() & 0xFFFFFF, 0x00A080u);
    // Without the variable the folder is empty and no picture is written; the colour check above
    // runs in either case.
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        image.save(folder + "/midi-timeline-view.png", "PNG");
}

} // namespace
} // namespace jx::test
