/*
 * Tests edits of a whole staff: ossias, conversion between standard, tablature and percussion,
 * names and instruments, signatures, voices, beams and deletion. Tests build content with small
 * helpers that each make one undo step, run the edit, then compare parameters or the text form of
 * the chords. That step count matters, because looped tests undo a fixed number of steps to get
 * back to the start. After ExpectExactUndoRedo the edit is in force, so the checks that follow see
 * its result.
 */
#include "Operations/ColumnEditFixture.h"
#include "Support/ProgressLog.h"

#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/COpStaffValue.h"
#include "Tables/InstrumentNameSets.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>
#include <map>
#include <vector>

namespace jx {
namespace {

class StaffEdits : public test::ColumnEditFixture {
protected:
    // Two staves and two systems. The table needs indices up to 13, since a four-string tablature
    // staff takes entry 13 and a six-string one entry 9.
    StaffEdits()
    {
        Build(2, 2);
        // Room for the tablature entries of the voice table.
        while (score.GetVoiceTable().GetCount() < 14)
            score.GetVoiceTable().AddDefaultEntry();
    }

    // A chord of the keys in a new event of the staff's measure.
    void AddChord(CStaff& staff, std::size_t system, std::int32_t position, int voice,
                  const std::vector<std::int32_t>& keys)
    {
        // The chord is one undo step however many keys it has. A failed assertion in here leaves
        // only the lambda, not the calling test.
        Step([&] {
            CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, *staff.GetMeasure(system), position);
            auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, voice, 4));
            ASSERT_NE(chord, nullptr);
            // One dot on each chord puts a 1 into the text made by Chords, so a conversion that
            // dropped the dots would show.
            chord->SetDots(transaction, 1, false);
            for (std::int32_t key : keys)
                CNoteChunk::Insert(transaction, *chord, 0)->SpellMidiKey(key, transaction);
        });
    }

    // Every chord of the staff as voice, kind ("stem"/"tab"), dots and sorted keys.
    std::vector<std::string> Chords(const CStaff& staff)
    {
        // The order is by measure, then by place in the measure, then by voice. Two notes in voice
        // 0 with one dot read "0 stem 1: 60 64", so one string comparison covers voice, kind, dots
        // and pitches.
        std::vector<std::string> chords;
        for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k) {
            const CMeasure& measure = *staff.GetMeasure(k);
            for (std::size_t i = 0; i < measure.GetChunkCount(); ++i) {
                auto* event = dynamic_cast<CVerticalEventChunk*>(measure.GetChunk(i));
                // Chunks that are not vertical events fail the cast and skip this loop; empty
                // voices are passed over further down.
                for (int slot = 0; event && slot < kEventVoiceSlots; ++slot) {
                    std::vector<std::int32_t> keys;
                    std::string kind;
                    const CDurationChunk* chord = event->GetDurationVoice(slot);
                    if (auto* stem = dynamic_cast<const CStemChunk*>(chord)) {
                        kind = "stem";
                        for (const auto& note : stem->GetNotes())
                            keys.push_back(note->GetMidiKey());
                    } else if (auto* tab = dynamic_cast<const CTabulatureStemChunk*>(chord)) {
                        kind = "tab";
                        for (const auto& note : tab->GetNotes())
                            keys.push_back(note->GetMidiKey());
                    } else {
                        continue;
                    }
                    // Sorted so that the order in which notes were inserted, or are kept after a
                    // conversion, makes no difference.
                    std::sort(keys.begin(), keys.end());
                    std::string text = std::to_string(slot) + " " + kind + " " + std::to_string(chord->GetDots()) + ":";
                    for (std::int32_t key : keys)
                        text += " " + std::to_string(key);
                    chords.push_back(text);
                }
            }
        }
        return chords;
    }

    // Answers 0 when no clef is in force, so a missing clef fails a comparison instead of
    // crashing.
    int StartClefKind(const CStaff& staff)
    {
        const CClefChunk* clef = staff.GetMeasure(0)->GetStartClef();
        return clef ? clef->GetKind() : 0;
    }

    void SetClef(CStaff& staff, int kind)
    {
        Step([&] { staff.GetMeasure(0)->SetStartClefKind(transaction, kind); });
    }

    // Changes the measures of the staff in a single step, which the undo count of the tablature
    // test relies on.
    void SetLines(CStaff& staff, std::int32_t lines, std::int32_t spacing)
    {
        Step([&] {
            for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k) {
                staff.GetMeasure(k)->SetParam(&transaction, measureParamLineCount, lines);
                staff.GetMeasure(k)->SetParam(&transaction, measureParamLineSpacing, spacing);
            }
        });
    }
};

TEST_F(StaffEdits, DeletingAStaffTakesItsOssiasAndUndoGivesEverythingBack)
{
    // Kept as a pointer because its index changes: two ossias go in above it, so the staff moves
    // from index 1 to 3 and its bottom ossia takes 4.
    CStaff* regular = &Staff(1);
    Step([&] {
        ASSERT_NE(regular->GetOrCreateTopOssia(transaction, 0, regular), nullptr);
        ASSERT_NE(regular->GetOrCreateTopOssia(transaction, 1, regular), nullptr);
        ASSERT_NE(regular->GetOrCreateBottomOssia(transaction, 0, regular), nullptr);
    });
    ASSERT_EQ(Manager().GetStaffCount(), 5u);
    ASSERT_EQ(regular->CountTopOssias(), 2);
    ASSERT_EQ(regular->CountBottomOssias(), 1);
    Step([&] {
        // Gives the staves different values, so that undo cannot mix them up unseen. Staff 3 gets
        // key 40 + 3 = 43 and, for voice 3, program 10 * 3 + 3 = 33, the numbers checked after the
        // undo.
        for (int s = 1; s < 5; ++s) {
            CStaff& staff = Staff(s);
            CPercussionMap map;
            map.PlaceKey(5, 3, 40 + s);
            staff.SetNames(transaction, CString("Viola"), CString("Va."));
            staff.SetTemplate(transaction, 3);
            staff.SetBracketing(transaction, 0x111);
            staff.ChangeDrumSet(transaction, map);
            for (int voice = 0; voice < CStaff::kVoiceCount; ++voice)
                staff.SetVoiceInstrument(transaction, voice, 10 * s + voice);
        }
    });
    AddChord(*regular, 1, 0, 0, {60, 64});
    // Index 3 is the regular staff. Its three ossias go with it, which leaves one of five staves.
    ExpectExactUndoRedo([&] { ASSERT_TRUE(Manager().GetStaff(3)->Delete(transaction)); });
    EXPECT_EQ(Manager().GetStaffCount(), 1u);
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(Manager().GetStaffCount(), 5u);
    // Fetched from the manager again, since the staff that undo puts back is what has to carry the
    // old names, instruments and notes.
    const CStaff& back = *Manager().GetStaff(3);
    EXPECT_EQ(back.GetOwnName(), CString("Viola"));
    EXPECT_EQ(back.GetOwnShortName(), CString("Va."));
    EXPECT_EQ(back.GetVoiceTableIndex(), 3);
    EXPECT_EQ(back.VoiceInstrument(3).m_nProgram, 33);
    CPercussionMap map;
    map.PlaceKey(5, 3, 43);
    EXPECT_EQ(back.PercussionMap(), map);
    EXPECT_EQ(Chords(back), std::vector<std::string>{"0 stem 1: 60 64"});
}

TEST_F(StaffEdits, OssiaLookupAndCreationFollowTheRunOfTheStaff)
{
    CStaff& staff = Staff(0);
    EXPECT_EQ(staff.CountBottomOssias(), 0);
    EXPECT_EQ(staff.GetBottomOssia(0), nullptr);
    CStaff* first = nullptr;
    Step([&] { first = staff.GetOrCreateBottomOssia(transaction, 0, &staff); });
    ASSERT_NE(first, nullptr);
    // An ossia answers -1 rather than 0, which keeps it apart from a regular staff that merely has
    // none. It cannot be given an ossia of its own either.
    EXPECT_EQ(first->CountTopOssias(), -1);
    EXPECT_EQ(first->GetOrCreateBottomOssia(transaction, 0, &staff), nullptr);
    // Asking for an existing number returns that ossia. Number 2 is refused while only 0 exists,
    // because a new one may only continue the run; number 1 then works.
    EXPECT_EQ(staff.GetOrCreateBottomOssia(transaction, 0, &staff), first);
    EXPECT_EQ(staff.GetOrCreateBottomOssia(transaction, 2, &staff), nullptr);
    ExpectExactUndoRedo([&] { ASSERT_NE(staff.GetOrCreateBottomOssia(transaction, 1, &staff), nullptr); });
    EXPECT_EQ(staff.GetBottomOssia(0), first);
    EXPECT_EQ(staff.GetBottomOssia(1)->GetIndex(), first->GetIndex() + 1);
    // A new top ossia goes directly above the staff, below the ones there.
    CStaff* top0 = nullptr;
    CStaff* top1 = nullptr;
    Step([&] {
        top0 = staff.GetOrCreateTopOssia(transaction, 0, &staff);
        top1 = staff.GetOrCreateTopOssia(transaction, 1, &staff);
    });
    EXPECT_EQ(staff.GetTopOssia(0), top0);
    EXPECT_EQ(staff.GetTopOssia(1), top1);
    // Top ossia 1 touches the staff and 0 lies above it. Bottom ossias count the other way, away
    // from the staff, with 1 below 0.
    EXPECT_EQ(top1->GetIndex() + 1, staff.GetIndex());
    EXPECT_EQ(top1->GetName(), CString("Ossia (top)"));
    EXPECT_EQ(first->GetName(), CString("Ossia (bottom)"));
    EXPECT_EQ(first->GetShortName(), CString());
}

TEST_F(StaffEdits, ClearingAStaffClearsItsOssiaThatIsThePartsFirstStaff)
{
    CStaff& staff = Staff(0);
    CStaff* ossia = nullptr;
    Step([&] { ossia = staff.GetOrCreateTopOssia(transaction, 0, &staff); });
    ASSERT_EQ(ossia->GetIndex(), 0);
    AddChord(*ossia, 0, 0, 0, {72});
    AddChord(staff, 1, 0, 0, {60});
    // Staff(2) is the former second staff, pushed down by the new ossia. Its chord must survive,
    // which shows that clearing stops at the staff's own ossias.
    AddChord(Staff(2), 1, 0, 0, {48});
    ExpectExactUndoRedo([&] { staff.ClearContent(transaction); });
    EXPECT_TRUE(Chords(*ossia).empty());
    EXPECT_TRUE(Chords(staff).empty());
    // Clearing hides the measures but keeps them: the count is still one per system.
    EXPECT_FALSE(staff.GetMeasure(0)->IsShown());
    EXPECT_EQ(Chords(Staff(2)).size(), 1u);
    EXPECT_EQ(staff.GetMeasureCount(), 2u);
}

TEST_F(StaffEdits, ConvertingToTablatureSetsTheStringsAndKeepsTheNotes)
{
    // Each row holds the string count, the first line's step and the voice table entry the staff
    // should get. The steps lie one below and one above 32768, the value a standard staff has.
    struct Case {
        int strings;
        std::int32_t topStep;
        std::int32_t templateIndex;
    };
    for (const Case& c : {Case{6, 32767, 9}, Case{4, 32769, 13}}) {
        SCOPED_TRACE(c.strings);
        CStaff& staff = Staff(0);
        Step([&] { staff.GetMeasure(0)->SetKeySignature(transaction, 2, keySharps, false); });
        AddChord(staff, 0, 0, 1, {52, 59});
        // Keys both tunings can play.
        AddChord(staff, 1, 0, 0, {57});
        // Taken before the conversion and then edited from "stem" to "tab", so voice, dots and
        // keys must come through unchanged.
        const auto before = Chords(staff);
        ExpectExactUndoRedo([&] { staff.ConvertToTablature(transaction, c.strings, nullptr, false); });
        EXPECT_EQ(StartClefKind(staff), clefTablature);
        EXPECT_EQ(staff.GetMeasure(1)->GetParam(measureParamFirstLineStep), c.topStep);
        EXPECT_EQ(staff.GetMeasure(1)->GetParam(measureParamLineCount), c.strings);
        EXPECT_EQ(staff.GetVoiceTableIndex(), c.templateIndex);
        EXPECT_EQ(staff.VoiceInstrument(0).m_nProgram, CMidiInstrument::kProgramAsStaff);
        EXPECT_EQ(staff.GetMeasure(0)->GetKeySignature(), nullptr);
        auto expected = before;
        for (std::string& chord : expected)
            chord.replace(chord.find("stem"), 4, "tab");
        EXPECT_EQ(Chords(staff), expected);
        // Four steps to take back: the conversion, two chords and the key signature.
        history.Undo();
        history.Undo();
        history.Undo();
        history.Undo();
    }
}

TEST_F(StaffEdits, AConvertedChordFindsItsStringsTogetherUnderTheNewTuning)
{
    CStaff& staff = Staff(1);
    AddChord(staff, 0, 0, 0, {64, 67});
    // A tuning a whole tone down, highest string first as the dialog gives it.
    const std::int32_t lowered[] = {74, 69, 65, 60, 55, 50};
    struct Case {
        const std::int32_t* tuning;
        // (string, fret) of the notes of keys 64 and 67. Alone, 64 would
        // have stayed on string 0 at fret 12 (14 lowered).
        std::pair<int, int> low, high;
    };
    // Strings are numbered from the lowest, though the tuning lists the highest first. Lowered,
    // string 2 is 60 and string 3 is 65, so key 64 takes fret 4 and key 67 fret 2. By default both
    // strings are two higher, giving frets 2 and 0.
    for (const Case& c : {Case{nullptr, {2, 2}, {3, 0}}, Case{lowered, {2, 4}, {3, 2}}}) {
        SCOPED_TRACE(c.tuning ? "lowered" : "default");
        ExpectExactUndoRedo([&] { staff.ConvertToTablature(transaction, 6, c.tuning, false); });
        const CMeasure& measure = *staff.GetMeasure(0);
        const CTabulatureStemChunk* chord = nullptr;
        // Stops at the first event with a tablature chord in voice 0; the staff has only the one
        // chord.
        for (std::size_t i = 0; i < measure.GetChunkCount() && !chord; ++i)
            if (auto* event = dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i)))
                chord = dynamic_cast<const CTabulatureStemChunk*>(event->GetDurationVoice(0));
        ASSERT_NE(chord, nullptr);
        std::map<std::int32_t, std::pair<int, int>> placed;
        for (const auto& note : chord->GetNotes())
            placed[note->GetMidiKey()] = {note->GetString(), note->GetFret()};
        EXPECT_EQ(placed, (std::map<std::int32_t, std::pair<int, int>>{{64, c.low}, {67, c.high}}));
        // Undoes only the conversion, so the same standard chord is there for the second tuning.
        ASSERT_TRUE(history.Undo());
    }
}

TEST_F(StaffEdits, AFourLineTablatureBecomesAFiveLineBassStaffOfTheSameHeight)
{
    struct Case {
        std::int32_t lines;
        int clef;
    };
    // Four lines lead to a bass clef, six to a treble clef.
    for (const Case& c : {Case{4, clefBass}, Case{6, clefTreble}}) {
        SCOPED_TRACE(c.lines);
        CStaff& staff = Staff(1);
        SetClef(staff, clefTablature);
        SetLines(staff, c.lines, 400);
        Step([&] {
            auto* event = CVerticalEventChunk::Insert(transaction, *staff.GetMeasure(1), 0);
            auto* chord = dynamic_cast<CTabulatureStemChunk*>(CTabulatureStemChunk::Insert(transaction, *event, 2, 3));
            ASSERT_NE(chord, nullptr);
            CTabulatureNoteChunk::Insert(transaction, *chord, 1)->SetMidiKey(50, transaction);
        });
        // Built while the staff is still tablature; only the kind may differ afterwards.
        std::string expected = Chords(staff).back();
        expected.replace(expected.find("tab"), 3, "stem");
        ExpectExactUndoRedo([&] { staff.ConvertToStandard(transaction); });
        EXPECT_EQ(StartClefKind(staff), c.clef);
        EXPECT_EQ(staff.GetMeasure(0)->GetParam(measureParamLineCount), 5);
        EXPECT_EQ(staff.GetMeasure(0)->GetParam(measureParamFirstLineStep), 32768);
        EXPECT_EQ(staff.GetMeasure(0)->GetParam(measureParamLineSpacing), (c.lines - 1) * 400 / 4);
        EXPECT_EQ(Chords(staff).back(), expected);
        // One step each for the clef, the lines, the chord and the conversion.
        for (int undo = 0; undo < 4; ++undo)
            history.Undo();
    }
}

TEST_F(StaffEdits, APercussionStaffIsNotConvertedAgain)
{
    CStaff& staff = Staff(0);
    ExpectExactUndoRedo([&] { staff.ConvertToPercussion(transaction); });
    EXPECT_TRUE(staff.IsPercussion());
    const int steps = history.GetUndoCount();
    const std::string before = Dump();
    // The second call finds a percussion staff and does nothing, and a step without changes is not
    // added to the history.
    Step([&] { staff.ConvertToPercussion(transaction); });
    EXPECT_EQ(history.GetUndoCount(), steps);
    EXPECT_EQ(Dump(), before);
}

TEST_F(StaffEdits, ConversionsReportTheSettingsAndThenEachMeasure)
{
    // The order of the conversions matters: the one to standard starts from the tablature staff
    // made just before. The staff has two measures, hence the 2 of the inner group, which comes
    // after the first advance for the settings.
    test::ProgressLog tablature;
    Step([&] { Staff(0).ConvertToTablature(transaction, 6, nullptr, false, &tablature); });
    EXPECT_EQ(tablature.log, "(2 +1(2 +1 +1) +1)");
    test::ProgressLog standard;
    Step([&] { Staff(0).ConvertToStandard(transaction, &standard); });
    EXPECT_EQ(standard.log, "(2 +1(2 +1 +1) +1)");
    test::ProgressLog percussion;
    Step([&] { Staff(0).ConvertToPercussion(transaction, &percussion); });
    EXPECT_EQ(percussion.log, "(2 +1 +1)");
    test::ProgressLog again;
    Step([&] { Staff(0).ConvertToPercussion(transaction, &again); });
    EXPECT_EQ(again.log, "") << "a percussion staff reports nothing";
}

TEST_F(StaffEdits, PanPutsOneControllerPerVoiceAtTheStart)
{
    CStaff& staff = Staff(1);
    // The value is stored times 128: 114 * 128 = 14592. Controller 10 is pan in MIDI.
    ExpectExactUndoRedo([&] { staff.SetPan(transaction, 114); });
    const CMeasure& first = *staff.GetMeasure(0);
    std::vector<int> voices;
    for (std::size_t i = 0; i < first.GetChunkCount(); ++i)
        if (auto* control = dynamic_cast<const CControlEvChunk*>(first.GetChunk(i))) {
            EXPECT_EQ(control->GetTime(), 0);
            EXPECT_EQ(control->GetControlNumber(0), 10);
            EXPECT_EQ(control->GetControlValue(0), 14592);
            voices.push_back(control->GetVoice());
        }
    // Only the presence of one event per voice is required, not their order in the measure.
    std::sort(voices.begin(), voices.end());
    EXPECT_EQ(voices, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(StaffEdits, ResettingKeysAndClefsLeavesOneOfEachAtTheStart)
{
    CStaff& staff = Staff(0);
    // Both changes go into the second measure, so a reset that looked only at the start of the
    // staff would leave them in force.
    Step([&] {
        staff.GetMeasure(1)->SetKeySignature(transaction, 3, keyFlats, false);
        staff.GetMeasure(1)->SetStartClefKind(transaction, clefAlto);
    });
    ExpectExactUndoRedo([&] { staff.ResetKeySignatures(transaction); });
    const CKeySignatureChunk* key = staff.GetMeasure(0)->GetKeySignature();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetCount(), 0);
    EXPECT_EQ(key->GetAccidentalKind(), keySharps);
    // The same object, not just an equal one: the second measure has no signature of its own left
    // and uses the one from the start. The clef check below works the same way.
    EXPECT_EQ(staff.GetMeasure(1)->GetKeySignature(), key);
    ExpectExactUndoRedo([&] { staff.ResetClefs(transaction, false); });
    EXPECT_EQ(StartClefKind(staff), clefTreble);
    EXPECT_EQ(staff.GetMeasure(1)->GetStartClef(), staff.GetMeasure(0)->GetStartClef());
}

// Clefs and a key set while the staff's chains are held leave the notes
// spelled as the same edits made one by one do, once released; undo and
// redo of the held step spell them back and forth too.
TEST_F(StaffEdits, HeldChainsSpellTheNotesAsTheEditsOneByOneDo)
{
    CStaff& staff = Staff(0);
    AddChord(staff, 0, 0, 0, {64});
    AddChord(staff, 1, 0, 0, {64});
    AddChord(staff, 1, 6000, 0, {67});
    // Makes the same edits with or without holding. Hold and release belong to the same step, so
    // undoing it never leaves the staff held. The alto clef at 3000 falls between the chords at 0
    // and 6000, so they come under different clefs.
    const auto edit = [&](bool held) {
        Step([&] {
            if (held)
                staff.SetChainsHeld(transaction, true);
            CMeasure& second = *staff.GetMeasure(1);
            CClefChunk::Insert(transaction, second, 0, transaction.NextId())->SetKind(transaction, clefBass);
            CClefChunk::Insert(transaction, second, 3000, transaction.NextId())->SetKind(transaction, clefAlto);
            second.SetKeySignature(transaction, 2, keyFlats, false);
            if (held)
                staff.SetChainsHeld(transaction, false);
        });
    };
    const std::vector<std::string> before = Chords(staff);
    edit(false);
    const std::vector<std::string> oneByOne = Chords(staff);
    // The edits must change the keys. If they did not, a held run that never respelled the notes
    // would pass too.
    ASSERT_NE(oneByOne, before);
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(Chords(staff), before);
    edit(true);
    EXPECT_FALSE(staff.ChainsHeld());
    EXPECT_EQ(Chords(staff), oneByOne);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Chords(staff), before);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Chords(staff), oneByOne);
}

TEST_F(StaffEdits, AHiddenFirstMeasureTakesTheSignaturesOfTheFirstShownOne)
{
    CStaff& staff = Staff(0);
    // The signatures are set in the second measure while the first is emptied and hidden, which
    // leaves the second as the first shown one.
    Step([&] {
        staff.GetMeasure(1)->SetKeySignature(transaction, 2, keyFlats, false);
        staff.GetMeasure(1)->SetStartClefKind(transaction, clefBass);
        staff.GetMeasure(0)->DeleteContents(transaction, true);
    });
    ExpectExactUndoRedo([&] { staff.MoveSignaturesToStart(transaction); });
    EXPECT_EQ(StartClefKind(staff), clefBass);
    ASSERT_NE(staff.GetMeasure(0)->GetKeySignature(), nullptr);
    EXPECT_EQ(staff.GetMeasure(0)->GetKeySignature()->GetCount(), 2);
    // The measure must hold the signature itself; a count of 2 alone would not tell whether it is
    // its own.
    EXPECT_TRUE(staff.GetMeasure(0)->OwnsKeySignature());
}

TEST_F(StaffEdits, NamesEqualToTheVoiceTableEntryAreStoredEmptyAndReachTheTrackName)
{
    CStaff& staff = Staff(0);
    const ScoreVoiceEntry& entry = score.GetVoiceTable().GetEntry(staff.GetVoiceTableIndex());
    // The short name matches the table entry, so it is stored empty and read back from the entry.
    // The long name differs and is stored as given.
    ExpectExactUndoRedo([&] { staff.SetNames(transaction, CString("Cello"), entry.GetShortName()); });
    EXPECT_EQ(staff.GetOwnName(), CString("Cello"));
    EXPECT_EQ(staff.GetOwnShortName(), CString());
    EXPECT_EQ(staff.GetShortName(), entry.GetShortName());
    CMetaEvChunk* trackName = staff.UpdateTrackName(nullptr);
    ASSERT_NE(trackName, nullptr);
    EXPECT_EQ(trackName->GetText(), CString("Cello"));
    EXPECT_EQ(trackName->GetMeasure(), staff.GetMeasure(0));
    // The same rule for programs: setting the entry's own program stores the mark for following
    // the staff, not the number.
    Step([&] { staff.SetVoiceInstrument(transaction, 1, entry.program); });
    EXPECT_EQ(staff.VoiceInstrument(1).m_nProgram, CMidiInstrument::kProgramAsStaff);

    // A voice left to the staff plays the entry's program and is named by it.
    EXPECT_TRUE(staff.UsesDefaultProgram(1));
    EXPECT_EQ(staff.GetVoiceProgram(1), entry.program);
    EXPECT_EQ(staff.GetVoiceInstrumentName(1), GetMidiProgramName(entry.program, kNameSetGeneralMidi));
    // Program 40, counted from 0, is the violin of General MIDI. A program that differs from the
    // entry's ends the link to the staff.
    staff.SetVoiceProgram(1, 40);
    EXPECT_FALSE(staff.UsesDefaultProgram(1));
    EXPECT_EQ(staff.GetVoiceProgram(1), 40);
    EXPECT_EQ(staff.GetVoiceInstrumentName(1), CString("Violin"));
}

TEST_F(StaffEdits, GrandStaffMembershipNeedsAnUnbrokenGroupBetween)
{
    Step([&] { Manager().CreateStaff(transaction, ossiaNone, 2); });
    struct Case {
        std::uint32_t flags[3];
        int from;
        int to;
        bool expected;
    };
    // Flags for staves 0 to 2, then the pair asked about. The first set joins 0 and 2 in both
    // directions. A middle staff with 0x500 or 0x300 breaks the way between them, 0x700 keeps
    // staff 0 to itself, and 0x007 on its own joins nothing.
    const Case cases[] = {
        {{0x300, 0x100, 0x500}, 0, 2, true},  {{0x300, 0x100, 0x500}, 2, 0, true},
        {{0x300, 0x500, 0x300}, 0, 2, false}, {{0x300, 0x100, 0x500}, 1, 1, true},
        {{0x007, 0x007, 0x007}, 0, 1, false}, {{0x700, 0x100, 0x500}, 0, 1, false},
        {{0x300, 0x300, 0x500}, 2, 0, false},
    };
    for (const Case& c : cases) {
        // Rewrites the flags of the three staves for each case, so none are left over from the one
        // before.
        for (int s = 0; s < 3; ++s)
            Staff(s).SetBracketingDirect(c.flags[s]);
        EXPECT_EQ(Staff(c.from).IsInGrandStaffWith(Staff(c.to)), c.expected) << c.from << "->" << c.to;
    }
}

TEST_F(StaffEdits, TheLatestTempoOfASystemIsHandedToTheNext)
{
    // Both marks stand at position 0 of the first system, 90 on the upper staff and 60 on the
    // lower. Neither is later, and the upper staff's is handed on.
    Step([&] {
        CTempoMarkChunk::Insert(transaction, Measure(0, 0), 0, transaction.NextId())->SetQuarterTempo(transaction, 90);
        CTempoMarkChunk::Insert(transaction, Measure(0, 1), 0, transaction.NextId())->SetQuarterTempo(transaction, 60);
    });
    // A wrong value on purpose, so that 90 can only have come from the first system.
    System(1).SetTempo(40);
    Manager().PropagateTempo();
    EXPECT_EQ(System(1).GetTempo(), 90);
    // Without tempo items a system hands on its own tempo, the one it was
    // just given.
    Step([&] { Manager().CreateSystem(transaction, 2, true); });
    System(2).SetTempo(75);
    Manager().PropagateTempo();
    EXPECT_EQ(System(2).GetTempo(), 90);
}

TEST_F(StaffEdits, SplittingVoicesHalvesChordsOfAnEvenNumberOfNotes)
{
    // Three notes cannot be halved and stay together. Of the four, the upper pair 60 and 64 keeps
    // voice 0 and the lower pair 48 and 55 goes to voice 1.
    AddChord(Staff(0), 0, 0, 0, {60, 64, 67});
    AddChord(Staff(0), 1, 0, 0, {48, 55, 60, 64});
    for (std::size_t k = 0; k < 2; ++k)
        Staff(0).GetMeasure(k)->GetChunk(0)->Select();
    for (std::size_t k = 0; k < 2; ++k) {
        auto* event = dynamic_cast<CVerticalEventChunk*>(Staff(0).GetMeasure(k)->GetChunk(0));
        ASSERT_NE(event, nullptr);
        event->GetDurationVoice(0)->Select();
    }
    ExpectExactUndoRedo([&] { Manager().SplitVoices(transaction); });
    EXPECT_EQ(Chords(Staff(0)),
              (std::vector<std::string>{"0 stem 1: 60 64 67", "0 stem 1: 60 64", "1 stem 1: 48 55"}));
    auto* split = dynamic_cast<CVerticalEventChunk*>(Staff(0).GetMeasure(1)->GetChunk(0));
    // Once split, the two voices point their stems apart: up for the upper, down for the lower.
    EXPECT_FALSE(dynamic_cast<CStemChunk*>(split->GetDurationVoice(0))->IsStemDown());
    EXPECT_TRUE(dynamic_cast<CStemChunk*>(split->GetDurationVoice(1))->IsStemDown());
}

TEST_F(StaffEdits, AnOssiaStaffWithoutRangesIsEmptiedHiddenAndThenDeleted)
{
    CStaff* ossia = nullptr;
    Step([&] { ossia = Staff(0).GetOrCreateBottomOssia(transaction, 0, &Staff(0)); });
    AddChord(*ossia, 0, 0, 0, {60});
    Step([&] { Staff(0).GetMeasure(0)->SetStartClefKind(transaction, clefBass); });
    // Starts as true, so the false below must come from the call. That answer means the ossia is
    // not worth keeping; a regular staff answers true.
    bool kept = true;
    ExpectExactUndoRedo([&] { kept = ossia->TidyOssiaMeasures(transaction); });
    EXPECT_FALSE(kept);
    EXPECT_TRUE(Chords(*ossia).empty());
    EXPECT_FALSE(ossia->GetMeasure(0)->IsShown());
    EXPECT_FALSE(ossia->GetMeasure(1)->IsShown());
    EXPECT_TRUE(Staff(0).TidyOssiaMeasures(transaction));
    // Tidying only empties and hides the ossia. Removing the staff is a separate call, which finds
    // it by its being empty.
    ExpectExactUndoRedo([&] { Manager().RemoveEmptyOssiaStaves(transaction); });
    EXPECT_EQ(Manager().GetStaffCount(), 2u);
}

TEST_F(StaffEdits, VoiceUsageAndTheLowestPitchOfAKind)
{
    AddChord(Staff(1), 1, 0, 2, {60});
    // Filled with 7, which is neither of the expected values, so an entry that GetVoiceUsage
    // failed to write would stand out.
    std::vector<int> table(CSystemManager::kVoiceUsageStaves * 4, 7);
    Manager().GetVoiceUsage(table.data());
    EXPECT_EQ(std::count(table.begin(), table.end(), 1), 1);
    // The table has four entries per staff: staff 1, voice 2 is entry 6. Rows beyond the part's
    // staves, such as 99, are set to 0 as well.
    EXPECT_EQ(table[4 * 1 + 2], 1);
    EXPECT_EQ(table[4 * 99 + 3], 0);
    // Without an item of the kind the minimum stays at the largest 32-bit value, so callers can
    // tell that nothing was found.
    EXPECT_EQ(Manager().MinPitchOfTag(CTempoMarkChunk::kTag, false), 2147483647);
    // A voice used by nothing before an operation is cleared after it.
    table[4 * 1 + 2] = 0;
    ExpectExactUndoRedo([&] { Manager().ClearUnusedVoices(transaction, table.data()); });
    EXPECT_FALSE(Staff(1).UsesVoice(2));
}

TEST_F(StaffEdits, SelectedChordsAreBeamedAcrossMeasuresAndUnbeamed)
{
    std::vector<CStemChunk*> chords;
    Step([&] {
        for (std::size_t k : {0u, 0u, 1u}) {
            CMeasure& measure = *Staff(0).GetMeasure(k);
            // The vector's size serves as counter: the chords land at 0 and 500 in the first
            // measure and at 1000 in the second.
            auto* event = CVerticalEventChunk::Insert(transaction, measure, static_cast<std::int32_t>(500 * chords.size()));
            chords.push_back(dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 5)));
            CNoteChunk::Insert(transaction, *chords.back(), 0)->SpellMidiKey(60, transaction);
        }
    });
    // Clears the earlier picks first; otherwise the selections of successive checks would add up.
    const auto select = [&](std::initializer_list<std::size_t> picked) {
        for (CStemChunk* chord : chords)
            chord->Deselect();
        for (std::size_t i : picked)
            chords[i]->Select();
    };
    // Leaves out the middle chord, so the beam must cross the barline and pass over a chord that
    // lies between its ends.
    select({0, 2});
    ExpectExactUndoRedo([&] { Staff(0).BeamSelectedInVoice(transaction, 0, false); });
    ASSERT_NE(chords[0]->GetBeamData(), nullptr);
    EXPECT_EQ(chords[0]->GetBeamData(), chords[2]->GetBeamData());
    EXPECT_EQ(chords[1]->GetBeamData(), nullptr);
    bool oneBeam = false;
    ExpectExactUndoRedo([&] { oneBeam = Staff(0).UnbeamSelected(transaction); });
    // True because the selected chords belonged to a single beam.
    EXPECT_TRUE(oneBeam);
    EXPECT_EQ(chords[2]->GetBeamData(), nullptr);
    // Two beams of one chord each: unbeaming both answers false.
    for (std::size_t i : {0u, 1u}) {
        select({i});
        Step([&] { Staff(0).BeamSelectedInVoice(transaction, 0, false); });
    }
    select({0, 1});
    Step([&] { oneBeam = Staff(0).UnbeamSelected(transaction); });
    EXPECT_FALSE(oneBeam);
    EXPECT_EQ(chords[0]->GetBeamData(), nullptr);
    EXPECT_EQ(chords[1]->GetBeamData(), nullptr);
    select({2});
    // Makes a beam of one chord, the kind DissolveSingleBeams is there to remove.
    Step([&] { Staff(0).BeamSelectedInVoice(transaction, 0, false); });
    ExpectExactUndoRedo([&] { Staff(0).DissolveSingleBeams(transaction); });
    EXPECT_EQ(chords[2]->GetBeamData(), nullptr);
}

TEST_F(StaffEdits, DeletingTheSelectionDropsSystemsLeftWithoutAShownMeasure)
{
    AddChord(Staff(0), 0, 0, 0, {60});
    AddChord(Staff(1), 1, 0, 0, {62});
    for (std::size_t s = 0; s < 2; ++s)
        System(1).GetMeasure(s)->SelectMeasure();
    // With both measures of the second system deleted no shown measure is left in it, so the
    // system goes too, while the chord in the first stays.
    ExpectExactUndoRedo([&] { Manager().DeleteSelection(transaction); });
    ASSERT_EQ(Manager().GetSystemCount(), 1u);
    EXPECT_EQ(Chords(Staff(0)), std::vector<std::string>{"0 stem 1: 60"});
    // The last system is not deleted: the part is cleared instead.
    for (std::size_t s = 0; s < 2; ++s)
        System(0).GetMeasure(s)->SelectMeasure();
    ExpectExactUndoRedo([&] { Manager().DeleteSelection(transaction); });
    EXPECT_EQ(Manager().GetSystemCount(), 1u);
    EXPECT_EQ(Manager().GetStaffCount(), 1u);
    EXPECT_TRUE(Chords(Staff(0)).empty());
}

TEST_F(StaffEdits, ACommonMinimumMovesEveryItemOfTheKindToTheLowestPitch)
{
    // No item of the kind exists yet, so there is no minimum to apply and the answer is false.
    EXPECT_FALSE(Manager().ApplyCommonMinimum(transaction, test::kTestSymbolTag, false));
    std::vector<CMeasureChunk*> symbols;
    Step([&] {
        for (int s = 0; s < 2; ++s)
            symbols.push_back(&Symbol(*Staff(s).GetMeasure(1), 100 * (s + 1)));
    });
    Step([&] {
        static_cast<CSimpleMeasureChunk*>(symbols[0])->SetPitch(&transaction, 0x08800300);
        static_cast<CSimpleMeasureChunk*>(symbols[1])->SetPitch(&transaction, 0x08800500);
    });
    EXPECT_EQ(Manager().MinPitchOfTag(test::kTestSymbolTag, false), 0x08800300);
    ExpectExactUndoRedo([&] { EXPECT_TRUE(Manager().ApplyCommonMinimum(transaction, test::kTestSymbolTag, false)); });
    // The higher item comes down to the lower one's pitch, from 0x08800500 to 0x08800300.
    EXPECT_EQ(symbols[1]->GetPitch(), 0x08800300);
    // The second form takes the lowest of the selected ones for all.
    Step([&] { static_cast<CSimpleMeasureChunk*>(symbols[1])->SetPitch(&transaction, 0x08800200); });
    // The unselected item now has the lower pitch, 0x08800200. Only the selected one counts
    // towards the minimum, so the other is raised to 0x08800300 rather than setting the value for
    // both.
    symbols[0]->Select();
    ExpectExactUndoRedo([&] { EXPECT_TRUE(Manager().ApplyCommonMinimum(transaction, test::kTestSymbolTag)); });
    EXPECT_EQ(symbols[1]->GetPitch(), 0x08800300);
}

} // namespace
} // namespace jx
