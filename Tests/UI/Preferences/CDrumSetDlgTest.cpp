// "Percussion map" driven with the mouse on its drawn staff: connecting by
// dragging either way, removing by right click, Shift previews, the tabs'
// write-back into the caller's map, the staff drawn for each variant, the
// template name, Cancel, and a lost focus ending a drag.
#include "CDrumSetDlg.h"

#include "CSaveTemplateDlg.h"
#include "CScoreDialogFactory.h"
#include "DialogDriver.h"
#include "Playback/CMidiPlayback.h"
#include "CMidiNote.h"
#include "TemplateStoreFiles.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <string>
#include <vector>

namespace jx::test {
namespace {

constexpr int kSnare = 38;         // "Acou Snare", right column
constexpr int kCrashCymbal = 49;   // right column
constexpr int kHighTom = 50;       // right column
constexpr int kOpenHiHat = 46;     // right column

// Sends mouse events to the dialog's staff view and reads the outcome at three levels: the view's
// working row while the dialog is open, the dialog's map once a tab is left or OK is pressed, and
// the echo event for the preview sound. Tabs, variants and rows are linked by the line count: five
// lines are tab index 4 and map row 4.
class CDrumSetDlgTest : public TemplateUserFilesTest {
protected:
    static QWidget* View(CDrumSetDlg& d) { return d.GetView().HandleWidget(); }
    static QTabWidget* Tabs(CDrumSetDlg& d)
    {
        return qobject_cast<QTabWidget*>(d.GetDlgItem(CDrumSetDlg::kTabsId)->HandleWidget());
    }
    static std::string TemplateName(CDrumSetDlg& d)
    {
        return qobject_cast<QLabel*>(d.GetDlgItem(CDrumSetDlg::kTemplateNameId)->HandleWidget())->text().toStdString();
    }
    static QPoint Centre(const CDrumField& field)
    {
        // The field rectangles are in the view's own coordinates, so the midpoint can be passed to
        // QTest as it is. Any point inside the field would do; the middle stays clear of the
        // edges.
        return QPoint((field.m_rect.left + field.m_rect.right) / 2, (field.m_rect.top + field.m_rect.bottom) / 2);
    }
    static QPoint NamePoint(CDrumSetDlg& d, int key)
    {
        // Name fields are ordered by key starting at kFirstKey, so the key minus kFirstKey is the
        // index. A key below the range wraps to a huge index, and at() throws instead of reading
        // outside the array.
        return Centre(d.GetView().GetNameFields().at(static_cast<std::size_t>(key - CDrumStatic::kFirstKey)));
    }
    static QPoint PositionPoint(CDrumSetDlg& d, int position)
    {
        // `position` is the 0-based column that also indexes GetWorkingRow and GetColumnKey, so a
        // test can click a position and check the same number in the map.
        return Centre(d.GetView().GetPositionFields().at(static_cast<std::size_t>(position)));
    }
    // Between the name columns and the staff: no field.
    static QPoint Empty() { return QPoint(130, 6); }

    static void Drag(CDrumSetDlg& d, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // One press, one move and one release. The move matters: it is what lets the view find a
        // target under the pointer before the button is let go.
        QTest::mousePress(View(d), Qt::LeftButton, modifiers, from);
        Move(d, to, Qt::LeftButton, modifiers);
        QTest::mouseRelease(View(d), Qt::LeftButton, modifiers, to);
    }
    // A move with buttons held, which QTest cannot send.
    static void Move(CDrumSetDlg& d, QPoint to, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        // For a move, Qt expects NoButton as the button that caused the event, with the held
        // buttons in the separate mask. sendEvent delivers synchronously, so the view has handled
        // the move when this returns and can be checked on the next line.
        QMouseEvent move(QEvent::MouseMove, to, View(d)->mapToGlobal(to), Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(View(d), &move);
    }
    // The key the preview sounds, 0 when silent.
    static int Sounding()
    {
        // A dynamic_cast of a null pointer is null, so having no echo event and having one that is
        // not a note both count as silence.
        const auto* note = dynamic_cast<const CMidiNote*>(CMidiPlayback::Get().GetEchoEvent());
        return note != nullptr ? note->GetPitch() : 0;
    }
    static std::vector<int> PositionsOf(const CPercussionMap& map, int lines, int key)
    {
        // `lines` counts from 1 but map rows from 0, hence lines - 1. The result is a list because
        // one key may occupy several positions; an empty list means the drum is not connected.
        std::vector<int> positions;
        for (int p = 0; p < kPercussionMapColumns; ++p)
            if (map.GetColumnKey(lines - 1, p) == key)
                positions.push_back(p);
        return positions;
    }

    INT_PTR Run(CDrumSetDlg& dialog, std::vector<DialogDriver::Step> steps)
    {
        // An ASSERT that fails in a step leaves only that step's lambda, not the test body, so the
        // checks after Run are still reached.
        return driver.Run(dialog, std::move(steps));
    }

    // A member rather than a local of Run, because the factory test starts its dialog through
    // RunCommand on the same driver.
    DialogDriver driver;
};

TEST_F(CDrumSetDlgTest, OpensOnTheStaffsVariantWithTheDefaultTemplateName)
{
    CDrumSetDlg dialog;
    // The caller's line count chooses the first tab; tabs count from 0, so 5 lines open tab 4.
    dialog.m_nLines = 5;
    Run(dialog, {[&] {
                     EXPECT_EQ(Tabs(dialog)->currentIndex(), 4);
                     EXPECT_EQ(dialog.GetView().GetLines(), 5);
                     // There is a single view for all the tabs, so its parent has to be the
                     // current page.
                     EXPECT_EQ(View(dialog)->parentWidget(), Tabs(dialog)->widget(4)) << "the view moved to the tab";
                     EXPECT_EQ(TemplateName(dialog), "<default>") << "without a file the default map's template";
                 },
                 [&] { DialogDriver::Click(dialog, IDCANCEL); }});
}

TEST_F(CDrumSetDlgTest, DraggingConnectsANameAndAPositionEitherWay)
{
    CDrumSetDlg dialog;
    dialog.m_nLines = 5;
    const CPercussionMap before = dialog.m_percussionMap;
    // These two preconditions give the later "moved" check its meaning: the snare must start in
    // exactly one place, and that place must not already be position 12.
    ASSERT_EQ(PositionsOf(before, 5, kSnare).size(), 1u);
    ASSERT_NE(PositionsOf(before, 5, kSnare)[0], 12);
    const INT_PTR result = Run(
        dialog,
        {[&] {
             Drag(dialog, NamePoint(dialog, kSnare), PositionPoint(dialog, 12));
             // The working row and the drawn field are checked separately, since the view keeps
             // the key in both and they must agree.
             EXPECT_EQ(dialog.GetView().GetWorkingRow()[12], kSnare);
             EXPECT_EQ(dialog.GetView().GetPositionFields()[12].m_nKey, kSnare);
             EXPECT_TRUE(TemplateName(dialog).empty()) << "the edited map matches no template";
             // From a position to a name.
             Drag(dialog, PositionPoint(dialog, 20), NamePoint(dialog, kCrashCymbal));
             EXPECT_EQ(dialog.GetView().GetWorkingRow()[20], kCrashCymbal);
             // Released over nothing: no change.
             const auto row = dialog.GetView().GetWorkingRow();
             // `row` was taken after the two successful drags, so it already contains the snare at
             // 12 and the crash cymbal at 20. The comparisons show that the failed drags leave
             // those alone too.
             Drag(dialog, NamePoint(dialog, kHighTom), Empty());
             EXPECT_EQ(dialog.GetView().GetWorkingRow(), row);
             // Over a name while dragging from a name: nothing to drop on.
             QTest::mousePress(View(dialog), Qt::LeftButton, {}, NamePoint(dialog, kHighTom));
             Move(dialog, PositionPoint(dialog, 3), Qt::LeftButton, {});
             // Position 3 is a valid target for a drag from a name. Without this check, the
             // missing target after the next move could just mean that none was ever found.
             EXPECT_TRUE(dialog.GetView().HasTarget());
             Move(dialog, NamePoint(dialog, kOpenHiHat), Qt::LeftButton, {});
             EXPECT_FALSE(dialog.GetView().HasTarget()) << "a field of the source's kind is no target";
             QTest::mouseRelease(View(dialog), Qt::LeftButton, {}, NamePoint(dialog, kOpenHiHat));
             EXPECT_EQ(dialog.GetView().GetWorkingRow(), row);
         },
         [&] { DialogDriver::Click(dialog, IDOK); }});
    ASSERT_EQ(result, IDOK);
    // The snare's old position must be empty again: the whole list has to be {12}, not just
    // contain 12.
    EXPECT_EQ(PositionsOf(dialog.m_percussionMap, 5, kSnare), std::vector<int>{12}) << "moved, not copied";
    EXPECT_EQ(PositionsOf(dialog.m_percussionMap, 5, kCrashCymbal), std::vector<int>{20});
    // Only the tab for five lines was open, so accepting may change row 4 of the map and no other.
    for (int lines = 1; lines <= 4; ++lines)
        for (int p = 0; p < kPercussionMapColumns; ++p)
            EXPECT_EQ(dialog.m_percussionMap.GetColumnKey(lines - 1, p), before.GetColumnKey(lines - 1, p))
                << "variant " << lines << " was never shown";
}

TEST_F(CDrumSetDlgTest, RightClickRemovesAPositionsDrumOnly)
{
    CDrumSetDlg dialog;
    dialog.m_nLines = 5;
    Run(dialog, {[&] {
                     // Read from the map, which still matches the view because nothing has been
                     // edited. at(0) throws if the default map has no snare for five lines.
                     const int position = PositionsOf(dialog.m_percussionMap, 5, kSnare).at(0);
                     const auto row = dialog.GetView().GetWorkingRow();
                     QTest::mouseClick(View(dialog), Qt::RightButton, {}, NamePoint(dialog, kSnare));
                     EXPECT_EQ(dialog.GetView().GetWorkingRow(), row) << "a name keeps its link";
                     QTest::mouseClick(View(dialog), Qt::RightButton, {}, PositionPoint(dialog, position));
                     // Key 0 marks a position without a drum.
                     EXPECT_EQ(dialog.GetView().GetWorkingRow()[static_cast<std::size_t>(position)], 0);
                 },
                 [&] { DialogDriver::Click(dialog, IDOK); }});
    EXPECT_TRUE(PositionsOf(dialog.m_percussionMap, 5, kSnare).empty());
}

TEST_F(CDrumSetDlgTest, ShiftPreviewsFollowThePointerUntilRelease)
{
    CDrumSetDlg dialog;
    dialog.m_nLines = 5;
    // The sounds are collected and compared after the dialog has closed, so a failure prints the
    // whole sequence instead of one value.
    std::vector<int> heard;
    Run(dialog, {[&] {
                     QTest::mousePress(View(dialog), Qt::LeftButton, Qt::ShiftModifier, NamePoint(dialog, kSnare));
                     heard.push_back(Sounding());
                     Move(dialog, NamePoint(dialog, kCrashCymbal), Qt::LeftButton, Qt::ShiftModifier);
                     heard.push_back(Sounding());
                     // Moving off every field with Shift held silences the preview but does not
                     // end the drag; the next name sounds again.
                     Move(dialog, Empty(), Qt::LeftButton, Qt::ShiftModifier);
                     heard.push_back(Sounding());
                     Move(dialog, NamePoint(dialog, kHighTom), Qt::LeftButton, Qt::ShiftModifier);
                     heard.push_back(Sounding());
                     // The pointer is over the snare, but Shift is up, so the high tom heard
                     // before goes on. This is why kHighTom appears twice in the expected list.
                     Move(dialog, NamePoint(dialog, kSnare), Qt::LeftButton, Qt::NoModifier);
                     heard.push_back(Sounding());
                     QTest::mouseRelease(View(dialog), Qt::LeftButton, Qt::ShiftModifier, NamePoint(dialog, kSnare));
                     heard.push_back(Sounding());
                 },
                 [&] { DialogDriver::Click(dialog, IDCANCEL); }});
    EXPECT_EQ(heard, (std::vector<int>{kSnare, kCrashCymbal, 0, kHighTom, kHighTom, 0}))
        << "without Shift a move changes nothing; release stops it";
}

TEST_F(CDrumSetDlgTest, LosingTheFocusEndsTheDragAndThePreview)
{
    CDrumSetDlg dialog;
    dialog.m_nLines = 5;
    Run(dialog, {[&] {
                     const auto row = dialog.GetView().GetWorkingRow();
                     // Qt delivers focus changes only in an active window, so the test has to wait
                     // for activation before it can rely on them.
                     ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.HandleWidget()));
                     // Pressing with Shift starts the drag and the preview together, so one loss
                     // of focus can be checked against both.
                     QTest::mousePress(View(dialog), Qt::LeftButton, Qt::ShiftModifier, NamePoint(dialog, kSnare));
                     // Without Shift the move finds a target but leaves the snare sounding, which
                     // gives the next two assertions something to confirm.
                     Move(dialog, PositionPoint(dialog, 12), Qt::LeftButton, {});
                     ASSERT_TRUE(dialog.GetView().HasTarget());
                     ASSERT_EQ(Sounding(), kSnare);
                     ASSERT_EQ(QApplication::focusWidget(), View(dialog)) << "a press takes the focus";
                     // Giving the focus to another control takes it from the view, which must then
                     // drop the drag and stop the sound.
                     dialog.GetDlgItem(CDrumSetDlg::kDefaultId)->HandleWidget()->setFocus();
                     QApplication::processEvents();
                     EXPECT_FALSE(dialog.GetView().IsDragging());
                     EXPECT_EQ(Sounding(), 0);
                     // The release falls on position 12, the target found earlier. If the drag
                     // were still alive, it would connect the snare there and change the row.
                     QTest::mouseRelease(View(dialog), Qt::LeftButton, {}, PositionPoint(dialog, 12));
                     EXPECT_EQ(dialog.GetView().GetWorkingRow(), row) << "the cancelled drag connects nothing";
                 },
                 [&] { DialogDriver::Click(dialog, IDCANCEL); }});
}

TEST_F(CDrumSetDlgTest, LeavingATabWritesItsRowIntoTheMap)
{
    CDrumSetDlg dialog;
    dialog.m_nLines = 3;
    Run(dialog, {[&] {
                     ASSERT_EQ(Tabs(dialog)->currentIndex(), 2);
                     Drag(dialog, NamePoint(dialog, kSnare), PositionPoint(dialog, 12));
                     Tabs(dialog)->setCurrentIndex(0);
                     EXPECT_EQ(dialog.GetView().GetLines(), 1);
                     EXPECT_EQ(View(dialog)->parentWidget(), Tabs(dialog)->widget(0));
                     // Read while the dialog is still open, so the value comes from the tab change
                     // and not from OK. Three lines are row 2.
                     EXPECT_EQ(dialog.m_percussionMap.GetColumnKey(2, 12), kSnare) << "written when the tab was left";
                     for (int p = 0; p < kPercussionMapColumns; ++p)
                         EXPECT_EQ(dialog.GetView().GetWorkingRow()[static_cast<std::size_t>(p)],
                                   dialog.m_percussionMap.GetColumnKey(0, p))
                             << "the view shows row 0, position " << p;
                 },
                 [&] { DialogDriver::Click(dialog, IDOK); }});
    // OK writes the row of the tab now shown, row 0, and must not undo what was written for row 2.
    EXPECT_EQ(dialog.m_percussionMap.GetColumnKey(2, 12), kSnare);
}

// The staff lines, as the rows of black bars left of the ledger lines.
std::vector<int> StaffLineTops(QWidget* view)
{
    const QImage image = view->grab().toImage();
    // A fixed column, x = 187, at which only the staff lines may be black. Anything else drawn
    // black there would be counted as a line.
    const int x = 162 + 25;
    std::vector<int> tops;
    bool inside = false;
    for (int y = 0; y < image.height(); ++y) {
        const bool black = image.pixelColor(x, y) == Qt::black;
        // Records only the change from not black to black, so a bar several pixels thick gives one
        // entry, its top row.
        if (black && !inside)
            tops.push_back(y);
        inside = black;
    }
    return tops;
}

TEST_F(CDrumSetDlgTest, EachVariantDrawsItsLinesAndOnStaffPositions)
{
    // Lines are 30 pixels apart and centred on 197 in every variant: five run from 137 to 257,
    // four from 152 to 242. A position exists on each line and in each space between, so five
    // lines give 5 + 4 = 9 and four give 4 + 3 = 7. Two lines still have 5 positions, as they are
    // the outer lines of a three-line staff whose middle line is not drawn.
    const struct {
        int lines;
        std::vector<int> tops;
        int onStaff;
    } cases[] = {{1, {197}, 1},
                 {2, {167, 227}, 5},   // lines 1 and 3 of three: 60 apart
                 {3, {167, 197, 227}, 5},
                 {4, {152, 182, 212, 242}, 7},
                 {5, {137, 167, 197, 227, 257}, 9}};
    // Each case gets a fresh dialog with every key set to 0. SetKey takes the line count from 1
    // and a place offset by kPercussionMapFirstPlace, unlike GetColumnKey, which takes row and
    // column from 0.
    for (const auto& c : cases) {
        CDrumSetDlg dialog;
        dialog.m_nLines = c.lines;
        // No links cross the staff's left end.
        for (int lines = 1; lines <= kPercussionMapRows; ++lines)
            for (int p = 0; p < kPercussionMapColumns; ++p)
                dialog.m_percussionMap.SetKey(lines, kPercussionMapFirstPlace + p, 0);
        Run(dialog, {[&] {
                         EXPECT_EQ(StaffLineTops(View(dialog)), c.tops) << c.lines << " lines";
                         int onStaff = 0;
                         // Positions on the staff are recognised by their common left edge at 168;
                         // those with another left edge are not counted.
                         for (const CDrumField& field : dialog.GetView().GetPositionFields())
                             onStaff += field.m_rect.left == 168 ? 1 : 0;
                         EXPECT_EQ(onStaff, c.onStaff) << c.lines << " lines";
                     },
                     [&] { DialogDriver::Click(dialog, IDCANCEL); }});
    }
}

TEST_F(CDrumSetDlgTest, DefaultAndSavedTemplatesNameTheMap)
{
    CDrumSetDlg dialog;
    dialog.m_nLines = 5;
    Run(dialog, {[&] {
                     // The drag empties the template name first, so "Rock Kit" can only come from
                     // the save that follows.
                     Drag(dialog, NamePoint(dialog, kSnare), PositionPoint(dialog, 12));
                     ASSERT_TRUE(TemplateName(dialog).empty());
                     // Set up before the click on Save As, which does not return until the save
                     // dialog has been closed.
                     DialogDriver::WhenModal([](QWidget* modal) {
                         auto* save = dynamic_cast<CDrumSetSaveTemplateDlg*>(DialogDriver::ModalDialog());
                         if (save == nullptr || save->HandleWidget() != modal)
                             return false;
                         auto* combo = qobject_cast<QComboBox*>(
                             save->GetDlgItem(CSaveTemplateDlg::kNameComboId)->HandleWidget());
                         combo->setEditText(QStringLiteral("Rock Kit"));
                         DialogDriver::Click(*save, IDOK);
                         return true;
                     });
                     DialogDriver::Click(dialog, CDrumSetDlg::kSaveAsTemplateId);
                     EXPECT_EQ(TemplateName(dialog), "Rock Kit");
                     // The default map replaces the edited one in the view, but the template just
                     // saved must keep its own copy, as the checks after the dialog show.
                     DialogDriver::Click(dialog, CDrumSetDlg::kDefaultId);
                     EXPECT_EQ(TemplateName(dialog), "<default>");
                 },
                 [&] { DialogDriver::Click(dialog, IDCANCEL); }});
    // The dialog was cancelled, yet the template is there: saving writes it at once and does not
    // wait for the outer OK.
    CDrumSetTemplateMap templates;
    LoadDrumSetTemplates(templates);
    ASSERT_EQ(templates.size(), 2u);
    // The map is keyed by the name with spaces, while m_strName keeps the stored form with
    // underscores.
    EXPECT_EQ(TemplateText(templates.at("Rock Kit").m_strName), "Rock_Kit");
    // Row 4 is the five-line variant that was edited, so the saved map carries the dragged snare.
    EXPECT_EQ(templates.at("Rock Kit").m_map.GetColumnKey(4, 12), kSnare);
}

TEST_F(CDrumSetDlgTest, CancelHandsNothingBackThroughTheFactory)
{
    CScoreDialogFactory factory(nullptr);
    CPercussionMap map;
    const CPercussionMap before = map;
    // Starts as true, so the final false must have come from the factory.
    bool accepted = true;
    int lines = 5;
    // The factory creates the dialog itself, so the test has no object to hand to Run. It starts
    // the command and picks up the dialog as the current modal one.
    driver.RunCommand([&] { accepted = factory.RunPercussionMap(map, lines); },
                      {[] {
                           auto* dialog = dynamic_cast<CDrumSetDlg*>(DialogDriver::ModalDialog());
                           ASSERT_NE(dialog, nullptr);
                           // The drag is written out instead of using Drag, so the screenshot can
                           // be taken while the button is still down.
                           QTest::mousePress(View(*dialog), Qt::LeftButton, {}, NamePoint(*dialog, kSnare));
                           Move(*dialog, PositionPoint(*dialog, 12), Qt::LeftButton, {});
                           DialogDriver::SaveScreenshot(*dialog, "percussion-map-drag.png");
                           QTest::mouseRelease(View(*dialog), Qt::LeftButton, {}, PositionPoint(*dialog, 12));
                           // Makes sure there was an edit to discard; otherwise an unchanged map
                           // after Cancel would prove nothing.
                           ASSERT_EQ(dialog->GetView().GetWorkingRow()[12], kSnare);
                           DialogDriver::Click(*dialog, IDCANCEL);
                       }});
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(map == before);
}

} // namespace
} // namespace jx::test
