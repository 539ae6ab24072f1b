// The editing operations of page lines, strips and pages on a part laid out
// on real pages, each checked against undo and redo.
#include "AfxMessageBox.h"
#include "CMeasureStrip.h"
#include "CMeasureWidthSnapshot.h"
#include "CPageLine.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "CScorePageList.h"
#include "Core/CLnfReader.h"
#include "Items/CClefChunk.h"
#include "Items/CDurationChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Support/ScoreEditSetup.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// A score with its own pages. Build comes first, then Hide if wanted, then Paginate; Line and
// StripOf read the pages and work only after that.
class LineScore : public ScoreEditSetup {
public:
    // A part of the staves (kinds given) and systems of the widths, every
    // measure shown unless hidden is listed.
    void Build(const std::vector<int>& kinds, std::initializer_list<std::int32_t> widths)
    {
        BuildPart(1, static_cast<int>(widths.size()));
        // The part's own staff is the first regular one; the others go around it.
        const auto regular = static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), 0) - kinds.begin());
        // Staves are created in rising index order, so each lands at its final place. For {1, 0}
        // the part's own staff is the one at index 1, and creating the ossia at 0 moves it there.
        Step([&] {
            for (std::size_t s = 0; s < kinds.size(); ++s)
                if (s != regular)
                    Manager().CreateStaff(transaction, kinds[s], s);
        });
        std::size_t k = 0;
        for (std::int32_t width : widths) {
            System(k).SetWidth(width);
            // With indents and gap at 0 a line is exactly as wide as its systems together, so a
            // test can tell from the widths which systems share a line.
            for (int param : {systemParamLineSpacing, systemParamLeftIndent, systemParamRightIndent,
                              systemParamTopOffset})
                System(k).SetParam(param, 0);
            for (std::size_t s = 0; s < kinds.size(); ++s)
                System(k).GetMeasure(s)->SetShown(true);
            ++k;
        }
    }
    // Hides the staff in every system directly, without a transaction, so it leaves nothing to
    // undo. Call it before Paginate, which builds the strips.
    void Hide(int staff)
    {
        for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
            System(k).GetMeasure(static_cast<std::size_t>(staff))->SetShown(false);
    }
    void Paginate(std::int32_t printableWidth)
    {
        CPageFormat format;
        format.m_nLeftMargin = format.m_nRightMargin = format.m_nTopMargin = format.m_nBottomMargin = 1000;
        // The two side margins of 1000 are added back, so the printable width is the one asked
        // for. A negative value makes the page narrower than its margins.
        format.m_nWidth = printableWidth + 2000;
        // Tall enough to keep the few lines of these tests on the first page, the only one Line
        // looks at.
        format.m_nHeight = 200000;
        Part().PageFormats().SetMode(1);
        Part().PageFormats().SetDefaultFormat(0, format);
        Part().Paginate(pages, false);
    }
    // The minuet sample with its lower staff hidden, as the user hides it,
    // which leaves room for the measures of the line below; then paginated.
    void LoadSampleWithLowerStaffHidden()
    {
        CLnfReader reader(CString(MELVANE_SAMPLES_DIR "/minuet.lnf"), &document);
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_TRUE(reader.LoadFile());
        CString message;
        ASSERT_TRUE(score.LoadFile(document, reader, &message)) << static_cast<const char*>(message);
        Step([&] {
            for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
                System(k).GetMeasure(1)->SetVisible(transaction, false);
        });
        Part().Paginate(pages, false);
    }
    // Times are computed again after every step, as the view does.
    std::string Dump() override
    {
        score.RecalcAllTimes();
        return DumpScoreModel(score, true);
    }
    // Every note's cached sounding key refreshed first, as a save does.
    std::string DumpWithKeysAsWritten()
    {
        std::vector<CScoreObject*> objects;
        Part().Collect(objects);
        for (CScoreObject* object : objects)
            if (auto* note = dynamic_cast<CNoteBaseChunk*>(object))
                note->UpdateMidiKey();
        return Dump();
    }
    CPart& Part() { return *score.GetPart(0); }
    CStaff& Staff(int s) { return *Manager().GetStaff(s); }
    // Looks the line up anew on each call, so an operation held in a lambda finds the line of the
    // latest layout. A line number out of range throws.
    CPageLine& Line(std::size_t n = 0) { return *pages.GetPage(0)->GetLines().at(n); }
    // The staff must have a strip on that line, because the result is dereferenced at once.
    CMeasureStrip& StripOf(int staff, std::size_t line = 0) { return *Line(line).FindStripOfStaff(&Staff(staff)); }

    CScorePageList pages;
};

// The fixture is a score itself. Tests that loop over cases make a LineScore of their own for each
// case instead, so that no case sees the changes of another.
class LineEdits : public ::testing::Test, public LineScore {};

// ---- Where a staff goes ---------------------------------------------------------------------------

struct PlacementCase {
    const char* name;
    std::vector<int> kinds;   // 0 regular, 1 ossia above, 2 ossia below
    // Staff indices hidden in every system before the layout.
    std::vector<int> hidden;
    int strip;                // staff index of the strip asked
    bool after;
    int kind;
    // The staff index, and whether a new staff has to be inserted there (true) or the hidden one
    // already at that index is to be shown (false).
    TStaffPlacement expected;
};

TEST_F(LineEdits, InsertStaffPlacesTheStaffAsItsKindAndTheNeighboursAsk)
{
    // In {0, 2, 1, 0} staff 1 is the lower ossia of staff 0, and staff 2 the upper ossia of staff
    // 3. A new regular staff below staff 0 or above staff 3 therefore goes to index 2 both times,
    // between the two ossias.
    const PlacementCase cases[] = {
        {"regular below the only staff", {0}, {}, 0, true, 0, {1, true}},
        {"regular above the only staff", {0}, {}, 0, false, 0, {0, true}},
        {"a hidden regular staff below is shown", {0, 0}, {1}, 0, true, 0, {1, false}},
        {"a hidden regular staff above is shown", {0, 0}, {0}, 1, false, 0, {0, false}},
        {"a shown staff below gets the new one before it", {0, 0}, {}, 0, true, 0, {1, true}},
        {"below: past the own lower ossia, before the next staff's upper one", {0, 2, 1, 0}, {}, 0, true, 0,
         {2, true}},
        {"above: past the own upper ossia, after the previous staff's lower one", {0, 2, 1, 0}, {}, 3, false, 0,
         {2, true}},
        {"below the last staff's own ossia", {0, 2}, {}, 0, true, 0, {2, true}},
        {"above the first staff's own ossia", {1, 0}, {}, 1, false, 0, {0, true}},
        {"ossia above, none there", {0}, {}, 0, false, 1, {0, true}},
        {"ossia above, one unused there", {1, 0}, {0}, 1, false, 1, {0, false}},
        {"ossia below, one unused there", {0, 2}, {1}, 0, true, 2, {1, false}},
        {"ossia below, none there", {0}, {}, 0, true, 2, {1, true}},
        {"ossia above after the staff", {0, 0}, {}, 0, true, 1, {1, true}},
        {"ossia below before the staff", {0, 0}, {}, 1, false, 2, {1, true}},
        {"another kind before", {0, 0}, {}, 1, false, 3, {0, true}},
        {"another kind after", {0, 0}, {}, 0, true, 3, {2, true}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        LineScore s;
        s.Build(c.kinds, {10000});
        for (int h : c.hidden)
            s.Hide(h);
        s.Paginate(10000);
        const CMeasureStrip* strip = s.Line().FindStripOfStaff(&s.Staff(c.strip));
        ASSERT_NE(strip, nullptr);
        // Only the answer is checked here; the insertion itself is covered by the next test.
        const TStaffPlacement place = s.Line().PlaceNewStaff(*strip, c.after, c.kind, 0);
        EXPECT_EQ(place.index, c.expected.index);
        EXPECT_EQ(place.insert, c.expected.insert);
    }
}

TEST_F(LineEdits, InsertingAStaffBelowShowsItOverTheLineAndUndoesExactly)
{
    Build({0}, {5000, 5000});
    Paginate(10000);
    ExpectExactUndoRedo([&] { Line().InsertStaff(transaction, StripOf(0), true, 0, 0x7FFFFFFF); });
    // ExpectExactUndoRedo ends with the operation redone, so the checks after it see the changed
    // score. The other tests here rely on this too.
    ASSERT_EQ(Manager().GetStaffCount(), 2u);
    EXPECT_TRUE(System(0).GetMeasure(1)->IsShown());
    EXPECT_TRUE(System(1).GetMeasure(1)->IsShown());
}

// ---- Splitting at a barline ---------------------------------------------------------------------------

TEST_F(LineEdits, SplittingAtABarlineSetsIndentsWidthsAndTheSecondHalfsSpacing)
{
    struct Case {
        std::int32_t x, leftIndent, rightIndent;
    };
    // The first x is the barline's own position, 4000. The second is another position with indents
    // set, which shows that the new indents follow x while the widths do not.
    for (const Case& c : {Case{4000, 0, 0}, Case{2500, 300, 200}}) {
        SCOPED_TRACE(c.x);
        LineScore s;
        s.Build({0}, {4000, 6000});
        s.System(0).SetParam(systemParamLeftIndent, c.leftIndent);
        s.System(0).SetParam(systemParamRightIndent, c.rightIndent);
        // Two arbitrary values on the first half only, to be found again on the second half after
        // the split.
        s.System(0).GetMeasure(0)->SetParamDirect(measureParamSpaceAbove, 777);
        s.System(0).GetMeasure(0)->SetParamDirect(measureParamLyricsPosition, 55);
        // The page grows by the indents, so both systems still fit on one line.
        s.Paginate(10000 + c.leftIndent + c.rightIndent);
        CPageLine& line = s.Line();
        ASSERT_EQ(line.GetSystems().size(), 2u);
        // Both values are read before the split, because afterwards the line no longer holds the
        // two systems they describe.
        const std::int32_t available = line.GetAvailableWidth();
        const std::int32_t expectedTop = line.GetExtraAbove() - line.GetHeight();
        s.ExpectExactUndoRedo([&] { line.SplitAtBarline(s.transaction, *s.System(0).GetEndBarline(), c.x); });
        // In the first case the second half starts at 4000 + 1800 = 5800 and the first half ends
        // 10000 - 4000 + 1800 = 7800 before the right edge. With widths of 4200 and 2200 each half
        // again fills 10000.
        EXPECT_EQ(s.System(1).GetParam(systemParamLeftIndent), c.x + c.leftIndent + 1800);
        EXPECT_EQ(s.System(0).GetParam(systemParamRightIndent), available + c.rightIndent - c.x + 1800);
        EXPECT_EQ(s.System(0).GetWidth(), 4000 - 1800);
        EXPECT_EQ(s.System(1).GetWidth(), 6000 - 1800);
        EXPECT_EQ(s.System(1).GetParam(systemParamTopOffset), expectedTop);
        EXPECT_EQ(s.System(1).GetMeasure(0)->GetParam(measureParamSpaceAbove), 777);
        EXPECT_EQ(s.System(1).GetMeasure(0)->GetParam(measureParamLyricsPosition), 55);
    }
}

// ---- Removing a staff from a line ------------------------------------------------------------------------

TEST_F(LineEdits, DeletingAStaffInALineHandsKeyAndClefToTheNextMeasure)
{
    Build({0, 0}, {10000, 10000});
    Step([&] {
        // Key and clef are set on the first system only. The next measure must own no key
        // signature, or the handover could not be told from what it already had.
        System(0).GetMeasure(0)->SetKeySignature(transaction, 3, 1, true);
        System(0).GetMeasure(0)->SetStartClefKind(transaction, 2);
    });
    Paginate(10000);
    ASSERT_EQ(pages.GetPage(0)->GetLines().size(), 2u);
    // Read back from the measure before the deletion, as the clef is looked for in the next
    // measure afterwards.
    const int clefKind = System(0).GetMeasure(0)->GetStartClef()->GetKind();
    CMeasure* next = System(1).GetMeasure(0);
    ASSERT_FALSE(next->OwnsKeySignature());
    ExpectNamedStep("Delete staff", [&] { StripOf(0).DeleteStaffInLine(transaction); });
    EXPECT_FALSE(System(0).GetMeasure(0)->IsShown());
    ASSERT_TRUE(next->OwnsKeySignature());
    EXPECT_EQ(next->GetKeySignature()->GetCount(), 3);
    ASSERT_NE(next->GetStartClef(), nullptr);
    // The clef must also point to its new measure; one still naming the hidden measure would fail
    // here.
    EXPECT_EQ(next->GetStartClef()->GetMeasure(), next);
    EXPECT_EQ(next->GetStartClef()->GetKind(), clefKind);
}

TEST_F(LineEdits, DeletingAStaffInALineGivesItsTextsToTheStaffBelowAndItsOssiaGoesWithIt)
{
    Build({1, 0, 0}, {10000});
    CTextChunk* text = nullptr;
    // The pointer is kept through undo and redo, so the final check also shows that the same text
    // object changes its measure and is not replaced by a copy.
    Step([&] { text = CTextChunk::Insert(transaction, *System(0).GetMeasure(1), 4000); });
    ASSERT_NE(text, nullptr);
    Paginate(10000);
    ExpectExactUndoRedo([&] { StripOf(1).DeleteStaffInLine(transaction); });
    EXPECT_EQ(text->GetMeasure(), System(0).GetMeasure(2));
    // Staff 0 is the ossia above staff 1, so it is hidden along with it although only the strip of
    // staff 1 was asked.
    EXPECT_FALSE(System(0).GetMeasure(0)->IsShown());
    EXPECT_FALSE(System(0).GetMeasure(1)->IsShown());
    EXPECT_TRUE(System(0).GetMeasure(2)->IsShown());
}

TEST_F(LineEdits, APageClearsAStaffFromTheLinesOfASystemOn)
{
    Build({0, 0}, {10000, 10000, 10000});
    Paginate(10000);
    ASSERT_EQ(pages.GetPage(0)->GetLines().size(), 3u);
    // The last argument is the index of the first system to clear: system 0 keeps the staff, 1 and
    // 2 lose it.
    ExpectExactUndoRedo([&] { pages.GetPage(0)->ClearStaffFrom(transaction, &Staff(1), 1); });
    EXPECT_TRUE(System(0).GetMeasure(1)->IsShown());
    EXPECT_FALSE(System(1).GetMeasure(1)->IsShown());
    EXPECT_FALSE(System(2).GetMeasure(1)->IsShown());
}

TEST_F(LineEdits, LinesOfEqualSystemCountsMergeIntoOne)
{
    Build({0, 0}, {10000, 10000});
    // The hidden lower staff leaves a free row in the upper line for the measures of the line
    // below.
    Hide(1);
    Paginate(10000);
    ASSERT_EQ(pages.GetPage(0)->GetLines().size(), 2u);
    EXPECT_TRUE(Line(0).SameBarlineCountAsNext());
    EXPECT_TRUE(Line(1).SameBarlineCountAsPrevious());
    // The id is noted before the merge. Finding it again under staff 1 shows that the measure was
    // moved, not made anew.
    const ScoreId moved = System(1).GetMeasure(0)->GetObjectId();
    ExpectExactUndoRedo([&] { EXPECT_TRUE(Line(0).MergeWithNext(transaction)); });
    ASSERT_EQ(Manager().GetSystemCount(), 1u);
    // The lower line's measure now stands under the upper one's.
    EXPECT_TRUE(System(0).GetMeasure(1)->IsShown());
    EXPECT_EQ(System(0).GetMeasure(1)->GetObjectId(), moved);
}

TEST_F(LineEdits, MergingLinesOfTheSampleUndoesAndRedoesWhole)
{
    // Key signatures and clefs at the start of the merged systems go on in
    // the system after them, and undo must find each of them again.
    ASSERT_NO_FATAL_FAILURE(LoadSampleWithLowerStaffHidden());
    // Two lines to merge and at least one after them, where the clefs and keys have to go on.
    ASSERT_GE(pages.GetPage(0)->GetLines().size(), 3u);
    ASSERT_TRUE(Line(0).SameBarlineCountAsNext());
    const std::size_t systems = Manager().GetSystemCount();
    // Keys cached as a save writes them: the file's own hidden notes cache
    // none, and a write refreshes every note's key first.
    const auto dump = [this] { return DumpWithKeysAsWritten(); };
    const std::string before = dump();
    Step([&] { EXPECT_TRUE(Line(0).MergeWithNext(transaction)); });
    EXPECT_LT(Manager().GetSystemCount(), systems);
    const std::string after = dump();
    // If the merge left the dump unchanged, the comparisons after undo and redo would prove
    // nothing.
    ASSERT_NE(after, before);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(CheckPartInvariants(Part()));
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(dump(), after);
    EXPECT_TRUE(CheckPartInvariants(Part()));
}

TEST_F(LineEdits, MergedLinesKeepEveryNoteSoundingAsItWas)
{
    // The treble measures of the line below go into the hidden bass row:
    // they keep their treble clef, and the bass row after them its bass clef.
    ASSERT_NO_FATAL_FAILURE(LoadSampleWithLowerStaffHidden());
    ASSERT_TRUE(Line(0).SameBarlineCountAsNext());
    // Keyed by object id, because the merge moves notes to another staff and so changes the order
    // in which they are collected.
    const auto keys = [this] {
        std::vector<CScoreObject*> objects;
        Part().Collect(objects);
        std::map<ScoreId, std::int32_t> found;
        for (CScoreObject* object : objects)
            if (auto* note = dynamic_cast<CNoteChunk*>(object))
                found[note->GetObjectId()] = note->GetMidiKey();
        return found;
    };
    // Taken before the dump below, which refreshes every note's cached key. A key altered by that
    // refresh would therefore show up as a difference as well.
    const std::map<ScoreId, std::int32_t> before = keys();
    const std::string dumped = DumpWithKeysAsWritten();
    Step([&] { EXPECT_TRUE(Line(0).MergeWithNext(transaction)); });
    int compared = 0;
    // Notes whose id was not there before are passed over. The count afterwards makes sure the
    // loop did not pass merely by finding too few matches.
    for (const auto& [id, key] : keys())
        if (const auto old = before.find(id); old != before.end()) {
            EXPECT_EQ(key, old->second) << "note " << id;
            ++compared;
        }
    EXPECT_GT(compared, 100);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(keys(), before);
    EXPECT_EQ(DumpWithKeysAsWritten(), dumped);
}

TEST_F(LineEdits, LineOperationsUndoAndRedoExactly)
{
    Build({0, 2, 0}, {3000, 3000, 3000});
    Step([&] { System(0).GetMeasure(2)->AddWholeRest(transaction); });
    // Three systems of 3000 fit into 20000, so one line holds them all and each line operation
    // covers the whole part.
    Paginate(20000);
    // The operations run in this order on one score and their effects add up. The two checks at
    // the end read what the ossia and gap operations left behind.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"spacing, whole staff", [&] { Line().SetMeasureSpacing(transaction, 0, 100, 200, 300, true); }},
        {"left indent", [&] { Line().SetLeftIndent(transaction, 900); }},
        {"right indent", [&] { Line().SetRightIndent(transaction, 800); }},
        {"name offset", [&] { Line().SetNameOffsetAll(transaction, -400); }},
        {"gap to the end", [&] { Line().SetGap(transaction, 650, true); }},
        {"extra above", [&] { Line().SetExtraAbove(transaction, 120); }},
        {"extra above, all", [&] { Line().SetExtraAboveAll(transaction, 130); }},
        {"staff with its ossia cleared", [&] { Line().ClearStaffWithOssias(transaction, 0, false); }},
        {"voices deleted", [&] {
             int keep[400] = {};
             Line().DeleteVoices(transaction, keep, false);
         }},
        {"strip spacing", [&] { StripOf(2).SetStaffSpace(transaction, 250); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        // The operation before may have changed widths, gaps or shown staves, so the pages are
        // laid out again in the same format before the next one looks up its line.
        Part().Paginate(pages, false);
        ExpectExactUndoRedo(operation);
    }
    EXPECT_FALSE(System(0).GetMeasure(1)->IsShown());
    // The last system has the gap as well, though the operation was called once on the line.
    EXPECT_EQ(System(2).GetParam(systemParamLineSpacing), 650);
}

TEST_F(LineEdits, StripOperationsReachEveryEventOfTheStrip)
{
    Build({0}, {3000, 3000, 3000});
    Step([&] {
        for (std::size_t k = 0; k < 3; ++k)
            System(k).GetMeasure(0)->AddWholeRest(transaction);
    });
    // A width of 6000 takes two systems of 3000. The third falls on the next line and serves to
    // show what an operation leaves alone.
    Paginate(6000);
    ASSERT_EQ(Line(0).GetSystems().size(), 2u);
    // Collected anew on each call, since the operations below add and remove events.
    auto events = [&](std::size_t k) {
        std::vector<CVerticalEventChunk*> list;
        System(k).GetMeasure(0)->CollectEvents(list);
        return list;
    };
    Step([&] {
        for (std::size_t k = 0; k < 2; ++k)
            events(k).front()->SetLyricStep(transaction, 0, CLyricLine(CString("la"), kLyricWordEnds, 0));
    });
    EXPECT_TRUE(StripOf(0).IsLyricLineFilled(0));
    ExpectExactUndoRedo([&] { StripOf(0).InsertLyricLine(transaction, 0); });
    EXPECT_EQ(events(0).front()->GetLyricLineCount(), 2u);
    EXPECT_FALSE(StripOf(0).IsLyricLineFilled(0));
    EXPECT_TRUE(StripOf(0).IsLyricLineFilled(1));
    ExpectExactUndoRedo([&] { StripOf(0).RemoveLyricLine(transaction, 0); });
    EXPECT_TRUE(StripOf(0).IsLyricLineFilled(0));
    ExpectExactUndoRedo([&] { StripOf(0).ApplyVoiceOperation(transaction, durationParamDisplayVoice, 3); });
    // Checked on the second system, to show that the operation does not stop at the strip's first
    // measure.
    EXPECT_EQ(events(1).front()->GetDurationVoice(0)->GetDisplayVoice(), 3);
    // The voice goes from the line's measures only, or on to the part's end.
    ExpectExactUndoRedo([&] { StripOf(0).DeleteVoice(transaction, 0, false); });
    EXPECT_TRUE(events(0).empty());
    EXPECT_FALSE(events(2).empty());
    ExpectExactUndoRedo([&] { StripOf(0).DeleteVoice(transaction, 0, true); });
    EXPECT_TRUE(events(2).empty());
}

TEST_F(LineEdits, ShowingAStaffShowsItsHiddenMeasuresOverTheLine)
{
    Build({0, 0}, {3000, 3000});
    Hide(1);
    Paginate(20000);
    // The staff is named by its index, not by a strip, since it is hidden in every system of the
    // line.
    ExpectExactUndoRedo([&] { Line().ShowStaff(transaction, 1, false); });
    EXPECT_TRUE(System(0).GetMeasure(1)->IsShown());
    EXPECT_TRUE(System(1).GetMeasure(1)->IsShown());
}

TEST_F(LineEdits, LinesOfUnequalSystemCountsAreNotMergedAndSayWhy)
{
    // Static because the handler is a lambda without captures and can reach the text in no other
    // way. It is cleared first, as a repeated run would find the old text.
    static std::string shown;
    shown.clear();
    // Stands in for the real message box, which would wait for a user. The old handler is put back
    // at the end so that later tests are not affected.
    const AfxMessageBoxHandler old = AfxSetMessageBoxHandler([](const char* text, UINT, UINT) {
        shown = text;
        return IDOK;
    });
    // The first system fills a line alone and the other two share the second, which gives counts
    // of 1 and 2.
    Build({0}, {10000, 5000, 5000});
    Paginate(10000);
    ASSERT_EQ(pages.GetPage(0)->GetLines().size(), 2u);
    EXPECT_FALSE(Line(0).SameBarlineCountAsNext());
    EXPECT_NE(shown.find("Numbers of barlines in systems aren't equal"), std::string::npos);
    shown.clear();
    // The last line has no next one, so the answer is false here too.
    EXPECT_FALSE(Line(1).SameBarlineCountAsNext());
    AfxSetMessageBoxHandler(old);
}

// ---- Measure-width snapshot ----------------------------------------------------------------------------

TEST_F(LineEdits, ASnapshotGivesEverySystemItsShareOfTheNewLine)
{
    CScoreLayout layout(score);
    Build({0}, {4000, 6000});
    Paginate(10000);
    CMeasureWidthSnapshot snapshot(nullptr, &Part(), layout);
    snapshot.Capture(true);
    ASSERT_EQ(snapshot.GetLines().size(), 1u);
    EXPECT_EQ(snapshot.GetLines()[0].available, 10000);
    EXPECT_EQ(snapshot.GetLines()[0].widths, (std::vector<std::int32_t>{4000, 6000}));
    CPageFormat narrower = Part().PageFormats().GetDefaultFormat(0);
    // The available width falls from 10000 to 9000, so each system keeps its share: 4000 * 9000 /
    // 10000 = 3600 and 6000 * 9000 / 10000 = 5400. The test does not paginate again before Apply.
    narrower.m_nWidth -= 1000;
    Part().PageFormats().SetDefaultFormat(0, narrower);
    ExpectExactUndoRedo([&] { snapshot.Apply(transaction); });
    EXPECT_EQ(System(0).GetWidth(), 3600);
    EXPECT_EQ(System(1).GetWidth(), 5400);
}

TEST_F(LineEdits, ASnapshotSkipsLinesWithoutRoomAndStopsAtAMissingSystem)
{
    CScoreLayout layout(score);
    Build({0}, {10000, 10000, 10000});
    Paginate(10000);
    CMeasureWidthSnapshot snapshot(nullptr, &Part(), layout);
    // A page narrower than its margins leaves its lines no room.
    Paginate(-500);
    snapshot.Capture(true);
    ASSERT_FALSE(snapshot.GetLines().empty());
    for (const auto& line : snapshot.GetLines())
        EXPECT_LE(line.available, 0);
    Paginate(10000);
    // A line captured with no room gives no base for a share, so Apply has to leave its systems at
    // their widths.
    Step([&] { snapshot.Apply(transaction); });
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(System(k).GetWidth(), 10000);

    snapshot.Capture(true);
    // Exactly three lines, so the second capture replaced the first and was not added to it.
    ASSERT_EQ(snapshot.GetLines().size(), 3u);
    // The snapshot still lists this system. Apply must stop there, after giving the two before it
    // half their width, 10000 * 5000 / 10000 = 5000.
    Step([&] { System(2).DeleteWithContents(transaction); });
    Paginate(5000);
    Step([&] { snapshot.Apply(transaction); });
    EXPECT_EQ(System(0).GetWidth(), 5000);
    EXPECT_EQ(System(1).GetWidth(), 5000);
}

} // namespace
} // namespace jx::test
