// Editing in the running program's main window: a tool chosen by its key,
// a note placed with a click as one step that Ctrl+Z and Ctrl+Y take back
// and bring back, the Edit Mode menu acting as its keys, and the score's
// context menu. The file's name keeps it after the start-up suite, whose
// first tests look at the program as it started.
#include "CEMFFrame.h"
#include "CMelvane4Doc.h"
#include "CMeasureStrip.h"
#include "CMenu.h"
#include "CPageLine.h"
#include "CPaletteManager.h"
#include "CScorePage.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Items/CChunkBox.h"
#include "JXQtContextMenuTitleAction.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "MenuDefinitions.h"
#include "Operations/COperationHistory.h"
#include "Operations/CScoreClipboard.h"
#include "Skeleton/CMeasure.h"
#include "StartupEditingWindow.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace jx::test {
namespace {

// Works the score window with key presses, mouse clicks and menu actions, then checks the outcome
// in the score's measures, in the undo history and, for a placed note, in the pixels. Helpers find
// the first line's top strip and turn page coordinates into viewport points, so the clicks land on
// computed places. An edit can leave the layout stale, so strips and measures are fetched again
// after each one before they are counted. Tests compare with counts taken at their start, not with
// fixed numbers. The value here is the step word used for clicking and, in its low bits, for
// checking the pitch.
constexpr std::int32_t kSessionSecondLine = 0x88002;   // G4 under a treble clef

// Adds only helpers and no fields of its own. The view, context and document it uses come from the
// base, so the helpers work only between SetUp and TearDown.
class WindowEditingTest : public StartupEditingWindowTest {
protected:
    // The qualified call runs the set-up of StartupTest itself, and the document is then opened
    // here under this suite's own file name.
    void SetUp() override
    {
        StartupTest::SetUp();
        OpenForEditing(QStringLiteral("editing.lnf"));
    }
    // GoogleTest runs this after a failed ASSERT in the test body too, so the document is closed
    // on that path as well.
    void TearDown() override { CloseEditedDocument(); }

    QImage Grab()
    {
        // The redraw and the wait come before the grab, so that two grabs compared pixel by pixel
        // both show a finished picture.
        view->RedrawNow();
        StartupSettleFor(50);
        return Viewport()->grab().toImage();
    }
    CMeasureStrip* UpperStrip()
    {
        // Resyncing first keeps the strip from being taken out of an outdated layout. The returned
        // pointer is not owned by the caller, so call this again after an edit instead of keeping
        // an old one.
        context->ResyncIfStale();
        return context->GetPage()->GetLines().front()->GetStrips().front().get();
    }
    // The page x range of the strip's measure.
    std::pair<std::int32_t, std::int32_t> MeasureRange(CMeasureStrip* strip, const CMeasure* measure)
    {
        // Zero means not found yet. A measure that is never hit gives {0, 0}, which the caller's
        // check that first is less than last turns into a failure.
        std::int32_t first = 0, last = 0;
        // Samples every 10 page units, so both ends lie up to 10 units inside the true edges. With
        // the strip's left at 1000 and a measure from 3004 to 5996, the result is {3010, 5990}.
        for (std::int32_t x = strip->GetLeft(); x < strip->GetRight(); x += 10) {
            CMeasure* found = nullptr;
            std::int32_t offset = 0;
            if (strip->XToMeasure(x, found, &offset, false) && found == measure) {
                if (first == 0)
                    first = x;
                last = x;
            }
        }
        return {first, last};
    }
    // A place in the measure where the second line takes a new chord: no
    // item under it or near it but an event's column.
    std::int32_t FreeX(CMeasureStrip* strip, const std::pair<std::int32_t, std::int32_t>& range)
    {
        // A place counts as free when nothing is hit, or when the box hit belongs to an event's
        // column. The box is read only after HitBox returned true, since it is still null
        // otherwise.
        const auto free = [&](std::int32_t x) {
            CChunkBox* box = nullptr;
            return !strip->HitBox(x, kSessionSecondLine, modeInsert, toolNoteQuarter, 0, box) ||
                   box->GetOwner()->GetTag() == CVerticalEventChunk::kTag;
        };
        // Probes 200 units to both sides as well, which is why the search stops 200 short of the
        // end. For the range {3000, 7000} the candidates run from 4200 to 6780 and the probes stay
        // within 4000 to 6980.
        for (std::int32_t x = range.first + 1200; x < range.second - 200; x += 20)
            if (free(x) && free(x - 200) && free(x + 200))
                return x;
        // An ASSERT cannot be used in a function that returns a value, so this marks the test as
        // failed and lets it go on with x 0.
        ADD_FAILURE() << "no free place in the measure";
        return 0;
    }
    QPoint ClientPoint(CMeasureStrip* strip, std::int32_t pageX, std::int32_t stepWord)
    {
        CScoreDrawContext& dc = context->GetDrawContext();
        // StepToY takes no staff argument, so the strip's staff has to be selected before the step
        // is turned into a y.
        dc.SelectStaff(strip);
        const CPoint scroll = view->GetScrollPosition();
        // Only x is scaled by the zoom here; the y from StepToY is used as it comes. Page x 3000
        // at zoom 50 is device x 1500, and with the view scrolled by 200 the point lies at 1300
        // plus the ruler band.
        const int deviceX = static_cast<int>(std::ceil(pageX * context->GetZoom() / 100));
        return QPoint(deviceX - scroll.x + CScoreRuler::kBand, dc.StepToY(stepWord) - scroll.y + CScoreRuler::kBand);
    }
    int ChordCount(CMeasure* measure)
    {
        // Counts occupied voice slots, not events: an event with slots 0 and 2 filled adds 2.
        // Whatever fills a slot counts, without a look at its kind.
        int count = 0;
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(c)))
                for (int slot = 0; slot < 4; ++slot)
                    count += event->GetVoice(slot) != nullptr ? 1 : 0;
        return count;
    }
    // The Edit Mode item of the score window's menu bar.
    QAction* EditModeItem(int command)
    {
        // Finds the submenu by its shown text, ampersand included, and the item by its command
        // number. A changed caption therefore gives null, which the tests assert against.
        for (CMenu* menu : Main()->GetMenus(kMenuBarScore))
            for (QAction* sub : menu->actions())
                if (sub->menu() != nullptr && sub->text() == QStringLiteral("Edit &Mode"))
                    for (QAction* item : sub->menu()->actions())
                        if (auto* action = dynamic_cast<JXQtAction*>(item); action && action->m_commandId == command)
                            return item;
        return nullptr;
    }
    // Masks the palette's mode down to the group bits, so that other bits in the word cannot upset
    // a comparison with a single mode.
    static std::uint32_t ModeGroup() { return CPaletteManager::Instance().GetMode() & modeGroup; }
    // The item of the command in the score window's Edit menu.
    QAction* EditItem(int command)
    {
        // Looks only at the menu's direct items and does not descend into submenus, unlike
        // EditModeItem.
        for (CMenu* menu : Main()->GetMenus(kMenuBarScore))
            if (menu->title() == QStringLiteral("&Edit"))
                for (QAction* item : menu->actions())
                    if (auto* action = dynamic_cast<JXQtAction*>(item); action && action->m_commandId == command)
                        return item;
        return nullptr;
    }
    // The chords of the first system's measures.
    int FirstSystemChords()
    {
        // Does not resync the layout itself, so callers run SyncCursor or RelayoutAndSync first.
        // It adds up the first measure of each strip in the first line.
        int count = 0;
        for (const auto& strip : context->GetPage()->GetLines().front()->GetStrips())
            count += ChordCount(strip->GetMeasures().front());
        return count;
    }

};

TEST_F(WindowEditingTest, KeyThreeAndAClickPlaceAQuarterInItsMeasureAsOneStepThatUndoAndRedoFollow)
{
    view->HandleWidget()->setFocus();
    Press(Qt::Key_3);
    EXPECT_EQ(CPaletteManager::Instance().GetCurrentTool(), toolNoteQuarter) << "the key chose the quarter";
    EXPECT_EQ(ModeGroup(), modeInsert);

    CMeasureStrip* strip = UpperStrip();
    // Takes the second measure; at() throws if the strip has fewer than two.
    CMeasure* measure = strip->GetMeasures().at(1);
    const auto range = MeasureRange(strip, measure);
    ASSERT_LT(range.first, range.second);
    const QPoint point = ClientPoint(strip, FreeX(strip, range), kSessionSecondLine);
    // The strip of the measure: its width, five spaces above and below the staff.
    CScoreDrawContext& dc = context->GetDrawContext();
    dc.SelectStaff(strip);
    // Ten steps make the five spaces, two steps to a space. The 40 units at each side cover the
    // coarse sampling of MeasureRange.
    const QRect inside(QPoint(ClientPoint(strip, range.first - 40, 0x80000 | (strip->GetTopStep() + 10))),
                       QPoint(ClientPoint(strip, range.second + 40, 0x80000 | (strip->GetBottomStep() - 10))));

    // The pointer rests there first, so that its hover is in both grabs.
    QTest::mouseMove(Viewport(), point);
    StartupSettleFor(50);
    const QImage before = Grab();
    COperationHistory& history = document->GetHistory();
    const int steps = history.GetUndoCount();
    const int chords = ChordCount(measure);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, point);
    StartupSettleFor(100);
    // Fatal, because the next line takes the front of the step names, which is undefined on an
    // empty list.
    ASSERT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString("Insert note"));
    // The measure pointer from before the click is replaced, since the edit may have rebuilt what
    // it pointed to.
    measure = UpperStrip()->GetMeasures().at(1);
    EXPECT_EQ(ChordCount(measure), chords + 1);
    bool g4 = false;
    // Looks for a stem of code 4 with exactly one note. Only the low 16 bits of the pitch are
    // compared: 0x88002 becomes 0x8002 on both sides.
    for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(c)))
            for (int slot = 0; slot < 4; ++slot)
                if (auto* stem = dynamic_cast<CStemChunk*>(event->GetVoice(slot)))
                    g4 = g4 || (stem->GetCode() == 4 && stem->GetNoteCount() == 1 &&
                                (stem->GetFirstNote()->GetPitch() & 0xFFFF) == (kSessionSecondLine & 0xFFFF));
    EXPECT_TRUE(g4) << "a G4 quarter";

    const QImage after = Grab();
    // Both images are read at the same coordinates below, so a different size would make the
    // comparison read outside one of them.
    ASSERT_EQ(after.size(), before.size());
    int changed = 0, outside = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y)) {
                // Each differing pixel counts once here, and again as outside when it lies beyond
                // the rectangle. More than 20 must differ, yet not one may lie outside.
                ++changed;
                outside += inside.contains(x, y) ? 0 : 1;
            }
    EXPECT_GT(changed, 20) << "the note is drawn";
    EXPECT_EQ(outside, 0) << "only the measure's strip changed";

    Press(Qt::Key_Z, Qt::ControlModifier);
    // Undo has to bring both the step count and the chord count back to the values taken before
    // the click, and redo has to raise both by one again.
    EXPECT_EQ(history.GetUndoCount(), steps);
    EXPECT_EQ(ChordCount(UpperStrip()->GetMeasures().at(1)), chords) << "Ctrl+Z took it away";
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(ChordCount(UpperStrip()->GetMeasures().at(1)), chords + 1) << "Ctrl+Y brought it back";
}

TEST_F(WindowEditingTest, EditModeSelectAndInsertActAsTheKeysOAndC)
{
    view->HandleWidget()->setFocus();
    // Puts the palette into insert mode with the quarter, which the checked state of Insert and
    // the last tool check both rely on.
    Press(Qt::Key_3);
    QAction* select = EditModeItem(32855);
    QAction* insert = EditModeItem(32834);
    ASSERT_NE(select, nullptr);
    ASSERT_NE(insert, nullptr);
    // The enabled and checked states are refreshed before they are read; the same call is repeated
    // after a mode change.
    JXQtActionManager::Instance()->UpdateAllActions();
    EXPECT_TRUE(select->isEnabled());
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_TRUE(insert->isChecked());

    Press(Qt::Key_O);
    // The modes reached by the keys are kept as the reference for the menu items. The keys end in
    // insert mode, so triggering Select really has a mode to change.
    const std::uint32_t byKey = ModeGroup();
    EXPECT_EQ(byKey, modeSelect);
    Press(Qt::Key_C);
    const std::uint32_t insertByKey = ModeGroup();
    EXPECT_EQ(insertByKey, modeInsert);

    select->trigger();
    StartupSettleFor(50);
    EXPECT_EQ(ModeGroup(), byKey);
    JXQtActionManager::Instance()->UpdateAllActions();
    EXPECT_TRUE(select->isChecked());
    EXPECT_FALSE(insert->isChecked());
    insert->trigger();
    StartupSettleFor(50);
    EXPECT_EQ(ModeGroup(), insertByKey);
    // The quarter is still the chosen tool after the round trip through select mode.
    EXPECT_EQ(CPaletteManager::Instance().GetCurrentTool(), toolNoteQuarter);
}

TEST_F(WindowEditingTest, PropertiesModeRightPressShowsTheScoreMenuUnderItsTitle)
{
    view->HandleWidget()->setFocus();
    Press(Qt::Key_Escape);
    EXPECT_EQ(ModeGroup(), modeProperties);
    CMeasureStrip* strip = UpperStrip();
    const QPoint point = ClientPoint(strip, strip->GetLeft() + 3000, kSessionSecondLine);
    QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, point);
    StartupSettleFor(100);
    QMenu* menu = view->GetScoreContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    const QList<QAction*> rows = menu->actions();
    // Fatal, because rows 0 and 3 are read by index below.
    ASSERT_EQ(rows.size(), 12) << "the title and the rows of menu 22502";
    auto* title = dynamic_cast<JXQtContextMenuTitleAction*>(rows[0]);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetTitle(), QStringLiteral("Score Properties"));
    ASSERT_NE(rows[3]->menu(), nullptr);
    EXPECT_EQ(rows[3]->menu()->title(), QStringLiteral("&Bracketing"));
    // With the variable unset the string is empty and no picture is made, so an ordinary run skips
    // this block.
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        // The screenshots' style; the menu is a window of its own, drawn
        // where it opened.
        QApplication::setStyle("Fusion");
        StartupSettleFor(100);
        // Grabbing the main window leaves out the popup, so the menu is painted over the picture
        // at its global position mapped into the window.
        QImage shot = Main()->grab().toImage();
        QPainter painter(&shot);
        painter.drawPixmap(Main()->mapFromGlobal(menu->pos()), menu->grab());
        // Painting has to end before the image is saved.
        painter.end();
        shot.save(folder + QStringLiteral("/score-context-menu.png"), "PNG");
    }
    // The popup is closed before TearDown closes the document it belongs to.
    menu->close();
    StartupSettleFor(50);
}

TEST_F(WindowEditingTest, EditCutFromTheMenuBarAndCtrlXActAlike)
{
    QAction* cut = EditItem(57635);
    ASSERT_NE(cut, nullptr);
    COperationHistory& history = document->GetHistory();
    context->SyncCursor();
    const int chords = FirstSystemChords();
    // With no chords to begin with, the final check that fewer remain could not hold.
    ASSERT_GT(chords, 0);
    const int steps = history.GetUndoCount();

    std::vector<int> left;
    // Pass 0 uses the menu item and pass 1 the key. Each pass ends with an undo, so both start
    // from the same score and expect the same step count.
    for (int way = 0; way < 2; ++way) {
        // The selection is made anew in each pass, because cutting leaves none.
        context->SelectSystemRange(0, 0);
        ASSERT_NE(context->GetSelection(), nullptr);
        if (way == 0) {
            ASSERT_TRUE(cut->isEnabled());
            cut->trigger();
        } else {
            view->HandleWidget()->setFocus();
            Press(Qt::Key_X, Qt::ControlModifier);
        }
        StartupSettleFor(100);
        ASSERT_EQ(history.GetUndoCount(), steps + 1) << way;
        EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString("Delete selection"));
        EXPECT_EQ(context->GetSelection(), nullptr);
        context->SyncCursor();
        left.push_back(FirstSystemChords());
        ASSERT_TRUE(history.Undo());
        // Undo is called on the history directly here and not through a command, so the view is
        // told to update and the layout is redone before the chords are counted.
        view->OnUpdate(nullptr, CMelvane4View::hintAll, nullptr);
        context->RelayoutAndSync();
        EXPECT_EQ(FirstSystemChords(), chords) << way;
    }
    EXPECT_EQ(left[0], left[1]) << "both ways cut the same chords";
    EXPECT_LT(left[0], chords);
}

TEST_F(WindowEditingTest, SavingEverythingEmptiesTheScoreClipboard)
{
    CScoreClipboard* clipboard = CScoreClipboard::GetApplication();
    ASSERT_NE(clipboard, nullptr);
    context->SelectSystemRange(0, 0);
    ASSERT_NE(context->GetSelection(), nullptr);
    context->Copy();
    // Shows that the copy filled the clipboard, without which finding it empty at the end would
    // prove nothing.
    ASSERT_FALSE(clipboard->IsEmpty());
    // Clears the modified flag, so that SaveAllModified finds no unsaved change in this document.
    document->SetModifiedFlag(FALSE);
    EXPECT_TRUE(TestApp().SaveAllModified());
    EXPECT_TRUE(clipboard->IsEmpty());
}

TEST_F(WindowEditingTest, TheRulersShowTheCurrentLinesHandles)
{
    view->UpdateRulers();
    std::vector<int> top, left;
    for (const ScoreRulerMarker& marker : view->GetTopRuler().GetMarkers())
        top.push_back(marker.id);
    for (const ScoreRulerMarker& marker : view->GetLeftRuler().GetMarkers())
        left.push_back(marker.id);
    // Fatal, since the first two markers are read by index; they have to be the left and right
    // indent, in that order.
    ASSERT_GE(top.size(), 2u);
    EXPECT_EQ(top[0], CScoreContext::kRulerLeftIndent);
    EXPECT_EQ(top[1], CScoreContext::kRulerRightIndent);
    const std::size_t strips = context->GetLine()->GetStrips().size();
    // Counts the ids from 1280 to 1535 and expects one for each strip of the current line. Other
    // markers on the left ruler are allowed.
    EXPECT_EQ(std::count_if(left.begin(), left.end(), [](int id) { return id >= 1280 && id < 1536; }),
              static_cast<long>(strips));
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QApplication::setStyle("Fusion");
        view->Invalidate(FALSE);
        StartupSettleFor(150);
        Main()->grab().toImage().save(folder + QStringLiteral("/ruler-handles.png"), "PNG");
    }
}

} // namespace
} // namespace jx::test
