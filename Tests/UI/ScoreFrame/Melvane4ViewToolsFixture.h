// The sample opened in an off-screen score window, with palette tools
// clicked through QTest on the real view: points on the first strip, free
// places in a measure, and steps checked by dumps before, after undo and
// after redo.
#pragma once

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CPaletteManager.h"
#include "CScorePage.h"
#include "Items/CBarlineChunk.h"
#include "Items/CChunkBox.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CStemArticulations.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "AfxMessageBox.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "ScoreFrameTestSupport.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Support/ScoreDump.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QImage>
#include <QTest>

#include <functional>
#include <set>

namespace jx::test {

const QString kToolsSample = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");
constexpr std::int32_t kSecondLine = 0x88002;   // G4 under a treble clef

class Melvane4ViewToolsTest : public ScoreFrameTest {
protected:
    void SetUp() override
    {
        ScoreFrameTest::SetUp();
        CPaletteManager::Instance().ResetToInitialState();
        document = OpenDocument(kToolsSample);
        ASSERT_NE(document, nullptr);
        view = ScorePane(FrameOf(document));
        context = view->GetContext();
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->SyncCursor());
        // Strips learn their place on the page when they are drawn.
        view->RedrawNow();
    }
    void TearDown() override
    {
        CPaletteManager::Instance().ResetToInitialState();
        ScoreFrameTest::TearDown();
    }

    void Tool(int command) { ASSERT_EQ(CPaletteManager::Instance().ToggleTool(command), 1) << command; }

    CMeasureStrip* Strip()
    {
        context->ResyncIfStale();
        return context->GetPage()->GetLines().front()->GetStrips().front().get();
    }
    CMeasure* Measure(int index) { return Strip()->GetMeasures().at(static_cast<std::size_t>(index)); }

    // The client point of a page x and a step word on the first strip.
    QPoint ClientPoint(std::int32_t pageX, std::int32_t stepWord)
    {
        CScoreDrawContext& dc = context->GetDrawContext();
        dc.SelectStaff(Strip());
        const double zoom = context->GetZoom();
        const CPoint scroll = view->GetScrollPosition();
        const int deviceX = static_cast<int>(std::ceil(pageX * zoom / 100));
        return QPoint(deviceX - scroll.x + CScoreRuler::kBand, dc.StepToY(stepWord) - scroll.y + CScoreRuler::kBand);
    }
    QPoint BoxPoint(CChunk* owner, bool upperHalf = false)
    {
        CChunkBox* box = owner->FindBox(Strip());
        EXPECT_NE(box, nullptr);
        return BoxPoint(*box, upperHalf);
    }
    QPoint BoxPoint(const CChunkBox& box_, bool upperHalf = false)
    {
        const CChunkBox* box = &box_;
        const std::int32_t x = Strip()->GetLeft() + (box->left + box->right) / 2;
        const std::int32_t mid = (box->top + box->bottom) / 2;
        const std::int32_t pitch = upperHalf ? std::max(box->top, box->bottom) - 64 : mid - (mid - std::min(box->top, box->bottom)) / 2;
        CScoreDrawContext& dc = context->GetDrawContext();
        dc.SelectStaff(Strip());
        const double zoom = context->GetZoom();
        const CPoint scroll = view->GetScrollPosition();
        return QPoint(static_cast<int>(std::ceil(x * zoom / 100)) - scroll.x + CScoreRuler::kBand,
                      dc.PitchToY(pitch) - scroll.y + CScoreRuler::kBand);
    }
    // A page x in the measure where no chord or rest takes the tool at the
    // step: an empty place or an event's column.
    std::int32_t FreeX(int measureIndex, std::int32_t stepWord)
    {
        CMeasure* target = Measure(measureIndex);
        const CPaletteManager& palette = CPaletteManager::Instance();
        const auto free = [&](std::int32_t x) {
            CChunkBox* box = nullptr;
            return !Strip()->HitBox(x, stepWord, palette.GetMode() & modeGroup, palette.GetCurrentTool(), 0, box) ||
                   box->GetOwner()->GetTag() == CVerticalEventChunk::kTag;
        };
        for (std::int32_t x = Strip()->GetLeft(); x < Strip()->GetRight(); x += 20) {
            CMeasure* found = nullptr;
            std::int32_t offset = 0;
            if (Strip()->XToMeasure(x, found, &offset, false) && found == target && offset > 1200 && free(x) &&
                free(x - 200) && free(x + 200))
                return x;
        }
        ADD_FAILURE() << "no free place in measure " << measureIndex;
        return 0;
    }
    // A QTest click on the view's viewport, whose event bridge calls the
    // view's press and release handlers with the client point.
    void Click(QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        auto* area = qobject_cast<QAbstractScrollArea*>(view->HandleWidget());
        ASSERT_NE(area, nullptr);
        QTest::mouseClick(area->viewport(), button, Qt::NoModifier, point);
        Settle();
    }

    std::string Dump() { return DumpScoreModel(*document->GetScore(), true); }

    // The action adds one step of that name; undo and redo give back the
    // dumps, taken through `derived` where the model makes some ids anew.
    void ExpectStep(const char* name, const std::function<void()>& action, bool changes = true,
                    const std::function<std::string(const std::string&)>& derived = {})
    {
        const auto dump = [&] { return derived ? derived(Dump()) : Dump(); };
        COperationHistory& history = document->GetHistory();
        const std::string before = dump();
        const int steps = history.GetUndoCount();
        action();
        ASSERT_EQ(history.GetUndoCount(), steps + 1) << name;
        EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString(name));
        const std::string after = dump();
        if (changes)
            EXPECT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(dump(), before) << name;
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(dump(), after) << name;
        context->RelayoutAndSync();
        view->RedrawNow();
    }

    static std::vector<CStemChunk*> StemsIn(CMeasure* measure)
    {
        std::vector<CStemChunk*> stems;
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(c)))
                for (int slot = 0; slot < 4; ++slot)
                    if (auto* stem = dynamic_cast<CStemChunk*>(event->GetVoice(slot)))
                        stems.push_back(stem);
        return stems;
    }
    // The chord the last click made, found again by its id (undo and redo
    // make new objects).
    CStemChunk* StemAt(CMeasure* /*measure*/, std::int32_t /*pitch*/)
    {
        for (CMeasure* measure : Strip()->GetMeasures())
            for (CStemChunk* stem : StemsIn(measure))
                if (stem->GetId() == lastStem)
                    return stem;
        return nullptr;
    }

    CStemChunk* InsertQuarterG4(int measureIndex)
    {
        std::set<ScoreId> before;
        for (CMeasure* measure : Strip()->GetMeasures())
            for (CStemChunk* stem : StemsIn(measure))
                before.insert(stem->GetId());
        const std::int32_t x = FreeX(measureIndex, kSecondLine);
        ExpectStep("Insert note", [&] { Click(ClientPoint(x, kSecondLine)); });
        lastStem = kNoScoreId;
        for (CMeasure* measure : Strip()->GetMeasures())
            for (CStemChunk* stem : StemsIn(measure))
                if (!before.count(stem->GetId()))
                    lastStem = stem->GetId();
        EXPECT_NE(lastStem, kNoScoreId) << "a new chord on the staff";
        CStemChunk* stem = StemAt(Measure(measureIndex), kSecondLine);
        if (stem) {
            EXPECT_EQ(stem->GetFirstNote()->GetPitch() & 0xFFFF, kSecondLine & 0xFFFF) << "G4 under the treble clef";
        }
        return stem;
    }

    ScoreId lastStem = kNoScoreId;
    // The client point at the middle of the owner's box on the step.
    QPoint ColumnPoint(CChunk* owner, std::int32_t stepWord)
    {
        CChunkBox* box = owner->FindBox(Strip());
        EXPECT_NE(box, nullptr);
        return ClientPoint(Strip()->GetLeft() + (box->left + box->right) / 2, stepWord);
    }
    CRestChunk* FirstRest()
    {
        for (CMeasure* measure : Strip()->GetMeasures())
            for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
                if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(c)))
                    for (int slot = 0; slot < 4; ++slot)
                        if (auto* rest = dynamic_cast<CRestChunk*>(event->GetVoice(slot)))
                            return rest;
        return nullptr;
    }

    CStemChunk* StemById(ScoreId id)
    {
        for (CMeasure* measure : Strip()->GetMeasures())
            for (CStemChunk* stem : StemsIn(measure))
                if (stem->GetId() == id)
                    return stem;
        return nullptr;
    }
    // The first box on the strip whose owner passes the test.
    template <typename Test>
    CChunkBox* FindStripBox(const std::vector<int>& list, Test test)
    {
        for (int index : list)
            if (CChunkBox& box = Strip()->GetBoxPool().GetAt(index); box.GetOwner() && test(box))
                return &box;
        return nullptr;
    }
    CChunkBox* LineEndBarline()
    {
        return FindStripBox(Strip()->GetBarlineBoxes(), [](const CChunkBox& box) {
            return (box.partFlags & 0x8) != 0 && box.GetOwner()->GetTag() == CBarlineChunk::kTag;
        });
    }
    CChunkBox* CrescendoBox()
    {
        return FindStripBox(Strip()->GetBoxes(),
                            [](const CChunkBox& box) { return box.GetOwner()->GetTag() == MakeScoreTag("cre~"); });
    }
    // A change made directly on the model, as one step, then laid out.
    void Edit(UINT step, const std::function<void(CEditTransaction&)>& change)
    {
        CEditTransaction& transaction = *document->GetTransaction();
        transaction.Begin(step);
        change(transaction);
        transaction.End();
        context->RelayoutAndSync();
        view->RedrawNow();
    }
    CScoreDocumentCore& Core() { return *document->GetTransaction()->GetDocument(); }
    // The sample's two staves become one grand staff when they are not already.
    void MakeGrandStaff()
    {
        CSystemManager* manager = context->GetPart()->GetSystemManager();
        ASSERT_GE(manager->GetStaffCount(), 2u);
        CStaff* upper = manager->GetStaff(0);
        CStaff* lower = manager->GetStaff(1);
        if (!(upper->GetBracketing() & 0x100) || !(lower->GetBracketing() & 0x100))
            Edit(44115, [&](CEditTransaction& transaction) {
                upper->SetBracketing(transaction, upper->GetBracketing() | 0x100);
                lower->SetBracketing(transaction, lower->GetBracketing() | 0x100);
            });
    }

    CMelvane4Doc* document = nullptr;
    CMelvane4View* view = nullptr;
    CScoreContext* context = nullptr;
};

} // namespace jx::test
