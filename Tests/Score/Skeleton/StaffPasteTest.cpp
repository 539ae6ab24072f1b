/*
 * Copies the staff of a second part onto the staff of part 0 with CStaff::Paste and reads the
 * target back. The fixture builds both parts first, so a test starts with two columns on either
 * side. The pastes run inside Step or ExpectExactUndoRedo and share the fixture's transaction and
 * associations map. What varies is the column to start at, the last flag, the target pointer and
 * the options.
 */
#include "Operations/ColumnEditFixture.h"

#include "Items/CNoteChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Operations/PasteOptions.h"

namespace jx {
namespace {

// The target is part 0 (one staff, two columns); the source a second part
// of one staff and two columns, with a note in each measure, its own names,
// bracketing, voice-table entry and an instrument setting.
class StaffPaste : public test::ColumnEditFixture {
protected:
    StaffPaste()
    {
        Build(1, 2);
        // Fills the voice table up to six entries, however many it starts with, so that index 4,
        // which the source staff takes below, exists.
        while (score.GetVoiceTable().GetCount() < 6)
            score.GetVoiceTable().AddDefaultEntry();
        Step([&] {
            CPart* part = score.InsertPart(transaction, 1);
            ASSERT_NE(part, nullptr);
            CSystemManager& manager = *part->GetSystemManager();
            manager.CreateSystem(transaction, 1, true);
            CStaff& staff = *manager.GetStaff(0);
            ASSERT_NE(staff.GetMeasure(0)->AddNoteAt(transaction, 60, 0.0, 0x80, 0), nullptr);
            ASSERT_NE(staff.GetMeasure(1)->AddNoteAt(transaction, 67, 0.5, 0x80, 0), nullptr);
            staff.SetTemplate(transaction, 4);
            staff.SetNames(transaction, CString("Violin"), CString("Vl."));
            staff.SetBracketing(transaction, 0x111);
            // Only the second source column gets its own width and parameters. In the first test
            // that column has no counterpart in the target, so 7000, 321 and 55 must show up in
            // the column made for it.
            manager.GetSystem(1)->Resize(&transaction, 7000);
            manager.GetSystem(1)->SetFavSysParam(transaction, systemParamLineSpacing, 321);
            manager.GetSystem(1)->SetFavSysParam(transaction, systemParamLeftIndent, 55);
        });
        // Outside the history: no operation records every setting of a voice.
        Source().VoiceInstrument(1).m_nProgram = 40;
        Source().VoiceInstrument(1).m_bVolumeSet = true;
        Source().VoiceInstrument(1).m_nVolume = 90;
    }

    CStaff& Source() { return *score.GetPart(1)->GetSystemManager()->GetStaff(0); }

    // Collects the keys of voice 0 in chunk order. Chunks that are no vertical event are skipped,
    // and a measure without a chord in that voice gives an empty vector.
    std::vector<std::int32_t> Keys(const CMeasure& measure)
    {
        std::vector<std::int32_t> keys;
        for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
            if (auto* event = dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i))) {
                NoteKeyList notes;
                if (const CDurationChunk* chord = event->GetDurationVoice(0))
                    chord->CollectNotesWithKeys(notes);
                for (const NoteKey& note : notes)
                    keys.push_back(note.key);
            }
        return keys;
    }

    CPasteAssociationsMap associations;
};

TEST_F(StaffPaste, MeasuresColumnsAndStaffSettingsArriveFromTheGivenColumnOn)
{
    ExpectExactUndoRedo([&] {
        // Starting at column 1, source measure 0 lands in column 1 and source measure 1 in column
        // 2, which a target of two columns does not have yet.
        Source().Paste(&Staff(0), transaction, associations, nullptr, nullptr, 1, 0, false);
    });
    ASSERT_EQ(Manager().GetSystemCount(), 3u) << "the second source measure needs a new column";
    // The column before the starting one stays untouched.
    EXPECT_EQ(Keys(Measure(0)), std::vector<std::int32_t>{});
    EXPECT_EQ(Keys(Measure(1)), std::vector<std::int32_t>{60});
    EXPECT_EQ(Keys(Measure(2)), std::vector<std::int32_t>{67});
    EXPECT_EQ(System(2).GetWidth(), 7000);
    EXPECT_EQ(System(2).GetParam(systemParamLineSpacing), 321);
    EXPECT_EQ(System(2).GetParam(systemParamLeftIndent), 55);
    const CStaff& target = Staff(0);
    EXPECT_EQ(target.GetName(), CString("Violin"));
    EXPECT_EQ(target.GetShortName(), CString("Vl."));
    EXPECT_EQ(target.GetBracketing(), 0x111u);
    EXPECT_EQ(target.GetVoiceTableIndex(), 4);
    EXPECT_EQ(target.VoiceInstrument(1), Source().VoiceInstrument(1));
    EXPECT_EQ(associations.Find(Source().GetObjectId()), &Staff(0));
}

TEST_F(StaffPaste, StructureOnlyKeepsTheTargetsOwnSettingsAndMeasures)
{
    // Read before the paste, because the source carries 0x111 and the comparison needs the
    // target's own value.
    const std::uint32_t bracketing = Staff(0).GetBracketing();
    ExpectExactUndoRedo([&] {
        Source().Paste(&Staff(0), transaction, associations, nullptr, nullptr, 0, 0, true);
    });
    EXPECT_EQ(Manager().GetSystemCount(), 2u);
    EXPECT_EQ(Keys(Measure(0)), std::vector<std::int32_t>{});
    EXPECT_EQ(Staff(0).GetBracketing(), bracketing);
    EXPECT_EQ(Staff(0).GetVoiceTableIndex(), 0);
    EXPECT_EQ(Staff(0).VoiceInstrument(1).m_nVolume, 90) << "the instruments come in every case";
}

TEST_F(StaffPaste, ANegativeColumnAppendsAndNoTargetChangesNothing)
{
    // With two columns present, a start of -1 puts the source measures in columns 2 and 3.
    Step([&] { Source().Paste(&Staff(0), transaction, associations, nullptr, nullptr, -1, 0, false); });
    ASSERT_EQ(Manager().GetSystemCount(), 4u);
    EXPECT_EQ(Keys(Measure(2)), std::vector<std::int32_t>{60});
    EXPECT_EQ(Keys(Measure(3)), std::vector<std::int32_t>{67});

    const std::string before = Dump();
    Step([&] { Source().Paste(nullptr, transaction, associations, nullptr, nullptr, 0, 0, false); });
    EXPECT_EQ(Dump(), before);
}

TEST_F(StaffPaste, ExistingColumnsAreResizedOnlyForAWholeCopyThatAsksForIt)
{
    for (bool resize : {false, true}) {
        SCOPED_TRACE(resize);
        PasteOptions options;
        options.wholeCopy = true;
        options.resizeExistingSystems = resize;
        Step([&] { Source().Paste(&Staff(0), transaction, associations, &options, nullptr, 0, 0, false); });
        // One comparison serves both passes: the width must be 7000 when resize is true and must
        // differ from it when resize is false.
        EXPECT_EQ(System(1).GetWidth() == 7000, resize);
        // Takes the paste back, so that the second pass starts from the same two columns as the
        // first.
        history.Undo();
    }
}

} // namespace
} // namespace jx
