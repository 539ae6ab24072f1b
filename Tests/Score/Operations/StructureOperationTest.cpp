/*
 * Runs structural edits and value changes on a small score and checks that undo and redo reproduce
 * its text dump exactly. The fixture builds and decorates the score in three recorded steps, so
 * the tests start from values that differ from the defaults. Atoms, the single recorded
 * operations, go through one transaction, which hands finished steps to the history. Many tests
 * pass a change to a shared helper that compares dumps before the change, after it, after undo and
 * after redo, and checks the parts' invariants along the way. That helper leaves the change in
 * place, so a test that needs the starting score again must undo once more.
 */
#include "Skeleton/PartInvariants.h"
#include "Support/ScoreDump.h"
#include "Support/ScoreTestObjects.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CJumpChunk.h"
#include "Items/CSimpleMeasureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/CMultiOperation.h"
#include "Operations/COpBarlineJump.h"
#include "Operations/COpMeasureSystemValue.h"
#include "Operations/COpPartScoreValue.h"
#include "Operations/COpScoreStructure.h"
#include "Operations/COpStaffValue.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace jx {
namespace {

// A document whose score is built through recorded steps: two parts, the
// first of two staves and three systems, the second of one staff and two;
// a third step gives every part, staff, system, measure and barline values
// other than a new one's, symbols, jump signs and endings.
class StructureOperations : public ::testing::Test {
protected:
    // The document gets its tag table and the history its document before the first step runs. The
    // three steps below become three history entries, and a test that undoes back to an empty
    // score relies on that number.
    StructureOperations() : transaction(&document, &history, document.GetIdCounter())
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        document.SetTagTable(&table);
        score.SetDocument(&document);
        history.SetDocument(&document);
        Step([this] {
            score.InsertPart(transaction, 0);
            score.InsertPart(transaction, 1);
        });
        Step([this] {
            CSystemManager& first = Manager(0);
            // A new part already has one staff and one system, so this one staff makes two and the
            // two systems below make three. The index 5 lies past the end and the staff simply
            // becomes the last one.
            first.CreateStaff(transaction, ossiaNone, 5);
            first.CreateSystem(transaction, 1, true);
            first.CreateSystem(transaction, 0, true);
            Manager(1).CreateSystem(transaction, 1, true);
            first.GetSystem(1)->GetEndBarline()->SetParam(transaction, barlineParamKind, barlineDouble);
        });
        Step([this] { Decorate(); });
    }

    template <class Atom, class... Args>
    void Run(Args&&... args)
    {
        // The assertion leaves only this function when Execute fails; the caller carries on with
        // its next atom. The test is still marked as failed.
        ASSERT_TRUE(transaction.Execute(std::make_unique<Atom>(std::forward<Args>(args)...)));
    }

    void Decorate()
    {
        // Values are derived from the part, staff and system numbers, so a value restored to the
        // wrong object shows up in the dump. Page widths, for example, are 701 in the first part
        // and 702 in the second.
        for (std::size_t p = 0; p < score.GetPartCount(); ++p) {
            CPart& part = *score.GetPart(p);
            const auto n = static_cast<std::int32_t>(p + 1);
            Run<COpPartName>(score, part, CString(p == 0 ? "Strings" : "Winds"));
            Run<COpPartParam>(score, part, partParamTitleShown, 1);
            Run<COpPartParam>(score, part, partParamComposerOffset, 150 * n);
            // A copy is edited and handed over whole, so the part itself changes only through the
            // atom and the change can be undone.
            CPageFormatList formats = part.PageFormats();
            formats.SetMode(2);
            formats.GetDefaultFormat(2).m_nWidth = 700 + n;
            formats.AddRecognizedPage(formats.GetDefaultFormat(1));
            Run<COpPartPageTemplates>(score, part, formats);
            CSystemManager& manager = *part.GetSystemManager();
            for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
                CStaff& staff = *manager.GetStaff(static_cast<int>(s));
                CPercussionMap map;
                map.PlaceKey(5, 3, 100 + static_cast<int>(s));
                Run<COpStaffNameAbbr>(score, staff, CString("Violin"), CString("Vl."));
                Run<COpStaffBracketing>(score, staff, 3u + static_cast<std::uint32_t>(s));
                Run<COpStaffDrumSet>(score, staff, map);
                Run<COpStaffTemplate>(score, staff, 1);
                Run<COpStaffVoiceInstr>(score, staff, 2, std::uint8_t(40 + s));
            }
            for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
                CSystem& system = *manager.GetSystem(k);
                // Counts from one, so that products such as 10 * c differ from zero in the first
                // system too. The second system has c = 2, which gives it ending numbers 5 * 2 =
                // 10 and image page 2.
                const auto c = static_cast<std::int32_t>(k + 1);
                for (int q = systemParamLineSpacing; q <= systemParamTopOffset; ++q)
                    Run<COpSystemFavSysParam>(score, system, q, 10 * c + q);
                Run<COpSystemFavSysParam>(score, system, systemParamMeterPlayback, 0);
                // Only the second system of a part gets a rest, of 3 measures; the others are set
                // to 0. Tests that want a change of rest count can use the first system.
                Run<COpSystemSetMultiRest>(score, system, k == 1 ? 3 : 0);
                Run<COpSystemResize>(score, system, 5000 + c);
                CBarlineChunk& start = *system.GetStartBarline();
                start.SetParam(transaction, barlineParamHidden, 1);
                start.SetParam(transaction, barlineParamBreakMode, 2);
                start.SetParam(transaction, barlineParamRepeatCount, 3 + c);
                Run<COpBarlineAltRepeatNum>(score, start, 5u * static_cast<std::uint32_t>(c));
                Run<COpBarlineAltRepeatEnd>(score, start, true);
                for (std::int32_t kind : {jumpSegno, jumpFine}) {
                    // The id is drawn first because the insertion returns no pointer: the new sign
                    // is looked up by this id before it is placed and hidden.
                    const ScoreId id = transaction.NextId();
                    Run<COpJumpSymbolIns>(score, start, id, kind);
                    CJumpChunk& jump = *start.FindJumpById(id);
                    Run<COpJumpSymbolPos>(score, jump, 0x08800400 + kind, 30 * c);
                    // Of the two signs on a barline only the fine is hidden, so both states are in
                    // the dump.
                    Run<COpHideJumpSymbol>(score, jump, kind == jumpFine);
                }
                for (std::size_t slot = 0; slot < system.GetSlotCount(); ++slot) {
                    CMeasure& measure = *system.GetMeasure(slot);
                    // Added to the value the measure already has, not set outright, so spacings
                    // stay near their defaults while differing from system to system.
                    for (int q = measureParamSpaceAbove; q <= measureParamHiddenLines; ++q)
                        Run<COpMeasureParam>(score, measure, q, measure.GetParam(q) + 7 * c + q);
                    Run<COpMeasureRecogRect>(score, measure, CImageArea(CRect(1, 2, 300 + c, 40), c));
                    // Only measures of a second staff get the repeat flag and only those of a
                    // third system are hidden. The second part, with one staff and two systems,
                    // therefore has neither.
                    Run<COpMeasureMakeRepeatLast>(score, measure, slot == 1);
                    Run<COpHideMeasure>(score, measure, k == 2);
                    CSimpleMeasureChunk::Insert(transaction, measure, test::kTestSymbolTag, 3, 0x2000);
                    CSimpleMeasureChunk::Insert(transaction, measure, test::kTestSymbolTag, 4, 0x2000);
                }
            }
        }
    }

    void Step(const std::function<void()>& change)
    {
        // Everything the callback executes between Begin and End is one entry in the history,
        // taken back by one undo.
        transaction.Begin(1);
        change();
        transaction.End();
    }

    CSystemManager& Manager(std::size_t part) { return *score.GetPart(part)->GetSystemManager(); }

    ::testing::AssertionResult Consistent()
    {
        // Stops at the first part that breaks an invariant and returns that part's result, so its
        // message reaches the failing assertion.
        for (std::size_t p = 0; p < score.GetPartCount(); ++p)
            if (auto result = test::CheckPartInvariants(*score.GetPart(p)); !result)
                return result;
        return ::testing::AssertionSuccess();
    }

    // The step changes the dump; undo gives back the dump before it and redo
    // the dump after it, with every id as it was.
    void ExpectExactUndoRedo(const std::function<void()>& change)
    {
        // Ends with the change redone, so callers that go on from the old score undo once more
        // themselves. A failed assertion leaves only this helper, not the test that called it.
        const std::string before = test::DumpScoreModel(score, true);
        Step(change);
        ASSERT_TRUE(Consistent());
        const std::string after = test::DumpScoreModel(score, true);
        // A change that altered nothing would pass the two comparisons below without testing
        // anything, so each caller has to choose a value that differs from the present one.
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        ASSERT_TRUE(Consistent());
        EXPECT_EQ(test::DumpScoreModel(score, true), before);
        ASSERT_TRUE(history.Redo());
        ASSERT_TRUE(Consistent());
        EXPECT_EQ(test::DumpScoreModel(score, true), after);
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse: the document holds a pointer to the table, and the transaction is constructed from
    // the document and the history, so it comes last.
    CChunkTagTable table = test::MakeScoreTableWithTestSymbols();
    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    CEditTransaction transaction;
};

TEST_F(StructureOperations, RecordedCreationBuildsConsistentParts)
{
    ASSERT_EQ(score.GetPartCount(), 2u);
    EXPECT_EQ(Manager(0).GetStaffCount(), 2u);
    // One system came with the part and two were created in the second step.
    EXPECT_EQ(Manager(0).GetSystemCount(), 3u);
    EXPECT_EQ(Manager(1).GetSystemCount(), 2u);
    EXPECT_TRUE(Consistent());
    EXPECT_EQ(Manager(0).GetSystem(1)->GetEndBarline()->GetKind(), barlineDouble);
    // The decorations took.
    const CSystem& second = *Manager(0).GetSystem(1);
    EXPECT_EQ(second.GetStartBarline()->GetJumpCount(), 2u);
    // Set as 5 * c with c = 2 for the system at index 1.
    EXPECT_EQ(second.GetStartBarline()->GetEndingNumbers(), 10u);
    EXPECT_EQ(second.GetMeasure(1)->GetChunkCount(), 2u);
    EXPECT_TRUE(second.GetMeasure(1)->IsRepeatLast());
    EXPECT_EQ(second.GetMeasure(0)->GetImageArea().GetPage(), 2);
    EXPECT_EQ(second.GetMultiRestCount(), 3);
    EXPECT_EQ(Manager(0).GetStaff(1)->GetOwnShortName(), CString("Vl."));
    EXPECT_EQ(Manager(0).GetStaff(1)->GetVoiceTableIndex(), 1);
    EXPECT_EQ(score.GetPart(1)->GetName(), CString("Winds"));
    // The recorded steps undo to an empty score and redo to the same one.
    const std::string built = test::DumpScoreModel(score, true);
    // One undo for each step of the constructor. The references taken above point into parts that
    // these undos remove, so nothing below uses them again.
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(history.Undo());
    EXPECT_EQ(score.GetPartCount(), 0u);
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(history.Redo());
    EXPECT_EQ(test::DumpScoreModel(score, true), built);
}

TEST_F(StructureOperations, DeletingSystemsUndoesAndRedoesExactly)
{
    // First, middle and last system are tried in turn, since each has different neighbours to be
    // joined up again. The undo at the end of the round puts the system back for the next one.
    for (std::size_t k : {0u, 1u, 2u}) {
        SCOPED_TRACE(k);
        ExpectExactUndoRedo([this, k] { Manager(0).GetSystem(k)->DeleteWithContents(transaction); });
        ASSERT_TRUE(history.Undo());
    }
}

TEST_F(StructureOperations, DeletingStavesUndoesAndRedoesExactly)
{
    // The first staff and the last are deleted in turn, both from the same two-staff score,
    // because each round ends with an undo.
    for (int s : {0, 1}) {
        SCOPED_TRACE(s);
        ExpectExactUndoRedo([this, s] { Manager(0).GetStaff(s)->Delete(transaction); });
        ASSERT_TRUE(history.Undo());
    }
}

TEST_F(StructureOperations, InsertingAndDeletingPartsUndoesAndRedoesExactly)
{
    ExpectExactUndoRedo([this] { score.DeletePart(transaction, 0); });
    EXPECT_EQ(score.GetPartCount(), 1u);
    // Brings the first part back; without it the next deletion would find no part at index 1.
    ASSERT_TRUE(history.Undo());
    ExpectExactUndoRedo([this] { score.DeletePart(transaction, 1); });
    ASSERT_TRUE(history.Undo());
    ExpectExactUndoRedo([this] { score.InsertPart(transaction, 1); });
    EXPECT_EQ(score.GetPartCount(), 3u);
}

TEST_F(StructureOperations, CreatingSystemsAndStavesAndBarlineParamsUndoExactly)
{
    // These three changes build on each other, with no undo between them.
    ExpectExactUndoRedo([this] { Manager(1).CreateSystem(transaction, 0, true); });
    ExpectExactUndoRedo([this] { Manager(1).CreateStaff(transaction, ossiaAbove, 0); });
    ExpectExactUndoRedo([this] {
        // This is the system just created at index 0. On a decorated first system the repeat count
        // is already 3 + 1 = 4 and the hidden flag already 1, so the same two calls would leave
        // the dump as it was and fail the helper.
        CBarlineChunk& barline = *Manager(1).GetSystem(0)->GetStartBarline();
        barline.SetParam(transaction, barlineParamRepeatCount, 4);
        barline.SetParam(transaction, barlineParamHidden, 1);
    });
}

TEST_F(StructureOperations, EveryValueOperationUndoesAndRedoesExactly)
{
    // The references stay in use through the whole table of cases, and the undo after each case
    // brings back the decorated values. Targets and values are chosen to differ from those: the
    // measure in slot 0 was given no repeat flag, and the first system has a rest count of 0, so 4
    // is a change.
    CSystemManager& first = Manager(0);
    CSystem& middle = *first.GetSystem(1);
    CMeasure& measure = *middle.GetMeasure(0);
    CStaff& staff = *first.GetStaff(1);
    CPart& part = *score.GetPart(1);
    CBarlineChunk& barline = *middle.GetEndBarline();
    CJumpChunk& jump = *middle.GetStartBarline()->GetJump(0);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"measure param", [&] { Run<COpMeasureParam>(score, measure, measureParamLineCount, 1); }},
        {"repeat last", [&] { Run<COpMeasureMakeRepeatLast>(score, measure, true); }},
        {"hide measure", [&] { Run<COpHideMeasure>(score, measure, true); }},
        {"image area", [&] { Run<COpMeasureRecogRect>(score, measure, CImageArea(CRect(5, 6, 7, 8), 9)); }},
        {"swap in a system", [&] { Run<COpSwapMeasures>(score, *first.GetStaff(0), middle, staff, middle); }},
        {"swap across systems",
         [&] { Run<COpSwapMeasures>(score, *first.GetStaff(0), middle, staff, *first.GetSystem(2)); }},
        {"system param", [&] { Run<COpSystemFavSysParam>(score, middle, systemParamLeftIndent, -40); }},
        {"multi-measure rest", [&] { Run<COpSystemSetMultiRest>(score, *first.GetSystem(0), 4); }},
        {"resize", [&] { Run<COpSystemResize>(score, middle, 9000); }},
        {"bracketing", [&] { Run<COpStaffBracketing>(score, staff, 0u); }},
        {"drum set", [&] { Run<COpStaffDrumSet>(score, staff, CPercussionMap()); }},
        {"staff names", [&] { Run<COpStaffNameAbbr>(score, staff, CString("Viola"), CString("Va.")); }},
        {"template", [&] { Run<COpStaffTemplate>(score, staff, 0); }},
        {"voice program", [&] { Run<COpStaffVoiceInstr>(score, staff, 2, std::uint8_t(255)); }},
        {"part name", [&] { Run<COpPartName>(score, part, CString("Brass")); }},
        {"part param", [&] { Run<COpPartParam>(score, part, partParamTitleOffset, -12); }},
        {"page formats", [&] { Run<COpPartPageTemplates>(score, part, CPageFormatList()); }},
        {"default tempo", [&] { Run<COpScoreDefaultTempo>(score, 8, 1, 72); }},
        {"score param", [&] { Run<COpScoreParam>(score, 0, 1); }},
        {"ending numbers", [&] { Run<COpBarlineAltRepeatNum>(score, barline, 3u); }},
        {"ending end", [&] { Run<COpBarlineAltRepeatEnd>(score, barline, false); }},
        {"jump in", [&] { Run<COpJumpSymbolIns>(score, barline, transaction.NextId(), jumpCoda); }},
        {"jump place", [&] { Run<COpJumpSymbolPos>(score, jump, 0x08800000, -5); }},
        {"jump hidden", [&] { Run<COpHideJumpSymbol>(score, jump, true); }},
        // Last: undo gives the sign back as a new object.
        {"jump out",
         [&] {
             // The first two atoms write back the values the sign already has, so only the
             // deletion alters the dump. They put work on the sign into the same step as its
             // removal, and the step must still undo and redo when the sign returns as a new
             // object.
             Run<COpJumpSymbolPos>(score, jump, jump.GetPitch(), jump.GetOffsetX());
             Run<COpHideJumpSymbol>(score, jump, jump.IsHidden());
             Run<COpJumpSymbolDel>(score, jump);
         }},
    };
    // The trace names the failing case, since all of them share one helper and its line numbers.
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        ExpectExactUndoRedo(change);
        ASSERT_TRUE(history.Undo());
    }
}

TEST_F(StructureOperations, WholeTablesComeBackWithTheEntriesTheChangeLeftAlone)
{
    // Taken by value before the step, so they keep the old entries to compare with once the
    // score's own tables have been replaced.
    const CScoreVoiceTable voices = score.GetVoiceTable();
    const CETextStyleMgr styles = score.GetTextStyles();
    Step([this] {
        // One voice entry is renamed and one added while the others stay as they are; the style
        // list is replaced by a list of a single style. Undo therefore has to rename, shorten and
        // refill.
        CScoreVoiceTable changed = score.GetVoiceTable();
        changed.EntryAt(0).SetName("Changed");
        changed.AddDefaultEntry();
        Run<COpScoreVoicesChange>(score, changed);
        CETextStyleMgr restyled;
        // The list is emptied first, so that the size of 1 checked below comes from the one style
        // added here.
        restyled.RemoveAll();
        restyled.Add(MakeDefaultETextStyle(2));
        Run<COpScoreTextStylesChange>(score, restyled);
    });
    EXPECT_EQ(score.GetVoiceTable().GetCount(), voices.GetCount() + 1);
    EXPECT_EQ(score.GetTextStyles().GetSize(), 1);
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(score.GetVoiceTable().GetCount(), voices.GetCount());
    for (int i = 0; i < voices.GetCount(); ++i)
        EXPECT_TRUE(ScoreVoiceEntriesEqual(score.GetVoiceTable().GetEntry(i), voices.GetEntry(i))) << i;
    ASSERT_EQ(score.GetTextStyles().GetSize(), styles.GetSize());
    // Finding a style of the old list at its old index shows that both its content and its place
    // came back.
    for (int i = 0; i < styles.GetSize(); ++i)
        EXPECT_EQ(score.GetTextStyles().Find(styles.GetAt(i)), i);
}

TEST_F(StructureOperations, ADragOfResizesIsOneAtomAndAWidthBelowOneIsOne)
{
    CSystem& system = *Manager(0).GetSystem(0);
    // This is 5001, the width Decorate gave the first system.
    const std::int32_t before = system.GetWidth();
    Step([&] {
        // Three resizes of the same system within one step: the history keeps a single atom that
        // goes from the first old width to the last new one. The last width, 0, is raised to 1.
        for (std::int32_t width : {4000, 3000, 0})
            Run<COpSystemResize>(score, system, width);
    });
    EXPECT_EQ(system.GetWidth(), 1);
    // Has to hold before the next line, which reads through the pointer.
    ASSERT_NE(history.GetCurrentStep(), nullptr);
    EXPECT_EQ(history.GetCurrentStep()->GetCount(), 1);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(system.GetWidth(), before);
}

TEST_F(StructureOperations, SwappingTwiceRestoresAndItsUndoIsTheSameSwap)
{
    CSystemManager& manager = Manager(0);
    const std::string before = test::DumpScoreModel(score, true);
    // Both pointers stay good because a swap moves the measure objects between cells and does not
    // copy them.
    CMeasure* top = manager.GetSystem(0)->GetMeasure(0);
    CMeasure* bottom = manager.GetSystem(2)->GetMeasure(1);
    // Staves and systems are looked up by index on each call, so the second swap addresses the
    // same two cells and puts the measures back.
    auto swap = [&] { Run<COpSwapMeasures>(score, *manager.GetStaff(0), *manager.GetSystem(0),
                                           *manager.GetStaff(1), *manager.GetSystem(2)); };
    Step(swap);
    EXPECT_EQ(manager.GetSystem(0)->GetMeasure(0), bottom);
    EXPECT_EQ(manager.GetStaff(1)->GetMeasure(2), top);
    // The measure's own link to its system has to follow the move, not just the cell that holds
    // it.
    EXPECT_EQ(top->GetSystem(), manager.GetSystem(2));
    EXPECT_TRUE(Consistent());
    Step(swap);
    EXPECT_EQ(test::DumpScoreModel(score, true), before);
    // Undoes only the second swap, which exchanges the two measures again and so returns to the
    // state after the first.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(manager.GetSystem(0)->GetMeasure(0), bottom);
}

TEST_F(StructureOperations, ATemplateOutsideTheTableAndAGoneTargetChangeNothing)
{
    CStaff& staff = *Manager(0).GetStaff(0);
    const std::string before = test::DumpScoreModel(score, true);
    Step([&] {
        // The count is one past the last valid index and -1 lies before the first. Run asserts
        // that both are accepted, so an index outside the table is no failure of the atom, but it
        // leaves the staff unchanged.
        Run<COpStaffTemplate>(score, staff, score.GetVoiceTable().GetCount());
        Run<COpStaffTemplate>(score, staff, -1);
    });
    EXPECT_EQ(test::DumpScoreModel(score, true), before);
    // An atom whose staff has gone since it was made finds nothing.
    COpStaffBracketing atom(score, *Manager(1).GetStaff(0), 0u);
    atom.ForgetTarget();
    Step([this] { score.DeletePart(transaction, 1); });
    // Here the missing target is reported as false.
    EXPECT_FALSE(atom.Do());
}

TEST_F(StructureOperations, DeletedStavesAndPartsGetTheirVoiceInstrumentsAndPageImagesBack)
{
    // Only entry 1 is set, so the list grows to two with entry 0 left null. Neither this nor the
    // instrument values below go through the transaction: the history has no step for them, and
    // they return only if the deletions save them.
    score.GetPart(1)->PageImages().Set(1, "no-such-page.tif", 2, CString(), CString());
    for (CStaff* staff : {Manager(0).GetStaff(1), Manager(1).GetStaff(0)}) {
        CMidiInstrument& instrument = staff->VoiceInstrument(3);
        instrument.m_nVolume = 77;
        instrument.m_bVolumeSet = true;
        instrument.m_bSolo = true;
        instrument.m_nChannel = 9;
    }
    // A copy, because the staff it is read from is deleted in the next step.
    const CMidiInstrument expected = Manager(0).GetStaff(1)->VoiceInstrument(3);
    Step([this] { Manager(0).GetStaff(1)->Delete(transaction); });
    Step([this] { score.DeletePart(transaction, 1); });
    // And again after a redo.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Staff and part were deleted in separate steps, so two undos are needed, the part coming
        // back first.
        ASSERT_TRUE(history.Undo());
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Manager(0).GetStaff(1)->VoiceInstrument(3), expected);
        EXPECT_EQ(Manager(1).GetStaff(0)->VoiceInstrument(3), expected);
        // Looked up again in each round, because the part is deleted between them.
        const CPageImageList& images = score.GetPart(1)->PageImages();
        std::string name;
        int page = 0;
        EXPECT_EQ(images.GetSize(), 2);
        EXPECT_EQ(images.GetAt(0), nullptr);
        ASSERT_TRUE(images.GetInfo(1, name, page));
        EXPECT_EQ(name, "no-such-page.tif");
        EXPECT_EQ(page, 2);
        // Both deletions are done again, so the second round tests undo after a redo.
        ASSERT_TRUE(history.Redo());
        ASSERT_TRUE(history.Redo());
    }
}

TEST_F(StructureOperations, ClearingAPartLeavesOneStaffAndOneEmptySystem)
{
    // The part starts with two staves and three systems full of symbols, so the counts below show
    // what has gone.
    ExpectExactUndoRedo([this] { Manager(0).Clear(transaction); });
    EXPECT_EQ(Manager(0).GetStaffCount(), 1u);
    ASSERT_EQ(Manager(0).GetSystemCount(), 1u);
    EXPECT_EQ(Manager(0).GetSystem(0)->GetMeasure(0)->GetChunkCount(), 0u);
    // Emptied, not hidden: the first measure stays shown.
    EXPECT_TRUE(Manager(0).GetSystem(0)->GetMeasure(0)->IsShown());
}

TEST_F(StructureOperations, NewStaffMeasuresFollowAModelScaledForAnOssiaStaff)
{
    CSystemManager& manager = Manager(0);
    const CStaff& model = *manager.GetStaff(0);
    CStaff* ossia = nullptr;
    ExpectExactUndoRedo([&] {
        // The atom inserts a bare staff under this id, and CreateStaffMeasures then finds it by
        // the same id and gives it a measure per system, modelled on the other staff.
        const ScoreId id = transaction.NextId();
        Run<COpStaffIns>(score, *score.GetPart(0), 0, id, std::int32_t(ossiaAbove));
        ossia = manager.CreateStaffMeasures(transaction, id, &model);
    });
    // The helper has undone and redone the insertion since the pointer was set, so the staff is
    // fetched again by its index.
    ossia = manager.GetStaff(0);
    ASSERT_EQ(ossia->GetOssiaKind(), ossiaAbove);
    for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
        SCOPED_TRACE(k);
        const CMeasure& pattern = *model.GetMeasure(k);
        const CMeasure& made = *ossia->GetMeasure(k);
        // An ossia gets three quarters of the line spacing and a quarter of the space above. Both
        // are integer divisions, and multiplying by 3 first keeps the loss below one unit.
        EXPECT_EQ(made.GetParam(measureParamLineSpacing), pattern.GetParam(measureParamLineSpacing) * 3 / 4);
        EXPECT_EQ(made.GetParam(measureParamSpaceAbove), pattern.GetParam(measureParamSpaceAbove) / 4);
        EXPECT_EQ(made.GetParam(measureParamLineCount), pattern.GetParam(measureParamLineCount));
        EXPECT_EQ(made.IsShown(), pattern.IsShown());
        EXPECT_EQ(made.IsRepeatLast(), pattern.IsRepeatLast());
    }
    // A new part's plain measures: 609 and 2286 become 456 and 571, and
    // back again 608 and 2284.
    Step([this] {
        CSystemManager& fresh = *score.InsertPart(transaction, 2)->GetSystemManager();
        fresh.CreateStaff(transaction, ossiaBelow, 1);
        CMeasure& regular = *fresh.GetSystem(0)->GetMeasure(0);
        CMeasure& small = *fresh.GetSystem(0)->GetMeasure(1);
        // 609 * 3 / 4 is 456.75 and 2286 / 4 is 571.5; both are cut down to whole numbers. The way
        // back gives 456 * 4 / 3 = 608 and 571 * 4 = 2284, so a round trip can shrink a measure
        // slightly.
        regular.CopySettingsTo(small, transaction, false, true);
        EXPECT_EQ(small.GetParam(measureParamLineSpacing), 456);
        EXPECT_EQ(small.GetParam(measureParamSpaceAbove), 571);
        small.CopySettingsTo(regular, transaction, false, true);
        EXPECT_EQ(regular.GetParam(measureParamLineSpacing), 608);
        EXPECT_EQ(regular.GetParam(measureParamSpaceBelow), 2284);
    });
}

TEST_F(StructureOperations, EmptyCellsOfAStaffAreFilledWithMeasuresOfTheGivenCounter)
{
    CSystemManager& manager = Manager(1);
    ScoreId counter = 5000;
    ExpectExactUndoRedo([&] {
        const ScoreId id = transaction.NextId();
        Run<COpStaffIns>(score, *score.GetPart(1), 1, id, std::int32_t(ossiaNone));
        // The counter is raised before it is used, so 5000 gives the first new measure the id
        // 5001.
        CMeasure* one = manager.CreateMeasure(1, 1, transaction, counter);
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(one->GetObjectId(), 5001u);
        // Only the cell still empty, that of the first system, gets a measure. It takes 5002, and
        // the counter stops there because the filled cell is skipped; undo and redo do not draw
        // further ids.
        manager.FillStaffMeasures(1, transaction, counter);
    });
    EXPECT_EQ(counter, 5002u);
    EXPECT_EQ(manager.GetStaff(1)->GetMeasure(0)->GetObjectId(), 5002u);
}

TEST_F(StructureOperations, WithoutAnOpenStepTheSameChangesAreMadeDirectly)
{
    // No step is open in this test, so the changes below act on the score at once and the undo
    // count must not move.
    const int steps = history.GetUndoCount();
    CSystemManager& manager = Manager(0);
    ASSERT_TRUE(manager.GetSystem(1)->DeleteWithContents(transaction));
    ASSERT_NE(manager.CreateStaff(transaction, ossiaBelow, 1), nullptr);
    // Three systems less one plus one make three again. The staves go from two to three with the
    // ossia, then drop to one, because the ossia below the first staff is deleted with it.
    ASSERT_TRUE(manager.GetStaff(0)->Delete(transaction));
    ASSERT_NE(manager.CreateSystem(transaction, 0, false), nullptr);
    ASSERT_TRUE(score.DeletePart(transaction, 1));
    EXPECT_EQ(manager.GetSystemCount(), 3u);
    // The first staff took its new bottom ossia with it.
    EXPECT_EQ(manager.GetStaffCount(), 1u);
    EXPECT_EQ(manager.GetStaff(0)->GetOssiaKind(), ossiaNone);
    EXPECT_EQ(score.GetPartCount(), 1u);
    EXPECT_TRUE(Consistent());
    EXPECT_EQ(history.GetUndoCount(), steps);
}

TEST_F(StructureOperations, ADeletedMeasureLeavesTheMidiRenditionAndARepeatFlagReachesIt)
{
    auto link = std::make_unique<test::CRecordingMidiLink>();
    // Kept as a reference because ownership passes to the document on the next line; it is usable
    // only while the document holds this link. Set after the decoration, so the log starts with
    // the steps below.
    test::CRecordingMidiLink& calls = *link;
    document.SetMidiLink(std::move(link));
    CMeasure& measure = *Manager(1).GetSystem(0)->GetMeasure(0);
    // Read now, since the measure is gone by the time its id is looked for in the log.
    const std::string id = std::to_string(measure.GetObjectId());
    Step([&] { Run<COpMeasureMakeRepeatLast>(score, measure, true); });
    Step([&] { measure.DeleteWithContents(transaction); });
    // The calls are searched for anywhere in the log, so others may stand between them and their
    // order is not checked.
    EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "repeat " + id + " on"), calls.calls.end());
    EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "remove " + id), calls.calls.end());
}

} // namespace
} // namespace jx
