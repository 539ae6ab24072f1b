/*
 * Checks edits and clean-ups that run over a whole part or over whatever is selected in it: key
 * alignment, beaming, stem flips, moves, layer swaps, joining events and tidying signatures. A
 * test builds a score with Build(staves, columns), adds chords inside Step, selects them and then
 * calls the manager or the part. Edits share the fixture's transaction and mostly run through
 * ExpectExactUndoRedo, which leaves the edit applied, so the checks after it read the changed
 * score. Selection carries over from one call to the next, so the order of selecting, editing and
 * deselecting within a test matters.
 */
#include "Operations/ColumnEditFixture.h"
#include "Support/ProgressLog.h"

#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Threads/CMacProgressThread.h"

#include <utility>
#include <vector>

namespace jx {
namespace {

class PartWidePasses : public test::ColumnEditFixture {
protected:
    // An eighth chord of the key in its own event, selected.
    CStemChunk* SelectedEighth(CMeasure& measure, std::int32_t position, std::int32_t key)
    {
        // The pointer is declared outside the lambda because ASSERT_NE returns without a value,
        // which a function returning a chord does not allow; the lambda fills it by reference.
        CStemChunk* chord = nullptr;
        Step([&] {
            CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, measure, position);
            chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 5));
            ASSERT_NE(chord, nullptr);
            CNoteChunk::Insert(transaction, *chord, 0)->SpellMidiKey(key, transaction);
        });
        // Selecting takes no transaction, so it stays outside the recorded step.
        chord->Select();
        return chord;
    }

    // The key signature each measure of the column owns, as count/kind,
    // "-" for none.
    std::vector<std::string> OwnKeys(std::size_t system)
    {
        std::vector<std::string> keys;
        for (std::size_t s = 0; s < System(system).GetSlotCount(); ++s) {
            const CMeasure& measure = Measure(system, s);
            // Ownership is asked first because GetKeySignature also returns a signature that an
            // earlier measure owns, which must count as "-" here.
            keys.push_back(measure.OwnsKeySignature()
                               ? std::to_string(measure.GetKeySignature()->GetCount()) + "/"
                                     + std::to_string(measure.GetKeySignature()->GetAccidentalKind())
                               : "-");
        }
        return keys;
    }
};

TEST_F(PartWidePasses, ColumnRangesOfMeasures)
{
    Build(2, 3);
    // With 2 staves and 3 columns, -1 leaves a bound or the staff open: all three open give 2 * 3
    // = 6 measures, and columns 1 to the end on staff 0 give 2. A last column of 9 is cut to the
    // last real one, so {2, 9, -1} gives column 2 on both staves.
    struct Case {
        int first;
        int last;
        int staff;
        std::size_t count;
    } const cases[] = {{-1, -1, -1, 6}, {1, -1, 0, 2}, {0, 0, 1, 1}, {2, 9, -1, 2}};
    for (const Case& c : cases) {
        std::vector<CMeasure*> measures;
        Manager().CollectMeasures(measures, c.first, c.last, c.staff);
        EXPECT_EQ(measures.size(), c.count) << c.first << " " << c.last << " " << c.staff;
    }
    // Column 1 on staff 1 only: the measure above it in the same column must stay unselected,
    // while the column as a whole reports a selected measure.
    Manager().SelectRange(1, 1, 1);
    EXPECT_TRUE(Measure(1, 1).IsMeasureSelected());
    EXPECT_FALSE(Measure(1, 0).IsMeasureSelected());
    EXPECT_TRUE(System(1).HasSelectedMeasure());
    EXPECT_FALSE(System(0).HasSelectedMeasure());
}

TEST_F(PartWidePasses, DeselectingAndUnhighlightingClearEveryMeasure)
{
    Build(2, 2);
    CStemChunk* chord = SelectedEighth(Measure(1, 1), 0x1000, 60);
    chord->Highlight();
    Measure(0, 0).SelectMeasure();
    Measure(0, 0).HighlightMeasure();
    // The end barline is reached through the column, not through a measure, so it shows that the
    // clearing goes beyond the measures' own contents.
    System(1).GetEndBarline()->Highlight();
    // Checked before clearing, so that the same question answered with false at the end proves a
    // change.
    EXPECT_TRUE(Staff(1).HasSelectedItem(CStemChunk::kTag));
    EXPECT_FALSE(Staff(0).HasSelectedItem(CStemChunk::kTag));
    // Selection and highlight are separate states with a call each; the chord and measure (0, 0)
    // carry both, the barline only a highlight.
    Manager().DeselectAll();
    Manager().UnhighlightAll();
    EXPECT_FALSE(chord->IsSelected());
    EXPECT_FALSE(chord->IsHighlighted());
    EXPECT_FALSE(Measure(0, 0).IsMeasureSelected());
    EXPECT_FALSE(Measure(0, 0).IsMeasureHighlighted());
    EXPECT_FALSE(System(1).GetEndBarline()->IsHighlighted());
    EXPECT_FALSE(Staff(1).HasSelectedItem(CStemChunk::kTag));
}

TEST_F(PartWidePasses, EveryMeasureTakesTheKeyOfTheFirstShownOne)
{
    Build(3, 1);
    // Staff 0 is hidden, so staff 1 with its two sharps is the first shown one. Staff 2 gets a
    // different key to prove that it is overwritten, not just filled in.
    Step([&] {
        Measure(0, 0).SetVisible(transaction, false);
        Measure(0, 1).SetKeySignature(transaction, 2, keySharps, false);
        Measure(0, 2).SetKeySignature(transaction, 3, keyFlats, false);
    });
    ExpectExactUndoRedo([&] { Manager().AlignKeySignatures(transaction); });
    const std::string sharps = "2/" + std::to_string(keySharps);
    // The hidden measure takes the key as well, although it is passed over when the key is chosen.
    EXPECT_EQ(OwnKeys(0), (std::vector<std::string>{sharps, sharps, sharps}));

    // A first shown measure without a key signature takes them all away.
    Step([&] { Measure(0, 0).SetVisible(transaction, true); });
    // There is a key signature to delete here only because the alignment above gave one to this
    // measure while it was hidden.
    Step([&] { Measure(0, 0).GetKeySignature()->Delete(transaction, nullptr); });
    ASSERT_FALSE(Measure(0, 0).OwnsKeySignature());
    ExpectExactUndoRedo([&] { Manager().AlignKeySignatures(transaction); });
    EXPECT_EQ(OwnKeys(0), (std::vector<std::string>{"-", "-", "-"}));
}

TEST_F(PartWidePasses, BeamingTheSelectionBeamsThenUnbeams)
{
    Build(1, 1);
    std::vector<CStemChunk*> chords;
    for (std::int32_t position : {0x1000, 0x3000, 0x5000})
        chords.push_back(SelectedEighth(Measure(0), position, 60));
    // The chords stay selected after this call, which is what lets the second, identical call act
    // on them and take the beam away again.
    ExpectExactUndoRedo([&] { Manager().BeamSelection(transaction); });
    for (CStemChunk* chord : chords) {
        ASSERT_NE(chord->GetBeamData(), nullptr);
        // Comparing the pointers shows that the chords share a single beam; three separate beams
        // would pass the null check alone.
        EXPECT_EQ(chord->GetBeamData(), chords.front()->GetBeamData());
    }
    ExpectExactUndoRedo([&] { Manager().BeamSelection(transaction); });
    for (CStemChunk* chord : chords)
        EXPECT_EQ(chord->GetBeamData(), nullptr);
}

TEST_F(PartWidePasses, SelectedChordsFlipTheirStemsAndHalfBeams)
{
    Build(1, 1);
    CStemChunk* chord = SelectedEighth(Measure(0), 0x1000, 60);
    const bool down = chord->IsStemDown();
    // The result is captured by reference because the edit runs inside a lambda handed to
    // ExpectExactUndoRedo.
    bool flipped = false;
    ExpectExactUndoRedo([&] { flipped = Manager().FlipSelectedStems(transaction); });
    EXPECT_TRUE(flipped);
    EXPECT_NE(chord->IsStemDown(), down);
    // A new chord starts with side 1, so one toggle has to give 0.
    ASSERT_EQ(chord->GetParam(stemParamHalfBeamSide), 1);
    ExpectExactUndoRedo([&] { Manager().ToggleHalfBeams(transaction); });
    EXPECT_EQ(chord->GetParam(stemParamHalfBeamSide), 0);
    ExpectExactUndoRedo([&] { Manager().SetArticulation(transaction, 2, 1); });
    EXPECT_EQ(chord->GetArticulations().Get(2), 1);
    const std::string before = Dump();
    // Two calls that must leave no trace: kind 2 already has the value 1, and kArticulationBytes
    // is not a kind that a chord can hold.
    Step([&] {
        Manager().SetArticulation(transaction, 2, 1);
        Manager().SetArticulation(transaction, kArticulationBytes, 1);
    });
    EXPECT_EQ(Dump(), before) << "an equal value and an unknown kind change nothing";
    // The value given for the stems shows up as the head kind of their notes.
    ExpectExactUndoRedo([&] { Manager().SetSelectedStemsValue(transaction, 2); });
    EXPECT_EQ(chord->GetNotes().front()->GetHeadKind(), 2);
    chord->Deselect();
    // With nothing selected the call reports false, so the result tells whether there was a stem
    // to flip.
    EXPECT_FALSE(Manager().FlipSelectedStems(transaction));
}

TEST_F(PartWidePasses, MovingTheSelectionMovesOnlySelectedChordsAndRests)
{
    Build(2, 2);
    // Notes on their own staff (anchor 0x08), two steps apart.
    const auto chordAt = [&](CMeasure& measure, std::int32_t pitch) {
        // Unlike SelectedEighth, this takes a raw pitch instead of a MIDI key, so the exact value
        // can be checked after a move, and it leaves the chord unselected.
        CStemChunk* chord = nullptr;
        Step([&] {
            CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, measure, 0x1000);
            chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 5));
            CNoteChunk::Insert(transaction, *chord, pitch);
        });
        return chord;
    };
    // The chord to be moved stands on staff 0 of two, since the staff move further down needs a
    // staff below it.
    CStemChunk* moved = chordAt(Measure(0, 0), 0x88002);
    CStemChunk* kept = chordAt(Measure(1, 1), 0x88004);
    moved->Select();
    CRestChunk* rest = nullptr;
    Step([&] {
        CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, Measure(1, 0), 0x3000);
        rest = CRestChunk::Insert(transaction, *event, 1, 4);
    });
    rest->Select();
    // The starting pitches are read back from the score before any move, so the checks measure the
    // change itself.
    const std::int32_t chordPitch = moved->GetNotes().front()->GetPitch();
    const std::int32_t keptPitch = kept->GetNotes().front()->GetPitch();
    const std::int32_t restPitch = rest->GetBasePitch();

    ExpectExactUndoRedo([&] { score.GetPart(0)->MoveSelection(transaction, 2, 0); });
    EXPECT_EQ(moved->GetNotes().front()->GetPitch() - chordPitch, 2);
    EXPECT_EQ(kept->GetNotes().front()->GetPitch(), keptPitch);
    // Only the fact that the rest moved is checked, not by how much.
    EXPECT_NE(rest->GetBasePitch(), restPitch);
    // A staff delta takes the chord to the staff below; the rest stays on its
    // own staff and moves by the steps only.
    const std::int32_t restAfterSteps = rest->GetBasePitch();
    ExpectExactUndoRedo([&] { score.GetPart(0)->MoveSelection(transaction, 0, 1); });
    // The step move made 0x88002 into 0x88004. The staff move keeps the low part 0x8004 and
    // changes the anchor above it from 0x08 to 0x01, which gives 0x018004.
    EXPECT_EQ(moved->GetNotes().front()->GetPitch(), 0x018004);
    EXPECT_EQ(rest->GetBasePitch(), restAfterSteps);
}

TEST_F(PartWidePasses, TheSelectedChordsTurnTheirHalfBeamsAndAreDeselected)
{
    Build(2, 1);
    CStemChunk* first = SelectedEighth(Measure(0, 0), 0x1000, 60);
    CStemChunk* other = SelectedEighth(Measure(0, 0), 0x3000, 62);
    CStemChunk* below = SelectedEighth(Measure(0, 1), 0x1000, 48);
    other->Deselect();
    // The two selected chords start on opposite sides, first on 0 and below on 1. Ending on 1 and
    // 0 proves that each is turned on its own and not set to a common side.
    Step([&] { first->SetStemParam(transaction, stemParamHalfBeamSide, 0); });
    ExpectExactUndoRedo([&] { score.GetPart(0)->ToggleHalfBeamDirection(transaction); });
    EXPECT_EQ(first->GetParam(stemParamHalfBeamSide), 1);
    EXPECT_EQ(other->GetParam(stemParamHalfBeamSide), 1) << "not selected";
    EXPECT_EQ(below->GetParam(stemParamHalfBeamSide), 0) << "every staff";
    // This pass drops the selection when it is done, unlike Manager().ToggleHalfBeams, after which
    // the chord in the stem test can still be edited as selected.
    EXPECT_FALSE(first->IsSelected());
    EXPECT_FALSE(below->IsSelected());
}

TEST_F(PartWidePasses, SwappingStemsExchangesTheLayersOfTheFirstTwoSelected)
{
    Build(1, 1);
    // A dotted quarter beside a half on its upper head: the voice shown
    // first keeps its place, the other stands right of it.
    struct ChordSpec {
        int code;
        int dots;
        std::vector<std::int32_t> pitches;
    } const specs[] = {{4, 1, {0x88000, 0x88004}}, {3, 0, {0x88004}}, {4, 0, {0x88010}}};
    std::vector<CStemChunk*> chords;
    Step([&] {
        CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, Measure(0), 0x1000);
        for (int slot = 0; slot < 3; ++slot) {
            const ChordSpec& spec = specs[slot];
            auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, slot, spec.code));
            ASSERT_NE(chord, nullptr);
            for (std::int32_t pitch : spec.pitches)
                CNoteChunk::Insert(transaction, *chord, pitch);
            chord->SetDots(transaction, spec.dots, false);
            // The chords show layers 1, 2 and 3, all different, so the list of layers after a swap
            // tells which two were exchanged.
            chord->SetDisplayVoice(transaction, slot + 1);
            chords.push_back(chord);
        }
    });
    for (CStemChunk* chord : chords) {
        chord->SetStemHeightRaw(-7);
        chord->Select();
    }
    // The offsets need spacing once before the swap, to have a known starting point of 0 and 8 to
    // compare with.
    Manager().SpaceVoices();
    auto shown = [&] {
        std::vector<int> values;
        for (const CStemChunk* chord : chords)
            values.push_back(chord->GetParam(durationParamDisplayVoice));
        return values;
    };
    auto offsets = [&] { return std::vector<std::int32_t>{chords[0]->GetOffset(), chords[1]->GetOffset()}; };
    ASSERT_EQ(offsets(), (std::vector<std::int32_t>{0, 8}));

    ExpectExactUndoRedo([&] { score.GetPart(0)->SwapStems(transaction); });
    EXPECT_EQ(shown(), (std::vector<int>{2, 1, 3})) << "the third selected chord keeps its layer";
    // After the swap the second chord shows layer 1, so it is now the one that keeps its place,
    // and its offset goes from 8 back to 0.
    EXPECT_EQ(chords[1]->GetOffset(), 0) << "the voices are spaced again";
    EXPECT_NE(offsets(), (std::vector<std::int32_t>{0, 8}));
    for (const CStemChunk* chord : chords)
        EXPECT_FALSE(chord->IsSelected());

    // Equal layers: one of the two shows it 4 higher. One selected: nothing.
    Step([&] { chords[1]->SetDisplayVoice(transaction, 2); });
    // The swap cleared the selection, so both chords must be selected again before the next one.
    chords[0]->Select();
    chords[1]->Select();
    ExpectExactUndoRedo([&] { score.GetPart(0)->SwapStems(transaction); });
    // Both showed layer 2, so one ends on 2 and the other on 2 + 4 = 6. The sum accepts either
    // chord as the raised one.
    EXPECT_EQ(shown()[0] + shown()[1], 2 + 6);
    // Only one chord is selected this time, so there is no partner to swap with and the dump must
    // stay the same.
    chords[0]->Select();
    const std::string before = Dump();
    Step([&] { score.GetPart(0)->SwapStems(transaction); });
    EXPECT_EQ(Dump(), before);
}

TEST_F(PartWidePasses, SeveralSelectedEventsJoinAndASingleOneSplits)
{
    Build(1, 1);
    const std::string empty = Dump();
    // The undo count is compared as well as the dump, because an empty step in the history would
    // not show in the score.
    const int steps = history.GetUndoCount();
    Step([&] { Manager().AlignSelectedChords(transaction); });
    EXPECT_EQ(history.GetUndoCount(), steps);
    EXPECT_EQ(Dump(), empty) << "nothing selected";

    SelectedEighth(Measure(0), 0x1000, 60);
    SelectedEighth(Measure(0), 0x1200, 67);
    // Makes sure the two nearby positions, 0x1000 and 0x1200, really gave separate events;
    // otherwise the join below would prove nothing.
    ASSERT_EQ(Measure(0).CountEvents(), 2);
    ExpectExactUndoRedo([&] { Manager().AlignSelectedChords(transaction); });
    EXPECT_EQ(Measure(0).CountEvents(), 1);
    // The same call now splits: the chords are still selected but share one event, and a single
    // selected event is taken apart.
    ExpectExactUndoRedo([&] { Manager().AlignSelectedChords(transaction); });
    EXPECT_EQ(Measure(0).CountEvents(), 2);
}

TEST_F(PartWidePasses, DeletingArticulationsClearsTheSelectedChordsAndTheirSlurs)
{
    Build(1, 1);
    CStemChunk* first = SelectedEighth(Measure(0), 0x1000, 60);
    CStemChunk* second = SelectedEighth(Measure(0), 0x3000, 62);
    Step([&] {
        // Both chords are selected at this point and receive the articulation; the second is
        // deselected only afterwards, so it has something to keep.
        Manager().SetArticulation(transaction, 2, 1);
        // The slur runs from just before the first chord, at 0x0F00, to just after the second, at
        // 0x3100.
        ASSERT_NE(CSlurChunkData::Create(transaction, Measure(0), 0x0F00, Measure(0), 0x3100), nullptr);
    });
    ASSERT_EQ(Staff(0).GetLongChunkData().size(), 1u);
    second->Deselect();
    ExpectExactUndoRedo([&] { Manager().DeleteSelectedArticulations(transaction); });
    // The whole set is compared with a fresh one, not just kind 2.
    EXPECT_EQ(first->GetArticulations(), CStemArticulations());
    EXPECT_EQ(second->GetArticulations().Get(2), 1) << "not selected";
    // The slur goes although only the chord at one of its ends is still selected.
    EXPECT_TRUE(Staff(0).GetLongChunkData().empty());
}

TEST_F(PartWidePasses, WholeMeasuresSelectedAreRetimedAndBeamed)
{
    Build(1, 2);
    EXPECT_FALSE(Manager().RetimeSelected(transaction));
    EXPECT_FALSE(Manager().AutoBeamSelected(transaction));
    Measure(1).SelectMeasure();
    // No chords were added, so true means that a selected measure was found, not that any note
    // changed.
    EXPECT_TRUE(Manager().RetimeSelected(transaction));
    EXPECT_TRUE(Manager().AutoBeamSelected(transaction));
}

// Recorded (and undone) or made directly as recognition makes it: the
// repeats go, every measure ends in the run of the key before it, and the
// runs are chained.
TEST_F(PartWidePasses, RepeatedKeySignaturesGoAndTheirMeasuresJoinTheKeyBefore)
{
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded);
        Build(1, 6);
        // Setting the key in force changes nothing: the repeats are made
        // as key signatures of their own.
        Step([&] {
            // Column 1 gets no key signature. Column 2 repeats the two sharps of column 0, and
            // columns 4 and 5 repeat the one flat of column 3, so only 0 and 3 may keep theirs.
            const std::pair<std::size_t, int> keys[] = {{0, keySharps}, {2, keySharps}, {3, keyFlats},
                                                        {4, keyFlats}, {5, keyFlats}};
            for (const auto& [k, kind] : keys)
                CKeySignatureChunk::Insert(transaction, transaction.NextId(), Measure(k))
                    ->ChangeKey(transaction, kind == keySharps ? 2 : 1, kind, true);
        });
        // Confirms that a repeat exists as a signature of its own; without it the clean-up would
        // have nothing to remove and the test would pass for no reason.
        ASSERT_TRUE(Measure(4).OwnsKeySignature());
        if (recorded) {
            ExpectExactUndoRedo([&] { Manager().RemoveRepeatedKeySignatures(transaction, nullptr); });
        } else {
            // The null second argument leaves this transaction without a history, so this round
            // checks the result only, not undo.
            CEditTransaction direct(&document, nullptr, document.GetIdCounter());
            Manager().RemoveRepeatedKeySignatures(direct, nullptr);
        }
        std::vector<bool> owns;
        for (std::size_t k = 0; k < 6; ++k)
            owns.push_back(Measure(k).OwnsKeySignature());
        EXPECT_EQ(owns, (std::vector<bool>{true, false, false, true, false, false}));
        const CKeySignatureChunk* sharps = Measure(0).GetKeySignature();
        const CKeySignatureChunk* flats = Measure(3).GetKeySignature();
        ASSERT_NE(sharps, nullptr);
        ASSERT_NE(flats, nullptr);
        // Measures that lost their own signature must point to the very object that starts their
        // run: columns 0 to 2 to the sharps, 3 to 5 to the flats.
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_EQ(Measure(k).GetKeySignature(), k < 3 ? sharps : flats) << k;
        EXPECT_EQ(sharps->GetMeasures().size(), 3u);
        EXPECT_EQ(flats->GetMeasures().size(), 3u);
        EXPECT_EQ(sharps->GetNext(), flats);
        EXPECT_EQ(flats->GetPrevious(), sharps);
        EXPECT_EQ(flats->GetNext(), nullptr);
    }
}

TEST_F(PartWidePasses, SignatureCleanUpsReportOneStepPerStaff)
{
    Build(3, 1);
    test::ProgressLog keys;
    Manager().RemoveRepeatedKeySignatures(transaction, &keys);
    // The log shows a total of 3 and then one step for each of the three staves. No key or clef
    // was changed in this test, so the steps are reported even when there is nothing to tidy.
    EXPECT_EQ(keys.log, "(3 +1 +1 +1)");
    test::ProgressLog clefs;
    Manager().RemoveRedundantClefs(transaction, &clefs);
    EXPECT_EQ(clefs.log, "(3 +1 +1 +1)");
}

TEST_F(PartWidePasses, AnEmptyColumnHandsItsClefChangeOn)
{
    Build(1, 4);
    Step([&] { Measure(1).SetStartClefKind(transaction, clefBass); });
    ASSERT_TRUE(Measure(1).IsEmpty());
    // A copy of the document's counter is handed over, so the document's own value stays as it was
    // and can be compared with the new id at the end.
    ScoreId counter = *document.GetIdCounter();
    // The column after it ends with the clef the one before it ended with.
    const std::size_t items = Measure(3).GetChunkCount();
    // Columns 1 and 3 both end in the bass clef, so passing anything on from column 2 would add a
    // needless clef.
    System(2).PreserveClefChanges(counter);
    EXPECT_EQ(Measure(3).GetChunkCount(), items);

    // Column 0 does not end in the bass clef that column 1 brings in, so the change has to be
    // handed to column 2 to outlast column 1.
    System(1).PreserveClefChanges(counter);
    ASSERT_NE(Measure(2).GetStartClef(), nullptr);
    EXPECT_NE(Measure(2).GetStartClef(), Measure(1).GetEndClef()) << "a clef of its own";
    EXPECT_EQ(Measure(2).GetStartClef()->GetKind(), clefBass);
    EXPECT_EQ(Measure(2).GetStartClef()->GetObjectId(), *document.GetIdCounter() + 1);
}

} // namespace
} // namespace jx
