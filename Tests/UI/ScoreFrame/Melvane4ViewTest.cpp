// The score view in its frame: the status panes, zoom, the scrolling keys,
// scrolls shared with the other pane, undo and redo, and the sample drawn
// offscreen with every visible staff line and note inked.
#include "CMeasureStrip.h"
#include "CMidi.h"
#include "CMidiSystem.h"
#include "IMidiPlayback.h"
#include "CTestCmdUI.h"
#include "CPageLine.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "CStatusBarMac.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "ScoreFrameTestSupport.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QToolButton>

#include <cstdlib>

namespace jx::test {
namespace {

// Drives a score view through its own key, command and update handlers, then reads the effect back
// from the status panes, scroll positions, layout, options, score model and drawn pixels. The
// fixture tests open a new or sample document, reach the view through its frame, and change the
// model directly only where a command needs something to act on. Effects that arrive after the
// handler returns are checked after Settle. Small recording classes for playback and command UI
// keep what they are told, so a test can compare it afterwards.
const QString kViewTestSample = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");

QString ViewPaneText(CMelvane4View* view, int pane)
{
    CStatusBarMac* bar = view->GetStatusBar();
    return bar != nullptr && bar->GetPane(pane) != nullptr ? bar->GetPane(pane)->text() : QString("<none>");
}

// Looks down one pixel column from y0 to y1, both included, and stops at the first pixel with
// lightness below 160 on the 0 to 255 scale. Rows are clamped to the image, and a column outside
// it counts as not inked, so callers may pass positions that run over the edge.
bool ViewInked(const QImage& image, int x, int y0, int y1)
{
    for (int y = std::max(0, y0); y <= std::min(image.height() - 1, y1); ++y)
        if (x >= 0 && x < image.width() && QColor(image.pixel(x, y)).lightness() < 160)
            return true;
    return false;
}

using Melvane4ViewTest = ScoreFrameTest;

TEST(Melvane4ViewPosition, PositionPaneFollowsThePageUnits)
{
    struct Case {
        CPoint point;
        int units;
        const char* text;
    };
    // Units 1 divide by 3600 per centimetre, so 36000 gives 10.0, and units 0 divide by 9144 per
    // inch, so 4572 gives 0.50. The sign is dropped: -3600 reads 1.0. Any other unit value, here 2
    // and -1, gives empty text.
    for (const Case& c : {Case{CPoint(36000, 7200), 1, " 10.0,2.0 cm"}, Case{CPoint(-3600, 1800), 1, " 1.0,0.5 cm"},
                          Case{CPoint(9144, 4572), 0, " 1.00,0.50 inches"}, Case{CPoint(9144, 4572), 2, ""},
                          Case{CPoint(9144, 4572), -1, ""}})
        EXPECT_EQ(CMelvane4View::FormatPosition(c.point, c.units), CString(c.text)) << c.units;
}

TEST_F(Melvane4ViewTest, StatusPanesZoomAndRulerScaleOfANewScore)
{
    CMelvane4Doc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CMelvane4View* score = ScorePane(FrameOf(document));
    EXPECT_NEAR(score->GetZoomPercent(), 100.0, 0.5) << "the first pane starts at 100 %";
    // 44 measures at 16 a page fill two pages and leave 12 for a third.
    EXPECT_EQ(ViewPaneText(score, CMelvane4View::kPanePage), QString(" Page 1 / 3"))
        << "the piano template's 44 measures, four lines of four on a page";
    EXPECT_EQ(ViewPaneText(score, CMelvane4View::kPaneZoom), QString("100%"));
    // The factor is a hundredth of the page units in one ruler unit: 3600 per centimetre gives 36,
    // and 9144 per inch gives 91.44 below.
    EXPECT_DOUBLE_EQ(score->GetRulerScale(), score->GetZoom() * 36);
    options.SetPrefInt(CMelvane4View::kOptionPageUnits, 0);
    EXPECT_DOUBLE_EQ(score->GetRulerScale(), score->GetZoom() * 91.44);
    options.SetPrefInt(CMelvane4View::kOptionPageUnits, 2);
    EXPECT_DOUBLE_EQ(score->GetRulerScale(), 1.0);
    score->ShowPositionInStatusBar(CPoint(3600, 3600));
    EXPECT_EQ(ViewPaneText(score, CMelvane4View::kPanePosition), QString());
}

TEST_F(Melvane4ViewTest, KeysTurnPagesAndScrollAndTheImagePaneHandsThemOn)
{
    CMelvane4Doc* document = OpenDocument(kViewTestSample);
    ASSERT_NE(document, nullptr);
    CEMFFrame* frame = FrameOf(document);
    frame->OnViewBoth();
    Settle();
    CMelvane4View* score = ScorePane(frame);
    CMelvane4View* image = score->GetOtherPane();
    ASSERT_NE(image, score);
    ASSERT_GT(document->GetLayout()->GetPageCount(), 1);

    // The key goes to the image pane but the page index is read from the score pane, so this
    // passes only if the key is handed over.
    image->OnKeyDown(VK_NEXT, 1, 0);
    EXPECT_EQ(score->GetContext()->GetPageIndex(), 1) << "Page Down from the image pane";
    // The page index counts from 0 and the pane text from 1, so index 1 shows as page 2.
    EXPECT_EQ(ViewPaneText(score, CMelvane4View::kPanePage), QString(" Page 2 / %1").arg(document->GetLayout()->GetPageCount()));
    score->OnKeyDown(VK_PRIOR, 1, 0);
    EXPECT_EQ(score->GetContext()->GetPageIndex(), 0);

    score->OnKeyDown(VK_END, 1, 0);
    const int bottom = score->GetScrollPosition().y;
    EXPECT_GT(bottom, 0);
    EXPECT_EQ(image->GetScrollPosition().y, bottom) << "stacked panes share the vertical scroll";
    score->OnKeyDown(VK_HOME, 1, 0);
    EXPECT_EQ(score->GetScrollPosition().y, 0);
    EXPECT_EQ(image->GetScrollPosition().y, 0);
    // The vertical line scroll is checked straight after the key, while the horizontal one further
    // down takes effect only after Settle.
    score->OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_GT(score->GetScrollPosition().y, 0);

    frame->OnSplitVertical();
    Settle();
    // Read after the split has settled, so that a scroll caused by the new arrangement is not
    // taken for the effect of the key.
    const int before = score->GetScrollPosition().x;
    score->OnKeyDown(VK_RIGHT, 1, 0);
    EXPECT_EQ(score->GetScrollPosition().x, before) << "the line scroll runs after the key event";
    Settle();
    EXPECT_GT(score->GetScrollPosition().x, before);
    EXPECT_EQ(image->GetScrollPosition().x, score->GetScrollPosition().x) << "side by side they share it";
}

namespace {

// A player that plays while told and keeps the steps asked of it.
class SteppingPlayer : public IMidiPlayer {
public:
    bool IsRunning() const override { return running; }
    void StepMeasures(int count) override { steps.push_back(count); }
    bool running = true;
    std::vector<int> steps;
};

// Registers itself as the playback service for its own lifetime and clears the registration when
// destroyed. A test therefore creates it before the document whose player it should supply.
class SteppingPlaybackService : public IMidiPlaybackService {
public:
    SteppingPlaybackService() { SetMidiPlaybackService(this); }
    ~SteppingPlaybackService() override { SetMidiPlaybackService(nullptr); }
    std::unique_ptr<IMidiPlayer> CreatePlayer(CMidi& /*midi*/) override
    {
        // Ownership goes to the caller; the service keeps only a plain pointer for inspection,
        // which is valid as long as the caller keeps the player. A further call replaces the
        // pointer with the newest player.
        auto made = std::make_unique<SteppingPlayer>();
        player = made.get();
        return made;
    }
    IMidiPlayer* GetCurrentPlayer() const override { return player; }
    SteppingPlayer* player = nullptr;
};

} // namespace

TEST_F(Melvane4ViewTest, LeftAndRightStepThePlayPositionWhilePlayingAndScrollOtherwise)
{
    SteppingPlaybackService service;
    CMelvane4Doc* document = OpenDocument(kViewTestSample);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetMidi(), nullptr);
    CEMFFrame* frame = FrameOf(document);
    frame->OnViewScoreOnly();
    Settle();
    CMelvane4View* score = ScorePane(frame);
    // The service's pointer is set only in CreatePlayer, so a player has to be requested before
    // the test can read its steps.
    document->GetMidi()->GetPlayer(false);
    ASSERT_NE(service.player, nullptr);

    const int before = score->GetScrollPosition().x;
    score->OnKeyDown(VK_RIGHT, 1, 0);
    score->OnKeyDown(VK_LEFT, 1, 0);
    score->OnKeyDown(VK_LEFT, 1, 0);
    // Lets a deferred scroll run, if one was queued; without this the unchanged scroll position
    // below would prove nothing.
    Settle();
    EXPECT_EQ(service.player->steps, (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(score->GetScrollPosition().x, before) << "no scroll while playing";

    // Only the running flag changes, so the same key on the same player must now take the
    // scrolling path: the step list stays at three entries and x grows.
    service.player->running = false;
    score->OnKeyDown(VK_RIGHT, 1, 0);
    Settle();
    EXPECT_EQ(service.player->steps.size(), 3u) << "stopped: the arrow scrolls";
    EXPECT_GT(score->GetScrollPosition().x, before);
}

TEST_F(Melvane4ViewTest, UndoAndRedoRelayoutAndUpdateAtOnce)
{
    CMelvane4Doc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CMelvane4View* score = ScorePane(FrameOf(document));
    CEditTransaction& transaction = *document->GetTransaction();
    // Begin and End enclose the insertion so that it becomes one undo step, which the CanUndo
    // check below relies on.
    transaction.Begin(0);
    document->GetScore()->InsertPart(transaction, 1);
    transaction.End();
    ASSERT_TRUE(document->GetHistory().CanUndo());
    // The model was edited directly, so the test lays it out itself to get the reference page
    // count. After undo and redo it makes no such call, which shows that those commands lay out on
    // their own.
    document->GetLayout()->RelayoutAll();
    const int pagesWithTwoParts = document->GetLayout()->GetPageCount();

    CTestCmdUI ui;
    score->OnUpdateEditUndo(&ui);
    EXPECT_TRUE(ui.m_bEnabled);
    score->OnEditUndo();
    EXPECT_EQ(document->GetScore()->GetPartCount(), 1u);
    EXPECT_TRUE(document->GetHistory().CanRedo());
    EXPECT_LT(document->GetLayout()->GetPageCount(), pagesWithTwoParts) << "laid out again";
    // The inserted part was the only step, so after undoing it the same UI object must switch from
    // enabled to disabled.
    score->OnUpdateEditUndo(&ui);
    EXPECT_FALSE(ui.m_bEnabled);
    score->OnEditRedo();
    EXPECT_EQ(document->GetScore()->GetPartCount(), 2u);
    EXPECT_EQ(document->GetLayout()->GetPageCount(), pagesWithTwoParts);
}

TEST_F(Melvane4ViewTest, TheSampleIsDrawnWithEveryVisibleStaffLineAndNoteInked)
{
    CMelvane4Doc* document = OpenDocument(kViewTestSample);
    ASSERT_NE(document, nullptr);
    CEMFFrame* frame = FrameOf(document);
    CMelvane4View* score = ScorePane(frame);
    QWidget* paint = score->HandleWidget();
    // For a scroll area the viewport is grabbed instead of the outer widget, so that image
    // coordinates start where the view's client coordinates do.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(paint))
        paint = area->viewport();
    const QImage image = paint->grab().toImage();
    // Saves a picture of the whole frame when the variable is set; the checks below do not depend
    // on it.
    const QString out = qEnvironmentVariable("MELVANE_SCREENSHOT_OUT");
    if (!out.isEmpty())
        frame->HandleWidget()->grab().save(out, "PNG");

    CScoreDrawContext& dc = score->GetContext()->GetDrawContext();
    const CScoreLayout& layout = *document->GetLayout();
    const CPoint scroll = score->GetScrollPosition();
    // Turns a device position on the page into an image pixel by taking off the scroll and adding
    // the ruler band. With a scroll of 120, x 500 lands at 380 plus the band.
    const auto toView = [&](CPoint p) { return CPoint(p.x + CScoreRuler::kBand - scroll.x, p.y + CScoreRuler::kBand - scroll.y); };
    int lines = 0, notes = 0;

    for (int k = 0; k < layout.GetPageCount(); ++k) {
        const CScorePage& page = *layout.GetPage(k);
        const int pageX = dc.PageOriginDevice(k).x;
        for (const auto& line : page.GetLines())
            for (const auto& strip : line->GetStrips()) {
                // StepToY works from the selected staff, so this must come before the top, bottom
                // and staff line positions are computed.
                dc.SelectStaff(strip.get());
                const int stripLeft = toView(CPoint(pageX + static_cast<int>(strip->GetLeft() * dc.zoom / 100), 0)).x;
                // The part of the strip in view.
                const int left = std::max(stripLeft + 2, CScoreRuler::kBand + 2);
                const int right = std::min(toView(CPoint(pageX + static_cast<int>(strip->GetRight() * dc.zoom / 100), 0)).x - 2,
                                           image.width() - 3);
                // Neighbouring staff lines are two steps apart, so the fifth line lies eight steps
                // below the top one.
                const int top = toView(CPoint(0, dc.StepToY(0x80000 | strip->GetTopStep()))).y;
                const int bottom = toView(CPoint(0, dc.StepToY(0x80000 | (strip->GetTopStep() - 8)))).y;
                // Skips strips with less than 100 pixels of width in view or with an outer staff
                // line cut off. The count of lines at the end makes sure that not every strip was
                // skipped.
                if (right - left < 100 || top < CScoreRuler::kBand + 2 || bottom >= image.height() - 2)
                    continue;
                // Boxes are placed from the start of the staff lines, which
                // the header (brace, clef) may leave before the strip.
                const auto lineRunsFrom = [&](int x) {
                    for (int k = 0; k < 40; ++k)
                        if (!ViewInked(image, x + k, top - 1, top + 1))
                            return false;
                    return true;
                };
                // If no such run is found, the search ends at the right edge, and the box checks
                // below then pass over practically everything on this strip.
                int lineStart = CScoreRuler::kBand + 2;
                while (lineStart < right && !lineRunsFrom(lineStart))
                    ++lineStart;
                std::vector<int> staffYs;
                for (int s = 0; s < 5; ++s) {
                    const int y = toView(CPoint(0, dc.StepToY(0x80000 | (strip->GetTopStep() - 2 * s)))).y;
                    staffYs.push_back(y);
                    int inked = 0;
                    // Allows one pixel of rounding above and below the computed line.
                    for (int x = left; x <= right; ++x)
                        inked += ViewInked(image, x, y - 1, y + 1) ? 1 : 0;
                    // More than nine tenths of the columns must be inked, compared in whole
                    // numbers: over 200 columns, 181 pass (1810 > 1800) and 180 do not.
                    EXPECT_GT(inked * 10, (right - left + 1) * 9) << "page " << k << " line at " << y;
                    ++lines;
                }
                for (int index : strip->GetBoxes()) {
                    const CChunkBox& box = strip->GetBoxPool().GetAt(index);
                    // Strips also hold boxes of other owners; only those of vertical events count
                    // as notes here.
                    if (!dynamic_cast<const CVerticalEventChunk*>(box.GetOwner()))
                        continue;
                    const int x0 = lineStart + static_cast<int>(box.left * dc.zoom / 100);
                    const int x1 = lineStart + static_cast<int>(box.right * dc.zoom / 100);
                    // A box that is partly out of view could have its ink cut off, so only boxes
                    // wholly between the line start and the right edge are tested.
                    if (x0 < lineStart || x1 > right)
                        continue;
                    // Heads and stems: ink off the staff lines.
                    bool inked = false;
                    // Searches from 20 pixels above the staff to 20 below for notes that reach
                    // beyond it. Rows within one pixel of a staff line are left out, because the
                    // line's own ink would make any box pass.
                    for (int y = top - 20; y <= bottom + 20 && !inked; ++y) {
                        bool onLine = false;
                        for (int lineY : staffYs)
                            onLine = onLine || std::abs(lineY - y) <= 1;
                        for (int x = x0; x <= x1 && !onLine && !inked; ++x)
                            inked = ViewInked(image, x, y, y);
                    }
                    EXPECT_TRUE(inked) << "page " << k << " note at " << x0;
                    ++notes;
                }
            }
    }
    // Guards against an empty pass: one full staff gives five lines, and with none in view the
    // loops above would have checked nothing.
    EXPECT_GE(lines, 5) << "a staff is in view";
    // Ink only where something is drawn: the corner next to the rulers is
    // background (paper or the grey around it), whatever texts the options
    // show.
    EXPECT_FALSE(ViewInked(image, CScoreRuler::kBand + 4, CScoreRuler::kBand + 4, CScoreRuler::kBand + 4));
    EXPECT_FALSE(ViewInked(image, image.width() / 2, CScoreRuler::kBand + 4, CScoreRuler::kBand + 4));
    EXPECT_GE(notes, 4) << "the notes of a staff in view";
}

} // namespace
} // namespace jx::test

namespace jx::test {
namespace {

// Records a check mark and a radio mark in the same field, so a test need not know which one a
// handler uses. The state stays -1 if the handler sets neither, which matches neither expected
// value.
class ViewCommandCmdUI : public CCmdUI {
public:
    explicit ViewCommandCmdUI(UINT id) { m_nID = id; }
    void SetCheck(int nCheck) override { state = nCheck; }
    void SetRadio(BOOL bOn) override { state = bOn ? 1 : 0; }
    int state = -1;
};

TEST_F(Melvane4ViewTest, DisplaySwitchesSetTheirOptionsAndShowThemChecked)
{
    CMelvane4Doc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CMelvane4View* view = ScorePane(FrameOf(document));
    // Builds a fresh UI object for each query, so a result cannot be left over from an earlier
    // one.
    const auto state = [view](void (CMelvane4View::*update)(CCmdUI*), UINT id) {
        ViewCommandCmdUI ui(id);
        (view->*update)(&ui);
        return ui.state;
    };

    // Part names: ids 63580 to 63585 store 0, 1, 2, 4, 5, 3.
    const int values[6] = {0, 1, 2, 4, 5, 3};
    for (UINT id = 63580; id <= 63585; ++id) {
        // Cleared in every round, so each command has to set the flag itself.
        document->SetModifiedFlag(FALSE);
        view->OnPartNames(id);
        EXPECT_EQ(document->GetNumberedOption(8240), values[id - 63580]) << id;
        EXPECT_TRUE(document->IsModified()) << id;
        EXPECT_EQ(state(&CMelvane4View::OnUpdatePartNames, id), 1) << id;
        // Asks about a different id than the one just chosen, to show that the mark is exclusive:
        // 63581 for the first round and 63580 for the others.
        EXPECT_EQ(state(&CMelvane4View::OnUpdatePartNames, id == 63580 ? 63581 : 63580), 0) << id;
    }

    // Measure numbers off keeps the style, on brings it back.
    document->SetNumberedOption(8243, 3);
    view->OnMeasureNumbers();
    EXPECT_EQ(document->GetNumberedOption(8243), 0);
    // Option 8299 holds the style while 8243 is 0, and the next toggle restores 3 from it.
    EXPECT_EQ(document->GetNumberedOption(8299), 3);
    EXPECT_EQ(state(&CMelvane4View::OnUpdateMeasureNumbers, 63591), 0);
    view->OnMeasureNumbers();
    EXPECT_EQ(document->GetNumberedOption(8243), 3);

    // Colour modes keep the option's other bits; Voice Visibility toggles
    // between black and colour by voice.
    view->OnColourMode(117);
    // Bit 0x10 is one of the other bits and stays through all three changes. The low part goes
    // from 2 to 0 on the first toggle, then from 0 to 1 on the second.
    EXPECT_EQ(options.GetDWord(160), 0x12u);
    EXPECT_EQ(state(&CMelvane4View::OnUpdateColourMode, 117), 1);
    view->OnVoiceVisibility();
    EXPECT_EQ(options.GetDWord(160), 0x10u);
    view->OnVoiceVisibility();
    EXPECT_EQ(options.GetDWord(160), 0x11u);

    view->OnLyrics(63544);
    EXPECT_EQ(document->GetNumberedOption(8247), 1);
    EXPECT_EQ(state(&CMelvane4View::OnUpdateLyrics, 63543), 0);
    view->OnVoice(64756);
    EXPECT_EQ(view->GetContext()->GetVoice(), 3);
}

TEST_F(Melvane4ViewTest, PlayAsWrittenTimesEveryColumnByItsNotesAndBackByItsMeter)
{
    // The minuet's first column under a 4/4 signature: its three beats of
    // notes play four beats locked to the meter, three as written.
    CMelvane4Doc* document = OpenDocument(kViewTestSample);
    ASSERT_NE(document, nullptr);
    CMelvane4View* view = ScorePane(FrameOf(document));
    CSystemManager& manager = *document->GetScore()->GetPart(0)->GetSystemManager();
    CSystem& first = *manager.GetSystem(0);
    CEditTransaction& transaction = *document->GetTransaction();
    transaction.Begin(44000);
    first.GetTimeSignature()->ChangeValues(transaction, 4, 4, true);
    transaction.End();
    // The signature was changed directly on the model, so the column lengths are recalculated here
    // before the starting length is checked.
    manager.RecalcTimes();
    auto* column = dynamic_cast<CMidiSystem*>(first.GetMidiPartner());
    ASSERT_NE(column, nullptr);
    const int quarter = document->GetMidi()->GetDivision();
    // With 480 ticks to a quarter, the column lasts 1920 under the meter, 1440 as written, and
    // 1920 again after switching back.
    ASSERT_EQ(column->GetLength(), 4 * quarter);
    const auto checked = [view] {
        ViewCommandCmdUI ui(32770);
        view->OnUpdatePlayAsWritten(&ui);
        return ui.state;
    };
    EXPECT_EQ(checked(), 0);

    // Clears the mark left by the signature edit, so that the later check reflects the command
    // alone.
    document->SetModifiedFlag(FALSE);
    view->OnPlayAsWritten();
    EXPECT_EQ(document->GetNumberedOption(8321), 1);
    EXPECT_EQ(checked(), 1);
    EXPECT_TRUE(document->IsModified()) << "the file keeps the choice";
    EXPECT_EQ(column->GetLength(), 3 * quarter);
    // The switch must reach every column of the part, not just the altered first one; partners of
    // another type are passed over.
    for (std::size_t k = 0; k < manager.GetSystemCount(); ++k)
        if (auto* each = dynamic_cast<CMidiSystem*>(manager.GetSystem(k)->GetMidiPartner()))
            EXPECT_FALSE(each->IsLengthFromMeter()) << k;

    // The test does not call RecalcTimes again, so the restored length shows that the command
    // retimes the columns itself.
    view->OnPlayAsWritten();
    EXPECT_EQ(document->GetNumberedOption(8321), 0);
    EXPECT_EQ(checked(), 0);
    EXPECT_EQ(column->GetLength(), 4 * quarter);
}

} // namespace
} // namespace jx::test
