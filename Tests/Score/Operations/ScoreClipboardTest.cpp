/*
 * Copies selected music into a clipboard that holds a temporary score of its own, pastes it back
 * and checks the result. The helpers build chords and spans inside Step and select them;
 * CopySelection then fills the clipboard, and ExpectOnePasteStep runs the paste and compares score
 * dumps around undo and redo. The selection has to stand before the copy, and changes to the
 * copied score have to be made between copy and paste. The tests cover inserted bars, merging,
 * replacing and pasting at a position, along with what is carried over: ids, voices, styles,
 * instruments, clefs and signatures.
 */
#include "Support/SpanFixture.h"

#include "Items/CBeamChunkData.h"
#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CScoreClipboard.h"

#include <map>
#include <set>

namespace jx {
namespace {

constexpr std::int32_t kClipboardStep0 = 0x88000;

// The fixture's score has two staves and kSystems columns, six in number. Measure(system) is a
// cell of the top staff, and a second argument of 1 picks the staff below.
class ScoreClipboardTest : public test::SpanFixture {
protected:
    ScoreClipboardTest()
    {
        auto link = std::make_unique<test::CRecordingMidiLink>();
        document.SetMidiLink(std::move(link));
    }

    // Builds from the outside in: the event holds the position in the measure, the stem goes on
    // the event and the note on the stem. It edits through the fixture's transaction, so it is
    // called inside a Step.
    CStemChunk* Chord(std::size_t system, std::int32_t position)
    {
        CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, Measure(system), position);
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 5));
        CNoteChunk::Insert(transaction, *chord, kClipboardStep0 + 2);
        return chord;
    }

    // Three chords in each of systems 1 and 2 of the top staff, selected.
    std::vector<CStemChunk*> FillChords()
    {
        // Filled column by column: indexes 0 to 2 are system 1 and 3 to 5 are system 2.
        // FillTwoMeasures relies on this order.
        std::vector<CStemChunk*> chords;
        Step([&] {
            for (std::size_t system : {1u, 2u})
                for (std::int32_t position : {0x1000, 0x3000, 0x5000})
                    chords.push_back(Chord(system, position));
        });
        Measure(1).SelectAll();
        Measure(2).SelectAll();
        return chords;
    }

    // The chords with a slur over both systems, a tie across the barline, a
    // beam and a tuplet in system 1. Everything selected.
    void FillTwoMeasures()
    {
        const std::vector<CStemChunk*> chords = FillChords();
        Step([&] { CSlurChunkData::Create(transaction, Measure(1), 0x1000, Measure(2), 0x5000); });
        Step([&] {
            const ScoreId id = transaction.NextId();
            // The tie has to exist in the staff before notes can join it, so it is created under a
            // known id and then looked up by that id.
            transaction.Execute(std::make_unique<COpLongChunkCreate>(score, Staff(0), CTieChunkData::kTag, id, 0));
            auto* tie = dynamic_cast<CTieChunkData*>(Staff(0).FindLongChunkData(id));
            // chords[2] is the last chord of system 1 and chords[3] the first of system 2, so the
            // tie starts before the barline and ends after it.
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, *tie, *chords[2]->GetFirstNote()));
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, *tie, *chords[3]->GetFirstNote()));
        });
        Step([&] {
            CBeamChunkData* beam = CBeamChunkData::Create(&transaction, Staff(0));
            beam->AddMember(&transaction, *chords[0]);
            beam->AddMember(&transaction, *chords[1]);
        });
        Step([&] { CTupletChunkData::Create(&transaction, Measure(1), 0x1000, Measure(1), 0x5000); });
        // Selects again, because the spans did not exist yet when FillChords made its selection.
        Measure(1).SelectAll();
        Measure(2).SelectAll();
    }

    // A failing assertion returns from this helper only; the calling test is marked as failed but
    // runs on.
    void CopySelection(bool removeEmptySystems = true)
    {
        ASSERT_EQ(CScoreClipboard::CountCopyParts(score), 1);
        clipboard.Copy(Part(), removeEmptySystems, true);
        ASSERT_FALSE(clipboard.IsEmpty());
    }

    // The multiset keeps repeated ids, so it is larger than a plain set of the same ids as soon as
    // one occurs twice.
    std::multiset<ScoreId> AllIds()
    {
        std::vector<CScoreObject*> objects;
        score.Collect(objects);
        std::multiset<ScoreId> ids;
        for (CScoreObject* object : objects)
            ids.insert(object->GetObjectId());
        return ids;
    }

    // Counts the spans of a staff by tag. A kind without spans has no entry, so the size of the
    // map is the number of kinds present.
    std::map<std::uint32_t, int> SpanKinds(const CStaff& staff)
    {
        std::map<std::uint32_t, int> kinds;
        for (const CLongChunkData* span : staff.GetLongChunkData())
            ++kinds[span->GetTag()];
        return kinds;
    }

    // The paste opens exactly one step "Paste" of its own; undo and redo give
    // back the dumps before and after it.
    void ExpectOnePasteStep(const std::function<void()>& paste)
    {
        const std::string before = test::DumpScoreModel(score, true);
        const int steps = history.GetUndoCount();
        paste();
        ASSERT_EQ(history.GetUndoCount(), steps + 1);
        EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString("Paste"));
        const std::string after = test::DumpScoreModel(score, true);
        // Without this check a paste that adds a step but changes nothing would pass the
        // comparisons below.
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(test::DumpScoreModel(score, true), before);
        EXPECT_TRUE(test::CheckPartInvariants(Part()));
        // The paste stays applied at the end, so callers can check its content or undo it once
        // more.
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(test::DumpScoreModel(score, true), after);
        EXPECT_TRUE(test::CheckPartInvariants(Part()));
    }

    CScoreClipboard clipboard;
};

TEST_F(ScoreClipboardTest, TwoMeasuresPastedByBarsReconnectTheirSpansAsOneStepWithFreshIds)
{
    FillTwoMeasures();
    const std::map<std::uint32_t, int> kinds = SpanKinds(Staff(0));
    // One entry each for slur, tie, beam and tuplet.
    ASSERT_EQ(kinds.size(), 4u);
    CopySelection();
    // Only the two columns and the one staff with content are kept.
    EXPECT_EQ(clipboard.GetClipPart()->GetSystemManager()->GetSystemCount(), 2u);
    EXPECT_EQ(clipboard.GetClipPart()->GetSystemManager()->GetStaffCount(), 1u);

    // New columns are opened at index 4, behind the originals in systems 1 and 2, which therefore
    // keep their places.
    clipboard.Options().insertBars = true;
    clipboard.Options().beforeBarline = true;
    const int voices = score.GetVoiceTable().GetCount();
    const int styles = score.GetTextStyles().GetSize();
    // The second round pastes the same clipboard into a score that already holds a copy, which
    // would bring out ids used twice.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::size_t systems = Manager().GetSystemCount();
        ExpectOnePasteStep([&] { clipboard.Paste(Manager(), 4, transaction, false); });
        EXPECT_EQ(Manager().GetSystemCount(), systems + 2);
        // No id twice in the score.
        const std::multiset<ScoreId> ids = AllIds();
        EXPECT_EQ(std::set<ScoreId>(ids.begin(), ids.end()).size(), ids.size());
        std::map<std::uint32_t, int> expected = kinds;
        // One set from the original plus one for each paste: a factor of 2 in the first round and
        // 3 in the second.
        for (auto& [tag, count] : expected)
            count *= round + 2;
        EXPECT_EQ(SpanKinds(Staff(0)), expected);
        for (const CLongChunkData* span : Staff(0).GetLongChunkData())
            EXPECT_TRUE(span->IsComplete()) << span->GetTag();
        // Both ends of every pasted slur and tuplet in the new columns.
        for (const CLongChunkData* span : Staff(0).GetLongChunkData())
            if (span->GetBeginMarker() && span->GetBeginMarker()->GetMeasure()->GetSystem()->GetIndex() == 4)
                EXPECT_LE(span->GetEndMarker()->GetMeasure()->GetSystem()->GetIndex(), 5);
        // The copy came from this score, so its voices and styles are matched with the existing
        // ones and none is added.
        EXPECT_EQ(score.GetVoiceTable().GetCount(), voices);
        EXPECT_EQ(score.GetTextStyles().GetSize(), styles);
    }
}

TEST_F(ScoreClipboardTest, OnlyTheVoicesAndStylesThePastedStavesUseStay)
{
    FillTwoMeasures();
    CopySelection();
    // The copy brings a voice its staff uses and a voice and a style nobody uses.
    CScore& clip = *clipboard.GetTempScore();
    const int used = clip.GetVoiceTable().AddDefaultEntry();
    clip.GetVoiceTable().EntryAt(used).SetName("Pasted voice");
    const int unused = clip.GetVoiceTable().AddDefaultEntry();
    clip.GetVoiceTable().EntryAt(unused).SetName("Unused voice");
    tagETextStyle style = clip.GetTextStyles().GetAt(0);
    // The changed height keeps the added style from being a mere duplicate of entry 0.
    style.height = -77;
    clip.GetTextStyles().Add(style);
    // The temporary score has its own document and id counter. The null history keeps this change
    // to the copy from being recorded as an undo step.
    CEditTransaction direct(clipboard.GetTempScore()->GetDocument(), nullptr,
                            clipboard.GetTempScore()->GetDocument()->GetIdCounter());
    // This is what makes the first voice a used one; no staff is given the second.
    clipboard.GetClipPart()->GetSystemManager()->GetStaff(0)->SetTemplate(direct, used);

    const int voices = score.GetVoiceTable().GetCount();
    const int styles = score.GetTextStyles().GetSize();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ExpectOnePasteStep([&] { clipboard.Paste(Manager(), 1, transaction, false); });
        // The second round finds the voice by then in the table, so the count stays at one more
        // than before both pastes.
        EXPECT_EQ(score.GetVoiceTable().GetCount(), voices + 1);
        EXPECT_EQ(score.GetTextStyles().GetSize(), styles);
        // The voice found no staff of its own: one came at the bottom, and
        // the second paste found it again.
        EXPECT_EQ(Manager().GetStaffCount(), 3u);
        // The table held entries 0 to voices - 1, so the added voice has the index voices.
        EXPECT_EQ(Staff(2).GetVoiceTableIndex(), voices);
        EXPECT_STREQ(score.GetVoiceTable().GetEntry(voices).GetName(), "Pasted voice");
    }
}

TEST_F(ScoreClipboardTest, PastedBarsBringTheCopiedStaffsVoiceInstruments)
{
    FillTwoMeasures();
    CopySelection();
    // A reference into the clipboard's own staff: the program set through it is part of what the
    // paste brings.
    CMidiInstrument& copied = clipboard.GetClipPart()->GetSystemManager()->GetStaff(0)->VoiceInstrument(1);
    copied.m_nProgram = 41;
    // Held by value, because the paste overwrites the instrument in the staff.
    const CMidiInstrument before = Staff(0).VoiceInstrument(1);
    // The two have to differ, or the comparison after the paste would prove nothing.
    ASSERT_NE(before, copied);
    ExpectOnePasteStep([&] { clipboard.Paste(Manager(), 1, transaction, false); });
    EXPECT_EQ(Staff(0).VoiceInstrument(1), copied);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Staff(0).VoiceInstrument(1), before);
}

TEST_F(ScoreClipboardTest, PasteAtSkipsLeadingClefOnlyColumnsAndBringsNoClefIntoTheBars)
{
    Step([&] {
        CClefChunk::Insert(transaction, Measure(1), 0, transaction.NextId())->SetKind(transaction, clefBass);
        CClefChunk::Insert(transaction, Measure(2), 0, transaction.NextId())->SetKind(transaction, clefTreble);
        Chord(3, 0x3000);
    });
    for (std::size_t system : {1u, 2u, 3u})
        Measure(system).SelectAll();
    ASSERT_EQ(CScoreClipboard::CountCopyParts(score), 1);
    // The false keeps empty columns in the copy, so there are leading columns for the paste to
    // skip.
    clipboard.Copy(Part(), false, true);
    ASSERT_FALSE(clipboard.IsEmpty());
    const auto clefs = [&] {
        std::vector<std::uint32_t> kinds;
        // Reads the second staff, where the paste goes, up to and including the target column 4.
        for (std::size_t system = 0; system < 5; ++system)
            for (std::size_t i = 0; i < Measure(system, 1).GetChunkCount(); ++i)
                if (auto* clef = dynamic_cast<CClefChunk*>(Measure(system, 1).GetChunk(i)))
                    kinds.push_back(static_cast<std::uint32_t>(clef->GetKind()));
        return kinds;
    };
    const std::vector<std::uint32_t> before = clefs();
    // Systems 0 to 5 of the copy: its music starts in its fourth column at 0x3000.
    ExpectOnePasteStep([&] { clipboard.PasteAt(Measure(4, 1), 0x2000, transaction, false); });
    std::vector<std::int32_t> events;
    for (std::size_t i = 0; i < Measure(4, 1).GetChunkCount(); ++i)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(Measure(4, 1).GetChunk(i)))
            events.push_back(event->GetPosition());
    // The chord moves from 0x3000 in its own column to the requested 0x2000, so the offset inside
    // the copied measure does not count.
    EXPECT_EQ(events, (std::vector<std::int32_t>{0x2000}));
    // Into existing bars the copied clefs would stand in mid-measure: the
    // target keeps its own.
    EXPECT_EQ(clefs(), before);
}

TEST_F(ScoreClipboardTest, ClearingAndCopyingAgainFreesEverythingOnce)
{
    FillTwoMeasures();
    CopySelection();
    clipboard.Clear();
    EXPECT_TRUE(clipboard.IsEmpty());
    EXPECT_EQ(clipboard.GetTempScore(), nullptr);
    // Clearing has to work with the temporary score already gone.
    clipboard.Clear();
    // A paste from the empty clipboard opens no step.
    const int steps = history.GetUndoCount();
    clipboard.Paste(Manager(), 0, transaction, false);
    clipboard.PasteAt(Measure(0), 0, transaction, false);
    EXPECT_EQ(history.GetUndoCount(), steps);
    // A copy after the clear makes the temporary score again; the
    // clipboard's destructor then frees it (checked by the sanitizers).
    CopySelection();
    // Unlike the copy before it, this one meets a clipboard that is already filled.
    CopySelection();
    EXPECT_NE(clipboard.GetTempScore(), nullptr);
}

TEST_F(ScoreClipboardTest, ACancelledDialogPastesNothingAndAReplaceRequestReachesIt)
{
    FillTwoMeasures();
    CopySelection();
    bool asked = false;
    // Takes the place of the dialog: the runner sees the options of the pending paste, and its
    // false cancels the paste.
    clipboard.SetDialogRunner([&](CScoreClipboard& shown) {
        asked = true;
        // The true given to Paste as its last argument arrives here as replaceExisting.
        EXPECT_TRUE(shown.Options().replaceExisting);
        EXPECT_FALSE(shown.Options().insertBars);
        return false;
    });
    const int steps = history.GetUndoCount();
    clipboard.Paste(Manager(), 0, transaction, true);
    EXPECT_TRUE(asked);
    EXPECT_EQ(history.GetUndoCount(), steps);
    // Without the dialog the paste goes ahead.
    asked = false;
    // The runner is still set, so asked staying false shows that this switch bypasses it.
    clipboard.SetShowDialog(false);
    clipboard.Paste(Manager(), 0, transaction, true);
    EXPECT_FALSE(asked);
    EXPECT_EQ(history.GetUndoCount(), steps + 1);
}

// Bass clef from the start; a passage in treble clef inserted before the
// third column: the music after it gets its bass clef back, and the pasted
// passage keeps its own treble clef.
TEST_F(ScoreClipboardTest, InsertedBarsGiveTheMusicAfterThemBackItsClef)
{
    Step([&] {
        // The bass clef holds for the following columns until the treble clef in column 5, so it
        // is in force at the insertion point.
        Measure(0).SetStartClefKind(transaction, clefBass);
        CClefChunk::Insert(transaction, Measure(5), 0, transaction.NextId())->SetKind(transaction, clefTreble);
        Chord(5, 0x2000);
    });
    Measure(5).SelectAll();
    CopySelection();
    clipboard.Options().insertBars = true;
    // The copy is a single column, as the empty ones were removed. Inserted at index 2, it turns
    // the former third column into Measure(3).
    ExpectOnePasteStep([&] { clipboard.Paste(Manager(), 2, transaction, false); });
    ASSERT_NE(Measure(2).GetStartClef(), nullptr);
    EXPECT_EQ(Measure(2).GetStartClef()->GetKind(), clefTreble);
    CClefChunk* after = Measure(3).GetStartClef();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetKind(), clefBass);
    // The clef has to stand in this measure itself; one that belongs to an earlier measure would
    // not do.
    EXPECT_EQ(after->GetMeasure(), &Measure(3));
    EXPECT_EQ(after->GetPosition(), 0);
}

TEST_F(ScoreClipboardTest, CopyingOneStaffKeepsOnlyThatStaffsMusic)
{
    Step([&] {
        // The staves get different positions, 0x1000 and 0x3000, so the position found in the copy
        // tells which staff it came from.
        Chord(1, 0x1000);
        CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, Measure(1, 1), 0x3000);
        CStemChunk::Insert(transaction, *event, 0, 5);
    });
    Measure(1).SelectAll();
    Measure(1, 1).SelectAll();
    ASSERT_EQ(CScoreClipboard::CountCopyParts(score), 1);
    // Both staves are selected; the index 1 alone limits the copy, where that staff then becomes
    // the first.
    clipboard.CopyStaff(Part(), true, 1);
    ASSERT_FALSE(clipboard.IsEmpty());
    const CSystemManager& clip = *clipboard.GetClipPart()->GetSystemManager();
    ASSERT_EQ(clip.GetStaffCount(), 1u);
    ASSERT_EQ(clip.GetSystemCount(), 1u);
    std::vector<std::int32_t> events;
    const CMeasure& measure = *clip.GetSystem(0)->GetMeasure(0);
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure.GetChunk(i)))
            events.push_back(event->GetPosition());
    EXPECT_EQ(events, (std::vector<std::int32_t>{0x3000}));
}

// Merging from the last column on: the second copied column finds no column
// and gets a new one; replacing clears the notes it covers first.
TEST_F(ScoreClipboardTest, MergingPastTheLastColumnAddsColumnsAndReplacingClearsFirst)
{
    FillChords();
    CopySelection();
    // Added after the copy, so this chord belongs to the target only. Merging has to keep it and
    // replacing has to remove it.
    Step([&] { Chord(5, 0x7000); });
    ExpectOnePasteStep([&] { clipboard.Paste(Manager(), 5, transaction, false); });
    ASSERT_EQ(Manager().GetSystemCount(), kSystems + 1);
    const auto events = [this](std::size_t system) {
        std::vector<std::int32_t> positions;
        for (std::size_t i = 0; i < Measure(system).GetChunkCount(); ++i)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(Measure(system).GetChunk(i)))
                positions.push_back(event->GetPosition());
        return positions;
    };
    EXPECT_EQ(events(5), (std::vector<std::int32_t>{0x1000, 0x3000, 0x5000, 0x7000}));
    EXPECT_EQ(events(6), (std::vector<std::int32_t>{0x1000, 0x3000, 0x5000}));

    ExpectOnePasteStep([&] { clipboard.Paste(Manager(), 5, transaction, true); });
    // Column 6 exists since the first paste, so the second one adds none.
    EXPECT_EQ(Manager().GetSystemCount(), kSystems + 1);
    // 0x7000 lies behind the last copied chord at 0x5000 and is cleared all the same.
    EXPECT_EQ(events(5), (std::vector<std::int32_t>{0x1000, 0x3000, 0x5000}));
}

// A few chords copied out of measures whose key and time signatures stand
// earlier in the staff: the copy carries the signatures they read in, and
// pastes as one step.
TEST_F(ScoreClipboardTest, ChordsCopiedUnderEarlierSignaturesCarryThem)
{
    Step([&] {
        Measure(0).SetKeySignature(transaction, 2, keySharps, false);
        CTimeSignatureChunk::Insert(transaction, *Manager().GetSystem(0), transaction.NextId())->ChangeValues(transaction, 3, 4, true);
    });
    // Hands the key of the first measure on to the later ones, so that column 2 reads in it before
    // the copy is made.
    Staff(0).PropagateKeySignatures();
    std::vector<CStemChunk*> chords;
    Step([&] {
        for (std::int32_t position : {0x1000, 0x3000})
            chords.push_back(Chord(2, position));
    });
    // Selects the chords alone and not their measure, so the signatures are not part of the
    // selection.
    for (CStemChunk* chord : chords)
        chord->Select();
    CopySelection();
    const CMeasure& copied = *clipboard.GetClipPart()->GetSystemManager()->GetStaff(0)->GetMeasure(0);
    // The copy's first column is the former column 2, which was given no key of its own; the two
    // sharps come from column 0.
    ASSERT_NE(copied.GetKeySignature(), nullptr);
    EXPECT_EQ(copied.GetKeySignature()->GetCount(), 2);
    ExpectOnePasteStep([&] { clipboard.Paste(Manager(), 4, transaction, false); });
}

} // namespace
} // namespace jx
