/*
 * Tests that a score builds a whole new part from a template choice and per-staff data, laid out
 * on test pages. The fixture prepares the parameters for the piano entry, a test changes them
 * where it needs to, and Create hands them to the score with the transaction to work under. One
 * test records the creation in the history and undoes it; the other two use a transaction without
 * a history. Each then reads the part back through its system manager, staves and first measures.
 */
#include "Support/ScoreEditSetup.h"
#include "Support/TestPartPages.h"

#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CMidiChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Tables/CNewScoreParams.h"
#include "Tables/CNewScoreStaffData.h"
#include "Tables/CPageFormat.h"
#include "Tables/CSystemTemplateTable.h"

#include <set>
#include <string>

namespace jx {
namespace {

class ScoreCreatePart : public ::testing::Test, public test::ScoreEditSetup {
protected:
    ScoreCreatePart()
    {
        params.templateChoice = table.Find("IDR_ST_SYSTEM_PIANO");
        params.partName = "Piano";
        params.titleShown = 0;
        params.staffSpacing = 300;
        params.systemSpacing = 400;
        // The template fills the staff data first, so the keys set below stand on top of what it
        // brought.
        data.FromTemplate(table, params.templateChoice, 0);
        // A key of two sharps on the upper staff, three flats on the lower.
        data.staves[0].value2 = 2;
        data.staves[1].value2 = -3;
    }

    CPart* Create(CEditTransaction& with, std::size_t position)
    {
        return score.CreatePart(position, with, params, data, formats, pages);
    }

    // The pan value the staff's first measure sets, -1 without one.
    static int PanOf(const CStaff& staff)
    {
        // The loop condition checks this pointer too, so a null first measure gives -1 just as one
        // without a pan control does.
        const CMeasure* first = staff.GetMeasure(0);
        // Looks for controller 10, the MIDI pan, and divides its value by 128: a stored 14592
        // gives 114.
        for (std::size_t c = 0; first && c < first->GetChunkCount(); ++c)
            if (auto* control = dynamic_cast<CControlEvChunk*>(first->GetChunk(c));
                control && control->GetControlNumber(0) == 10)
                return control->GetControlValue(0) / 128;
        return -1;
    }

    // No id is held by two objects of the score.
    void ExpectUniqueIds()
    {
        std::vector<CScoreObject*> objects;
        score.Collect(objects);
        // insert answers false in second when the id is already in the set, so a repeated id fails
        // at the later of its two objects.
        std::set<ScoreId> ids;
        for (CScoreObject* object : objects)
            EXPECT_TRUE(ids.insert(object->GetObjectId()).second) << "id " << object->GetObjectId() << " twice";
    }

    const CSystemTemplateTable table;
    CNewScoreParams params;
    CNewScoreStaffData data;
    CPageFormatList formats;
    test::CTestPartPages pages;
};

TEST_F(ScoreCreatePart, RecordedPianoPartIsOneStepThatUndoTakesOutWhole)
{
    BuildPart(1, 2);
    const std::int32_t counter = score.GetLayoutCounter();
    ScoreId made = 0;
    std::string lines;
    ExpectNamedStep("Insert part", [&] {
        CPart* part = Create(transaction, 1);
        // This assertion leaves only the lambda. The part count asserted after the step is what
        // keeps the test from reading a part that was not made.
        ASSERT_NE(part, nullptr);
        made = part->GetObjectId();
        // at() throws when the part has no layout, so the creation must have laid it out by now.
        lines = pages.layouts.at(part)->Describe();
    });
    // Four lines of four measures on the first column of the piano entry.
    EXPECT_EQ(lines, "4 4 4 4");
    ASSERT_EQ(score.GetPartCount(), 2u);
    CPart& part = *score.GetPart(1);
    EXPECT_EQ(part.GetObjectId(), made);
    EXPECT_TRUE(test::CheckPartInvariants(part));
    EXPECT_EQ(part.GetName(), CString("Piano"));
    EXPECT_EQ(part.GetParam(partParamTitleShown), 0);
    EXPECT_EQ(part.GetParam(partParamComposerShown), 1);

    const CSystemManager& manager = *part.GetSystemManager();
    ASSERT_EQ(manager.GetStaffCount(), 2u);
    // A system is one measure column across the staves, so the four lines of four give 16.
    EXPECT_EQ(manager.GetSystemCount(), 16u);
    EXPECT_EQ(manager.GetSystem(3)->GetParam(systemParamLineSpacing), 100 * 127 / 2);
    const CStaff& upper = *manager.GetStaff(0);
    const CStaff& lower = *manager.GetStaff(1);
    EXPECT_EQ(upper.GetBracketing(), 0x303u);
    EXPECT_EQ(lower.GetBracketing(), 0x505u);
    EXPECT_EQ(upper.GetVoiceTableIndex(), 0);
    EXPECT_EQ(lower.GetVoiceTableIndex(), 1);
    ASSERT_NE(lower.GetMeasure(0)->GetStartClef(), nullptr);
    EXPECT_EQ(lower.GetMeasure(0)->GetStartClef()->GetKind(), clefBass);
    EXPECT_EQ(upper.GetMeasure(0)->GetKeySignature()->GetKey(), 2);
    EXPECT_EQ(lower.GetMeasure(0)->GetKeySignature()->GetKey(), -3);
    // Each staff's own spacing from the template: 316 and 392 tenths of a point.
    EXPECT_EQ(upper.GetMeasure(5)->GetParam(measureParamSpaceAbove), 2006);
    // 392 * 127 / 20 is 2489.2 and 316 * 127 / 20 is 2006.6; the expected values are their whole
    // parts.
    EXPECT_EQ(lower.GetMeasure(5)->GetParam(measureParamSpaceBelow), 2489);
    EXPECT_EQ(PanOf(upper), 114);
    EXPECT_EQ(PanOf(lower), 14);
    EXPECT_GT(score.GetLayoutCounter(), counter);
    ExpectUniqueIds();

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(score.GetPartCount(), 1u);
}

TEST_F(ScoreCreatePart, WithoutHistoryThePartIsMadeDirectly)
{
    // The transaction gets the document's id counter but a null history, so the creation must
    // leave no step open and nothing to undo.
    CEditTransaction direct(&document, nullptr, document.GetIdCounter());
    params.templateChoice = CNewScoreParams::kCustomChoice;
    params.insertClefs = 0;
    // The data still comes from the piano entry; a third staff is added by raising the count and
    // naming its clef. That clef must not appear, because insertClefs is 0.
    data.staffCount = 3;
    data.staves[2].value1 = clefAlto;
    ASSERT_NE(Create(direct, 0), nullptr);
    EXPECT_EQ(history.GetUndoCount(), 0);
    EXPECT_FALSE(direct.IsStepOpen());
    ASSERT_EQ(score.GetPartCount(), 1u);
    const CSystemManager& manager = Manager();
    ASSERT_EQ(manager.GetStaffCount(), 3u);
    EXPECT_TRUE(test::CheckPartInvariants(*score.GetPart(0)));
    for (std::size_t s = 0; s < 3; ++s) {
        const CMeasure& first = *manager.GetSystem(0)->GetMeasure(s);
        EXPECT_TRUE(first.IsShown()) << s;
        // The custom choice: no key signatures, and no clefs asked for.
        EXPECT_EQ(first.GetKeySignature(), nullptr) << s;
        EXPECT_EQ(first.GetStartClef(), nullptr) << s;
    }
    // Not a piano: nobody pans.
    EXPECT_EQ(PanOf(*manager.GetStaff(0)), -1);
    ExpectUniqueIds();
}

TEST_F(ScoreCreatePart, TemplateSevenIsATemplateLikeAnyOther)
{
    // Entry 7 holds four staves of their own clefs; only the custom choice
    // gives every staff one clef and no key.
    params.templateChoice = table.Find("IDR_ST_SYSTEM_SA_TB_PIANO");
    ASSERT_EQ(params.templateChoice, 7);
    data.FromTemplate(table, params.templateChoice, 0);
    // One flat on each staff, so that a key signature is there to be found in every first measure.
    for (int s = 0; s < 4; ++s)
        data.staves[static_cast<std::size_t>(s)].value2 = -1;
    CEditTransaction direct(&document, nullptr, document.GetIdCounter());
    ASSERT_NE(Create(direct, 0), nullptr);
    ASSERT_EQ(Manager().GetStaffCount(), 4u);
    // Only the keys were changed above, so these clefs have to come from the template entry, in
    // staff order.
    const int clefs[] = {clefTreble, clefBass, clefTreble, clefBass};
    for (std::size_t s = 0; s < 4; ++s) {
        const CMeasure& first = *Manager().GetSystem(0)->GetMeasure(s);
        ASSERT_NE(first.GetStartClef(), nullptr) << s;
        EXPECT_EQ(first.GetStartClef()->GetKind(), clefs[s]) << s;
        ASSERT_NE(first.GetKeySignature(), nullptr) << s;
        EXPECT_EQ(first.GetKeySignature()->GetKey(), -1) << s;
    }
}

} // namespace
} // namespace jx
