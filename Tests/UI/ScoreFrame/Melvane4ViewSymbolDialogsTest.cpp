// The property dialogs of key and time signatures, endings, arpeggios,
// barlines, tuplets and trills, opened on the sample by a press in
// Properties mode (or the ending tool's click) through the view's own
// dialog factory and answered through their widgets: what each shows, and
// that OK is one named step whose undo restores the score while Cancel
// records nothing.
#include "Melvane4ViewToolsFixture.h"

#include "CAltEndRepDlg.h"
#include "CArpeggioPropDlg.h"
#include "CBarlinePropertiesDlg.h"
#include "CKeySignaturePropertiesDlg.h"
#include "CMidiEventDialog.h"
#include "CMidiMeasure.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CScoreSelection.h"
#include "CTimeSignaturePropertiesDlg.h"
#include "CTrillPropDlg.h"
#include "CTupletPropertiesDlg.h"
#include "Core/CScoreDocumentCore.h"
#include "DialogDriver.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CLongChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CMidiChunk.h"
#include "Items/CTrillChunk.h"
#include "Items/CTupletChunkData.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CStaff.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

namespace jx::test {
namespace {

// Opens property dialogs by pressing on drawn items, reads and sets their widgets, and compares
// the score afterwards. A test first prepares the score through Edit or one of the Add helpers,
// then wraps Answer in ExpectStep or ExpectNoStep. Answer sends the mouse event and hands the
// dialog to the test's step, which copies out what it needs before the button closes it. Program
// options and palette modes are shared state, so SetUp gives them known values first. Items are
// often looked up again after an edit instead of keeping the old pointer.
class Melvane4ViewSymbolDialogsTest : public Melvane4ViewToolsTest {
protected:
    void SetUp() override
    {
        Melvane4ViewToolsTest::SetUp();
        // A failed ASSERT in the base SetUp does not stop this function by itself, so the options
        // and the palette are left alone in that case.
        if (HasFatalFailure())
            return;
        // The defaults of new trills and arpeggios, which their dialogs keep.
        options.AddInt(CTrillChunkData::kOptionDefaultTrillValue, false, CTrillChunkData::kDefaultValue);
        options.AddInt(CArpeggioChunk::kOptionDefaultPlayback, false, CArpeggioChunk::kDefaultPlayback);
        // A tuplet made here is not offered for the score's similar groups.
        checkedAnswer = IDNO;
        Properties();
    }

    // The palette manager is a single shared instance, so a switch to insert or delete mode stays
    // in force until something sets another. SetUp calls this to begin in properties mode whatever
    // ran before.
    static void Properties() { CPaletteManager::Instance().SetModeFlags(modeGroup, modeProperties); }

    // Presses on the point as a double click would (or clicks it) and runs
    // the dialog the view opens: the step looks at it and sets it, then the
    // button closes it. Exactly one dialog of the kind must open.
    template <class Dialog>
    void Answer(QPoint point, const std::function<void(Dialog&)>& step, int button, const char* screenshot = nullptr,
                bool doubleClick = true)
    {
        // A Qt scroll area takes its mouse events through its viewport, so the events go there and
        // the point is in viewport coordinates.
        auto* area = qobject_cast<QAbstractScrollArea*>(view->HandleWidget());
        ASSERT_NE(area, nullptr);
        // Counts dialogs of the expected kind only: a dialog of another type fails the cast below
        // before the counter goes up.
        int opened = 0;
        DialogDriver driver;
        // The mouse event does not return while the dialog is open, so the steps are handed over
        // beforehand and run in order inside it: first look and set, then press the button.
        driver.RunCommand(
            [&] {
                if (doubleClick) {
                    QTest::mouseDClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, point);
                    QTest::mouseRelease(area->viewport(), Qt::LeftButton, Qt::NoModifier, point);
                } else {
                    // The ending tool and the program change tool work on a single click, so their
                    // tests come this way with doubleClick false.
                    QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, point);
                }
            },
            {[&] {
                 auto* dialog = dynamic_cast<Dialog*>(DialogDriver::ModalDialog());
                 // ASSERT leaves this lambda only. Closing the dialog is a step of its own and
                 // does not depend on the cast.
                 ASSERT_NE(dialog, nullptr) << "the dialog of the item";
                 ++opened;
                 // The picture shows the dialog as the item filled it.
                 if (screenshot)
                     DialogDriver::SaveScreenshot(*dialog, screenshot);
                 // The step must copy out whatever the test compares later, since the dialog is
                 // closed by the time Answer returns.
                 step(*dialog);
             },
             [&] { DialogDriver::Click(*DialogDriver::ModalDialog(), button); }});
        Settle();
        // This also catches a press that opened nothing, which leaves the counter at 0 without any
        // other failure.
        EXPECT_EQ(opened, 1) << "one dialog";
    }

    template <class Widget>
    static Widget* Control(CDialog& dialog, int id)
    {
        // Goes from the control id to its window and from there to the Qt widget. An unknown id
        // and a widget of another class both give null and the same failure message.
        CWnd* control = dialog.GetDlgItem(id);
        auto* widget = control ? qobject_cast<Widget*>(control->HandleWidget()) : nullptr;
        EXPECT_NE(widget, nullptr) << "control " << id;
        return widget;
    }
    static QString ComboText(CDialog& dialog, int id) { return Control<QComboBox>(dialog, id)->currentText(); }
    static void Choose(CDialog& dialog, int id, const char* text)
    {
        auto* combo = Control<QComboBox>(dialog, id);
        // findText compares the whole text and its case by default, so "C" does not pick "C|". It
        // gives -1 for an entry the list lacks, which must not reach setCurrentIndex, as that
        // would clear the choice.
        const int index = combo->findText(QString::fromUtf8(text));
        ASSERT_GE(index, 0) << text;
        combo->setCurrentIndex(index);
    }
    static bool Checked(CDialog& dialog, int id) { return Control<QCheckBox>(dialog, id)->isChecked(); }
    // setChecked emits toggled but not clicked, and emits nothing if the box is already in the
    // wanted state.
    static void Check(CDialog& dialog, int id, bool on) { Control<QCheckBox>(dialog, id)->setChecked(on); }
    // Asks for a plain QWidget so that labels and combo boxes can be tested alike.
    static bool Enabled(CDialog& dialog, int id) { return Control<QWidget>(dialog, id)->isEnabled(); }

    void ExpectNoStep(const std::function<void()>& action)
    {
        // Both checks are needed: the count catches a step that changes nothing in the dump, and
        // the dump catches a change made without a step.
        const std::string before = Dump();
        const int steps = document->GetHistory().GetUndoCount();
        action();
        EXPECT_EQ(document->GetHistory().GetUndoCount(), steps);
        EXPECT_EQ(Dump(), before);
    }

    // The barline belongs to the system the measure stands in, not to the measure itself.
    CBarlineChunk* BarlineAfter(int measureIndex) { return Measure(measureIndex)->GetSystem()->GetEndBarline(); }
    QPoint BarlinePoint(CChunk* owner)
    {
        // Finds the box by the barline that owns it. Without a match the failure is reported and
        // the default point, 0,0, is returned.
        CChunkBox* box =
            FindStripBox(Strip()->GetBarlineBoxes(), [&](const CChunkBox& found) { return found.GetOwner() == owner; });
        EXPECT_NE(box, nullptr);
        return box ? BoxPoint(*box) : QPoint();
    }

    // A span over the first chords of the measure made by the controller's
    // own command, found again as the staff's last span of its kind.
    std::unique_ptr<CScoreSelection> Chords(int measureIndex, std::size_t count)
    {
        auto selection = std::make_unique<CScoreSelection>();
        const std::vector<CStemChunk*> stems = StemsIn(Measure(measureIndex));
        // A measure with too few chords fails here, and the loop below stops at the last chord, so
        // the selection is shorter but nothing is read past the end.
        EXPECT_GE(stems.size(), count) << "chords in measure " << measureIndex;
        for (std::size_t i = 0; i < count && i < stems.size(); ++i)
            selection->AddObject(stems[i]);
        return selection;
    }
    template <typename Data>
    std::vector<Data*> Spans()
    {
        // The staff keeps spans of different kinds in one list; the dynamic type picks those of
        // one kind and their order is kept.
        std::vector<Data*> found;
        for (CLongChunkData* data : Strip()->GetStaff()->GetLongChunkData())
            if (auto* typed = dynamic_cast<Data*>(data))
                found.push_back(typed);
        return found;
    }
    CChunk* PieceOf(CLongChunkData* data)
    {
        // The dialogs open on a drawn piece, while the tests hold the span's data. This returns
        // the first piece that points to the data, going through the strip's measures in order, so
        // a span with several pieces is pressed on its first one.
        for (CMeasure* measure : Strip()->GetMeasures())
            for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
                if (auto* piece = dynamic_cast<CLongChunk*>(measure->GetChunk(c)); piece && piece->GetData() == data)
                    return piece;
        ADD_FAILURE() << "no piece on the first strip";
        return nullptr;
    }
    CTupletChunkData* AddTuplet(int measureIndex, int number, int inTimeOf, const char* text)
    {
        // The count before the command shows that it made exactly one tuplet and did not replace
        // another.
        const std::size_t before = Spans<CTupletChunkData>().size();
        // The command works on the first two chords of the measure; the ratio and the text wanted
        // by the test are written afterwards.
        context->InsertTuplet(Chords(measureIndex, 2).get(), 16499, 0, 0, false);
        const std::vector<CTupletChunkData*> tuplets = Spans<CTupletChunkData>();
        EXPECT_EQ(tuplets.size(), before + 1) << "a tuplet in measure " << measureIndex;
        CTupletChunkData* made = nullptr;
        // The new tuplet is known by the measure its begin marker stands in, not by its place in
        // the list. If several begin in that measure, the last one found is taken.
        for (CTupletChunkData* tuplet : tuplets)
            if (tuplet->GetBeginMarker() && tuplet->GetBeginMarker()->GetMeasure() == Measure(measureIndex))
                made = tuplet;
        if (made)
            Edit(44164, [&](CEditTransaction& transaction) {
                made->SetRatioEx(transaction, number, inTimeOf, CString(text));
            });
        return made;
    }
    CTrillChunkData* AddTrill(int measureIndex, int level)
    {
        const std::size_t before = Spans<CTrillChunkData>().size();
        context->InsertTrill(*Chords(measureIndex, 2), false);
        const std::vector<CTrillChunkData*> trills = Spans<CTrillChunkData>();
        EXPECT_EQ(trills.size(), before + 1);
        // The staff's last trill is taken as the new one, which fits tests that add their trills
        // from left to right.
        CTrillChunkData* made = trills.empty() ? nullptr : trills.back();
        // The level is set by an edit after the insertion, so helpers like this must run before
        // ExpectStep starts to count.
        if (made)
            Edit(44107, [&](CEditTransaction& transaction) { ChangeTrillValue(*made, transaction, level); });
        return made;
    }
    CArpeggioChunk* AddArpeggio(int measureIndex, int playLength)
    {
        // The arpeggio tool's command over the notes of the first chord.
        const std::vector<CStemChunk*> stems = StemsIn(Measure(measureIndex));
        if (stems.empty()) {
            ADD_FAILURE() << "no chord in measure " << measureIndex;
            return nullptr;
        }
        CScoreSelection selection;
        // The selection holds the notes of the chord, not its stem.
        for (const auto& note : stems.front()->GetNotes())
            selection.AddObject(note.get());
        context->InsertArpeggio(&selection);
        // The arpeggio hangs on the vertical event of the chord and is not a chunk of the measure,
        // so it is fetched through the stem. A stem without an event gives null and fails below.
        CVerticalEventChunk* event = stems.front()->GetVerticalEvent();
        CArpeggioChunk* made = event ? event->GetArpeggio() : nullptr;
        EXPECT_NE(made, nullptr) << "an arpeggio in measure " << measureIndex;
        if (made)
            Edit(44164, [&](CEditTransaction& transaction) { made->SetPlayback(transaction, playLength); });
        return made;
    }
};

TEST_F(Melvane4ViewSymbolDialogsTest, TheKeySignatureDialogShowsTheKeyAndTheCourtesyBoxTurnedAround)
{
    // The texts shown and choose are entries of the combo box: "3b" is three flats, "2#" two
    // sharps and "-" no accidentals. The flag courtesy is written to the score beforehand, while
    // box is the tick left in the dialog.
    struct Case {
        const char* name;
        int count;
        int kind;
        bool courtesy;
        const char* shown;
        const char* choose;
        bool box;
        int wantCount;
        int wantKind;
    };
    // The rows turn the box in opposite directions. The first starts with the courtesy signature
    // shown, so the box opens clear and ticking it hides the signature; the second starts hidden
    // and ends shown. Choosing "-" stores count 0 with the kind keySharps, even though the row
    // began with flats.
    const Case cases[] = {
        {"three flats to none", 3, keyFlats, true, "3b", "-", true, 0, keySharps},
        {"two sharps to four flats", 2, keySharps, false, "2#", "4b", false, 4, keyFlats},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKeySignatureChunk* key = Measure(0)->GetKeySignature();
        ASSERT_NE(key, nullptr);
        // The starting key is written outside ExpectStep, so this edit is not counted as the
        // dialog's step.
        Edit(44164, [&](CEditTransaction& transaction) { key->ChangeKey(transaction, c.count, c.kind, c.courtesy); });
        QString shown;
        bool shownBox = false;
        ExpectStep("Properties", [&] {
            Answer<CKeySignaturePropertiesDlg>(
                BoxPoint(key),
                [&](CKeySignaturePropertiesDlg& dialog) {
                    shown = ComboText(dialog, CKeySignaturePropertiesDlg::kSignatureId);
                    shownBox = Checked(dialog, CKeySignaturePropertiesDlg::kNoCourtesyId);
                    Choose(dialog, CKeySignaturePropertiesDlg::kSignatureId, c.choose);
                    Check(dialog, CKeySignaturePropertiesDlg::kNoCourtesyId, c.box);
                },
                IDOK, c.count == 3 ? "key-signature-properties.png" : nullptr);
        });
        // The key is fetched again, since the step may have put another chunk in its place.
        key = Measure(0)->GetKeySignature();
        EXPECT_EQ(shown, QString(c.shown));
        EXPECT_EQ(shownBox, !c.courtesy);
        EXPECT_EQ(key->GetCount(), c.wantCount);
        EXPECT_EQ(key->GetAccidentalKind(), c.wantKind);
        EXPECT_EQ(key->GetShowCourtesy(), !c.box);
    }
    CKeySignatureChunk* key = Measure(0)->GetKeySignature();
    // The dialog is changed to seven sharps before Cancel, so an unchanged dump shows that a
    // choice alone writes nothing.
    ExpectNoStep([&] {
        Answer<CKeySignaturePropertiesDlg>(
            BoxPoint(key),
            [&](CKeySignaturePropertiesDlg& dialog) { Choose(dialog, CKeySignaturePropertiesDlg::kSignatureId, "7#"); },
            IDCANCEL);
    });
}

TEST_F(Melvane4ViewSymbolDialogsTest, TheTimeSignatureDialogShowsItsTextAndParsesTheChoice)
{
    // A denominator of 0 marks a meter drawn as a sign: 4 over 0 is shown as "C" and 2 over 0 as
    // "C|". Other meters are shown as a fraction.
    struct Case {
        const char* name;
        int numerator, denominator;
        const char* shown;
        const char* choose;   // null: left as shown
        int wantNumerator, wantDenominator;
    };
    // The rows cover a sign turned into a fraction, a fraction into a sign and one sign into the
    // other. In the last row 5/4 is left as shown, and OK must store 5 and 4 again even though the
    // list has no such entry.
    const Case cases[] = {
        {"cut time", 2, 0, "C|", "6/8", 6, 8},
        {"common time chosen", 3, 4, "3/4", "C", 4, 0},
        {"common time shown", 4, 0, "C", "C|", 2, 0},
        {"a meter the list lacks stays", 5, 4, "5/4", nullptr, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The time signature is read from the system, unlike the key signature, which is read from
        // the measure.
        CTimeSignatureChunk* time = Measure(0)->GetSystem()->GetTimeSignature();
        ASSERT_NE(time, nullptr);
        Edit(44164, [&](CEditTransaction& transaction) {
            time->ChangeValues(transaction, c.numerator, c.denominator, true);
        });
        QString shown;
        // Starts as true because false is expected, so a step that never ran would fail the check.
        bool shownBox = true;
        ExpectStep("Properties", [&] {
            Answer<CTimeSignaturePropertiesDlg>(
                BoxPoint(time),
                [&](CTimeSignaturePropertiesDlg& dialog) {
                    shown = ComboText(dialog, CTimeSignaturePropertiesDlg::kSignatureId);
                    shownBox = Checked(dialog, CTimeSignaturePropertiesDlg::kNoCourtesyId);
                    if (c.choose)
                        Choose(dialog, CTimeSignaturePropertiesDlg::kSignatureId, c.choose);
                    // The row without a choice ticks the box instead. That gives its OK something
                    // to record as a step, and it is the one row where the courtesy signature must
                    // be gone afterwards.
                    Check(dialog, CTimeSignaturePropertiesDlg::kNoCourtesyId, c.choose == nullptr);
                },
                IDOK, c.choose ? nullptr : "time-signature-properties.png");
        });
        time = Measure(0)->GetSystem()->GetTimeSignature();
        EXPECT_EQ(shown, QString(c.shown));
        EXPECT_FALSE(shownBox) << "the courtesy signature is shown";
        EXPECT_EQ(time->GetNumerator(), c.wantNumerator);
        EXPECT_EQ(time->GetDenominator(), c.wantDenominator);
        EXPECT_EQ(time->GetShowCourtesy(), c.choose != nullptr);
    }
    CTimeSignatureChunk* time = Measure(0)->GetSystem()->GetTimeSignature();
    // The score stands at 5/4 from the last row, so a 9/8 that got through despite Cancel would
    // show in the dump.
    ExpectNoStep([&] {
        Answer<CTimeSignaturePropertiesDlg>(
            BoxPoint(time),
            [&](CTimeSignaturePropertiesDlg& dialog) { Choose(dialog, CTimeSignaturePropertiesDlg::kSignatureId, "9/8"); },
            IDCANCEL);
    });
}

TEST_F(Melvane4ViewSymbolDialogsTest, TheEndingDialogEditsTheFirstEightEndingsAndTheToolMovesOnEvenAfterCancel)
{
    // Bit 0 of the mask is the box "1", bit 1 the box "2" and so on, so the eight boxes cover bits
    // 0 to 7.
    struct Case {
        const char* name;
        std::uint32_t mask;
        std::vector<bool> untick;   // boxes to untick, "1" first
        std::uint32_t want;
    };
    // 0x5 is binary 101, the boxes 1 and 3; unticking both leaves 0. 0x105 shows the same two
    // boxes, but its bit 8 has no box: unticking the first gives 0x104, so OK must keep the bits
    // the dialog cannot show.
    const Case cases[] = {
        {"none left", 0x5, {true, false, true}, 0x0},
        {"higher bits survive", 0x105, {true}, 0x104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mask is written anew for each row, because the first row leaves the same barline
        // without any ending.
        Edit(44122, [&](CEditTransaction& transaction) { BarlineAfter(0)->SetEndingNumbers(transaction, c.mask); });
        CPaletteManager::Instance().SetModeFlags(modeGroup, modeInsert);
        // The row before ended with 16469 selected, so the selection is cleared before 16468 is
        // chosen again.
        CPaletteManager::Instance().ClearToolSelection(true);
        Tool(16468);
        std::vector<bool> shown;
        ExpectStep("Insert alt repeat", [&] {
            Answer<CAltEndRepDlg>(
                BarlinePoint(BarlineAfter(0)),
                [&](CAltEndRepDlg& dialog) {
                    // The ids of the boxes follow one another, so box i is found by adding i to
                    // the first id.
                    for (int i = 0; i < CAltEndRepDlg::kEndingCount; ++i)
                        shown.push_back(Checked(dialog, CAltEndRepDlg::kFirstEndingId + i));
                    // The list may be shorter than the row of boxes; boxes beyond it, and those
                    // marked false, stay as they were shown.
                    for (std::size_t i = 0; i < c.untick.size(); ++i)
                        if (c.untick[i])
                            Check(dialog, CAltEndRepDlg::kFirstEndingId + static_cast<int>(i), false);
                },
                IDOK, c.mask == 0x5 ? "repeat-endings.png" : nullptr, false);
        });
        // One expected picture serves both rows, since their low eight bits are equal.
        EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, false, false, false, false}));
        EXPECT_EQ(BarlineAfter(0)->GetEndingNumbers(), c.want);
        EXPECT_TRUE(CPaletteManager::Instance().IsToolSelected(16469));
    }
    CPaletteManager::Instance().ClearToolSelection(true);
    Tool(16468);
    // The barline after measure 1 is used here, and a box is ticked before Cancel, so an ending
    // written in spite of it would change the dump.
    ExpectNoStep([&] {
        Answer<CAltEndRepDlg>(
            BarlinePoint(BarlineAfter(1)),
            [&](CAltEndRepDlg& dialog) { Check(dialog, CAltEndRepDlg::kFirstEndingId + 1, true); }, IDCANCEL, nullptr,
            false);
    });
    EXPECT_TRUE(CPaletteManager::Instance().IsToolSelected(16469)) << "cancelled, the end tool follows";
}

TEST_F(Melvane4ViewSymbolDialogsTest, TheArpeggioDialogPlacesThePlayLengthAndKeepsItsDefault)
{
    // The first length lies between two slider positions and the second is 0, so a change that
    // reaches the wrong arpeggio can be told from the values.
    CArpeggioChunk* first = AddArpeggio(1, 50);
    CArpeggioChunk* second = AddArpeggio(2, 0);
    ASSERT_TRUE(first && second);
    // The ids are kept instead of the pointers, as the steps below may replace the arpeggios.
    const ScoreId firstId = first->GetId(), secondId = second->GetId();
    // Looks through the vertical events of the strip for the arpeggio with this id and gives null
    // if none has it.
    const auto find = [&](ScoreId id) -> CArpeggioChunk* {
        for (CMeasure* measure : Strip()->GetMeasures())
            for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
                if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(c)))
                    if (CArpeggioChunk* arpeggio = event->GetArpeggio(); arpeggio && arpeggio->GetId() == id)
                        return arpeggio;
        return nullptr;
    };

    // 50 is no position of its own: the middle, which OK stores as 64.
    int shown = -1;
    // The slider is only read here, yet OK still makes a step, because the stored 50 is replaced
    // by the length of the position shown.
    ExpectStep("Arpeggio properties", [&] {
        Answer<CArpeggioPropDlg>(
            BoxPoint(first),
            [&](CArpeggioPropDlg& dialog) { shown = Control<QSlider>(dialog, CArpeggioPropDlg::kSliderId)->value(); },
            IDOK, "arpeggio-properties.png");
    });
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(find(firstId)->GetPlayback(), 64);
    EXPECT_EQ(find(secondId)->GetPlayback(), 0);

    // Reset Defaults writes at once, whatever the dialog's answer.
    SetProgramOption(CArpeggioChunk::kOptionDefaultPlayback, 96);
    ExpectNoStep([&] {
        Answer<CArpeggioPropDlg>(
            BoxPoint(find(firstId)),
            [&](CArpeggioPropDlg& dialog) { DialogDriver::Click(dialog, CArpeggioPropDlg::kResetDefaultsId); },
            IDCANCEL);
    });
    // The fallback 0 differs from the expected 32, so a missing option would fail here too.
    EXPECT_EQ(GetProgramOption(CArpeggioChunk::kOptionDefaultPlayback, 0), 32);

    // Back to default with 128 goes to the right end; with the box for all
    // every arpeggio changes in the one step.
    SetProgramOption(CArpeggioChunk::kOptionDefaultPlayback, 128);
    // The second arpeggio still has 0 at this point, so its 128 afterwards shows that the box for
    // all reached it.
    ExpectStep("Arpeggio properties", [&] {
        Answer<CArpeggioPropDlg>(
            BoxPoint(find(firstId)),
            [&](CArpeggioPropDlg& dialog) {
                DialogDriver::Click(dialog, CArpeggioPropDlg::kBackToDefaultId);
                shown = Control<QSlider>(dialog, CArpeggioPropDlg::kSliderId)->value();
                Check(dialog, CArpeggioPropDlg::kApplyToAllId, true);
            },
            IDOK);
    });
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(find(firstId)->GetPlayback(), 128);
    EXPECT_EQ(find(secondId)->GetPlayback(), 128);

    // The future box stores the length of position 1.
    ExpectStep("Arpeggio properties", [&] {
        Answer<CArpeggioPropDlg>(
            BoxPoint(find(firstId)),
            [&](CArpeggioPropDlg& dialog) {
                Control<QSlider>(dialog, CArpeggioPropDlg::kSliderId)->setValue(1);
                Check(dialog, CArpeggioPropDlg::kApplyToFutureId, true);
            },
            IDOK);
    });
    EXPECT_EQ(find(firstId)->GetPlayback(), 32);
    EXPECT_EQ(find(secondId)->GetPlayback(), 128);
    EXPECT_EQ(GetProgramOption(CArpeggioChunk::kOptionDefaultPlayback, 0), 32);
}

TEST_F(Melvane4ViewSymbolDialogsTest, MeasurePropertiesEnableWhatTheBarlineAllowsAndWriteTheRest)
{
    // The three enabled flags and the two shown texts are what the dialog must offer on opening.
    // The last two values are what OK must leave in the barline and in the system to its right.
    struct Case {
        const char* name;
        int measure;            // the barline after it; -1 the line's last
        int kind;               // 0: as it is
        int repeatCount;
        int playAsWritten;
        bool playbackEnabled, splitEnabled, repeatEnabled;
        const char* shownPlayback;
        const char* shownRepeat;
        const char* choosePlayback;   // null: left
        const char* chooseRepeat;
        int wantRepeat;
        int wantMeterParam;     // of the following system; -1 unchanged
    };
    // With the option on, the playback list is disabled and OK must leave the following system as
    // it was. Otherwise "As written" is stored as 0 and "Current Time Signature" as 1. The repeat
    // list is enabled for the left repeat alone, so the right repeat's 4 must survive an OK that
    // could not edit it.
    const Case cases[] = {
        {"plays as written by option", 1, 0, 2, 1, false, true, false, "As written", "2 (Default)", nullptr, nullptr,
         2, -1},
        {"left repeat five times to twice", 1, barlineStartRepeat, 5, 0, true, true, true, "Current Time Signature",
         "5", "As written", "2 (Default)", 2, 0},
        {"right repeat keeps its count", 2, barlineEndRepeat, 4, 0, true, true, false, "Current Time Signature", "4",
         nullptr, nullptr, 4, 1},
        {"at the line's end no split", -1, 0, 2, 0, true, false, false, "Current Time Signature", "2 (Default)",
         nullptr, nullptr, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBarlineChunk* barline = nullptr;
        if (c.measure >= 0) {
            barline = BarlineAfter(c.measure);
        } else {
            // The barline at the line's end is reached through its box, whose owner is the barline
            // itself.
            CChunkBox* box = LineEndBarline();
            ASSERT_NE(box, nullptr);
            barline = static_cast<CBarlineChunk*>(box->GetOwner());
        }
        Core().SetNumberedOption(CScoreContext::kOptionPlayAsWritten, c.playAsWritten);
        // The kind is written only when the row names one, but the repeat count always is, so no
        // count from an earlier row is carried over.
        Edit(44164, [&](CEditTransaction& transaction) {
            if (c.kind != 0)
                barline->SetParam(transaction, barlineParamKind, c.kind);
            barline->SetParam(transaction, barlineParamRepeatCount, c.repeatCount);
        });
        // A barline with nothing to its right gives null here, and the meter check below is then
        // left out.
        CSystem* following = barline->GetRight();
        const std::int32_t meterBefore = following ? following->GetParam(systemParamMeterPlayback) : -1;
        bool playbackEnabled = false, splitEnabled = false, repeatEnabled = false;
        QString shownPlayback, shownRepeat;
        const QPoint point = c.measure >= 0 ? BarlinePoint(barline) : BoxPoint(*LineEndBarline());
        ExpectStep("Properties", [&] {
            Answer<CBarlinePropertiesDlg>(
                point,
                [&](CBarlinePropertiesDlg& dialog) {
                    // The list and both of its labels must be enabled for this to be true; one
                    // disabled control makes it false.
                    playbackEnabled = Enabled(dialog, CBarlinePropertiesDlg::kPlaybackId) &&
                                      Enabled(dialog, CBarlinePropertiesDlg::kPlaybackLabelId) &&
                                      Enabled(dialog, CBarlinePropertiesDlg::kBeatsLabelId);
                    splitEnabled = Enabled(dialog, CBarlinePropertiesDlg::kSplitId);
                    repeatEnabled = Enabled(dialog, CBarlinePropertiesDlg::kRepeatId) &&
                                    Enabled(dialog, CBarlinePropertiesDlg::kRepeatLabelId);
                    shownPlayback = ComboText(dialog, CBarlinePropertiesDlg::kPlaybackId);
                    shownRepeat = ComboText(dialog, CBarlinePropertiesDlg::kRepeatId);
                    if (c.choosePlayback)
                        Choose(dialog, CBarlinePropertiesDlg::kPlaybackId, c.choosePlayback);
                    if (c.chooseRepeat)
                        Choose(dialog, CBarlinePropertiesDlg::kRepeatId, c.chooseRepeat);
                    // Two rows choose nothing and one only reads a disabled list, so this tick
                    // gives every row a change for OK to record.
                    Check(dialog, CBarlinePropertiesDlg::kInvisibleId, true);
                },
                IDOK, c.kind == barlineStartRepeat ? "measure-properties.png" : nullptr);
        });
        Core().SetNumberedOption(CScoreContext::kOptionPlayAsWritten, 0);
        EXPECT_EQ(playbackEnabled, c.playbackEnabled);
        EXPECT_EQ(splitEnabled, c.splitEnabled);
        EXPECT_EQ(repeatEnabled, c.repeatEnabled);
        EXPECT_EQ(shownPlayback, QString(c.shownPlayback));
        EXPECT_EQ(shownRepeat, QString(c.shownRepeat));
        EXPECT_EQ(barline->GetRepeatCount(), c.wantRepeat);
        EXPECT_EQ(barline->GetParam(barlineParamHidden), 1);
        if (following)
            EXPECT_EQ(following->GetParam(systemParamMeterPlayback), c.wantMeterParam < 0 ? meterBefore : c.wantMeterParam);
        // The barline is made visible again before the next row, since the second row presses the
        // same one as the first.
        Edit(44164, [&](CEditTransaction& transaction) { barline->SetParam(transaction, barlineParamHidden, 0); });
    }
    // The box for the split is ticked and then cancelled, so the measure must not be divided.
    ExpectNoStep([&] {
        Answer<CBarlinePropertiesDlg>(
            BarlinePoint(BarlineAfter(0)),
            [&](CBarlinePropertiesDlg& dialog) { Check(dialog, CBarlinePropertiesDlg::kSplitId, true); }, IDCANCEL);
    });
}

TEST_F(Melvane4ViewSymbolDialogsTest, TheTupletDialogRewritesTheNumberAndReachesTheTupletsOfTheNewRatio)
{
    // The first tuplet is the one edited. The second has the ratio it will be given, and the third
    // has the ratio it starts with, so the test can tell which of the two the scope goes by.
    CTupletChunkData* own = AddTuplet(0, 3, 2, "3:2");
    CTupletChunkData* other = AddTuplet(1, 5, 4, "5:4");
    CTupletChunkData* kept = AddTuplet(2, 3, 2, "3:2");
    ASSERT_TRUE(own && other && kept);

    // "3:2" opens with the number box clear; ticked, the number is "3".
    bool shownHidden = true;
    int shownDivision = 0, shownValue = 0;
    ExpectStep("Properties", [&] {
        Answer<CTupletPropertiesDlg>(
            BoxPoint(PieceOf(own)),
            [&](CTupletPropertiesDlg& dialog) {
                shownHidden = Checked(dialog, CTupletPropertiesDlg::kHideNumberId);
                shownDivision = Control<QSpinBox>(dialog, CTupletPropertiesDlg::kDivisionSpinId)->value();
                shownValue = Control<QSpinBox>(dialog, CTupletPropertiesDlg::kValueSpinId)->value();
                // Whatever the id suggests, the ticked box writes the first number alone, "3", and
                // the clear box writes the full ratio, as the step below does with "5:4".
                Check(dialog, CTupletPropertiesDlg::kHideNumberId, true);
            },
            IDOK, "tuplet-properties.png");
    });
    EXPECT_FALSE(shownHidden);
    EXPECT_EQ(shownDivision, 3);
    EXPECT_EQ(shownValue, 2);
    // The cast hands over plain characters, so that the texts are compared and not the string
    // objects.
    EXPECT_STREQ(static_cast<const char*>(own->GetNumberText()), "3");

    // 3:2 to 5:4 for all symbols: the 5:4 tuplet takes the text, the other
    // 3:2 one is left alone.
    ExpectStep("Properties", [&] {
        Answer<CTupletPropertiesDlg>(
            BoxPoint(PieceOf(own)),
            [&](CTupletPropertiesDlg& dialog) {
                // Both spin boxes are set before OK, so the scope works with 5:4. The third tuplet
                // keeping 3:2 shows that the old ratio is not the one searched for.
                Control<QSpinBox>(dialog, CTupletPropertiesDlg::kDivisionSpinId)->setValue(5);
                Control<QSpinBox>(dialog, CTupletPropertiesDlg::kValueSpinId)->setValue(4);
                Check(dialog, CTupletPropertiesDlg::kHideNumberId, false);
                Choose(dialog, CTupletPropertiesDlg::kNumberScopeId, "All symbols");
            },
            IDOK);
    });
    EXPECT_EQ(own->GetActual(), 5);
    EXPECT_EQ(own->GetNormal(), 4);
    EXPECT_STREQ(static_cast<const char*>(own->GetNumberText()), "5:4");
    EXPECT_STREQ(static_cast<const char*>(other->GetNumberText()), "5:4");
    EXPECT_STREQ(static_cast<const char*>(kept->GetNumberText()), "3:2");
    EXPECT_EQ(kept->GetActual(), 3);

    // The symbol box is ticked before Cancel, so a tuplet hidden in spite of it would fail the
    // comparison.
    ExpectNoStep([&] {
        Answer<CTupletPropertiesDlg>(
            BoxPoint(PieceOf(own)),
            [&](CTupletPropertiesDlg& dialog) { Check(dialog, CTupletPropertiesDlg::kHideSymbolId, true); }, IDCANCEL);
    });
}

TEST_F(Melvane4ViewSymbolDialogsTest, HidingAllSubsequentTupletsStopsTwoMeasuresAfterTheLastMatch)
{
    // 3:2 in measures 0 and 1, another ratio in 2, 3:2 again in 3: the
    // walk from 0 hides 1, passes 2 and ends at 3, two measures after 1.
    std::vector<CTupletChunkData*> tuplets;
    // The tuplets are added in measure order, so their places in the vector are also their measure
    // numbers, 0 to 3.
    for (const auto& [measure, number, inTimeOf] :
         {std::tuple{0, 3, 2}, std::tuple{1, 3, 2}, std::tuple{2, 5, 4}, std::tuple{3, 3, 2}})
        tuplets.push_back(AddTuplet(measure, number, inTimeOf, number == 3 ? "3" : "5:4"));
    // All four are checked before the first is used to find the piece to press.
    for (CTupletChunkData* tuplet : tuplets)
        ASSERT_NE(tuplet, nullptr);
    ExpectStep("Properties", [&] {
        Answer<CTupletPropertiesDlg>(
            BoxPoint(PieceOf(tuplets[0])),
            [&](CTupletPropertiesDlg& dialog) {
                Check(dialog, CTupletPropertiesDlg::kHideSymbolId, true);
                Choose(dialog, CTupletPropertiesDlg::kSymbolScopeId, "All subsequent symbols");
            },
            IDOK);
    });
    std::vector<bool> hidden;
    for (CTupletChunkData* tuplet : tuplets)
        hidden.push_back(tuplet->IsHidden());
    // The third tuplet stays visible because of its ratio, the fourth because of its distance from
    // the last match, though its ratio fits.
    EXPECT_EQ(hidden, (std::vector<bool>{true, true, false, false}));
}

TEST_F(Melvane4ViewSymbolDialogsTest, TheTrillDialogShowsTheExamplesOfEachLevelAndSetsOneOrAllTrills)
{
    // Both trills start at level 6, so a change meant for one of them can be seen against the
    // other.
    CTrillChunkData* first = AddTrill(0, 6);
    CTrillChunkData* second = AddTrill(2, 6);
    ASSERT_TRUE(first && second);
    struct Case {
        int level;
        std::vector<int> examples;
    };
    // The counts fit four times the level, halved from label to label, raised to the next even
    // number and never below 2. Level 5 gives 20 and 10, then 5 becomes 6, 2.5 becomes 4 and 1.25
    // becomes 2.
    const Case cases[] = {
        {4, {16, 8, 4, 2, 2}}, {5, {20, 10, 6, 4, 2}}, {32, {128, 64, 32, 16, 8}}, {1, {4, 2, 2, 2, 2}}};
    std::vector<std::vector<int>> shown;
    int shownLevel = 0, spinAbove = 0, spinBelow = 0;
    ExpectStep("Trill properties", [&] {
        Answer<CTrillPropDlg>(
            BoxPoint(PieceOf(first)),
            [&](CTrillPropDlg& dialog) {
                auto* slider = Control<QSlider>(dialog, CTrillPropDlg::kSliderId);
                // The id belongs to the line edit inside the spin box, so the spin box itself is
                // reached as its parent.
                auto* spin = qobject_cast<QSpinBox*>(Control<QLineEdit>(dialog, CTrillPropDlg::kSpinEditId)->parentWidget());
                ASSERT_NE(spin, nullptr);
                shownLevel = spin->value();
                for (const Case& c : cases) {
                    // Only the slider is moved here; the spin box and the example labels must
                    // follow it.
                    slider->setValue(c.level);
                    std::vector<int> counts;
                    for (int i = 0; i < CTrillPropDlg::kExampleCount; ++i)
                        counts.push_back(Control<QLabel>(dialog, CTrillPropDlg::kFirstExampleId + i)->text().toInt());
                    EXPECT_EQ(spin->value(), c.level);
                    shown.push_back(counts);
                }
                // Values beyond either end stop at the limits: 40 leaves the slider at 32 and 0
                // leaves it at 1.
                spin->setValue(40);
                spinAbove = slider->value();
                spin->setValue(0);
                spinBelow = slider->value();
                // The last value set is the one OK must store; the levels tried before it leave no
                // trace in the score.
                spin->setValue(12);
            },
            IDOK, "trill-properties.png");
    }, false);   // the dump leaves the level out
    EXPECT_EQ(shownLevel, 6);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(shown[i], cases[i].examples) << "level " << cases[i].level;
    EXPECT_EQ(spinAbove, 32);
    EXPECT_EQ(spinBelow, 1);
    EXPECT_EQ(first->GetValue(), 12);
    // The box for all was not ticked, so the second trill keeps its 6.
    EXPECT_EQ(second->GetValue(), 6);

    // For all trills in one step; the future box keeps the level.
    ExpectStep("Trill properties", [&] {
        Answer<CTrillPropDlg>(
            BoxPoint(PieceOf(first)),
            [&](CTrillPropDlg& dialog) {
                Control<QSlider>(dialog, CTrillPropDlg::kSliderId)->setValue(20);
                Check(dialog, CTrillPropDlg::kApplyToAllId, true);
                Check(dialog, CTrillPropDlg::kFutureFilesId, true);
            },
            IDOK);
    }, false);
    EXPECT_EQ(first->GetValue(), 20);
    // The two trills come from different levels, 12 and 6, so the undo below has to restore them
    // one by one and not with a single value.
    EXPECT_EQ(second->GetValue(), 20);
    // One undo gives both trills their levels back.
    ASSERT_TRUE(document->GetHistory().Undo());
    EXPECT_EQ(first->GetValue(), 12);
    EXPECT_EQ(second->GetValue(), 6);
    ASSERT_TRUE(document->GetHistory().Redo());
    EXPECT_EQ(GetProgramOption(CTrillChunkData::kOptionDefaultTrillValue, 0), 20);

    // Reset Defaults writes at once; Cancel changes no trill. Back to
    // default shows the option's level.
    int restored = 0;
    // The order of the two clicks matters: Reset Defaults first brings the option from 20 to 8,
    // and Back to default then loads it. The other way round the slider would show 20.
    ExpectNoStep([&] {
        Answer<CTrillPropDlg>(
            BoxPoint(PieceOf(first)),
            [&](CTrillPropDlg& dialog) {
                DialogDriver::Click(dialog, CTrillPropDlg::kResetDefaultsId);
                DialogDriver::Click(dialog, CTrillPropDlg::kBackToDefaultId);
                restored = Control<QSlider>(dialog, CTrillPropDlg::kSliderId)->value();
            },
            IDCANCEL);
    });
    EXPECT_EQ(GetProgramOption(CTrillChunkData::kOptionDefaultTrillValue, 0), 8);
    EXPECT_EQ(restored, 8);
}

TEST_F(Melvane4ViewSymbolDialogsTest, AFlatInDeleteModeTakesOnlyTheTrillsAccidental)
{
    CTrillChunkData* trill = AddTrill(0, 6);
    ASSERT_NE(trill, nullptr);
    // A trill is given an accidental first, using the same tool id that later takes it away.
    Edit(kIdsChangeTrillAccidental, [&](CEditTransaction& transaction) {
        ChangeTrillAccidental(*trill, transaction, TrillAccidentalForTool(toolFlat));
    });
    // Without an accidental at the start, the 0 expected at the end would prove nothing.
    ASSERT_NE(trill->GetAccidental(), 0);
    const std::size_t trills = Spans<CTrillChunkData>().size();
    CPaletteManager::Instance().ClearToolSelection(true);
    Tool(toolFlat);
    // The flat stays selected while the mode changes to delete, so the click removes what the tool
    // stands for and not the item under it.
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeDelete);
    // The dump leaves out the trill's accidental.
    ExpectStep("Change trill accidental", [&] { Click(BoxPoint(PieceOf(trill))); }, false);
    EXPECT_EQ(trill->GetAccidental(), 0);
    EXPECT_EQ(Spans<CTrillChunkData>().size(), trills) << "the trill stays";
}

TEST_F(Melvane4ViewSymbolDialogsTest, TheProgramChangeToolPutsAnEventAtTheClickAndItsDialogKeepsOrCancelsIt)
{
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeInsert);
    Tool(CProgramChangeChunk::kToolId);
    CMeasure* measure = Measure(1);
    const std::int32_t x = FreeX(1, kSecondLine);
    CMeasure* found = nullptr;
    std::int32_t offset = 0;
    // Gives both the measure under the point and the offset into it; the offset is needed below to
    // work out the tick.
    ASSERT_TRUE(Strip()->XToMeasure(x, found, &offset, false));
    ASSERT_EQ(found, measure);
    // The measure and the staff have partners on the MIDI side: the first gives the time span of
    // the column, the second the track that is searched for the event.
    auto* column = dynamic_cast<CMidiMeasure*>(measure->GetMidiPartner());
    auto* track = dynamic_cast<CMidiTrack*>(Strip()->GetStaff()->GetMidiPartner());
    ASSERT_NE(column, nullptr);
    ASSERT_NE(track, nullptr);
    const CMidiSystem& system = *column->GetSystem();
    // The offset is taken as a share of the measure's width and applied to its length in ticks. An
    // offset of 30 in a width of 120 with a length of 480 gives the start plus 120. The division
    // is done in double and the fraction is dropped at the end.
    const std::int64_t tick =
        system.GetStart() + static_cast<std::int64_t>(static_cast<double>(offset) /
                                                      measure->GetSystem()->GetDisplayWidth() * system.GetLength());
    ASSERT_GT(tick, system.GetStart()) << "a place inside the measure, not its start";
    // The written time is compared as well, so an event that the search returns from another tick
    // does not count.
    const auto programChangeAt = [&] {
        auto* event = dynamic_cast<CMidiProgramChange*>(track->FindEventAt(tick, midiProgramChange, 0));
        return event != nullptr && event->GetWrittenTime() == tick ? event : nullptr;
    };
    // Counts the program changes drawn in the measure, so that a second one left behind by mistake
    // would be noticed.
    const auto scoreItems = [&] {
        int items = 0;
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            items += dynamic_cast<CProgramChangeChunk*>(measure->GetChunk(c)) != nullptr ? 1 : 0;
        return items;
    };
    // The tick must be free beforehand, or an event already in the sample would pass for the new
    // one.
    ASSERT_EQ(programChangeAt(), nullptr);

    // Cancel in the event dialog takes the new event away again.
    ExpectNoStep([&] {
        Answer<CMidiEventDialog>(ClientPoint(x, kSecondLine), [](CMidiEventDialog&) {}, IDCANCEL, nullptr, false);
    });
    EXPECT_EQ(programChangeAt(), nullptr);

    // The same point is clicked again, so the event must land on the tick that Cancel has just
    // left empty.
    ExpectStep("Insert midi event", [&] {
        Answer<CMidiEventDialog>(ClientPoint(x, kSecondLine), [](CMidiEventDialog&) {}, IDOK,
                                 "program-change-tool-event.png", false);
    });
    EXPECT_NE(programChangeAt(), nullptr) << "at the tick of the click";
    EXPECT_EQ(scoreItems(), 1) << "the score shows it in the measure";
}

} // namespace
} // namespace jx::test
