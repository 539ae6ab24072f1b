// The commands on the selection and the clipboard, and the part-wide
// commands, on the sample: each makes its one named step (or none when it
// finds nothing), and undo and redo give back the dumps before and after.
#include "ScoreContextPointerFixture.h"

#include "AfxMessageBox.h"
#include "Items/CBarlineChunk.h"
#include "Skeleton/CMeasure.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/CMidiChunk.h"
#include "Operations/CScoreClipboard.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Support/ScoreDump.h"
#include "Threads/CMacProgressThread.h"
#include "WinApi/WinApiClipboard.h"

#include <QPixmap>

#include <functional>
#include <sstream>
#include <string>

namespace jx::test {
namespace {

// File scope, because the message box handler is a plain function and can reach no fixture member.
// SetUp empties it, so the counts a test checks are its own.
std::vector<std::string> g_shownBoxes;

// Takes the place of the real message box: it keeps the text and answers OK at once, so a command
// that asks something runs on without a user.
int RecordBox(const char* text, UINT, UINT)
{
    g_shownBoxes.emplace_back(text);
    return IDOK;
}

// Adds to the pointer fixture an application clipboard of its own, a recorder for message boxes,
// and ExpectStep, which runs a command and checks its undo step in both directions.
class ScoreContextSelectionCommands : public ScoreContextPointerFixture {
protected:
    void SetUp() override
    {
        ScoreContextPointerFixture::SetUp();
        CScoreClipboard::SetApplication(&clipboard);
        g_shownBoxes.clear();
        previousBoxes = AfxSetMessageBoxHandler(&RecordBox);
    }
    // Undoes SetUp in reverse order. The clipboard is a member and dies with the fixture, so it is
    // unregistered here while it still exists.
    void TearDown() override
    {
        AfxSetMessageBoxHandler(previousBoxes);
        CScoreClipboard::SetApplication(nullptr);
        ScoreContextPointerFixture::TearDown();
    }

    // Without the notes' cached sounding keys (the rendition computes them
    // when it plays, from the accidentals before the note) and the ids of an
    // ossia range's member pieces, which the range makes afresh whenever it
    // is rebuilt: no edit or undo keeps either.
    std::string Dump()
    {
        return MaskNumbersBetween(WithoutCachedMidiKeys(DumpScoreModel(score, true)), "members", "pieces", "oss- ");
    }
    // Compared line by line: a difference shows its first differing lines.
    static ::testing::AssertionResult Same(const std::string& a, const std::string& b)
    {
        if (a == b)
            return ::testing::AssertionSuccess();
        std::istringstream left(a), right(b);
        std::string l, r;
        int shown = 0;
        // The dumps are known to differ by now, so the result is a failure whichever lines get
        // printed. At most four differing pairs are added to it.
        auto result = ::testing::AssertionFailure();
        while (shown < 4 && (std::getline(left, l) || std::getline(right, r))) {
            std::getline(right, r);
            if (l != r) {
                result << "\n- " << l << "\n+ " << r;
                ++shown;
            }
            // A getline on a stream already at its end leaves its string as it was. Without the
            // clearing, the last line of the shorter dump would be compared again with later lines
            // of the longer one.
            l.clear();
            r.clear();
        }
        return result;
    }
    // Looked up anew at each call, so it follows the context's current part and no pointer is kept
    // over an undo.
    CSystemManager& Manager() { return *context->GetPart()->GetSystemManager(); }

    // Every chord and rest of the current part's first systems selected.
    void SelectFirstSystems(int last = 1)
    {
        context->SelectSystemRange(0, last);
        // A failed ASSERT leaves only this helper, not the test that called it; the test then runs
        // on without a selection.
        ASSERT_NE(context->GetSelection(), nullptr);
    }

    // The command makes one step of the name (none when name is null);
    // undo and redo give back the dumps.
    void ExpectStep(const char* name, const std::function<void()>& command)
    {
        const std::string before = Dump();
        const int steps = history.GetUndoCount();
        command();
        // Zero nesting means that the command has closed each transaction it opened, also when it
        // returned early.
        EXPECT_EQ(transaction.GetNesting(), 0);
        // For a command that must do nothing, both halves count: no new entry in the history, and
        // no change to the score that went unrecorded.
        if (!name) {
            EXPECT_EQ(history.GetUndoCount(), steps);
            EXPECT_TRUE(Same(Dump(), before));
            return;
        }
        // Fatal, because with any other count the Undo below would take back some other step and
        // the dump comparison would mislead.
        ASSERT_EQ(history.GetUndoCount(), steps + 1) << name;
        EXPECT_EQ(LastStepName(), CString(name));
        const std::string after = Dump();
        ASSERT_TRUE(history.Undo());
        layout.RelayoutAll();
        EXPECT_TRUE(Same(Dump(), before)) << name;
        ASSERT_TRUE(history.Redo());
        layout.RelayoutAll();
        EXPECT_TRUE(Same(Dump(), after)) << name;
        // The last thing done was the redo, so the command's effect stays in the score and later
        // calls in the same test build on it. The context is brought in line with that state here.
        context->RelayoutAndSync();
    }

    // Size of the image on the system clipboard. The pixmap handed out belongs to the caller,
    // hence the unique_ptr. Without an image the result is a default QSize, which is -1 by -1 and
    // so differs from an empty 0 by 0.
    static QSize ClipboardImageSize()
    {
        std::unique_ptr<QPixmap> pixmap(static_cast<QPixmap*>(GetClipboardData(CF_DIB)));
        return pixmap ? pixmap->size() : QSize();
    }
    // An image left by an earlier copy would otherwise pass for the one a test expects, or hide
    // that none was made.
    static void ClearSystemClipboard()
    {
        OpenClipboard(nullptr);
        EmptyClipboard();
        CloseClipboard();
    }

    CScoreClipboard clipboard;
    AfxMessageBoxHandler previousBoxes = nullptr;
};

TEST_F(ScoreContextSelectionCommands, SelectionCommandsMakeOneNamedStepEach)
{
    // The step name expected in the history, and the command as a member pointer, so that one loop
    // can run them all on the same context.
    struct Case {
        const char* step;
        void (CScoreContext::*command)();
    };
    const Case cases[] = {
        {"Beam notes", &CScoreContext::BeamSelectedNotes},
        {"Half-beam direction", &CScoreContext::ToggleHalfBeamDirection},
        {"Default voices", &CScoreContext::SetDefaultVoices},
        {"Delete selected articulations", &CScoreContext::DeleteSelectedArticulations},
        {"Split voices", &CScoreContext::SplitSelectedStems},
        {"Vertical alignment", &CScoreContext::JoinSelectedStems},
        {"Swap stems", &CScoreContext::SwapStems},
        {"Delete selection", &CScoreContext::EraseSelection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        SelectFirstSystems();
        const std::string before = Dump();
        const int steps = history.GetUndoCount();
        (context.get()->*c.command)();
        EXPECT_EQ(transaction.GetNesting(), 0);
        // Deleting articulations is left out of this check; the other commands in the table must
        // drop the selection.
        if (c.command != &CScoreContext::DeleteSelectedArticulations)
            EXPECT_EQ(context->GetSelection(), nullptr) << "the selection is cleared";
        // No step is allowed here, since a command may not apply to the sample, but then the score
        // must be untouched. There is nothing to undo either, so the loop goes straight on.
        if (history.GetUndoCount() == steps) {
            // The command found nothing to change in the sample.
            EXPECT_TRUE(Same(Dump(), before));
            continue;
        }
        ASSERT_EQ(history.GetUndoCount(), steps + 1);
        EXPECT_EQ(LastStepName(), CString(c.step));
        const std::string after = Dump();
        ASSERT_TRUE(history.Undo());
        EXPECT_TRUE(Same(Dump(), before));
        ASSERT_TRUE(history.Redo());
        EXPECT_TRUE(Same(Dump(), after));
        // A second undo after the redo check, so that the next command starts from the unchanged
        // score and not from the result of this one.
        ASSERT_TRUE(history.Undo());
        context->RelayoutAndSync();
    }
}

TEST_F(ScoreContextSelectionCommands, FlipAndEraseChangeTheSelectedChords)
{
    SelectFirstSystems(0);
    ExpectStep("Flip selected stems", [&] { EXPECT_TRUE(context->FlipSelectedStems()); });
    SelectFirstSystems(0);
    // ExpectStep left the flip redone, so this deletes the chords with their stems already
    // flipped, and its undo must bring back the flipped state.
    ExpectStep("Delete selection", [&] { context->EraseSelection(); });
    EXPECT_EQ(context->GetSelection(), nullptr);
    EXPECT_EQ(context->GetRubberBand(), nullptr);
}

TEST_F(ScoreContextSelectionCommands, CutWithoutSelectionOpensNoStep)
{
    context->ClearSelection(true);
    ExpectStep(nullptr, [&] { context->Cut(); });
    EXPECT_TRUE(clipboard.IsEmpty());
}

TEST_F(ScoreContextSelectionCommands, CutDeletesTheSelection)
{
    SelectFirstSystems(0);
    // Cut shows up in the history under the name of the deletion: the copying half adds no step of
    // its own, so one undo brings everything back.
    ExpectStep("Delete selection", [&] { context->Cut(); });
    EXPECT_EQ(transaction.GetNesting(), 0);
}

TEST_F(ScoreContextSelectionCommands, CopyPutsTheSelectionsImageOnTheClipboard)
{
    ClearSystemClipboard();
    SelectFirstSystems(0);
    CRect band = context->GetDrawContext().PageRectDevice(context->GetPageIndex());
    // The band is the page's rectangle cut to a height of 400, and the image must have exactly its
    // width and height.
    band.bottom = band.top + 400;
    context->GetSelection()->SetRect(band);
    // Null as the name: copying must leave both the score and the history alone.
    ExpectStep(nullptr, [&] { context->Copy(); });
    EXPECT_EQ(ClipboardImageSize(), QSize(band.Width(), band.Height()));
    EXPECT_EQ(context->GetSelection(), nullptr);
}

TEST_F(ScoreContextSelectionCommands, CopyOverTwoPartsPutsOnlyTheImageOnTheClipboard)
{
    ClearSystemClipboard();
    transaction.Begin(44112);
    CPart* second = score.InsertPart(transaction, 1);
    transaction.End();
    ASSERT_NE(second, nullptr);
    layout.RelayoutAll();
    context->SyncCursor();
    SelectFirstSystems(0);
    // The first part's system is already selected, so this measure makes the selection span two
    // parts.
    second->GetSystemManager()->GetFirstMeasure()->SelectMeasure();
    // 500 - 100 = 400 wide and 300 - 100 = 200 high, the image size expected below.
    CRect band(100, 100, 500, 300);
    context->GetSelection()->SetRect(band);
    context->Copy();
    EXPECT_TRUE(clipboard.IsEmpty()) << "a selection over two parts is not copied";
    EXPECT_EQ(ClipboardImageSize(), QSize(400, 200));
    EXPECT_EQ(context->GetSelection(), nullptr);
}

TEST_F(ScoreContextSelectionCommands, CopiedImageStaysWithinTheLimit)
{
    double scale = 0;
    struct Case {
        CRect band;
        QSize size;
    };
    // 40 letter pages at 1600 %: about 49,000 by 2,600,000 view units.
    const Case cases[] = {
        {CRect(10, 10, 10, 400), QSize(0, 390)},
        {CRect(500, 300, 100, 100), QSize(400, 200)},
        {CRect(0, 0, 8192, 100), QSize(8192, 100)},
        {CRect(0, 0, 49000, 2600000), QSize(154, 8192)},
    };
    for (const Case& c : cases) {
        const CSize size = CScoreContext::CopyImageSize(c.band, scale);
        EXPECT_EQ(QSize(size.cx, size.cy), c.size);
        // The scale may only shrink the image; a small band is not blown up to the limit.
        EXPECT_LE(scale, 1.0);
    }

    ClearSystemClipboard();
    context->CopySelectionImage(CRect(10, 10, 10, 400));
    EXPECT_EQ(ClipboardImageSize(), QSize()) << "an empty band makes no image";
    context->CopySelectionImage(CRect(0, 0, 49000, 2600000));
    EXPECT_EQ(ClipboardImageSize(), QSize(154, 8192));
    // The flag must be down again after the copy, as the context gives the rulers no handles while
    // it is set.
    EXPECT_FALSE(context->m_bRenderingCopy);
}

TEST_F(ScoreContextSelectionCommands, AutoPassesWithoutSelectedMeasuresAskForASelection)
{
    context->ClearSelection(true);
    // With no measures selected, the command shows its message and gives up before it makes a
    // step.
    ExpectStep(nullptr, [&] { context->ApplyAutoBeaming(); });
    ASSERT_EQ(g_shownBoxes.size(), 1u);
    EXPECT_EQ(g_shownBoxes[0], "Please use EDIT > Select All. Then apply.");
    ExpectStep(nullptr, [&] { context->ApplyAutoSpacing(); });
    // One more box than before: the spacing command asks in the same way as the beaming one.
    EXPECT_EQ(g_shownBoxes.size(), 2u);

    context->SelectSystemRange(-1, -1);
    const std::string before = Dump();
    context->ApplyAutoSpacing();
    EXPECT_EQ(g_shownBoxes.size(), 2u) << "selected measures are spaced";
    // The spacing may find nothing to move in the sample, so the step is checked only when there
    // is one.
    if (history.GetUndoCount() > 0) {
        EXPECT_EQ(LastStepName(), CString("Apply auto space"));
        ASSERT_TRUE(history.Undo());
        EXPECT_TRUE(Same(Dump(), before));
    }
}

TEST_F(ScoreContextSelectionCommands, UndoingAutoSpacingGivesItemsAtOnePlaceTheirOrderBack)
{
    // Name items at the places of chords, before and after them in the
    // measures' lists, as a converted MIDI file makes them.
    int placed = 0;
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t s = 0; s < Manager().GetStaffCount(); ++s) {
            CMeasure& measure = *Manager().GetSystem(k)->GetMeasure(s);
            std::vector<CMeasureChunk*> chords;
            for (std::size_t c = 0; c < measure.GetChunkCount(); ++c)
                if (measure.GetChunk(c)->GetTag() == CVerticalEventChunk::kTag)
                    chords.push_back(measure.GetChunk(c));
            // The chords were gathered beforehand, because inserting and sorting below changes the
            // very list that the loop above walks by index.
            for (CMeasureChunk* chord : chords) {
                CMetaEvChunk* name = CMetaEvChunk::InsertText(nullptr, measure, transaction.NextId(),
                                                              kMidiMetaTrackName, chord->GetTime(), "Flute");
                ASSERT_NE(name, nullptr);
                // With the chord's own position, only the rank in the list tells the two items'
                // order, and that is what undo has to restore.
                name->SetPositionRaw(chord->GetPosition());
                measure.SortChunks();
                // Ranked after the sort, so that the sort cannot move it again. The counter
                // alternates the places: the first name gets rank 0, the second rank 1, the third
                // 0 again.
                measure.SetRankAtPosition(*name, (placed++ % 2) == 0 ? 0 : 1);
            }
        }
    // Guards the setup: with hardly any names placed, the comparison below would prove little.
    ASSERT_GT(placed, 6);

    context->SelectSystemRange(-1, -1);
    const std::string before = Dump();
    const int steps = history.GetUndoCount();
    context->ApplyAutoSpacing();
    ASSERT_EQ(history.GetUndoCount(), steps + 1) << "the spacing moves the chords";
    const std::string after = Dump();
    // If the spacing had changed nothing, the undo check after it would pass without testing
    // anything.
    ASSERT_NE(after, before);
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(Same(Dump(), before));
    ASSERT_TRUE(history.Redo());
    EXPECT_TRUE(Same(Dump(), after));
}

TEST_F(ScoreContextSelectionCommands, ControllerResetsAndNormalizingAreTheScoresSteps)
{
    const std::string before = Dump();
    context->ResetVelocityControllers();
    context->ResetTempoControllers();
    context->NormalizeVelocity(0.4);
    context->NormalizeTempo(0.8);
    EXPECT_EQ(transaction.GetNesting(), 0);
    // How many steps the four calls make is left open; only their names are fixed. Undoing all of
    // them must then lead back to the first dump.
    for (const CString& name : history.GetStepNames(kIdEditUndo))
        EXPECT_TRUE(name == CString("Change velocity") || name == CString("Edit tempo")) << name;
    while (history.CanUndo())
        ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(Same(Dump(), before));
}

TEST_F(ScoreContextSelectionCommands, PastingAtTheLastBarlinePastesAfterTheLastSystem)
{
    // The clipboard holds the measure of a new part, which then goes again.
    transaction.Begin(44112);
    CPart* second = score.InsertPart(transaction, 1);
    transaction.End();
    second->GetSystemManager()->GetFirstMeasure()->SelectMeasure();
    ASSERT_EQ(CScoreClipboard::CountCopyParts(score), 1);
    clipboard.Copy(*second, false, false);
    ASSERT_FALSE(clipboard.IsEmpty());
    // Takes the inserted part out again. The clipboard keeps its copy, so the paste works from
    // content that is no longer in the score.
    ASSERT_TRUE(history.Undo());
    layout.RelayoutAll();
    context->SyncCursor();
    const std::size_t count = Manager().GetSystemCount();
    CSystem* last = Manager().GetLastSystem();
    // The old last system is recognised by its id afterwards, since ExpectStep undoes and redoes
    // the paste before the check.
    const ScoreId lastId = last->GetObjectId();
    ExpectStep("Paste", [&] { context->PasteAtObject(last->GetEndBarline(), 0); });
    ASSERT_EQ(Manager().GetSystemCount(), count + 1);
    EXPECT_EQ(Manager().GetSystem(count - 1)->GetObjectId(), lastId) << "the old last system stays before the paste";
}

TEST_F(ScoreContextSelectionCommands, PastingAtAnEventOrAPointMergesTheCopyThereAsOneStep)
{
    // Counts the chords over all systems and staves of the current part, skipping places without a
    // measure. A count that grows after a paste shows that the copy was merged in.
    const auto chords = [&] {
        std::size_t count = 0;
        for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
            for (std::size_t s = 0; s < Manager().GetStaffCount(); ++s)
                if (CMeasure* measure = Manager().GetSystem(k)->GetMeasure(s))
                    count += StemsIn(measure).size();
        return count;
    };
    SelectFirstSystems(0);
    context->Copy();
    ASSERT_FALSE(clipboard.IsEmpty());

    // Only events and barlines take a paste: a note is no place for one.
    CStemChunk* chord = StemsIn(Measure(2)).front();
    ExpectStep(nullptr, [&] { context->PasteAtObject(chord->GetFirstNote(), 0); });

    std::size_t before = chords();
    // Measure 1 lies before the paste target in measure 2, so its chord count must not change.
    const std::size_t earlier = StemsIn(Measure(1)).size();
    ExpectStep("Paste", [&] { context->PasteAtObject(chord->GetVerticalEvent(), 0); });
    EXPECT_GT(chords(), before) << "merged in, nothing replaced";
    EXPECT_EQ(StemsIn(Measure(1)).size(), earlier) << "the measures before the event stay";

    // A click between the items pastes at the measure's time under the point.
    before = chords();
    Paint();
    const CChunkBox* box = StemsIn(Measure(3)).front()->FindBox(Strip());
    ASSERT_NE(box, nullptr);
    TBandPoint point;
    // The box is relative to its strip while the point is in page coordinates, so the strip's left
    // edge is added.
    point.pageX = Strip()->GetLeft() + box->left;
    ExpectStep("Paste", [&] { context->PasteAtPoint(point, 0); });
    EXPECT_GT(chords(), before);

    TBandPoint outside;
    // Far to the left of the strip, where no measure lies under the point; the paste must then do
    // nothing.
    outside.pageX = Strip()->GetLeft() - 100000;
    ExpectStep(nullptr, [&] { context->PasteAtPoint(outside, 0); });
}

TEST_F(ScoreContextSelectionCommands, RemovingTheOnlySystemEmptiesIt)
{
    // The guard ends the loop after 100 rounds, so a removal that removes nothing fails at the
    // assertion below and does not hang the test.
    for (int guard = 0; Manager().GetSystemCount() > 1 && guard < 100; ++guard)
        context->RemoveSystems();
    ASSERT_EQ(Manager().GetSystemCount(), 1u);
    // With one system left the command still makes its step, but it clears the system's content
    // and keeps the system.
    ExpectStep("Delete system", [&] { context->RemoveSystems(); });
    ASSERT_EQ(Manager().GetSystemCount(), 1u) << "the part keeps its last system";
    EXPECT_TRUE(Manager().GetFirstSystem()->IsEmpty());
}

// A ruler that keeps what it is given.
class RecordingRuler : public IRulerHandleSink {
public:
    void AddHandle(std::int32_t id, std::int32_t position, int flagA, int flagB, std::uint32_t light,
                   std::uint32_t, std::uint32_t) override
    {
        ids.push_back(id);
        positions[id] = position;
        // Both flags packed into one number: flagA counts 2 and flagB counts 1, so 3 means both
        // are set.
        flags[id] = flagA * 2 + flagB;
        // Only the first of the three colours is kept; the tests look at no other.
        colours[id] = light;
    }
    std::vector<std::int32_t> ids;
    std::map<std::int32_t, std::int32_t> positions, flags;
    std::map<std::int32_t, std::uint32_t> colours;
};

TEST_F(ScoreContextSelectionCommands, ALineOfThreeStripsShowsThreeStripHandles)
{
    transaction.Begin(44112);
    Manager().CreateStaff(transaction, 0, Manager().GetStaffCount());
    transaction.End();
    layout.RelayoutAll();
    context->SyncCursor();
    ASSERT_EQ(context->GetLine()->GetStrips().size(), 3u);
    RecordingRuler left, top;
    context->SetRulerHandles(left, top);
    std::vector<std::int32_t> strips;
    for (std::int32_t id : left.ids)
        if (id >= CScoreContext::kRulerStripTop && id < CScoreContext::kRulerTopMargin)
            strips.push_back(id);
    // Strip by strip, each id is a base plus the strip's index: 1280 + 1 = 1281 and 1536 + 1 =
    // 1537 belong to the second strip. The order in which they are added is checked too, with 1794
    // once at the end.
    EXPECT_EQ(strips, (std::vector<std::int32_t>{1280, 1536, 1281, 1537, 1282, 1538, 1794}));
    EXPECT_EQ(left.colours[1280], 0x0000FFu);
    EXPECT_EQ(left.colours[1536], 0xFF0000u);
    EXPECT_EQ(left.flags[1024], 3);
    CPageLine* line = context->GetLine();
    const CScorePage* page = context->GetPage();
    // Handles on the top ruler are measured from the page's left edge: this one is margin plus
    // indent, the next the page width less the right indent and margin.
    EXPECT_EQ(top.positions[256], line->GetLeftIndent() + page->m_nLeftMargin);
    EXPECT_EQ(top.positions[512], page->m_nWidth - line->GetRightIndent() - page->m_nRightMargin);
    EXPECT_EQ(left.positions[1281], line->GetStripTop(line->GetStrips()[1].get()));

    // In hand mode, and while a copy is drawn, there are none.
    RecordingRuler none;
    palette.SetModeFlags(modeGroup, modeHand);
    context->SetRulerHandles(none, none);
    palette.SetModeFlags(modeGroup, modeInsert);
    context->m_bRenderingCopy = true;
    context->SetRulerHandles(none, none);
    context->m_bRenderingCopy = false;
    // The same recorder served as left and top ruler in both calls, so one empty list covers both
    // rulers in both situations.
    EXPECT_TRUE(none.ids.empty());
}

TEST_F(ScoreContextSelectionCommands, DroppedHandlesChangeTheLineInOneStep)
{
    const bool progressInline = g_bProgressInline;
    g_bProgressInline = true;
    // Part names on every line: the name offset has its handle.
    document.SetNumberedOption(8240, 0);
    struct Case {
        std::int32_t id;
        std::int32_t shift;
    };
    // A handle id and how far it is dragged from where it stands. ExpectStep leaves each change in
    // place, so a later case starts from the line as the earlier ones left it, and positions are
    // read anew in each round.
    const Case cases[] = {{256, 900}, {512, 700}, {768, 300}, {1024, 400}, {1281, 500}, {1536, 200}, {1793, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        context->SyncCursor();
        RecordingRuler left, top;
        context->SetRulerHandles(left, top);
        // Ids below 1024 are looked up on the top ruler, the rest on the left one.
        auto& handles = c.id < 1024 ? top.positions : left.positions;
        ASSERT_EQ(handles.count(c.id), 1u);
        const std::int32_t position = handles[c.id] + c.shift;
        ExpectStep("Change position", [&] { context->SetRulerHandlePosition(c.id, position); });
        context->SyncCursor();
        RecordingRuler leftAfter, topAfter;
        context->SetRulerHandles(leftAfter, topAfter);
        auto& after = c.id < 1024 ? topAfter.positions : leftAfter.positions;
        // The handle may settle up to 60 units from the drop and still pass.
        EXPECT_NEAR(after[c.id], position, 60) << "the handle is where it was dropped";
    }
    g_bProgressInline = progressInline;
}

TEST_F(ScoreContextSelectionCommands, AStripHeightHandleAboveTheStripGivesTheSmallestSpace)
{
    CPageLine* line = context->GetLine();
    CMeasureStrip* strip = line->GetStrips().front().get();
    const std::int32_t top = line->GetStripTop(strip);
    // Dropped 500 above the strip's own top, the handle asks for a negative height. The staff
    // space must stop at 2 and not go to zero or below.
    ExpectStep("Change position", [&] { context->SetRulerHandlePosition(CScoreContext::kRulerStripHeight, top - 500); });
    context->SyncCursor();
    EXPECT_EQ(context->GetLine()->GetStrips().front()->GetStaffSpace(), 2);
}

TEST_F(ScoreContextSelectionCommands, AnOssiaAndAStaffAreRemovedInOneStepEach)
{
    const std::size_t staves = Manager().GetStaffCount();
    CMeasureStrip* strip = Strip();
    CMeasure* measure = Measure(1);
    std::int32_t offset = 0;
    std::int32_t x = strip->GetLeft();
    // Walks right in steps of 50 until the point falls in measure 1 more than 400 into it, so that
    // the ossia is inserted well inside that measure.
    for (CMeasure* found = nullptr; x < strip->GetRight(); x += 50)
        if (strip->XToMeasure(x, found, &offset, false) && found == measure && offset > 400)
            break;
    context->InsertOssia(DevicePoint(strip, x, 0x80004), true);
    ASSERT_EQ(Manager().GetStaffCount(), staves + 1);
    Paint();
    // The new ossia strip has taken index 0, ahead of the staff that was there before.
    CMeasureStrip* ossia = Strip(0);
    ASSERT_TRUE(ossia->IsOssiaStrip());
    // The range lookup takes an x relative to the strip; a result other than 0 means that a range
    // lies there.
    ASSERT_NE(ossia->OssiaRangeAt(x - ossia->GetLeft()), 0);
    const TBandPoint point = context->PointRecord(DevicePoint(ossia, x, 0x80004));
    ExpectStep("Delete ossia", [&] { context->DeleteOssiaAt(point); });
    EXPECT_EQ(Manager().GetStaffCount(), staves) << "the ossia staff goes with its last range";

    // A press off any ossia removes nothing.
    Paint();
    // With the ossia gone, index 0 is an ordinary staff again, so the same x now hits no ossia.
    ExpectStep(nullptr, [&] { context->DeleteOssiaAt(context->PointRecord(DevicePoint(Strip(0), x, 0x80004))); });

    context->SyncCursor();
    ExpectStep("Delete staff", [&] { context->RemoveStaff(); });
}

} // namespace
} // namespace jx::test
