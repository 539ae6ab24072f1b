// The property dialogs opened by double clicks on the sample in the
// off-screen score window: each confirmed dialog is one named undo step,
// Cancel records nothing, apply-to-all reaches every such item in that
// step, and the defaults written go to the program's options.
#include "CDynaChunkPropDlg.h"
#include "CMidiEventDialog.h"
#include "CStemPropDlg.h"
#include "CTempoDlg.h"

#include "Controls/JXQtSpinBox.h"
#include "Core/CScoreDocumentCore.h"
#include "DialogDriver.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CMidiChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Melvane4ViewToolsFixture.h"
#include "Options/ProgramOptions.h"
#include "CScoreSelection.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSlider>
#include <QTabWidget>

namespace jx::test {
namespace {

constexpr int kStaccatoType = 1;   // the articulation tool's kind
constexpr int kHairpinTool = 16504;
// The dump leaves out the values of hairpins and dynamic marks.
constexpr bool kDumpShowsNoValues = false;
// Pitches count staff steps from the bottom line at 0x88000, two from line to line. The top line
// is step 8, so this mark is at step 10 and the one below the staff at -2.
constexpr std::int32_t kMarkAboveStaff = 0x8800A;   // a space above the top line
constexpr std::int32_t kMarkBelowStaff = 0x87FFE;   // a space below the bottom line
constexpr int kForteTool = 16513;

class PropertyDialogsDoubleClickTest : public Melvane4ViewToolsTest {
protected:
    void SetUp() override
    {
        Melvane4ViewToolsTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before its objects are used.
        if (HasFatalFailure())
            return;
        // Puts every id of the range into the store with 0. The three values below are then set
        // over that, and single tests set 1039 and 1057 for themselves.
        for (UINT id = 1023; id <= 1068; ++id)
            options.AddInt(id, false, 0);
        SetProgramOption(1028, 70);
        SetProgramOption(1029, 130);
        SetProgramOption(1068, 50);
    }

    // Double-clicks the point in the mode and runs the steps in the dialog
    // it opens; the number of dialogs that opened. Notes open their
    // properties only in Properties mode, where the press opens them.
    template <class Dialog>
    int DoubleClick(QPoint point, const std::vector<std::function<void(Dialog&)>>& steps,
                    std::uint32_t mode = modeSelect)
    {
        // The mode is not put back afterwards, so each call states the one it needs.
        CPaletteManager::Instance().SetModeFlags(modeGroup, mode);
        // A scroll area gets its mouse input through its viewport, so the events below are sent
        // there and not to the area itself.
        auto* area = qobject_cast<QAbstractScrollArea*>(view->HandleWidget());
        EXPECT_NE(area, nullptr);
        int opened = 0;
        std::vector<DialogDriver::Step> posted;
        // The index is captured by value because the loop has ended when the steps run. The other
        // captures may be references, since RunCommand is done with them before this function
        // returns.
        for (std::size_t i = 0; i < steps.size(); ++i)
            posted.push_back([&, i] {
                auto* dialog = dynamic_cast<Dialog*>(DialogDriver::ModalDialog());
                ASSERT_NE(dialog, nullptr) << "not the expected dialog";
                // Counted in the first step alone, so a dialog handled in several steps still
                // counts once. A dialog of another type fails the assertion above and is not
                // counted.
                if (i == 0)
                    ++opened;
                steps[i](*dialog);
            });
        DialogDriver driver;
        // The steps work on the dialog while the double click is still being handled. In each test
        // the last step closes it with IDOK or IDCANCEL, which lets the command go on to the
        // release.
        driver.RunCommand(
            [&] {
                QTest::mouseDClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, point);
                QTest::mouseRelease(area->viewport(), Qt::LeftButton, Qt::NoModifier, point);
            },
            std::move(posted));
        Settle();
        return opened;
    }

    // The first chord of the measure with a head on its own.
    CStemChunk* Chord(int measure, std::size_t index = 0) { return StemsIn(Measure(measure)).at(index); }
    QPoint HeadPoint(CStemChunk* chord) { return BoxPoint(chord->GetFirstNote()); }
    CChunk* FirstOfTag(std::uint32_t tag)
    {
        // Searches the boxes laid out in the strip, so an item must have been drawn before it can
        // be found here; otherwise the result is null. Tests call it again after a step, as they
        // do not count on the old pointer.
        CChunkBox* box = FindStripBox(Strip()->GetBoxes(), [&](const CChunkBox& b) { return b.GetOwner()->GetTag() == tag; });
        return box ? box->GetOwner() : nullptr;
    }

    template <class Widget>
    static Widget* Item(CDialog& dialog, int id)
    {
        // The result is null when the control is backed by another kind of widget, so the type
        // named in the call must match the dialog's control.
        return qobject_cast<Widget*>(dialog.GetDlgItem(id)->HandleWidget());
    }
};

TEST_F(PropertyDialogsDoubleClickTest, ANotesDurationAndDotsAreOnePropertiesStepAndCancelIsNone)
{
    // The id is kept over the step and the chord is looked up again by it, so the test does not
    // depend on the same object surviving the edit.
    ScoreId id = Chord(0)->GetId();
    const int code = Chord(0)->GetCode();
    ASSERT_GE(code, 3);
    ExpectStep("Properties", [&] {
        EXPECT_EQ(DoubleClick<CStemPropDlg>(HeadPoint(Chord(0)),
                                            {[&](CStemPropDlg& dialog) {
                                                 // The list starts at 0 and the duration codes at 1.
                                                 // Choosing index 4 below therefore gives code 5,
                                                 // while the index of the dots is their number.
                                                 EXPECT_EQ(Item<QComboBox>(dialog, CStemPropDlg::kDurationId)->currentIndex(),
                                                           code - 1);
                                                 Item<QComboBox>(dialog, CStemPropDlg::kDurationId)->setCurrentIndex(4);
                                                 Item<QComboBox>(dialog, CStemPropDlg::kDotsId)->setCurrentIndex(1);
                                                 DialogDriver::Click(dialog, IDOK);
                                             }},
                                            modeProperties),
                  1);
    });
    CStemChunk* chord = StemById(id);
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->GetCode(), 5);
    EXPECT_EQ(chord->GetDots(), 1);

    // Both are compared after Cancel: the undo count shows that no step was recorded, the dump
    // that nothing changed without one. Index 2 would be code 3, a real change from the 5 just
    // set.
    const std::string before = Dump();
    const int steps = document->GetHistory().GetUndoCount();
    DoubleClick<CStemPropDlg>(HeadPoint(chord), {[](CStemPropDlg& dialog) {
                                  Item<QComboBox>(dialog, CStemPropDlg::kDurationId)->setCurrentIndex(2);
                                  DialogDriver::Click(dialog, IDCANCEL);
                              }},
                              modeProperties);
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps);
    EXPECT_EQ(Dump(), before);
}

TEST_F(PropertyDialogsDoubleClickTest, ApplyToAllGivesEveryStaccatoTheAmountInTheSameStep)
{
    const ScoreId first = Chord(0)->GetId(), second = Chord(1)->GetId();
    // Both chords get their staccato in one edit before the dialog opens, so apply-to-all has a
    // second item to reach.
    Edit(44164, [&](CEditTransaction& transaction) {
        StemById(first)->ApplyArticulationTool(transaction, kStaccatoType, true);
        StemById(second)->ApplyArticulationTool(transaction, kStaccatoType, true);
    });
    ASSERT_NE(StemById(first)->GetArticulations().Get(articulationStaccato), 0);
    ExpectStep("Properties", [&] {
        DoubleClick<CStemPropDlg>(HeadPoint(StemById(first)), {[](CStemPropDlg& dialog) {
                                      auto* tabs = Item<QTabWidget>(dialog, CStemPropDlg::kTabsId);
                                      // The dialog must open on the staccato page by itself, since
                                      // the slider moved next belongs to the page that is showing.
                                      EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QString("Staccato"));
                                      Item<QSlider>(dialog, CStemPropDlg::kSliderId)->setSliderPosition(70);
                                      // A click toggles the box, so this ticks it on the condition
                                      // that the dialog opens with it unticked. The same goes for
                                      // the box for future files.
                                      Item<QAbstractButton>(dialog, CStemPropDlg::kApplyToAllId)->click();
                                      Item<QAbstractButton>(dialog, CStemPropDlg::kFutureFilesId)->click();
                                      DialogDriver::Click(dialog, IDOK);
                                  }},
                                  modeProperties);
    });
    EXPECT_EQ(StemById(first)->GetParam(stemParamStaccatoLength), 70);
    EXPECT_EQ(StemById(second)->GetParam(stemParamStaccatoLength), 70);
    // The fallback of 0 differs from 70, so an option that was never written cannot pass.
    EXPECT_EQ(GetProgramOption(kOptionStaccatoLength, 0), 70);
}

TEST_F(PropertyDialogsDoubleClickTest, AHairpinKeepsPerMilleAndItsDefaultsPerCent)
{
    CScoreSelection selection;
    selection.AddObject(Chord(0, 0));
    selection.AddObject(Chord(1, 0));
    // The hairpin is inserted through the context and not by the mouse. The layout and redraw
    // after it give the piece a box, without which FirstOfTag would not find it.
    context->InsertHairpin(&selection, kHairpinTool, false);
    context->RelayoutAndSync();
    view->RedrawNow();
    // The notice about grand staves is answered before the dialog opens.
    Settle();
    auto* piece = dynamic_cast<CDynamicCommonChunk*>(FirstOfTag(CHairpinTypes::Get().GetPieceTag()));
    ASSERT_NE(piece, nullptr);
    // The piece is the part that is drawn and clicked; the values belong to the data object behind
    // it, so the test goes through the piece to read them.
    auto* data = dynamic_cast<CRelativeDynamicChunkData*>(piece->GetDynamicData());
    ASSERT_NE(data, nullptr);
    // The default for the start is 70 per cent, and the hairpin stores it times ten. The dialog
    // shows per cent again, so typing 85 ends as 850 in the hairpin and as 85 in option 1028.
    EXPECT_EQ(data->GetBeginPermill(), 700);
    ExpectStep("Dynamics properties", [&] {
        DoubleClick<CDynaChunkPropDlg>(BoxPoint(piece), {[](CDynaChunkPropDlg& dialog) {
                                           auto* spin = dialog.HandleWidget()->findChild<JXQtSpinBox*>("spinBoxStart");
                                           EXPECT_EQ(spin->value(), 70);
                                           // Selecting the old text first makes the typed digits
                                           // replace the 70 instead of joining it.
                                           spin->selectAll();
                                           QTest::keyClicks(spin, "85");
                                           Item<QAbstractButton>(dialog, CDynaChunkPropDlg::kFutureFilesId)->click();
                                           DialogDriver::Click(dialog, IDOK);
                                       }});
    }, kDumpShowsNoValues);
    piece = dynamic_cast<CDynamicCommonChunk*>(FirstOfTag(CHairpinTypes::Get().GetPieceTag()));
    ASSERT_NE(piece, nullptr);
    data = dynamic_cast<CRelativeDynamicChunkData*>(piece->GetDynamicData());
    EXPECT_EQ(data->GetBeginPermill(), 850);
    EXPECT_EQ(GetProgramOption(1028, 0), 85);
    // The end value was not edited, so its default must keep the 130 from SetUp although the
    // defaults were written.
    EXPECT_EQ(GetProgramOption(1029, 0), 130);
}

TEST_F(PropertyDialogsDoubleClickTest, ADynamicMarkResetAndBackToDefaultStoresTheBuiltInVolume)
{
    // Three different numbers keep the sources apart: 70 is the stored default, 64 the mark's own
    // volume and 90 the built-in value that must win.
    SetProgramOption(1039, 70);
    Edit(44164, [&](CEditTransaction& transaction) {
        CDynaSymbolChunk* mark = CDynaSymbolChunk::Insert(transaction, *Measure(1), 8, 400);
        ASSERT_NE(mark, nullptr);
        mark->ChangeVolume(transaction, 64);
    });
    auto* mark = dynamic_cast<CDynaSymbolChunk*>(FirstOfTag(CDynaSymbolChunk::kTag));
    ASSERT_NE(mark, nullptr);
    ExpectStep("Dynamic symbol properties", [&] {
        DoubleClick<CDynaChunkPropDlg>(BoxPoint(mark), {[](CDynaChunkPropDlg& dialog) {
                                           auto* spin = dialog.HandleWidget()->findChild<JXQtSpinBox*>("spinBoxEnd");
                                           EXPECT_EQ(spin->value(), 64);
                                           // The order counts. Reset Defaults first brings back
                                           // the built-in 90 as the default, and Back To Default
                                           // then puts that into the spin box; the other way round
                                           // the mark would get the old default.
                                           DialogDriver::Click(dialog, CDynaChunkPropDlg::kResetDefaultsId);
                                           DialogDriver::Click(dialog, CDynaChunkPropDlg::kBackToDefaultId);
                                           EXPECT_EQ(spin->value(), 90);
                                           DialogDriver::Click(dialog, IDOK);
                                       }});
    }, kDumpShowsNoValues);
    mark = dynamic_cast<CDynaSymbolChunk*>(FirstOfTag(CDynaSymbolChunk::kTag));
    EXPECT_EQ(mark->GetVolume(), 90);
    EXPECT_EQ(GetProgramOption(1039, 0), 90);
}

TEST_F(PropertyDialogsDoubleClickTest, ATempoWordFollowingTheScoreKeepsItAndCancelWritesNoDefault)
{
    // Differs from the built-in 150, so a default written by mistake on Cancel would show.
    SetProgramOption(1057, 100);
    Edit(44164, [&](CEditTransaction& transaction) {
        CTempoSymbolChunk* word = CTempoSymbolChunk::Insert(transaction, *Measure(1), 5, 400);
        ASSERT_NE(word, nullptr);
        // A tempo of 0 means that the word has none of its own and follows the score, which the
        // dialog shows as the ticked None box.
        word->ChangeTempo(transaction, 0);
    });
    auto* word = dynamic_cast<CTempoSymbolChunk*>(FirstOfTag(CTempoSymbolChunk::kTag));
    ASSERT_NE(word, nullptr);
    DoubleClick<CDynaChunkPropDlg>(BoxPoint(word), {[](CDynaChunkPropDlg& dialog) {
                                       EXPECT_TRUE(Item<QAbstractButton>(dialog, CDynaChunkPropDlg::kNoneId)->isChecked());
                                       DialogDriver::Click(dialog, CDynaChunkPropDlg::kResetDefaultsId);
                                       DialogDriver::Click(dialog, IDCANCEL);
                                   }});
    EXPECT_EQ(GetProgramOption(1057, 0), 100) << "Cancel after Reset Defaults writes nothing";
    DoubleClick<CDynaChunkPropDlg>(BoxPoint(word), {[](CDynaChunkPropDlg& dialog) {
                                       DialogDriver::Click(dialog, CDynaChunkPropDlg::kResetDefaultsId);
                                       DialogDriver::Click(dialog, CDynaChunkPropDlg::kBackToDefaultId);
                                       EXPECT_EQ(dialog.HandleWidget()->findChild<JXQtSpinBox*>("spinBoxEnd")->value(),
                                                 150);
                                       // Back To Default has given the word a tempo of its own in
                                       // the dialog. This click ticks the box again, so OK must
                                       // store 0 in the word but still write 150 as the new
                                       // default.
                                       Item<QAbstractButton>(dialog, CDynaChunkPropDlg::kNoneId)->click();
                                       DialogDriver::Click(dialog, IDOK);
                                   }});
    word = dynamic_cast<CTempoSymbolChunk*>(FirstOfTag(CTempoSymbolChunk::kTag));
    EXPECT_EQ(word->GetTempo(), 0) << "the ticked box keeps the word on the score's tempo";
    EXPECT_EQ(GetProgramOption(1057, 0), 150);
}

TEST_F(PropertyDialogsDoubleClickTest, TheMetronomeToolAndItsDoubleClickUseTheTempoDialog)
{
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeInsert);
    Tool(CTempoMarkChunk::kToolId);
    const QPoint place = ClientPoint(FreeX(2, kMarkAboveStaff), kMarkAboveStaff);
    DialogDriver driver;
    ExpectStep("Insert tempo mark", [&] {
        // In insert mode a single click with the tool opens the dialog, so the driver runs the
        // click directly and not through DoubleClick.
        driver.RunCommand([&] { Click(place); },
                          {[] {
                              auto* dialog = dynamic_cast<CTempoDlg*>(DialogDriver::ModalDialog());
                              ASSERT_NE(dialog, nullptr);
                              Item<QComboBox>(*dialog, CTempoDlg::kBaseNoteId)->setCurrentIndex(2);
                              DialogDriver::Click(*dialog, IDOK);
                          }});
    });
    // Leaves insert mode and the tool, so that the double click that follows opens the mark and
    // does not insert another.
    CPaletteManager::Instance().ResetToInitialState();
    auto* mark = dynamic_cast<CTempoMarkChunk*>(FirstOfTag(CTempoMarkChunk::kTag));
    ASSERT_NE(mark, nullptr);
    int note = 0, dots = 0, tempo = 0;
    mark->GetTempo(note, dots, tempo);
    // The list also holds dotted values, so its index is not the duration code: index 2 is code 4
    // with one dot, and index 3 is code 3 without a dot.
    EXPECT_EQ(std::make_tuple(note, dots, tempo), std::make_tuple(4, 1, 80));
    ExpectStep("Tempo mark properties", [&] {
        DoubleClick<CTempoDlg>(BoxPoint(mark), {[](CTempoDlg& dialog) {
                                   EXPECT_EQ(dialog.m_nTempo, 80);
                                   Item<QComboBox>(dialog, CTempoDlg::kBaseNoteId)->setCurrentIndex(3);
                                   DialogDriver::Click(dialog, IDOK);
                               }});
    });
    mark = dynamic_cast<CTempoMarkChunk*>(FirstOfTag(CTempoMarkChunk::kTag));
    mark->GetTempo(note, dots, tempo);
    // The new base note keeps the speed. Code 4 is half as long as code 3, with its dot three
    // quarters, and 80 times three quarters is 60.
    EXPECT_EQ(std::make_tuple(note, dots, tempo), std::make_tuple(3, 0, 60));
    EXPECT_TRUE(mark->IsShown());
}

TEST_F(PropertyDialogsDoubleClickTest, AProgramChangeOpensItsMidiEventAndOkIsOnePropertiesStep)
{
    CProgramChangeChunk* program = nullptr;
    Edit(44115, [&](CEditTransaction& transaction) {
        program = CProgramChangeChunk::Insert(transaction, *Measure(2), transaction.NextId(), 0, 0, 41);
    });
    ASSERT_NE(program, nullptr);
    const ScoreId id = program->GetId();
    // The editor of the program: the list of the 128 instruments.
    const auto programList = [](CMidiEventDialog& dialog) -> QComboBox* {
        // The control is recognised by its 128 entries, as no id is used for it here. Entries
        // without a control or with another widget are passed over, and null means that no such
        // list exists.
        for (CWnd* control : dialog.m_controls)
            if (auto* list = control ? qobject_cast<QComboBox*>(control->HandleWidget()) : nullptr;
                list && list->count() == 128)
                return list;
        return nullptr;
    };

    const std::string before = Dump();
    const int steps = document->GetHistory().GetUndoCount();
    EXPECT_EQ(DoubleClick<CMidiEventDialog>(BoxPoint(program), {[&](CMidiEventDialog& dialog) {
                                                DialogDriver::SaveScreenshot(dialog, "program-change-properties.png");
                                                DialogDriver::Click(dialog, IDCANCEL);
                                            }},
                                            modeProperties),
              1);
    // The Cancel run comes first, so the mark's pointer and the program 41 still hold for the
    // second dialog.
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps) << "Cancel records nothing";
    EXPECT_EQ(Dump(), before);

    ExpectStep("Properties", [&] {
        DoubleClick<CMidiEventDialog>(BoxPoint(program), {[&](CMidiEventDialog& dialog) {
                                          QComboBox* list = programList(dialog);
                                          ASSERT_NE(list, nullptr);
                                          // The list index is the program number itself, without
                                          // the offset of one that the duration list has.
                                          EXPECT_EQ(list->currentIndex(), 41);
                                          list->setCurrentIndex(56);
                                          DialogDriver::Click(dialog, IDOK);
                                      }},
                                      modeProperties);
    }, kDumpShowsNoValues);
    auto* changed = dynamic_cast<CProgramChangeChunk*>(Measure(2)->FindChunkById(id));
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->GetProgram(), 56);
}

TEST_F(PropertyDialogsDoubleClickTest, AGrandStaffMarksTwinTakesItsVolumeUnlessTheDocumentKeepsThemApart)
{
    // An assertion that fails inside the helper ends only the helper. This wrapper ends the test
    // too, before the second staff is used.
    ASSERT_NO_FATAL_FAILURE(MakeGrandStaff());
    CSystemManager* manager = context->GetPart()->GetSystemManager();
    // Gets the measure in the second staff that stands in the same system as measure 1. It is a
    // lambda so that each use looks the measure up afresh.
    const auto lower = [&] { return manager->GetStaff(1)->GetMeasure(Measure(1)->GetSystemIndex()); };
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeInsert);
    Tool(kForteTool);
    // The mark is placed by a real click with the tool, since it is the insertion that has to
    // create the twin in the staff below.
    Click(ClientPoint(FreeX(1, kMarkBelowStaff), kMarkBelowStaff));
    CPaletteManager::Instance().ResetToInitialState();
    auto* mark = dynamic_cast<CDynaSymbolChunk*>(Measure(1)->FindChunkByTag(CDynaSymbolChunk::kTag));
    ASSERT_NE(mark, nullptr);
    const ScoreId markId = mark->GetId();
    // The twin is hidden, so it is sought in the measure's chunks and not among the boxes of the
    // strip.
    auto* twin = dynamic_cast<CDynaSymbolChunk*>(lower()->FindChunkByTag(CDynaSymbolChunk::kTag));
    ASSERT_NE(twin, nullptr) << "the hidden twin in the staff below";
    const ScoreId twinId = twin->GetId();
    // Returns the upper and the lower volume, each found again by id, so the pair can be read
    // after every step.
    const auto volumes = [&] {
        return std::make_pair(static_cast<CDynaSymbolChunk*>(Measure(1)->FindChunkById(markId))->GetVolume(),
                              static_cast<CDynaSymbolChunk*>(lower()->FindChunkById(twinId))->GetVolume());
    };
    // Only this mark, not every forte: apply-to-all is unticked.
    const auto setVolume = [&](int volume) {
        DoubleClick<CDynaChunkPropDlg>(BoxPoint(Measure(1)->FindChunkById(markId)), {[volume](CDynaChunkPropDlg& dialog) {
                                           // Sets the state outright, whatever the dialog opens
                                           // with. Were the box ticked, the twin could change
                                           // through apply-to-all, and the test would say nothing
                                           // about the link between the two.
                                           Item<QAbstractButton>(dialog, CDynaChunkPropDlg::kApplyToAllId)->setChecked(false);
                                           auto* spin = dialog.HandleWidget()->findChild<JXQtSpinBox*>("spinBoxEnd");
                                           spin->selectAll();
                                           QTest::keyClicks(spin, QString::number(volume));
                                           DialogDriver::Click(dialog, IDOK);
                                       }});
    };
    ExpectStep("Dynamic symbol properties", [&] { setVolume(100); }, kDumpShowsNoValues);
    EXPECT_EQ(volumes(), std::make_pair(100, 100)) << "the twin follows in the same step";

    // From here on the pair is kept apart. The twin still has the 100 of the first step, so a new
    // volume of 50 shows clearly whether it followed.
    Core().SetNumberedOption(8388, 1);
    ExpectStep("Dynamic symbol properties", [&] { setVolume(50); }, kDumpShowsNoValues);
    EXPECT_EQ(volumes(), std::make_pair(50, 100)) << "option 8388: the twin keeps its volume";
}

} // namespace
} // namespace jx::test
