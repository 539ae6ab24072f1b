// The mouse of the score view on the sample score: a plain click in Select
// mode, the velocity and tempo drags, the nudge that ends when its handle
// is gone, and the band that scrolls the view while it is outside it.
#include "ScoreContextPointerFixture.h"

#include "CHitArea.h"
#include "Items/CMeasureChunk.h"
#include "Items/CNoteBaseChunk.h"
#include "Items/CTempoRubatoChunk.h"

#include <tuple>

namespace jx::test {
namespace {

// A mark with one handle: a small nudge changes a note's velocity (an
// undoable change standing for the move); a nudge past the middle of its
// measure takes it to another measure, out of the line.
class HoppingMark : public CMeasureChunk {
public:
    HoppingMark(CNoteChunk& note, CMeasure& far) : CMeasureChunk(95001, MakeScoreTag("thop")), note(note), far(far) {}
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override
    {
        const int index = pool.Allocate();
        pool.GetAt(index).SetGeometry(this, args.xOffset, 0x8800000, args.xOffset + 100, 0x8800800, args.xOffset);
        boxes.push_back(index);
        handleX = args.xOffset + 50;
    }
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox&) override
    {
        const int index = pool.Allocate();
        pool.GetAt(index).Set(handleX, 0x8800400, 3, this, 1);
        handles.push_back(index);
    }
    void OnHandleMoved(CChunkHandle&, std::int32_t offset, std::int32_t, CEditTransaction& transaction) override
    {
        if (offset < 8000) {
            CNoteBaseChunk::SetNoteParamEx(note, transaction, noteParamVelocity, 40 + offset % 50);
            return;
        }
        CMeasure* from = GetMeasure();
        far.InsertChunk(from->RemoveChunk(*this, false, nullptr));
    }
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }

    CNoteChunk& note;
    CMeasure& far;
    std::int32_t handleX = 0;
};

class ScoreContextPointer : public ScoreContextPointerFixture {
protected:
    // The rubato marks of the strip's measures: (measure, position, value).
    std::vector<std::tuple<int, std::int32_t, int>> RubatoMarks(CMeasureStrip* strip)
    {
        std::vector<std::tuple<int, std::int32_t, int>> marks;
        for (std::size_t m = 0; m < strip->GetMeasures().size(); ++m) {
            CMeasure* measure = strip->GetMeasures()[m];
            for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
                if (auto* mark = dynamic_cast<CTempoRubatoChunk*>(measure->GetChunk(c)))
                    marks.emplace_back(static_cast<int>(m), mark->GetPosition(), mark->GetRubato());
        }
        return marks;
    }
};

TEST_F(ScoreContextPointer, AClickInSelectModeReplacesTheSelectionByWhatThePointCollects)
{
    palette.SetModeFlags(modeGroup, modeSelect);
    ASSERT_NE(context->SelectAll(-1, -1, -1), nullptr);
    CStemChunk* stem = StemsIn(Measure(1))[1];
    const CPoint onStem = BoxCentre(stem, Strip());
    const int steps = history.GetUndoCount();

    Drag({onStem});
    ASSERT_NE(context->GetSelection(), nullptr);
    const auto& objects = context->GetSelection()->GetObjects();
    EXPECT_FALSE(objects.empty());
    for (CChunk* object : objects)
        EXPECT_NE(object, StemsIn(Measure(0))[0]) << "the earlier selection is gone";
    EXPECT_EQ(context->GetRubberBand(), nullptr);
    EXPECT_EQ(context->GetDragMode(), 0);

    // Far above the staff the point collects nothing: no selection is left.
    Drag({DevicePoint(Strip(), Strip()->GetLeft() + 3000, 0x8803000)});
    EXPECT_EQ(context->GetSelection(), nullptr);
    EXPECT_EQ(history.GetUndoCount(), steps) << "selecting is no edit";
}

TEST_F(ScoreContextPointer, TempoValuesSpanTheBandAndVelocityDragsReachItsEnds)
{
    // Deviation over the 22 steps of the band, with or without the staff anchor.
    const std::pair<std::int32_t, int> values[] = {{0x800F00, 150},  {0x8800F00, 150}, {0x7FF900, -150},
                                                   {0x7FF000, -150}, {0x800400, 0},    {0x900000, 150}};
    for (const auto& [pitch, value] : values)
        EXPECT_EQ(CScoreContext::TempoDragValue(pitch), value) << std::hex << pitch;

    // A velocity line drawn along the top of the band gives 128, along the
    // bottom (or below it) 0; each drag is one step.
    context->m_bVelocityEdit = true;
    CMeasure* measure = Measure(1);
    const std::vector<CStemChunk*> stems = StemsIn(measure);
    const std::int32_t from = Strip()->GetLeft() + stems.front()->FindBox(Strip())->left - 400;
    const std::int32_t to = Strip()->GetLeft() + stems.back()->FindBox(Strip())->right + 400;
    for (const auto& [pitch, velocity] : {std::pair{0x8800F00, 128}, std::pair{0x87FF900, 0}, std::pair{0x87FF000, 0}}) {
        const int steps = history.GetUndoCount();
        Drag({DevicePoint(Strip(), from, pitch), DevicePoint(Strip(), to, pitch)});
        // The top of the band reads 128; a note plays at most 127.
        for (CStemChunk* stem : StemsIn(measure))
            EXPECT_EQ(stem->GetNotes().front()->GetNoteParam(noteParamVelocity), std::min(velocity, 127))
                << std::hex << pitch;
        EXPECT_LE(history.GetUndoCount(), steps + 1);
        EXPECT_EQ(transaction.GetNesting(), 0);
    }
    EXPECT_EQ(LastStepName(), CString("Change velocity"));
}

TEST_F(ScoreContextPointer, ATempoDragFromRightToLeftMakesTheSameMarksAsFromLeftToRight)
{
    CMeasureStrip* strip = Strip();
    ASSERT_EQ(context->GetStrip(), strip);
    const std::int32_t x0 = Measure(1)->GetChunkCount() ? 0 : 0;
    const std::int32_t x1 = strip->GetRight() - strip->GetLeft() - 100;
    const auto drag = [&](std::int32_t a, std::int32_t b) {
        transaction.Begin(63503);
        EXPECT_TRUE(context->ApplyTempoDrag(a, 0x8800A00, b));
        transaction.End();
        context->RelayoutAndSync();
        return RubatoMarks(Strip());
    };
    const auto forward = drag(x0, x1);
    ASSERT_FALSE(forward.empty());
    EXPECT_EQ(std::get<2>(forward.front()), CScoreContext::TempoDragValue(0x800A00));
    // A second pass over the same span replaces the marks.
    EXPECT_EQ(drag(x0, x1), forward);
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    context->RelayoutAndSync();
    EXPECT_TRUE(RubatoMarks(Strip()).empty());
    EXPECT_EQ(drag(x1, x0), forward);
}

TEST_F(ScoreContextPointer, ANudgeWhoseHandleVanishesEndsWithTheMovesMadeSoFar)
{
    CMeasure* measure = Measure(1);
    CMeasure* far = Strip()->GetStaff()->GetMeasure(Strip()->GetStaff()->GetMeasureCount() - 1);
    ASSERT_NE(far, measure);
    CNoteChunk* note = StemsIn(measure)[0]->GetNotes().front().get();
    const std::int32_t velocityBefore = note->GetNoteParam(noteParamVelocity);
    auto& mark = static_cast<HoppingMark&>(measure->InsertChunk(std::make_unique<HoppingMark>(*note, *far)));
    context->RelayoutAndSync();
    palette.SetModeFlags(modeGroup, modeNudge);
    Paint();
    CMeasureStrip* strip = Strip();
    strip->BuildHitAreas();
    const int handle = strip->FindHitAreaByKey(mark.GetId(), 3, 1);
    ASSERT_GE(handle, 0);
    CChunkHandlePool& pool = strip->GetHitAreaPool();
    CScoreDrawContext& dc = context->GetDrawContext();
    dc.SelectStaff(strip);
    dc.PushOrigin();
    dc.UseStaffOrigin();
    const CPoint press(dc.XToDevice(pool.GetAt(handle).x), dc.PitchToY(pool.GetAt(handle).y));
    dc.PopOrigin();
    const int steps = history.GetUndoCount();

    context->OnLButtonDown(press, 0);
    ASSERT_EQ(context->GetDragMode(), CScoreContext::dragNudge);
    EXPECT_EQ(context->GetSavedHit(), (THitAreaReference{mark.GetId(), 3, 1}));
    EXPECT_EQ(transaction.GetNesting(), 1);
    EXPECT_TRUE(context->OnMouseMove(CPoint(press.x + 2, press.y), 0)) << "found again after the relayout";
    EXPECT_NE(note->GetNoteParam(noteParamVelocity), velocityBefore);
    // Far right the mark hops to the last measure, on another line: the
    // gesture ends at that move, as one step with both moves.
    EXPECT_FALSE(context->OnMouseMove(CPoint(press.x + 400, press.y), 0));
    EXPECT_EQ(mark.GetMeasure(), far);
    EXPECT_EQ(context->GetDragMode(), 0);
    EXPECT_EQ(transaction.GetNesting(), 0);
    ASSERT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(LastStepName(), CString("Edit object's shape and position"));
    context->OnLButtonUp(CPoint(press.x + 400, press.y));
    EXPECT_EQ(history.GetUndoCount(), steps + 1) << "the release adds nothing";
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(note->GetNoteParam(noteParamVelocity), velocityBefore);
}

TEST_F(ScoreContextPointer, ABandBelowTheWindowScrollsByHalfTheOvershootUpToTheLimit)
{
    palette.SetModeFlags(modeGroup, modeSelect);
    view.client = CRect(0, 0, 1000, 600);
    view.limit = CPoint(0, 50);
    const CPoint start = DevicePoint(Strip(), Strip()->GetLeft() + 2000, 0x8800800);
    ASSERT_LT(start.y, 600);
    context->OnLButtonDown(start, 0);
    ASSERT_EQ(context->GetDragMode(), CScoreContext::dragSelectBand);
    context->OnMouseMove(CPoint(start.x, 640), 0);
    EXPECT_TRUE(view.TimerRuns(CScoreContext::kTimerAutoScroll));
    context->OnTimer(CScoreContext::kTimerAutoScroll);
    context->OnTimer(CScoreContext::kTimerAutoScroll);
    context->OnTimer(CScoreContext::kTimerAutoScroll);
    // 40 beyond the bottom: 20; the pointer keeps its place in the window,
    // so again 20, then the limit.
    ASSERT_EQ(view.scrolls.size(), 3u);
    EXPECT_EQ(view.scrolls[0].y, 20);
    EXPECT_EQ(view.scrolls[1].y, 40);
    EXPECT_EQ(view.scrolls[2].y, 50);
    EXPECT_EQ(context->GetLastPoint().deviceY, 640 + 50);
    context->OnLButtonUp(CPoint(start.x, 690));
    EXPECT_FALSE(view.TimerRuns(CScoreContext::kTimerAutoScroll));
}

TEST_F(ScoreContextPointer, CtrlUpMovesEverySelectedChordOfThePartOneStepAsOneStep)
{
    CStemChunk* stem = StemsIn(Measure(1))[0];
    CStemChunk* unselected = StemsIn(Measure(2))[0];
    stem->Select();
    const std::int32_t before = stem->GetNotes().front()->GetPitch();
    const std::int32_t other = unselected->GetNotes().front()->GetPitch();
    const int steps = history.GetUndoCount();
    context->ShiftSelectionVertically(1);
    ASSERT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(LastStepName(), CString("Edit object's shape and position"));
    EXPECT_EQ(stem->GetNotes().front()->GetPitch(), before + 1) << "one staff step up";
    EXPECT_EQ(unselected->GetNotes().front()->GetPitch(), other);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(stem->GetNotes().front()->GetPitch(), before);
}

} // namespace
} // namespace jx::test
