/*
 * Pastes a measure from a clipboard score with its own document into a target part of three
 * systems. A paste takes an offset that may carry the contents into a later system, and records in
 * an association map which target measures and staff the clipboard ones went to. The tests then
 * read positions, signs and clefs from the target and look up that map. The clipboard is prepared
 * without undo steps, while changes to the target run inside a Step or an exact undo and redo.
 */
#include "Support/TimingFixture.h"

#include "Items/CClefChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Operations/PasteOptions.h"
#include "Skeleton/CStaff.h"

namespace jx {
namespace {

// The target part has three systems; the clipboard measure stands in a score
// of its own, as a copy read back into a clipboard part does.
class MeasurePastes : public test::TimingFixture {
protected:
    MeasurePastes()
    {
        GrowTo(3);
        clipScore.SetDocument(&clipDocument);
        // The ids are drawn in separate statements because C++ does not fix the order in which
        // call arguments are evaluated; this way each object's id is the same on each run.
        const ScoreId part = clipDocument.NextObjectId();
        const ScoreId end = clipDocument.NextObjectId();
        const ScoreId start = clipDocument.NextObjectId();
        const ScoreId measure = clipDocument.NextObjectId();
        const ScoreId system = clipDocument.NextObjectId();
        const ScoreId staff = clipDocument.NextObjectId();
        clipScore.InsertPartAt(0, part, staff, system, measure, start, end);
    }

    CMeasure& Clip() { return *clipScore.GetPart(0)->GetSystemManager()->GetSystem(0)->GetMeasure(0); }

    // A quarter rest in the clipboard measure, without a step.
    void ClipRest(std::int32_t position)
    {
        // The rest belongs to the clipboard, so its ids come from that document's counter and the
        // target's undo history is not touched.
        CEditTransaction direct(&clipDocument, nullptr, clipDocument.GetIdCounter());
        CVerticalEventChunk* event = CVerticalEventChunk::Insert(direct, Clip(), position);
        CRestChunk::Insert(direct, *event, 0, 4);
    }

    void Paste(std::size_t system, std::int32_t offset, const PasteOptions* options = nullptr)
    {
        // The source is the object and the target the argument. The map is shared by the pastes of
        // one test.
        Clip().Paste(&Measure(system), transaction, associations, options, offset);
    }

    std::vector<std::int32_t> EventPositions(std::size_t system)
    {
        std::vector<std::int32_t> positions;
        // Clefs and other chunks are skipped, so an empty result does not mean an empty measure.
        for (std::size_t i = 0; i < Measure(system).GetChunkCount(); ++i)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(Measure(system).GetChunk(i)))
                positions.push_back(event->GetPosition());
        return positions;
    }

    // Declared before the score that points to it, so it is destroyed after it.
    CScoreDocumentCore clipDocument;
    CScore clipScore;
    CPasteAssociationsMap associations;
};

TEST_F(MeasurePastes, AnOffsetPastThePageWidthLandsInTheNextSystemAndRecordsBothPlacements)
{
    ClipRest(0x1000);
    ExpectExactUndoRedo([&] { Paste(0, 40000); });
    EXPECT_TRUE(EventPositions(0).empty());
    // A system is 32768 wide, so the offset leaves 40000 - 32768 = 7232 in the second system, and
    // the rest's own position is added to that.
    EXPECT_EQ(EventPositions(1), (std::vector<std::int32_t>{7232 + 0x1000}));
    const ScoreId clip = Clip().GetObjectId();
    EXPECT_EQ(associations.FindMeasure(clip, 0), &Measure(1));
    // From 7232 the second system has 32768 - 7232 = 25536 left. Clipboard positions up to 25535
    // therefore map to it, and 25536 is the first to map to the third.
    EXPECT_EQ(associations.FindMeasure(clip, 25535), &Measure(1));
    EXPECT_EQ(associations.FindMeasure(clip, 25536), &Measure(2));
    EXPECT_EQ(associations.Find(Clip().GetStaff()->GetObjectId()), Manager().GetStaff(0));

    // Past the end of the staff nothing is pasted.
    CPasteAssociationsMap none;
    const std::string before = Dump();
    // The offset of one full width from the last system points to a fourth, which does not exist.
    // A fresh map shows that nothing is recorded either.
    Step([&] { Clip().Paste(&Measure(2), transaction, none, nullptr, 0x8000); });
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(none.FindMeasure(clip, 0), nullptr);
}

TEST_F(MeasurePastes, OnlyAPasteAtTheBarlineTakesTheRepeatSignAndHiddenClipsHide)
{
    struct Case {
        std::int32_t offset;
        bool clipRepeat, expectRepeat;
    };
    for (const Case& c : {Case{0, true, true}, Case{8192, true, false}, Case{0, false, false}}) {
        Clip().SetRepeatLast(c.clipRepeat);
        Clip().SetShown(false);
        // Both target states are reset for each case, the sign here and the visibility at the end,
        // so what is found afterwards comes from this paste.
        Step([&] { Measure(0).SetRepeatLast(transaction, false); });
        Step([&] { Paste(0, c.offset); });
        EXPECT_EQ(Measure(0).IsRepeatLast(), c.expectRepeat) << c.offset;
        EXPECT_FALSE(Measure(0).IsShown()) << c.offset;
        Step([&] { Measure(0).SetVisible(transaction, true); });
    }
}

TEST_F(MeasurePastes, TheStaffsFirstMeasureTakesOverTheFirstClefFurtherOn)
{
    Step([&] {
        CClefChunk* clef = CClefChunk::Insert(transaction, Measure(2), 0x1000, transaction.NextId());
        clef->SetKind(transaction, clefBass);
    });
    // The first measure must be without a clef, or there would be no reason to fetch the one from
    // the third system.
    Step([&] { Measure(0).DeleteChunksByTag(transaction, CClefChunk::kTag, true); });
    ASSERT_EQ(Measure(0).GetChunkCount(), 0u);
    std::vector<CScoreObject*> objects;
    score.Collect(objects);
    std::vector<ScoreId> existing;
    // The ids are collected before the paste and include that of the clef further on. The clef
    // found at the start must have none of them: it is a new object, not the old one moved.
    for (CScoreObject* object : objects)
        existing.push_back(object->GetObjectId());
    ExpectExactUndoRedo([&] { Paste(0, 0); });
    ASSERT_EQ(Measure(0).GetChunkCount(), 1u);
    auto* moved = dynamic_cast<CClefChunk*>(Measure(0).GetChunk(0));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetPosition(), 0);
    EXPECT_EQ(moved->GetKind(), clefBass);
    EXPECT_EQ(Measure(2).GetChunkCount(), 0u);
    for (ScoreId id : existing)
        EXPECT_NE(id, moved->GetObjectId());
}

TEST_F(MeasurePastes, MergingWithoutAWholeCopyLeavesClefKeyAndGeometryAlone)
{
    Step([&] {
        CClefChunk* clef = CClefChunk::Insert(transaction, Measure(2), 0x1000, transaction.NextId());
        clef->SetKind(transaction, clefBass);
    });
    Step([&] { Measure(0).DeleteChunksByTag(transaction, CClefChunk::kTag, true); });
    // The clipboard's value is made to differ by 500, so a copied geometry would show.
    Clip().SetParamDirect(measureParamSpaceAbove, Measure(0).GetParam(measureParamSpaceAbove) + 500);
    ClipRest(0x2000);
    PasteOptions merge;
    merge.insertBars = false;
    merge.wholeCopy = false;
    Step([&] { Paste(0, 0, &merge); });
    // The rest arrives and the placement is recorded, so the paste did take place; only the clef
    // further on and the space above are left as they were.
    EXPECT_EQ(EventPositions(0), (std::vector<std::int32_t>{0x2000}));
    EXPECT_NE(Measure(0).GetParam(measureParamSpaceAbove), Clip().GetParam(measureParamSpaceAbove));
    EXPECT_EQ(Measure(2).GetChunkCount(), 1u);
    EXPECT_EQ(associations.FindMeasure(Clip().GetObjectId(), 0), &Measure(0));
}

} // namespace
} // namespace jx
