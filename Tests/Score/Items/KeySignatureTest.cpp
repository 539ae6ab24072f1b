/*
 * Tests key signatures as objects that a run of measures shares: the measure where the key changes
 * owns one, and the measures after it point to the same object until the next change. The tests
 * set up keys through the fixture's helper and check what is drawn, how wide it is, and which
 * measure owns or shares which object after a change, a paste, a move or a deletion. Keys are
 * counted with a sign, sharps above zero and flats below. The last test sends keys and clefs
 * through a file and compares dumps of the two scores.
 */
#include "Support/TimingFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CChunkBox.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CLayoutRecordPool.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CStaff.h"

#include <algorithm>

namespace jx {
namespace {

class KeySignatures : public test::TimingFixture {
protected:
    CStaff& Staff() { return *Manager().GetStaff(0); }
    // Without a step: a key signature owned by the measure.
    CKeySignatureChunk& Key(std::size_t system, int count, int kind)
    {
        CKeySignatureChunk* key = CKeySignatureChunk::Insert(transaction, transaction.NextId(), Measure(system));
        key->ChangeKey(transaction, count, kind, false);
        return *key;
    }
    // What drawing the key signature laid out at x asks for.
    std::vector<std::string> Drawn(CKeySignatureChunk& key, bool lineStart, CClefChunk* clef)
    {
        // An unchanged key gives no box at all, which is returned as "no box". An empty list means
        // something else: a box was made but nothing was drawn in it.
        CChunkBoxPool pool;
        std::vector<int> boxes;
        key.LayoutKey(pool, 1000, 400, boxes, lineStart, clef);
        if (boxes.empty())
            return {"no box"};
        test::CRecordingDrawContext context;
        key.Draw(context, pool.GetAt(boxes[0]), 0, 0);
        // The pool is local and ends with this call, so the key gives up its box first.
        key.DetachBox(boxes[0], true);
        return context.items;
    }
};

TEST_F(KeySignatures, NaturalsCancelThePreviousKeyOnlyInsideALine)
{
    GrowTo(2);
    Key(0, 5, keySharps);
    CKeySignatureChunk& three = Key(1, 3, keySharps);
    ASSERT_EQ(three.GetPrevious(), Measure(0).GetKeySignature());
    // Two naturals and three sharps at a staff space of 400 each, plus half a space: 2200. The
    // flag of GetWidth asks for the naturals to be counted, while the flag of GetKeySignatureWidth
    // below stands for a line start, where they are left out; true therefore gives 5 signs here
    // and 3 there.
    EXPECT_EQ(three.GetWidth(400, true), 400 * 5 + 200);
    // The first three sharps stay, and the naturals take the places of the fourth and fifth sharps
    // of the old key.
    EXPECT_EQ(Drawn(three, false, nullptr),
              (std::vector<std::string>{"begin 0 -1", "key 1000 128 naturals 32774 32771 accidentals 32776 32773 32777",
                                        "end"}));
    EXPECT_EQ(Drawn(three, true, nullptr),
              (std::vector<std::string>{"begin 0 -1", "key 1000 128 naturals accidentals 32776 32773 32777", "end"}));
    EXPECT_EQ(Measure(1).GetKeySignatureWidth(400, true), 400 * 3 + 200);
    EXPECT_EQ(Measure(1).GetKeySignatureWidth(400, false), 400 * 5 + 200);

    // Two flats after three sharps: three naturals on the sharp steps.
    Measure(0).GetKeySignature()->SetKey(3, keySharps, false);
    three.SetKey(2, keyFlats, false);
    EXPECT_EQ(Drawn(three, false, nullptr),
              (std::vector<std::string>{"begin 0 -1", "key 1000 32 naturals 32776 32773 32777 accidentals 32772 32775",
                                        "end"}));
    // An unchanged key inside a line is not repeated; C major at a line start gets half a space.
    three.SetKey(3, keySharps, false);
    EXPECT_EQ(Drawn(three, false, nullptr), (std::vector<std::string>{"no box"}));
    // No accidentals are left, so the width is just the half space of 200.
    three.SetKey(0, keySharps, false);
    EXPECT_EQ(three.GetWidth(400, false), 200);
    // Nothing under percussion and tablature clefs.
    CClefChunk tab(99);
    tab.SetKindRaw(clefTablature);
    // Empty, not "no box": the box is still made under the tablature clef.
    EXPECT_TRUE(Drawn(three, true, &tab).empty());
}

TEST_F(KeySignatures, ToolsAlterationsAndTheMidiKey)
{
    struct Case {
        int count, kind, tool, key;
    };
    CKeySignatureChunk key(1);
    // Sharps count up from 16482, so seven give 16489, and flats go on from there, so one gives
    // 16490 and seven 16496. Nine flats have no tool of their own and fall back to 16482, yet
    // GetKey still reports -9.
    for (const Case& c : {Case{0, keySharps, 16482, 0}, Case{1, keySharps, 16483, 1}, Case{7, keySharps, 16489, 7},
                          Case{1, keyFlats, 16490, -1}, Case{2, keyFlats, 16491, -2}, Case{7, keyFlats, 16496, -7},
                          Case{9, keyFlats, 16482, -9}}) {
        key.SetKey(c.count, c.kind, false);
        EXPECT_EQ(key.GetToolId(nullptr), c.tool) << c.count << " " << c.kind;
        EXPECT_EQ(key.GetKey(), c.key);
    }
    // 16496 is the last tool of the range and 16497 lies just past it.
    EXPECT_TRUE(key.AcceptsTool(nullptr, 0x10, 16496, 0));
    EXPECT_FALSE(key.AcceptsTool(nullptr, 0x10, 16497, 0));
    // Rows are octaves and columns are steps from C at 0 to B at 6. Rows 4 and 10 are looked at to
    // show that the flats are not set in a single octave.
    std::int32_t table[11][7] = {};
    key.SetKey(2, keyFlats, false);
    key.GetAlterations(table);
    EXPECT_EQ(table[4][6], -1);   // B flat
    EXPECT_EQ(table[10][2], -1);  // E flat
    EXPECT_EQ(table[4][5], 0);

    // The measure's notes are rendered again after the key too.
    const auto called = [this](const std::string& call) {
        return std::find(midi->calls.begin(), midi->calls.end(), call) != midi->calls.end();
    };
    // Earlier calls are cleared so that a match can only come from the change that follows.
    midi->calls.clear();
    CKeySignatureChunk& four = Key(0, 4, keyFlats);
    EXPECT_TRUE(called("key " + std::to_string(Measure().GetObjectId()) + " -4 0"));
    midi->calls.clear();
    Step([&] { four.Delete(transaction, nullptr); });
    EXPECT_TRUE(called("no key " + std::to_string(Measure().GetObjectId())));
}

TEST_F(KeySignatures, KeepFollowingGivesTheNextMeasureTheOldKey)
{
    GrowTo(3);
    // One object serves the three measures, since no later measure has a key of its own.
    CKeySignatureChunk& shared = Key(0, 2, keySharps);
    EXPECT_EQ(shared.GetMeasures(), (std::vector<CMeasure*>{&Measure(0), &Measure(1), &Measure(2)}));
    ExpectExactUndoRedo([&] { Measure(0).SetKeySignature(transaction, 1, keyFlats, true); });
    EXPECT_EQ(Measure(0).GetKeySignature()->GetKey(), -1);
    // Measure 1 now owns a new signature with the old two sharps, and measure 2 shares that one,
    // so the change stays inside measure 0.
    ASSERT_TRUE(Measure(1).OwnsKeySignature());
    EXPECT_EQ(Measure(1).GetKeySignature()->GetKey(), 2);
    EXPECT_EQ(Measure(2).GetKeySignature(), Measure(1).GetKeySignature());
    EXPECT_EQ(Measure(1).GetKeySignature()->GetPrevious(), Measure(0).GetKeySignature());
    // Without keep following the change reaches the whole run.
    ASSERT_TRUE(history.Undo());
    Step([&] { Measure(0).SetKeySignature(transaction, 1, keyFlats, false); });
    EXPECT_EQ(Measure(2).GetKeySignature()->GetKey(), -1);
    // The same key again changes nothing.
    const int steps = history.GetUndoCount();
    // Measure 1 shares the flat key already in force, so the step has nothing to record and the
    // undo count stays the same.
    Step([&] { Measure(1).SetKeySignature(transaction, 1, keyFlats, false); });
    EXPECT_EQ(history.GetUndoCount(), steps);
}

TEST_F(KeySignatures, EachKeyStepUndoesAndRedoesExactly)
{
    GrowTo(3);
    Key(0, 3, keyFlats);
    // The new signature splits the run: measure 0 keeps its own, and measures 1 and 2 take the new
    // one.
    ExpectExactUndoRedo([&] { CKeySignatureChunk::Insert(transaction, transaction.NextId(), Measure(1)); });
    CKeySignatureChunk& second = *Measure(1).GetKeySignature();
    ExpectExactUndoRedo([&] { second.ChangeKey(transaction, 6, keySharps, true); });
    ExpectExactUndoRedo([&] { second.SetHidden(transaction, true); });
    second.SetHiddenFlag(true);
    ExpectExactUndoRedo([&] { second.Delete(transaction, nullptr); });
    // With the second key gone, measure 2 falls back to the key of measure 0.
    EXPECT_EQ(Measure(2).GetKeySignature(), Measure(0).GetKeySignature());
    ASSERT_TRUE(history.Undo());
    // The restored signature must still be hidden, so the undo record of the deletion has to carry
    // that flag as well as the key.
    EXPECT_TRUE(Measure(1).GetKeySignature()->IsHidden());
    EXPECT_EQ(Measure(2).GetKeySignature(), Measure(1).GetKeySignature());
    // Pasting gives the target a key signature of its own.
    CPasteAssociationsMap associations;
    ExpectExactUndoRedo([&] { Measure(0).GetKeySignature()->PasteInto(Measure(2), transaction, associations); });
    EXPECT_TRUE(Measure(2).OwnsKeySignature());
    // The three flats come from measure 0, although measure 2 shared the six sharps of measure 1
    // until now.
    EXPECT_EQ(Measure(2).GetKeySignature()->GetKey(), -3);
}

TEST_F(KeySignatures, MovingKeyAndClefToAnotherMeasure)
{
    GrowTo(2);
    Key(0, 2, keyFlats);
    CClefChunk* clef = CClefChunk::Insert(transaction, Measure(0), 0, transaction.NextId());
    clef->SetKind(transaction, clefBass);
    clef->SetHiddenFlag(true);
    // The clef was put in without a layout, so the staff's running clefs are brought up to date
    // before the move relies on them.
    Staff().PropagateClefs();
    ExpectExactUndoRedo([&] { Measure(0).MoveKeyAndClefTo(transaction, Measure(1)); });
    // Nothing comes before measure 0, so without its own signature it has none at all. The chunk
    // count of 0 further down shows that the clef left the measure too.
    EXPECT_EQ(Measure(0).GetKeySignature(), nullptr);
    ASSERT_TRUE(Measure(1).OwnsKeySignature());
    EXPECT_EQ(Measure(1).GetKeySignature()->GetKey(), -2);
    ASSERT_NE(Measure(1).GetStartClef(), nullptr);
    EXPECT_EQ(Measure(1).GetStartClef()->GetMeasure(), &Measure(1));
    EXPECT_EQ(Measure(1).GetStartClef()->GetKind(), clefBass);
    EXPECT_TRUE(Measure(1).GetStartClef()->IsHidden());
    EXPECT_EQ(Measure(0).GetChunkCount(), 0u);
}

TEST_F(KeySignatures, DeletingTheLastMeasureOfARunDeletesItsKeySignature)
{
    GrowTo(3);
    // Measures 0 and 1 share the first signature, and measure 2 owns the second.
    Key(0, 1, keySharps);
    Key(2, 4, keySharps);
    // Deleted with no undo step: the key signature of the last measure
    // goes with it (a leak would show under the sanitizer).
    Manager().DeleteSystem(System(2), false, nullptr);
    // The surviving signature must not keep a link to the deleted one.
    EXPECT_EQ(Measure(0).GetKeySignature()->GetNext(), nullptr);
    Staff().PropagateKeySignatures();
    EXPECT_EQ(Measure(1).GetKeySignature(), Measure(0).GetKeySignature());
}

TEST_F(KeySignatures, KeySignaturesAndClefsRoundTripThroughAFile)
{
    GrowTo(3);
    // The file holds a hidden key, a measure that shares its key, a second key and a clef in the
    // middle of a measure, so the dumps compare each of these.
    Key(0, 3, keyFlats).SetHiddenFlag(true);
    Key(2, 5, keySharps).SetKey(5, keySharps, true);
    CClefChunk* clef = CClefChunk::Insert(transaction, Measure(1), 0x3000, transaction.NextId());
    clef->SetKind(transaction, clefAlto);
    Staff().PropagateClefs();
    CLnfWriter writer;
    score.Write(writer, false);
    CScoreDocumentCore loadedDocument;
    CScore loaded;
    CLnfReader reader(writer, &loadedDocument);
    CString message;
    ASSERT_TRUE(loaded.LoadFile(loadedDocument, reader, &message)) << static_cast<const char*>(message);
    EXPECT_EQ(test::DumpScoreModel(loaded), test::DumpScoreModel(score));
}

} // namespace
} // namespace jx
