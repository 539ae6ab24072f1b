// Editing as a musician meets it, in an off-screen score window: copy and
// paste, the slur tool, measures inserted and removed, notes moved by keys
// and by the mouse, Select All with Auto-Spacing, and a check that what the
// window shows after edits, undos and redos is what a fresh window on the
// same score shows.
#include "CNewEmfDlg.h"
#include "Commands/JXQtAction.h"
#include "Items/CSlurChunkData.h"
#include "Items/CClefChunk.h"
#include "Melvane4ViewToolsFixture.h"
#include "CScoreSelection.h"
#include "Operations/COperationHistory.h"
#include "Operations/CScoreClipboard.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>

namespace jx::test {
namespace {

constexpr int kCmdCopy = 57634, kCmdPaste = 57637, kCmdSelectAll = 57642;
constexpr int kCmdErase = 57632, kCmdSelect = 32855, kCmdNudge = 32957, kCmdInsertSystem = 32827,
              kCmdRemoveSystem = 32833, kCmdApplyAutoSpacing = 63545;

class Melvane4ViewEditingTest : public Melvane4ViewToolsTest {
protected:
    void SetUp() override
    {
        CScoreClipboard::SetApplication(&clipboard);
        Melvane4ViewToolsTest::SetUp();
        if (HasFatalFailure())
            return;
        Activate(document, view);
        // Half the size, so that the window shows the first line whole.
        view->SetZoomFactor(context->GetZoom() / 2);
        context->SyncCursor();
        view->RedrawNow();
    }
    void TearDown() override
    {
        Melvane4ViewToolsTest::TearDown();
        CScoreClipboard::SetApplication(nullptr);
    }
    void Activate(CMelvane4Doc* doc, CMelvane4View* pane)
    {
        auto* frame = FrameOf(doc);
        auto* window = static_cast<QMdiSubWindow*>(frame->HandleWidget());
        window->showMaximized();
        main->m_area->setActiveSubWindow(window);
        frame->SetActiveView(pane);
        Settle();
    }
    // The command through its action, as its menu item or key runs it.
    static void Run(int id)
    {
        JXQtAction* action = JXQtActionManager::Instance()->FindAction(id);
        ASSERT_NE(action, nullptr) << id;
        action->Dispatch();
        Settle();
    }
    QWidget* Viewport(CMelvane4View* pane = nullptr)
    {
        return qobject_cast<QAbstractScrollArea*>((pane ? pane : view)->HandleWidget())->viewport();
    }
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(Viewport(), button, Qt::NoModifier, from);
        for (int i = 1; i <= 4; ++i) {
            const QPointF at(from + (to - from) * i / 4);
            QMouseEvent move(QEvent::MouseMove, at, Viewport()->mapToGlobal(at), Qt::NoButton, button, Qt::NoModifier);
            QApplication::sendEvent(Viewport(), &move);
        }
        QTest::mouseRelease(Viewport(), button, Qt::NoModifier, to);
        Settle();
    }
    // A select band from above the first chord to below the last.
    void SelectChords(CStemChunk* first, CStemChunk* last, Qt::MouseButton button = Qt::LeftButton)
    {
        CPaletteManager::Instance().SetModeFlags(modeGroup, modeSelect);
        Drag(BoxPoint(first) + QPoint(-12, -60), BoxPoint(last) + QPoint(12, 40), button);
    }
    // A key through the window, as the keyboard sends it: the modifiers
    // held are those the program reads back.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        view->HandleWidget()->setFocus();
        QTest::keyClick(view->HandleWidget()->window()->windowHandle(), key, modifiers);
        Settle();
    }
    int Systems() { return static_cast<int>(Part().GetSystemManager()->GetSystemCount()); }
    CPart& Part() { return *document->GetScore()->GetPart(0); }
    int Steps() { return document->GetHistory().GetUndoCount(); }
    std::string LastStep() { return std::string(static_cast<const char*>(document->GetHistory().GetStepNames(kIdEditUndo).front())); }
    static int Clefs(CMeasure* measure)
    {
        int count = 0;
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            count += measure->GetChunk(c)->GetTag() == CClefChunk::kTag ? 1 : 0;
        return count;
    }

    // What the window shows of a view's score area, from the window's own
    // pixels: a paint that never happened shows here.
    QImage Screen(CMelvane4View* pane)
    {
        Settle();
        QWidget* port = Viewport(pane);
        QWidget* top = port->window();
        const QPoint at = port->mapTo(top, QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(top->winId(), at.x(), at.y(), port->width(), port->height())
            .toImage();
    }
    // The same score saved and opened in a new window of the same size.
    QImage FreshRender()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("edited.lnf");
        EXPECT_TRUE(document->OnSaveDocument(path.toUtf8().constData()));
        CMelvane4Doc* copy = OpenDocument(path);
        EXPECT_NE(copy, nullptr);
        if (!copy)
            return {};
        CMelvane4View* pane = ScorePane(FrameOf(copy));
        Activate(copy, pane);
        pane->SetZoomFactor(context->GetZoom());
        pane->GetContext()->SyncCursor();
        pane->RedrawNow();
        const QImage image = Screen(pane);
        copy->OnCloseDocument();
        Settle();
        Activate(document, view);
        return image;
    }
    void ExpectScreenIsFreshRender(const char* after)
    {
        // The pointer leaves, so that no hover mark stays.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(Viewport(), &leave);
        const QImage shown = Screen(view);
        const QImage fresh = FreshRender();
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown == fresh) << "the window after " << after << " differs from a fresh render";
    }
    // With MELVANE_SCREENSHOT_DIR set, the score area is saved there.
    void SaveScoreShot(const char* name)
    {
        const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            Screen(view).save(folder + "/" + name, "PNG");
    }

    CScoreClipboard clipboard;
};

// Copy, the Paste command and a click where the music goes: one step
// "Paste" that undo takes back whole.
TEST_F(Melvane4ViewEditingTest, CopyAndPasteOfANoteARangeAndAMeasureIsOneStepEach)
{
    struct Case {
        const char* what;
        int firstChord, lastChord;   // in measure 0
        bool measures;               // a right-button band selects measures
    };
    // The paste dialog's choice for a paste at a barline.
    clipboard.SetDialogRunner([](CScoreClipboard& chosen) {
        chosen.Options().insertBars = true;
        return true;
    });
    for (const Case c : {Case{"note", 2, 2, false}, Case{"range", 0, 2, false}, Case{"measure", 0, 2, true}}) {
        SCOPED_TRACE(c.what);
        const std::vector<CStemChunk*> chords = StemsIn(Measure(0));
        ASSERT_EQ(chords.size(), 3u);
        SelectChords(chords[static_cast<std::size_t>(c.firstChord)], chords[static_cast<std::size_t>(c.lastChord)],
                     c.measures ? Qt::RightButton : Qt::LeftButton);
        ASSERT_NE(context->GetSelection(), nullptr);
        Run(kCmdCopy);
        ASSERT_FALSE(clipboard.IsEmpty());
        EXPECT_EQ(context->GetSelection(), nullptr) << "Copy ends the selection";
        Run(kCmdPaste);
        EXPECT_EQ(CPaletteManager::Instance().GetMode() & modeGroup, modePaste);

        const std::string before = Dump();
        const int steps = Steps(), systems = Systems();
        const std::size_t chordsBefore = StemsIn(Measure(2)).size();
        const int clefsBefore = Clefs(Measure(2));
        if (c.measures) {
            // At the barline before measure 2: a new measure goes in there.
            CChunkBox* barline = FindStripBox(Strip()->GetBarlineBoxes(), [&](const CChunkBox& box) {
                auto* owner = dynamic_cast<CBarlineChunk*>(box.GetOwner());
                return owner && owner->GetRight() == Measure(2)->GetSystem();
            });
            ASSERT_NE(barline, nullptr);
            Click(BoxPoint(*barline));
        } else {
            Click(ClientPoint(FreeX(2, kSecondLine), kSecondLine));
        }
        ASSERT_EQ(Steps(), steps + 1);
        EXPECT_EQ(LastStep(), "Paste");
        if (c.measures) {
            EXPECT_EQ(Systems(), systems + 1);
            EXPECT_EQ(StemsIn(Measure(2)).size(), 3u) << "the copied measure stands before measure 2";
        } else {
            EXPECT_EQ(Systems(), systems);
            EXPECT_EQ(StemsIn(Measure(2)).size(), chordsBefore + static_cast<std::size_t>(c.lastChord - c.firstChord + 1));
            EXPECT_EQ(Clefs(Measure(2)), clefsBefore) << "no clef comes with music pasted into a bar";
        }
        Run(kIdEditUndo);
        EXPECT_EQ(Dump(), before);
        CPaletteManager::Instance().SetModeFlags(modeGroup, modeInsert);
    }
}

// Three beats pasted after the last chord of the last measure of a page run
// past its barline: the columns they reach are spaced, so that no pasted
// chord stands over another or on the barline.
TEST_F(Melvane4ViewEditingTest, MusicPastedAtTheEndOfAPagesLastMeasureIsSpaced)
{
    const std::vector<CStemChunk*> chords = StemsIn(Measure(0));
    SelectChords(chords[0], chords[2]);
    Run(kCmdCopy);
    Run(kCmdPaste);
    CMeasureStrip* strip = context->GetPage()->GetLines().back()->GetStrips().front().get();
    CMeasure* last = strip->GetMeasures().back();
    CChunkBox* box = StemsIn(last).back()->FindBox(strip);
    ASSERT_NE(box, nullptr);
    CScoreDrawContext& dc = context->GetDrawContext();
    dc.SelectStaff(strip);
    dc.PushOrigin();
    dc.UseStaffOrigin();
    const int y = dc.StepToY(kSecondLine);
    dc.PopOrigin();
    const int x = static_cast<int>(std::ceil((strip->GetLeft() + box->right + 400) * context->GetZoom() / 100));
    view->ScrollToPosition(CPoint(std::max(0, x - 600), std::max(0, y - 200)));
    Settle();
    const CPoint scroll = view->GetScrollPosition();
    SaveScoreShot("editing-before-paste-at-page-end.png");
    const int steps = Steps();
    Click(QPoint(x - scroll.x + CScoreRuler::kBand, y - scroll.y + CScoreRuler::kBand));
    ASSERT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastStep(), "Paste");
    SaveScoreShot("editing-after-paste-at-page-end.png");
    const auto positions = [last] {
        std::vector<std::int32_t> found;
        for (CVerticalEventChunk* event = last->FindNextMainEvent(nullptr); event; event = last->FindNextMainEvent(event))
            found.push_back(event->GetPosition());
        return found;
    };
    const std::vector<std::int32_t> pasted = positions();
    ASSERT_EQ(pasted.size(), 4u) << "a fourth beat in the bar of three";
    for (std::size_t i = 1; i < pasted.size(); ++i)
        EXPECT_GE(pasted[i] - pasted[i - 1], last->GetNoteheadWidth()) << "chords " << i - 1 << " and " << i;
    EXPECT_LT(pasted.back(), 32768 - last->GetNoteheadWidth()) << "off the barline";
    last->GetSystem()->RetimeAndLayout(nullptr);
    EXPECT_EQ(positions(), pasted) << "the column is spaced";
}

TEST_F(Melvane4ViewEditingTest, PasteReplaceBringsNoClefIntoTheBar)
{
    const std::vector<CStemChunk*> chords = StemsIn(Measure(0));
    SelectChords(chords[0], chords[1]);
    Run(kCmdCopy);
    Run(57639);
    EXPECT_EQ(CPaletteManager::Instance().GetMode() & modeGroup, modePasteReplace);
    const int clefs = Clefs(Measure(2));
    const std::size_t chordsBefore = StemsIn(Measure(2)).size();
    Click(BoxPoint(StemsIn(Measure(2))[0]));
    EXPECT_EQ(LastStep(), "Paste");
    EXPECT_EQ(Clefs(Measure(2)), clefs);
    EXPECT_EQ(StemsIn(Measure(2)).size(), chordsBefore) << "two chords replaced by two";
}

// Drawn from above the first note to below the second, the slur is made,
// shown and taken back by undo.
TEST_F(Melvane4ViewEditingTest, ASlurDrawnWithTheToolBetweenTwoNotesIsMadeShownAndUndone)
{
    const std::vector<CStemChunk*> chords = StemsIn(Measure(0));
    const auto slurs = [&] { return Strip()->GetStaff()->GetLongChunkData().size(); };
    const std::size_t spans = slurs();
    const QImage before = Screen(view);
    SaveScoreShot("editing-before-slur.png");
    Tool(kSlurToolId);
    ExpectStep("Insert legato", [&] { Drag(BoxPoint(chords[0]) + QPoint(-20, -50), BoxPoint(chords[1]) + QPoint(20, 50)); });
    ASSERT_EQ(slurs(), spans + 1);
    CSlurChunkData* slur = nullptr;
    for (CLongChunkData* span : Strip()->GetStaff()->GetLongChunkData())
        if (auto* found = dynamic_cast<CSlurChunkData*>(span))
            slur = found;
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(context->GetSelection(), nullptr);
    const QImage after = Screen(view);
    EXPECT_FALSE(after == before) << "the slur is drawn";
    SaveScoreShot("editing-after-slur.png");
    ExpectScreenIsFreshRender("the slur");
    Run(kIdEditUndo);
    EXPECT_EQ(slurs(), spans);
    EXPECT_TRUE(Screen(view) == before) << "undo takes the drawn slur away";
}

// Insert system puts one measure before the current line; Remove system
// takes the current line's measures away, here that one measure.
TEST_F(Melvane4ViewEditingTest, AMeasureInsertedAndRemoved)
{
    const int systems = Systems();
    const std::string before = Dump();
    SaveScoreShot("editing-before-measure-insert.png");
    Run(kCmdInsertSystem);
    ASSERT_EQ(Systems(), systems + 1);
    EXPECT_EQ(LastStep(), "Insert system");
    context->ResyncIfStale();
    CSystem* inserted = Part().GetSystemManager()->GetSystem(0);
    ASSERT_NE(inserted, nullptr);
    // The piece starts with the new measure: its clefs and key come to it.
    for (std::size_t slot = 0; slot < 2; ++slot) {
        CMeasure& first = *inserted->GetMeasure(slot);
        EXPECT_EQ(Clefs(&first), 1) << slot;
        ASSERT_NE(first.GetKeySignature(), nullptr) << slot;
        EXPECT_EQ(first.GetKeySignature()->GetCount(), 1) << "G major";
        EXPECT_EQ(Clefs(Part().GetSystemManager()->GetSystem(1)->GetMeasure(slot)), 0) << "the clef moved";
    }
    EXPECT_EQ(inserted->GetMeasure(0)->GetStartClef()->GetKind(), clefTreble);
    EXPECT_EQ(inserted->GetMeasure(1)->GetStartClef()->GetKind(), clefBass);
    SaveScoreShot("editing-after-measure-insert.png");
    ExpectScreenIsFreshRender("Insert system");
    Run(kCmdRemoveSystem);
    EXPECT_EQ(Systems(), systems);
    EXPECT_EQ(LastStep(), "Delete system");
    Run(kIdEditUndo);
    Run(kIdEditUndo);
    EXPECT_EQ(Dump(), before);
}

// Ctrl+Up and Ctrl+Down move the selected note by one staff step; in
// Nudge mode a drag moves it to where the pointer goes.
TEST_F(Melvane4ViewEditingTest, KeysMoveTheSelectedNoteByAStepAndANudgeDragMovesIt)
{
    CStemChunk* chord = StemsIn(Measure(0))[1];
    const ScoreId id = chord->GetId();
    const std::int32_t step = chord->GetFirstNote()->GetStep();
    SelectChords(chord, chord);
    ASSERT_NE(context->GetSelection(), nullptr);
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(StemById(id)->GetFirstNote()->GetStep(), step + 1);
    EXPECT_EQ(LastStep(), "Edit object's shape and position");
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(StemById(id)->GetFirstNote()->GetStep(), step - 1);

    context->ClearSelection(true);
    Run(kCmdNudge);
    ASSERT_NE(CPaletteManager::Instance().GetMode() & modeNudge, 0u);
    CMeasureStrip* strip = Strip();
    strip->BuildHitAreas();
    CChunkHandle* handle = nullptr;
    for (int index : strip->GetHitAreas())
        if (CChunkHandle& area = strip->GetHitAreaPool().GetAt(index);
            area.GetOwner() == StemById(id)->GetFirstNote() || area.GetOwner() == StemById(id))
            handle = handle ? handle : &area;
    ASSERT_NE(handle, nullptr) << "the note has a handle";
    CScoreDrawContext& dc = context->GetDrawContext();
    dc.SelectStaff(strip);
    dc.PushOrigin();
    dc.UseStaffOrigin();
    const QPoint press(dc.XToDevice(handle->x) - view->GetScrollPosition().x + CScoreRuler::kBand,
                       dc.PitchToY(handle->y) - view->GetScrollPosition().y + CScoreRuler::kBand);
    const int space = dc.StepToY(0x88000) - dc.StepToY(0x88002);
    dc.PopOrigin();
    const std::int32_t dragged = StemById(id)->GetFirstNote()->GetStep();
    ExpectStep("Edit object's shape and position", [&] { Drag(press, press - QPoint(0, space)); });
    EXPECT_EQ(StemById(id)->GetFirstNote()->GetStep(), dragged + 2) << "one staff space up";
}

// Select All takes every measure; Auto-Spacing then spaces them anew in one
// step, without asking to select first.
TEST_F(Melvane4ViewEditingTest, SelectAllSelectsTheWholeScoreAndAutoSpacingRespacesIt)
{
    // A note put in by hand stands where it was clicked.
    Tool(toolNoteQuarter);
    InsertQuarterG4(1);
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeSelect);
    SaveScoreShot("editing-before-respacing.png");
    Run(kCmdSelectAll);
    CScoreSelection* selection = context->GetSelection();
    ASSERT_NE(selection, nullptr);
    std::size_t measures = 0;
    for (std::size_t p = 0; p < document->GetScore()->GetPartCount(); ++p)
        measures += document->GetScore()->GetPart(p)->GetSystemManager()->GetSystemCount() *
                    document->GetScore()->GetPart(p)->GetSystemManager()->GetStaffCount();
    EXPECT_EQ(selection->GetMeasures().size(), measures);
    ScoreFrameBoxes::Texts().clear();
    const int steps = Steps();
    Run(kCmdApplyAutoSpacing);
    EXPECT_TRUE(ScoreFrameBoxes::Texts().empty()) << "no request to select all first";
    ASSERT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastStep(), "Apply auto space");
    SaveScoreShot("editing-after-respacing.png");
}

// Inserts, a slur, a paste, a key move and a deletion, undone and redone:
// after each command the window shows what a fresh window shows.
TEST_F(Melvane4ViewEditingTest, AfterEveryEditTheWindowShowsTheModel)
{
    Tool(toolNoteQuarter);
    InsertQuarterG4(1);
    ExpectScreenIsFreshRender("inserting a note");
    const std::vector<CStemChunk*> chords = StemsIn(Measure(0));
    Tool(kSlurToolId);
    Drag(BoxPoint(chords[0]) + QPoint(-20, -50), BoxPoint(chords[2]) + QPoint(20, 50));
    ExpectScreenIsFreshRender("drawing a slur");
    SelectChords(chords[0], chords[0]);
    Run(kCmdCopy);
    ExpectScreenIsFreshRender("Copy");
    Run(kCmdPaste);
    SaveScoreShot("editing-before-paste.png");
    Click(ClientPoint(FreeX(2, kSecondLine), kSecondLine));
    SaveScoreShot("editing-after-paste.png");
    ExpectScreenIsFreshRender("Paste");
    SelectChords(StemsIn(Measure(2))[0], StemsIn(Measure(2))[0]);
    Key(Qt::Key_Up, Qt::ControlModifier);
    Run(kCmdErase);
    ExpectScreenIsFreshRender("Delete");
    for (UINT id : {kIdEditUndo, kIdEditUndo, kIdEditRedo, kIdEditUndo, kIdEditUndo, kIdEditRedo}) {
        Run(id);
        ExpectScreenIsFreshRender(id == kIdEditUndo ? "Undo" : "Redo");
    }
}

// A key signature placed on the upper staff of the piano changes that
// staff from the clicked measure on; the lower staff keeps its key.
TEST_F(Melvane4ViewEditingTest, AKeyPlacedOnAGrandStaffChangesTheClickedStaff)
{
    CMeasureStrip* lower = context->GetPage()->GetLines().front()->GetStrips().at(1).get();
    CMeasure* below = lower->GetMeasures().at(2);
    const int lowerKey = below->GetKeySignature()->GetCount();
    ASSERT_EQ(Measure(2)->GetKeySignature()->GetCount(), 1) << "the minuet is in G";
    Tool(16485);   // three sharps
    ExpectStep("Change key signature", [&] { Click(ClientPoint(FreeX(2, kSecondLine), kSecondLine)); });
    EXPECT_EQ(Measure(2)->GetKeySignature()->GetCount(), 3);
    EXPECT_EQ(Measure(3)->GetKeySignature()->GetCount(), 3) << "the measures after it follow";
    EXPECT_EQ(Measure(1)->GetKeySignature()->GetCount(), 1);
    EXPECT_EQ(below->GetKeySignature()->GetCount(), lowerKey);
    ExpectScreenIsFreshRender("a key signature");
}

// File > New with a title typed into the dialog: the score shows the title
// and has the lines and measures the dialog showed for its system type.
TEST_F(Melvane4ViewEditingTest, ANewScoreShowsItsTitleAndTheDialogsLayout)
{
    int lines = 0, measures = 0;
    const CMelvane4Doc::NewScoreDialog previous = CMelvane4Doc::SetNewScoreDialog(
        [&](CNewScoreParams& params, CNewScoreStaffData& staves, CPageFormatList& formats) {
            CNewEmfDlg dialog(nullptr);
            if (!dialog.Create(CNewEmfDlg::kTemplateId, nullptr))
                return false;
            auto* title = dialog.m_pWindowWidget->findChild<QLineEdit*>(QStringLiteral("titleLineEdit"));
            title->selectAll();
            QTest::keyClicks(title, "Sonatina");
            dialog.OnOK();
            params = dialog.m_params;
            staves = dialog.m_template;
            formats = dialog.m_pageFormats;
            lines = staves.systemsPerPage;
            measures = staves.headerValue;
            return dialog.m_nResult == IDOK;
        });
    CMelvane4Doc* created = NewDocument();
    CMelvane4Doc::SetNewScoreDialog(previous);
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(lines, 8);
    ASSERT_EQ(measures, 4);
    CScore& score = *created->GetScore();
    EXPECT_EQ(score.GetTitle(), CString("Sonatina"));
    EXPECT_EQ(score.GetPart(0)->GetParam(partParamTitleShown), 1) << "Title was ticked";
    CMelvane4View* pane = ScorePane(FrameOf(created));
    Activate(created, pane);
    CScoreContext& fresh = *pane->GetContext();
    ASSERT_TRUE(fresh.SyncCursor());
    const auto& pageLines = fresh.GetPage()->GetLines();
    ASSERT_EQ(static_cast<int>(pageLines.size()), lines);
    for (const auto& line : pageLines)
        EXPECT_EQ(static_cast<int>(line->GetStrips().front()->GetMeasures().size()), measures);
    pane->SetZoomFactor(fresh.GetZoom() / 2);
    pane->RedrawNow();
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        Screen(pane).save(folder + "/editing-new-score.png", "PNG");
}

} // namespace
} // namespace jx::test
