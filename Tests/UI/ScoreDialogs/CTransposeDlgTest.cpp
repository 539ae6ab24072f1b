// Score > Transpose on the sample: the dialog with and without a
// selection, its three modes, the key picker and its labels, the saved
// settings and the clamps, and the run as one step "Transpose".
#include "CTransposeDlg.h"

#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "DialogDriver.h"
#include "Items/CClefChunk.h"
#include "Melvane4ViewToolsFixture.h"
#include "Options/OptionTables.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystemManager.h"
#include "Threads/CMacProgressThread.h"
#include "TTransposeSettings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace jx::test {
namespace {

constexpr int kTransposeCommand = 32851;
// The transpose settings with the program's defaults.
constexpr std::pair<UINT, int> kTransposeDefaults[] = {{784, 6}, {785, 1}, {786, 2}, {787, 0}, {788, 0}, {789, 0}};

// Brings the transpose options, the active window and the progress mode into a known state, then
// drives the dialog through the program's own command. A test hands RunTranspose a list of steps
// that run while the dialog is open, and the last of them must close it, by OK or by EndDialog.
class CTransposeDlgTest : public Melvane4ViewToolsTest {
protected:
    void SetUp() override
    {
        Melvane4ViewToolsTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the code below would go on with a document and a view that may not be there.
        if (HasFatalFailure())
            return;
        for (const auto& [id, value] : kTransposeDefaults)
            options.AddInt(id, false, value);
        // The flag is global and a test may change it, as the first one does, so the old value is
        // kept for TearDown to put back.
        m_inline = g_bProgressInline;
        g_bProgressInline = true;
        auto* frame = FrameOf(document);
        // Dispatch names no document, so this document's window and then its view are made the
        // active ones before any command runs.
        main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame->HandleWidget()));
        frame->SetActiveView(view);
        Settle();
    }
    void TearDown() override
    {
        g_bProgressInline = m_inline;
        Melvane4ViewToolsTest::TearDown();
    }

    // Wraps each step so that it looks up the open dialog only when it runs, since the dialog does
    // not exist yet while the list is being built. The wrapper holds its own copy of the step.
    void RunTranspose(DialogDriver& driver, const std::vector<std::function<void(CTransposeDlg&)>>& steps)
    {
        std::vector<DialogDriver::Step> posted;
        for (const auto& step : steps)
            posted.push_back([step] {
                // The cast also gives null when some other dialog is in front, so a step never
                // works on the wrong window. The assertion leaves only this step, not the whole
                // test.
                auto* dialog = dynamic_cast<CTransposeDlg*>(DialogDriver::ModalDialog());
                ASSERT_NE(dialog, nullptr) << "no Transpose dialog is open";
                step(*dialog);
            });
        driver.RunCommand(
            [] {
                JXQtAction* action = JXQtActionManager::Instance()->FindAction(kTransposeCommand);
                ASSERT_NE(action, nullptr);
                action->Dispatch();
            },
            std::move(posted));
    }

    // With MELVANE_SCREENSHOT_DIR set, the dialog's picture is saved there.
    static void SaveScreenshot(CDialog& dialog, const char* name)
    {
        const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
        if (!folder.isEmpty() && dialog.HandleWidget() != nullptr)
            dialog.HandleWidget()->grab().save(folder + "/" + name, "PNG");
    }

    // With MELVANE_SCREENSHOT_DIR set, the score is saved there for the
    // render tool's pictures.
    void SaveScore(const char* name)
    {
        const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            EXPECT_TRUE(document->OnSaveDocument((folder + "/" + name).toUtf8().constData()));
    }

    // Gives null both when the dialog has no control with this id and when the control's widget is
    // of another class. Text relies on the second case; Checked and Enabled use the result
    // directly, so their ids must exist.
    template <class Widget>
    static Widget* Child(CTransposeDlg& dialog, int id)
    {
        CWnd* control = dialog.GetDlgItem(id);
        return control ? qobject_cast<Widget*>(control->HandleWidget()) : nullptr;
    }
    static bool Checked(CTransposeDlg& dialog, int id) { return Child<QAbstractButton>(dialog, id)->isChecked(); }
    static bool Enabled(CTransposeDlg& dialog, int id) { return Child<QWidget>(dialog, id)->isEnabled(); }
    // Tries a label first and falls back to an edit field, so one helper reads both the key names
    // and the number fields.
    static QString Text(CTransposeDlg& dialog, int id)
    {
        if (auto* label = Child<QLabel>(dialog, id))
            return label->text();
        return Child<QLineEdit>(dialog, id)->text();
    }
    // As the user drags the picker's thumb.
    static void Pick(CTransposeDlg& dialog, int position)
    {
        // Calls the scroll handler directly instead of moving the widget. In key mode the position
        // is the negated key, so 3 means three flats, key -3, and sharps need a negative position.
        // The cast to UINT wraps such a value, and the handler has to read it back as signed for
        // the key to come out right.
        dialog.OnVScroll(SB_THUMBTRACK, static_cast<UINT>(position), &dialog.m_picker);
    }
    // The mode is a place in the button group's list, so the order of the buttons counts: 0 is
    // clef, 1 is key and 2 is pitch. The clef button serves only as the way to reach the group.
    static void ClickChange(CTransposeDlg& dialog, int mode)
    {
        auto* clef = Child<QAbstractButton>(dialog, CTransposeDlg::kChangeClefId);
        clef->group()->buttons().at(mode)->click();
    }
    // The 8 of an octave clef, all that its picture has more than the plain
    // clef's, stands whole inside the preview: away from its left edge,
    // above the staff's middle for an octave up and below it for down.
    static void ExpectOctaveMarksInside(CTransposeDlg& dialog)
    {
        // Pairs the picker position of an octave clef with that of the same clef without the 8,
        // and tells on which side of the middle the 8 belongs.
        struct Case {
            int position, plain;
            bool above;
        };
        QWidget* preview = dialog.m_preview.HandleWidget();
        ASSERT_NE(preview, nullptr);
        // Picking changes what the preview shows, so each image is grabbed right after its own
        // pick. The picker is left on the last octave clef, and a caller that needs another one
        // must pick again.
        const auto picture = [&](int position) {
            Pick(dialog, position);
            return preview->grab().toImage();
        };
        for (const Case c : {Case{6, 0, true}, Case{7, 0, false}, Case{8, 1, true}, Case{9, 1, false}}) {
            const QImage plain = picture(c.plain);
            const QImage octave = picture(c.position);
            // Grows from an empty rectangle to the box around all pixels that differ. Differences
            // at (5, 3) and (9, 8), for example, give left 5, top 3, right 9 and bottom 8.
            QRect mark;
            for (int y = 0; y < octave.height(); ++y)
                for (int x = 0; x < octave.width(); ++x)
                    if (octave.pixel(x, y) != plain.pixel(x, y))
                        mark |= QRect(x, y, 1, 1);
            // An empty box has its bottom at -1 and would pass for lying above the middle, so the
            // positions are checked only once a difference has been found.
            ASSERT_FALSE(mark.isEmpty()) << "clef " << c.position << " has its 8";
            EXPECT_GE(mark.left(), 2) << "clef " << c.position << ": the 8 is not cut at the edge";
            // The far edge of the box is compared, so the whole 8 must be on its side. With a
            // height of 60 the middle is 30, and an 8 above it may reach down to row 29 at most.
            const int middle = octave.height() / 2;
            EXPECT_TRUE(c.above ? mark.bottom() < middle : mark.top() > middle) << "clef " << c.position;
        }
    }
    CSystemManager& Manager() { return *document->GetScore()->GetPart(0)->GetSystemManager(); }

    bool m_inline = false;
};

TEST_F(CTransposeDlgTest, ASelectionOpensOnSelectedAreaAndTheRunIsOneStep)
{
    CMeasure* first = Measure(0);
    CMeasure* second = Measure(1);
    CMeasure* after = Measure(2);
    ASSERT_NE(context->SelectRange(first->GetSystemIndex(), second->GetSystemIndex(), 0), nullptr);
    // A measure without a key signature counts as key 0, here and in the comparison after the run.
    // Both keys are read before the command changes the score.
    const int keyAfter = after->GetKeySignature() ? after->GetKeySignature()->GetKey() : 0;
    const int key = first->GetKeySignature() ? first->GetKeySignature()->GetKey() : 0;
    SaveScore("transpose-before.lnf");
    // The run goes to the worker behind the progress dialog, as in the program.
    g_bProgressInline = false;
    DialogDriver driver;
    // The step covers the whole command, from opening the dialog to the end of the run that OK
    // starts.
    ExpectStep("Transpose", [&] {
        RunTranspose(driver, {[&](CTransposeDlg& dialog) {
                         EXPECT_TRUE(Checked(dialog, CTransposeDlg::kSelectedId));
                         EXPECT_TRUE(Enabled(dialog, CTransposeDlg::kSelectedId));
                         EXPECT_FALSE(Enabled(dialog, CTransposeDlg::kPartId)) << "the selection's staves";
                         EXPECT_EQ(Text(dialog, CTransposeDlg::kFromEditId).toInt(), first->GetSystem()->GetNumber());
                         EXPECT_EQ(Text(dialog, CTransposeDlg::kThroughEditId).toInt(),
                                   second->GetSystem()->GetNumber());
                         EXPECT_TRUE(Checked(dialog, CTransposeDlg::kChangeKeyId)) << "always opens in key mode";
                         EXPECT_EQ(dialog.GetKey(), key);
                         // Two fifths up from the present key: with key 0 the position is -2,
                         // which selects key 2, two sharps.
                         Pick(dialog, -(key + 2));
                         DialogDriver::Click(dialog, IDOK);
                     }});
    });
    EXPECT_TRUE(driver.MessageBoxes().empty());
    // The measures are fetched again, so the checks do not depend on the pointers taken before the
    // run.
    EXPECT_EQ(Measure(0)->GetKeySignature()->GetKey(), key + 2);
    EXPECT_EQ(Measure(1)->GetKeySignature()->GetKey(), key + 2);
    // The measure just past the selection must keep its key although the two before it changed.
    EXPECT_EQ(Measure(2)->GetKeySignature() ? Measure(2)->GetKeySignature()->GetKey() : 0, keyAfter);
    EXPECT_EQ(context->GetSelection(), nullptr) << "the selection is dropped";
    SaveScore("transpose-after.lnf");
}

TEST_F(CTransposeDlgTest, WithoutASelectionTheModesPickClefsAndKeys)
{
    context->ClearSelection(true);
    const int firstNumber = Manager().GetFirstMeasureNumber();
    const int lastNumber = Manager().GetLastSystemNumber();
    // Taken before the dialog opens, to be compared with the score once it has been cancelled.
    const std::string before = Dump();
    DialogDriver driver;
    // All the steps work on one and the same dialog, so picks carry over: the three flats of the
    // first step and the alto clef of the second are both expected again in the third. The steps
    // cannot be reordered or run alone.
    RunTranspose(driver, {[&](CTransposeDlg& dialog) {
                              EXPECT_TRUE(Checked(dialog, CTransposeDlg::kEntireId));
                              EXPECT_FALSE(Enabled(dialog, CTransposeDlg::kSelectedId));
                              EXPECT_EQ(Text(dialog, CTransposeDlg::kFromEditId).toInt(), firstNumber);
                              EXPECT_EQ(Text(dialog, CTransposeDlg::kThroughEditId).toInt(), lastNumber);
                              EXPECT_FALSE(Enabled(dialog, CTransposeDlg::kFromEditId));
                              // Key mode: 3 flats.
                              Pick(dialog, 3);
                              EXPECT_EQ(dialog.GetKey(), -3);
                              EXPECT_EQ(Text(dialog, CTransposeDlg::kMajorId), QString("Eb Major"));
                              EXPECT_EQ(Text(dialog, CTransposeDlg::kMinorId), QString("C Minor"));
                              EXPECT_FALSE(Enabled(dialog, CTransposeDlg::kOctavesEditId));
                              EXPECT_TRUE(Enabled(dialog, CTransposeDlg::kMoveNotesId));
                              SaveScreenshot(dialog, "transpose-key-3-flats.png");
                          },
                          [&](CTransposeDlg& dialog) {
                              ClickChange(dialog, 0);
                              int low = 0;
                              int high = 0;
                              dialog.m_picker.GetScrollRange(&low, &high);
                              EXPECT_EQ(low, 0);
                              EXPECT_EQ(high, 9) << "ten clefs";
                              EXPECT_EQ(dialog.GetClef(), clefTreble);
                              EXPECT_EQ(dialog.m_nMode, 0);
                              // Three flats are still picked from the step before, but outside key
                              // mode GetKey reports the key the dialog opened with.
                              EXPECT_EQ(dialog.GetKey(), dialog.m_nInitialKey) << "the key shown is the score's";
                              EXPECT_TRUE(Enabled(dialog, CTransposeDlg::kOctavesEditId));
                              EXPECT_FALSE(Enabled(dialog, CTransposeDlg::kMoveNotesId));
                              // Has to come before the alto pick, because it moves the picker
                              // through several clefs and leaves it on position 9.
                              ExpectOctaveMarksInside(dialog);
                              Pick(dialog, 4);
                              EXPECT_EQ(dialog.GetClef(), clefAlto);
                              SaveScreenshot(dialog, "transpose-clef-alto.png");
                          },
                          [&](CTransposeDlg& dialog) {
                              ClickChange(dialog, 1);
                              EXPECT_EQ(dialog.GetKey(), -3) << "key mode keeps its pick";
                              // The alto pick is kept but not reported here; outside clef mode
                              // GetClef answers with the initial clef. The switch back below
                              // brings the pick out again.
                              EXPECT_EQ(dialog.GetClef(), dialog.m_nInitialClef);
                              ClickChange(dialog, 0);
                              EXPECT_EQ(dialog.GetClef(), clefAlto) << "and clef mode its own";
                          },
                          [&](CTransposeDlg& dialog) {
                              auto* part = Child<QComboBox>(dialog, CTransposeDlg::kPartId);
                              // Moved off the first entry beforehand, since otherwise the reset by
                              // Pitch could not be seen.
                              part->setCurrentIndex(1);
                              ClickChange(dialog, 2);
                              EXPECT_EQ(part->currentIndex(), 0) << "Pitch resets the part";
                              EXPECT_FALSE(Enabled(dialog, CTransposeDlg::kVoiceId));
                              EXPECT_FALSE(Enabled(dialog, CTransposeDlg::kPickerId));
                              EXPECT_TRUE(Enabled(dialog, CTransposeDlg::kStepsEditId));
                              // The voice list is disabled while the part is at entry 0 and
                              // becomes available once a particular entry is chosen.
                              part->setCurrentIndex(1);
                              EXPECT_TRUE(Enabled(dialog, CTransposeDlg::kVoiceId));
                              SaveScreenshot(dialog, "transpose-pitch.png");
                              dialog.EndDialog(IDCANCEL);
                          }});
    EXPECT_EQ(Dump(), before) << "Cancel changes nothing";
    // The dialog was left in pitch mode, yet the saved mode is still 1, so Cancel stores no
    // settings either.
    EXPECT_EQ(GetProgramOption(785, -1), 1);
}

TEST_F(CTransposeDlgTest, SettingsAreClampedSavedAndSurviveARestart)
{
    context->ClearSelection(true);
    // The program's own options, saved as they change.
    IPropertiesOwner* const running = *GetSettingsApp();
    // The settings pointer is aimed at this local object, so it must be set back to the running
    // owner before the object goes out of scope. The checks in between are non-fatal, so the line
    // that restores it is still reached when one of them fails.
    IPropertiesOwner program;
    RegisterProgramOptions(program);
    *GetSettingsApp() = &program;
    // Written after the switch, so the defaults land in the new owner and replace whatever was
    // stored earlier.
    for (const auto& [id, value] : kTransposeDefaults)
        SetProgramOption(id, value);
    DialogDriver driver;
    RunTranspose(driver, {[&](CTransposeDlg& dialog) {
                              EXPECT_FALSE(Child<QWidget>(dialog, CTransposeDlg::kTransposeSymbolsId)->isVisible());
                              // Switching off the moving of notes disables the direction buttons
                              // and makes the direction 0, which is stored as option 786.
                              Child<QAbstractButton>(dialog, CTransposeDlg::kMoveNotesId)->click();
                              EXPECT_FALSE(Enabled(dialog, CTransposeDlg::kClosestId));
                              EXPECT_FALSE(Enabled(dialog, CTransposeDlg::kDownId));
                              EXPECT_EQ(dialog.GetDirection(), 0);
                              // Both entries are out of range on purpose: 5 octaves must come back
                              // as 2 and -20 half steps as -12. They are typed as text, so the
                              // limits have to be applied by the dialog.
                              Child<QLineEdit>(dialog, CTransposeDlg::kOctavesEditId)->setText("5");
                              Child<QLineEdit>(dialog, CTransposeDlg::kStepsEditId)->setText("-20");
                              Child<QAbstractButton>(dialog, CTransposeDlg::kMoveRestsId)->click();
                              DialogDriver::Click(dialog, IDOK);
                          }});
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_EQ(GetProgramOption(786, -1), 0) << "notes not moved";
    EXPECT_EQ(GetProgramOption(784, -1), TTransposeSettings::flagAdjustStems | TTransposeSettings::flagMoveRests)
        << "bit 2 stays clear";
    EXPECT_EQ(GetProgramOption(788, -1), 2);
    EXPECT_EQ(GetProgramOption(787, -1), -12);
    *GetSettingsApp() = running;
    {
        // A second owner with freshly registered options has none of the first one's values in
        // memory, so whatever Load finds has to come from what was saved.
        IPropertiesOwner restarted;
        RegisterProgramOptions(restarted);
        *GetSettingsApp() = &restarted;
        // Load must run while the pointer is on the restarted owner. The loaded values then live
        // in this object, so the running owner can be put back before they are checked.
        TTransposeSettings settings;
        settings.Load();
        *GetSettingsApp() = running;
        EXPECT_EQ(settings.direction, 0);
        // The limited values were stored, not the typed 5 and -20.
        EXPECT_EQ(settings.octaves, 2);
        EXPECT_EQ(settings.halfSteps, -12);
        EXPECT_EQ(settings.moveRests, 1);
        EXPECT_EQ(settings.transposeSymbols, 0);
        EXPECT_EQ(settings.mode, 1);
    }
}

} // namespace
} // namespace jx::test
