// The controller lane on the MIDI editing fixture: the value scale's
// labels, the value carried through measures without events, drawing
// velocities, controller values and tempo changes as one undoable step
// each, repeating columns refused, a pane lower than its ruler, and a
// staff's track without an instrument of its own.
#include "CGrCtControllerCmb.h"
#include "CMidiControlEvent.h"
#include "CMidiMetaEvent.h"
#include "MidiViewMouseDriver.h"
#include "MidiViewTestHosts.h"
#include "Support/MidiDump.h"
#include "Support/MidiEditFixture.h"
#include "Skeleton/CStaff.h"
#include "Support/MidiScoreFixture.h"
#include "Support/ScoreDump.h"
#include "Tables/CMidiInstrumentList.h"

#include <QImage>

#include <algorithm>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

constexpr int kController7Lane = 8;

std::vector<int> LabelValues(int top, int bottom, int min, int max)
{
    std::vector<int> values;
    for (const ValueScaleLabel& label : ValueScaleLabels(top, bottom, min, max))
        values.push_back(label.value);
    return values;
}

TEST(ControllerLaneScale, LabelsStayFifteenPixelsApartOnRoundSteps)
{
    struct Case {
        int height;
        int min;
        int max;
        std::vector<int> values;
    };
    const Case cases[] = {
        {40, 0, 128, {0, 50, 100}},
        {200, 0, 128, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}},
        {30, 20, 300, {100, 200}},
        {0, 0, 128, {}},
        {-10, 0, 128, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelValues(5, 5 + c.height, c.min, c.max), c.values) << c.height;
    // The bottom of the scale is its minimum.
    EXPECT_EQ(ValueScaleLabels(0, 40, 0, 128).front().y, 40);
}

class ControllerLane : public MidiEditFixture, public MidiViewMouseDriver {
protected:
    // A row unit per pixel under the 20-pixel ruler, all six measures in view.
    void Open(int width = 1000, int height = 148)
    {
        view = MakeMidiView<ControllersTestView>(host, &midi, part, width, height);
    }
    void ChooseLane(int lane)
    {
        view->controllerCombo->SetCurSel(lane);
        view->OnControllerChanged();
    }
    CPoint At(int tick, int unit) { return view->ModelToDevice(tick, unit); }
    std::vector<std::pair<int, int>> Controllers(int track, int controller)
    {
        std::vector<std::pair<int, int>> found;
        for (CMidiMeasure* m = Track(track).GetFirstMeasure(); m; m = m->GetNext())
            for (CMidiTrackEvent* event : m->GetEvents())
                if (auto* control = dynamic_cast<CMidiControlEvent*>(event);
                    control && control->GetController() == controller)
                    found.emplace_back(static_cast<int>(event->GetTime()), control->GetValue());
        return found;
    }
    std::vector<std::pair<int, int>> Tempos()
    {
        std::vector<std::pair<int, int>> found;
        for (CMidiMeasure* m = Track(0).GetFirstMeasure(); m; m = m->GetNext())
            for (CMidiTrackEvent* event : m->GetEvents())
                if (auto* tempo = dynamic_cast<CMidiTempo*>(event); tempo && tempo->GetType() == 81)
                    found.emplace_back(static_cast<int>(event->GetTime()), tempo->GetBPM());
        return found;
    }
    // Tempo changes at the starts of columns 1, 2 and 4 (ticks 480, 960, 1920).
    void AddTempoChanges()
    {
        CMidiSystem* column = part->GetFirstSystem();
        for (int index = 0; index < 5; ++index, column = column->GetNext())
            if (index == 1 || index == 2 || index == 4)
                ASSERT_NE(CMidiTempo::Insert(transaction, *column->GetMeasure(0), 0, 500000), nullptr);
    }
    CMidiViewBase& Target() override { return *view; }

    TimelineHost host;
    MidiViewPtr<ControllersTestView> view;
};

TEST_F(ControllerLane, AControllerWithoutEventsShowsEightyFiveInEveryMeasure)
{
    Open();
    ASSERT_EQ(view->GetTrack(), &Track(1));
    ChooseLane(kController7Lane);
    EXPECT_EQ(view->lastValues, std::vector<int>(6, 85));
    for (const CMidiMeasureRect& rect : view->rows.front())
        EXPECT_TRUE(rect.GetItems().empty());
    // The lane fills the pane: unit 127 - 85 is drawn in orange in each measure.
    const QImage picture = view->HandleWidget()->grab().toImage();
    const int y = view->ModelToDevice(0, 127 - 85).y;
    for (int tick : {240, 1200, 2640}) {
        const QColor colour = picture.pixelColor(view->ModelToDevice(tick, 0).x, y);
        EXPECT_EQ(colour, QColor(255, 128, 0)) << tick;
    }
}

TEST_F(ControllerLane, DrawingAControllerIsOneStepAndRemovesTheValuesPassed)
{
    Open();
    ChooseLane(kController7Lane);
    ExpectOneUndoableStep(kIdsChangeControllerValue, [&] { Drag(At(120, 27), At(600, 27)); });
    // The press placed 100, the move erased what lay between and placed the
    // end; controller 7 keeps it as the upper half of its 14-bit value.
    EXPECT_EQ(Controllers(1, 7), (std::vector<std::pair<int, int>>{{120, 100 * 128}, {600, 100 * 128}}));
    EXPECT_EQ(view->lastValues[0], 100);
    EXPECT_EQ(view->lastValues[5], 100);

    // Controllers from 32 on keep the value as it is.
    ChooseLane(65);
    ExpectOneUndoableStep(kIdsChangeControllerValue, [&] { Click(At(240, 63)); });
    EXPECT_EQ(Controllers(1, 64), (std::vector<std::pair<int, int>>{{240, 64}}));
}

TEST_F(ControllerLane, ADragAcrossVelocitySticksSetsThemOnTheLine)
{
    for (int tick : {0, 120, 240, 360})
        AddNote(1, tick, 60, 60);
    Open(3000);
    view->SetZoomX(1.0);
    ExpectOneUndoableStep(kIdsChangeNoteVelocity, [&] { Drag(At(0, 127), At(480, 7)); });
    std::vector<int> velocities;
    for (CMidiTrackEvent* event : Track(1).GetFirstMeasure()->GetEvents())
        if (auto* note = dynamic_cast<CMidiNote*>(event); note && event->GetStatusValue() == midiNoteOn)
            velocities.push_back(note->GetVelocity());
    // From 0 at the left edge rising to 120 at the right.
    EXPECT_EQ(velocities, (std::vector<int>{0, 30, 60, 90}));
}

TEST_F(ControllerLane, ATempoDragToTheRightRemovesTheChangesPassed)
{
    AddTempoChanges();
    Open();
    ChooseLane(CMidiControllersView::laneTempo);
    std::vector<std::pair<int, int>> expected;
    for (const auto& tempo : Tempos())
        if (tempo.first <= 100 || tempo.first > 1000)
            expected.push_back(tempo);
    const int unit = CMidiControllersView::TempoUnit(200);
    expected.emplace_back(100, CMidiControllersView::TempoOfUnit(unit));
    std::sort(expected.begin(), expected.end());
    ExpectOneUndoableStep(63503, [&] { Drag(At(100, unit), At(1000, 20)); });
    auto tempos = Tempos();
    std::sort(tempos.begin(), tempos.end());
    EXPECT_EQ(tempos, expected);
    EXPECT_TRUE(std::count(tempos.begin(), tempos.end(), std::make_pair(1920, 120)) == 1);
}

TEST_F(ControllerLane, ATempoDragToTheLeftPlacesThePressTempoAtThePointer)
{
    AddTempoChanges();
    Open();
    ChooseLane(CMidiControllersView::laneTempo);
    // The changes passed (and the one the press made) go; the tempo of the
    // press, not the height of the pointer, lands where the drag ends.
    std::vector<std::pair<int, int>> expected;
    for (const auto& tempo : Tempos())
        if (tempo.first <= 300 || tempo.first > 1000)
            expected.push_back(tempo);
    const int unit = CMidiControllersView::TempoUnit(200);
    expected.emplace_back(300, CMidiControllersView::TempoOfUnit(unit));
    std::sort(expected.begin(), expected.end());
    ExpectOneUndoableStep(63503, [&] { Drag(At(1000, unit), At(300, 120)); });
    auto tempos = Tempos();
    std::sort(tempos.begin(), tempos.end());
    EXPECT_EQ(tempos, expected);
}

TEST_F(ControllerLane, NothingIsDrawnInARepeatingColumn)
{
    part->GetFirstSystem()->SetMeasureCount(2);
    Open();
    ChooseLane(kController7Lane);
    const int steps = history.GetUndoCount();
    Click(At(120, 27));
    EXPECT_TRUE(Controllers(1, 7).empty());
    EXPECT_EQ(history.GetUndoCount(), steps);
}

TEST_F(ControllerLane, APaneLowerThanItsRulerKeepsAZoomThatConvertsBack)
{
    Open(400, 10);
    EXPECT_GT(view->zoomY, 0.0);
    EXPECT_DOUBLE_EQ(view->zoomY, view->minZoomY);
    ChooseLane(kController7Lane);
    Drag(CPoint(150, 5), CPoint(300, 8));
    ChooseLane(CMidiControllersView::laneVelocity);
    Drag(CPoint(150, 5), CPoint(300, 8));
    // Whatever the gestures did, each left no step open.
    EXPECT_EQ(transaction.GetNesting(), 0);
}

// The lane over a score staff's track.
class StaffLane : public MidiScoreFixture, public MidiViewMouseDriver {
protected:
    StaffLane()
    {
        history.SetDocument(&document);
        transaction.SetHistory(&history);
        views.editTransaction = &transaction;
        midi.SetDocument(&document, &views);
        BuildPart(1, 2);
        midi.AttachScore(&score);
        view = MakeMidiView<ControllersTestView>(host, &midi, midi.GetPart(0), 1000, 148);
        view->controllerCombo->SetCurSel(kController7Lane);
        view->OnControllerChanged();
    }
    ~StaffLane() override
    {
        view.reset();
        transaction.SetHistory(nullptr);
    }
    // Controller 7's events of the shown track: instrument and value by tick.
    std::vector<std::tuple<int, MidiInstrument*, int>> Volumes()
    {
        std::vector<std::tuple<int, MidiInstrument*, int>> found;
        for (CMidiMeasure* m = view->GetTrack()->GetFirstMeasure(); m; m = m->GetNext())
            for (CMidiTrackEvent* event : m->GetEvents())
                if (auto* control = dynamic_cast<CMidiControlEvent*>(event); control && control->GetController() == 7)
                    found.emplace_back(static_cast<int>(event->GetTime()), control->GetInstrument(), control->GetValue());
        return found;
    }
    std::string Dumps()
    {
        midi.FlushAllParts(false);
        return MaskNumbersBetween(DumpMidiModel(midi), "event", "status") + "\n--- score\n" + DumpScoreModel(score);
    }
    CMidiViewBase& Target() override { return *view; }

    COperationHistory history;
    TimelineHost host;
    MidiViewPtr<ControllersTestView> view;
};

TEST_F(StaffLane, AStaffTrackWithoutAnInstrumentGetsTheValueForEveryVoice)
{
    CMidiTrack* track = view->GetTrack();
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->GetStaff(), nullptr);
    ASSERT_EQ(track->GetInstrument(), nullptr);
    const int steps = history.GetUndoCount();
    Click(view->ModelToDevice(240, 27));
    ASSERT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(history.GetCurrentStep()->GetNameId(), kIdsChangeControllerValue);
    const auto written = Volumes();
    ASSERT_EQ(written.size(), static_cast<std::size_t>(CStaff::kVoiceCount));
    std::set<MidiInstrument*> instruments;
    for (const auto& [tick, instrument, value] : written) {
        EXPECT_EQ(tick, std::get<0>(written.front()));
        EXPECT_EQ(value, 100 * 128);
        instruments.insert(instrument);
    }
    for (int voice = 0; voice < CStaff::kVoiceCount; ++voice)
        EXPECT_EQ(instruments.count(midi.GetInstrumentList()->FindByStaffVoice(*track->GetStaff(), voice)), 1u)
            << voice;

    // The voices' instruments stay listed (the score's rendering makes them
    // too); the events go with the undone step and come back with the redone
    // one, through the score, which gives them new ids.
    const std::string after = Dumps();
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(Volumes().empty());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Dumps(), after);
}

} // namespace
} // namespace jx::test
