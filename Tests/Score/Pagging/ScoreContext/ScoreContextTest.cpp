// The editing controller on a real laid-out score: a new controller, cursor
// moves across lines, pages and parts, synchronisation after layouts that
// remove pages, scrolling to boxes, the Go To dialog, active strips, the
// rubber band and drawing.
#include <gtest/gtest.h>

#include "CPaletteManager.h"
#include "CScoreContext.h"
#include "CScoreLayout.h"
#include "CScoreSelection.h"
#include "GDI/CDC.h"
#include "Items/CChunkBox.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Options/IPropertiesOwner.h"
#include "Pagging/PageLayoutFixture.h"
#include "Skeleton/CScore.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <vector>

namespace jx::test {

namespace {

// Records what the controller asks of its view.
class RecordingContextView : public IScoreContextView {
public:
    // The two checks run on each scroll in each test using this view: the controller may ask only
    // for placement 2 with a redraw.
    void ScrollToPoint(CPoint point, int placement, bool redraw) override
    {
        scrolls.push_back(point);
        EXPECT_EQ(placement, 2);
        EXPECT_TRUE(redraw);
    }
    CRect GetClientRect() const override { return client; }
    CPoint GetScrollPosition() const override { return scroll; }
    bool IsPrintPreview() const override { return preview; }
    CDC* OpenPainter() override { return painterDC; }
    // 7 is a mark the rubber band test looks for, to see that the view's answer is passed back to
    // the caller.
    int ClosePainter(CDC* /*dc*/) override { return 7; }
    CScoreContext* OpenNewWindow() override { return newWindow; }

    std::vector<CPoint> scrolls;
    CRect client{0, 0, 1000, 800};
    CPoint scroll;
    bool preview = false;
    // Left null, these two make the view one that has no painter and opens no window; a test sets
    // them when it needs either.
    CDC* painterDC = nullptr;
    CScoreContext* newWindow = nullptr;
};

class ScriptedGoToDialog : public IScoreDialogFactory {
public:
    bool CanGoTo() const override { return true; }
    bool RunGoTo(TGoToRequest& request) override
    {
        // The request arrives filled with the controller's own values and leaves with the answer,
        // so it is copied before the fields are replaced.
        shown = request;
        request.kind = kind;
        request.value = value;
        request.newWindow = newWindow;
        return true;
    }
    TGoToRequest shown;
    int kind = 1;
    int value = 1;
    bool newWindow = false;
};

// An item standing in a voice slot of an event.
class VoiceSlotItem : public CChunk {
public:
    // The item draws nothing and has no tool; it exists only to fill a voice slot, so the voice
    // tables have something to report.
    explicit VoiceSlotItem(ScoreId id) : CChunk(MakeScoreTag("tvsl"), id) {}
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }
};

class PlayingDocument : public IScorePlaybackState {
public:
    bool IsPlaying() const override { return true; }
};

// Five systems a line each, two lines to a page: pages of 2, 2 and 1
// lines, each line of two staves.
class ScoreContextTest : public PageLayoutFixture {
protected:
    void SetUp() override
    {
        // Each system is as wide as the page format set below, so no two share a line.
        MakeSystems({10000, 10000, 10000, 10000, 10000});
        AddStaff(1);
        for (std::size_t k = 0; k < 5; ++k)
            System(k).GetMeasure(1)->SetShown(true);
        // A trial line is built only to learn how high a line is. Twice that height as the page
        // height leaves room for two lines, which splits five lines into pages of 2, 2 and 1.
        auto probe = Line(0, 0);
        probe->BuildStrips();
        const std::int32_t h = probe->GetHeight();
        // The trial line is dropped before the real layout is made, and only its height is used
        // from here on.
        probe.reset();
        Part().PageFormats().SetMode(1);
        Part().PageFormats().SetDefaultFormat(0, Format(10000, 2 * h));
        layout.RelayoutAll();
        // The palette is one shared instance, so its state is cleared both before and after a
        // test; otherwise a tool or mode chosen in one would leak into the next.
        palette.ResetToInitialState();
    }
    void TearDown() override { palette.ResetToInitialState(); }

    // The cursor as (page, line).
    std::pair<int, int> Cursor() const { return {context.GetPageIndex(), context.GetLineIndex()}; }

    // The order of these members matters: the controller holds pointers to the layout and the
    // view, so it is declared after them and destroyed before them.
    CScoreLayout layout{score};
    RecordingContextView view;
    // No transaction is passed, so the tests here that edit the score do so outside the
    // controller.
    CScoreContext context{&score, nullptr, &view, &layout};
    CPaletteManager& palette = CPaletteManager::Instance();
};

// Program options of the preferences set for one test.
class ScoreContextOptions {
public:
    // The application's options pointer is global, so the old one is remembered and put back by
    // the destructor. An object of this class must therefore live as long as the test reads
    // preferences, and no longer.
    ScoreContextOptions()
    {
        previous = *GetSettingsApp();
        options.CreatePrefSet(false);
        // Option 65 limits activity to the current strip and option 1539 prints in colour, as the
        // two strip tests show; both start switched off.
        options.AddBool(65, false, false);
        options.AddBool(1539, false, false);
        *GetSettingsApp() = &options;
    }
    ~ScoreContextOptions() { *GetSettingsApp() = previous; }
    IPropertiesOwner options;
    IPropertiesOwner* previous = nullptr;
};

} // namespace

TEST_F(ScoreContextTest, ANewControllerStartsAtTheFirstLineWithVoiceTwo)
{
    ASSERT_EQ(layout.GetPageCount(), 3);
    EXPECT_EQ(context.GetVoice(), 2);
    EXPECT_TRUE(context.GetSelection()->IsEmpty());
    EXPECT_EQ(context.GetRubberBand(), nullptr);
    EXPECT_EQ(Cursor(), std::make_pair(0, 0));
    EXPECT_EQ(context.GetStripIndex(), 0);
    // Zero means not synchronised yet; the page, line and strip indexes can be read in that state,
    // as the checks above do.
    EXPECT_EQ(context.GetLayoutStamp(), 0u);
    EXPECT_EQ(context.GetLastTuplet(3).number, 0);
    EXPECT_TRUE(context.GetLastTuplet(0).pattern.IsEmpty());

    // The first query synchronises.
    EXPECT_EQ(context.GetPageSize(), CPoint(10000 + 2 * 4572, layout.GetPage(0)->GetSize().y));
    EXPECT_EQ(context.GetLine(), layout.GetPage(0)->GetLines()[0].get());
    EXPECT_EQ(context.GetStrip(), context.GetLine()->GetStrips()[0].get());
    EXPECT_EQ(context.GetPageCountInPart(), 3);
    EXPECT_EQ(context.GetPartCount(), 1);
    EXPECT_FALSE(context.CanRemovePart());
    EXPECT_FALSE(context.IsLastPage());
    // A question mark is what a controller without pages answers, so a different name shows that a
    // page was found.
    EXPECT_NE(context.GetPageFormatName(), CString("?"));
}

TEST_F(ScoreContextTest, WithoutPagesQueriesGiveTheirEmptyValuesAndMovesDoNothing)
{
    // The score has systems, but this second layout has never been run, so the controller finds no
    // page in it.
    CScoreLayout empty(score);
    CScoreContext bare(&score, nullptr, &view, &empty);
    EXPECT_FALSE(bare.SyncCursor());
    EXPECT_EQ(bare.GetPageFormatName(), CString("?"));
    EXPECT_EQ(bare.GetPageSize(), CPoint(0, 0));
    EXPECT_EQ(bare.GetPageOrigin(true), CPoint(0, 0));
    EXPECT_EQ(bare.GetPageCountInPart(), 0);
    EXPECT_FALSE(bare.HasNextPage());
    EXPECT_FALSE(bare.HasPrevLine());
    bare.GoNextPage();
    bare.GoNextLine();
    bare.GoPrevPart();
    // The bare controller shares the recording view, so a move that went ahead would show up here
    // as a scroll.
    EXPECT_TRUE(view.scrolls.empty());
    EXPECT_EQ(bare.GetPage(), nullptr);
}

TEST_F(ScoreContextTest, LineAndPageMovesCrossPagesAndStopAtTheEnds)
{
    struct Step {
        const char* name;
        void (CScoreContext::*move)();
        std::pair<int, int> cursor;
        bool scrolls;
    };
    // The rows form one walk, each starting where the last one ended, so they cannot be reordered
    // or removed singly. The cursor pairs are page and line, both from 0: going back from the
    // single line of page 2, for example, leads to the second line of page 1.
    const Step steps[] = {
        {"next line on the page", &CScoreContext::GoNextLine, {0, 1}, true},
        {"next line onto the next page", &CScoreContext::GoNextLine, {1, 0}, true},
        {"previous line onto the last line", &CScoreContext::GoPrevLine, {0, 1}, true},
        {"previous line on the page", &CScoreContext::GoPrevLine, {0, 0}, true},
        {"previous line at the start", &CScoreContext::GoPrevLine, {0, 0}, false},
        {"previous page at the start", &CScoreContext::GoPrevPage, {0, 0}, false},
        {"next page", &CScoreContext::GoNextPage, {1, 0}, true},
        {"next page to the last", &CScoreContext::GoNextPage, {2, 0}, true},
        {"next page at the end", &CScoreContext::GoNextPage, {2, 0}, false},
        {"next line at the end", &CScoreContext::GoNextLine, {2, 0}, false},
        {"next part of the only part", &CScoreContext::GoNextPart, {2, 0}, false},
        {"previous line from a one-line page", &CScoreContext::GoPrevLine, {1, 1}, true},
        {"previous page", &CScoreContext::GoPrevPage, {0, 0}, true},
    };
    for (const Step& step : steps) {
        const std::size_t before = view.scrolls.size();
        (context.*step.move)();
        EXPECT_EQ(Cursor(), step.cursor) << step.name;
        // A move that changes the cursor scrolls once, and one stopped at an end must not scroll
        // at all.
        EXPECT_EQ(view.scrolls.size(), before + (step.scrolls ? 1 : 0)) << step.name;
        if (step.scrolls) {
            // The view shows the current line's first staff.
            context.GetDrawContext().SelectStaff(context.GetLine()->GetFirstStrip());
            EXPECT_EQ(view.scrolls.back(), context.GetDrawContext().SelectedStaffCorner()) << step.name;
        }
    }
    // The walk ended on page 0, so two moves reach page 2, whose only line has a line before it
    // but none after.
    context.GoNextPage();
    context.GoNextPage();
    EXPECT_TRUE(context.IsLastPage());
    EXPECT_FALSE(context.HasNextLine());
    EXPECT_TRUE(context.HasPrevLine());
}

TEST_F(ScoreContextTest, PartMovesLandOnTheNeighbouringPartsPages)
{
    // A braced list is evaluated from left to right, while the order of function arguments is not
    // fixed. Drawing the ids into an array first makes it certain which one each parameter
    // receives.
    const ScoreId ids[] = {document.NextObjectId(), document.NextObjectId(), document.NextObjectId(),
                           document.NextObjectId(), document.NextObjectId(), document.NextObjectId()};
    score.InsertPartAt(1, ids[0], ids[5], ids[4], ids[3], ids[2], ids[1]);
    layout.RelayoutAll();
    // The new part gets one page of its own, placed after the three of the first part, so it is
    // page 3 counted from 0.
    ASSERT_EQ(layout.GetPageCount(), 4);

    context.GoNextPart();
    EXPECT_EQ(Cursor(), std::make_pair(3, 0));
    EXPECT_EQ(context.GetPartIndex(), 1);
    // The page number in the part starts again at 0, unlike the page index, which runs through all
    // parts.
    EXPECT_EQ(context.GetPageNumberInPart(), 0);
    EXPECT_TRUE(context.CanRemovePart());
    context.GoNextPart();
    EXPECT_EQ(Cursor(), std::make_pair(3, 0)) << "the last part";
    EXPECT_TRUE(context.HasPrevPage());
    context.GoPrevPart();
    // Going back lands on the page nearest to the part just left, page 2, and not on the first
    // page of the part.
    EXPECT_EQ(Cursor(), std::make_pair(2, 0)) << "the previous part's last page";
    EXPECT_EQ(context.GetPartIndex(), 0);
    context.GoPrevPart();
    EXPECT_EQ(Cursor(), std::make_pair(2, 0)) << "the first part";
    EXPECT_TRUE(context.HasNextPage()) << "a later part has pages";
}

// The score model paginates a part into the list the layout hands it; the
// layout lists no page of the old pagination until it relayouts.
TEST_F(ScoreContextTest, APartPaginatedIntoItsOwnPagesIsListedAgainByTheNextRelayout)
{
    ASSERT_EQ(layout.GetPageCount(), 3);
    // Asking for a part's page list is enough to take its pages out of the layout's listing, which
    // is why the count drops to 0 before anything is paginated.
    IScorePageLayout& pages = layout.PagesOf(Part());
    EXPECT_EQ(layout.GetPageCount(), 0);
    EXPECT_EQ(layout.GetPage(0), nullptr);
    Part().Paginate(pages, false);
    // The list is the same object on a second request, so the reference taken above stays good for
    // the pagination.
    EXPECT_EQ(&layout.PagesOf(Part()), &pages);
    // This relayout is what fills the listing again; paginating into the list does not do it.
    layout.RelayoutPart(&Part());
    ASSERT_EQ(layout.GetPageCount(), 3);
    EXPECT_EQ(layout.GetPage(2)->GetPart(), &Part());
}

// Under the address sanitizer: every query after an edit removed the page
// the cursor stood on reads only the new layout.
TEST_F(ScoreContextTest, AfterAnEditRemovedTheLastPageEveryQueryReadsTheNewLayout)
{
    // The fixture's controller has no transaction, so the edit gets its own and reaches the
    // controller only through the changed layout.
    COperationHistory history;
    history.SetDocument(&document);
    CEditTransaction transaction(&document, &history, document.GetIdCounter());
    context.GoNextPage();
    context.GoNextPage();
    ASSERT_EQ(Cursor(), std::make_pair(2, 0));
    context.SetZoom(150);

    transaction.Begin(1);
    // System 4 is the only one on page 2. Without it four lines fill two pages, and the cursor's
    // page index 2 points past the end.
    ASSERT_TRUE(System(4).DeleteWithContents(transaction));
    transaction.End();
    layout.RelayoutAll();
    ASSERT_EQ(layout.GetPageCount(), 2);

    // Each query is kept as a function of its own so that it can run directly after a relayout, as
    // the first to notice the change; called in a row, only the first would have to synchronise.
    const std::vector<std::function<void()>> queries = {
        [&] { EXPECT_EQ(context.GetPageSize(), layout.GetPage(1)->GetSize()); },
        [&] { EXPECT_EQ(context.GetPageNumberInPart(), 1); },
        [&] { EXPECT_EQ(context.GetPageOrigin(false), context.GetDrawContext().PageOrigin(1)); },
        [&] { EXPECT_NE(context.GetPageFormatName(), CString("?")); },
        [&] { EXPECT_EQ(context.GetPageCountInPart(), 2); },
        [&] { EXPECT_FALSE(context.HasPageImage()); },
        [&] { EXPECT_FALSE(context.HasNextPage()); },
        [&] { EXPECT_TRUE(context.HasNextLine()); },
        [&] { EXPECT_TRUE(context.HasPrevLine()); },
        [&] { EXPECT_TRUE(context.IsLastPage()); },
        [&] { EXPECT_TRUE(context.IsStripActive(context.GetStrip())); },
        [&] { context.UpdatePageLines(); },
        [&] { context.FitSelectionToPage(); },
        [&] { context.ScrollToBox(0, CRect(0, 0, 100, 100)); },
        [&] {
            int width = 0;
            int height = 0;
            context.GetExtentDevice(width, height);
            // The factor 1.5 is the zoom of 150 set before the edit, which shows that
            // synchronising keeps the zoom.
            EXPECT_EQ(width, static_cast<int>(context.GetDrawContext().extentWidth * 1.5));
        },
    };
    for (std::size_t k = 0; k < queries.size(); ++k) {
        // The layout moves on before each query, by an edit or a relayout.
        layout.RelayoutAll();
        queries[k]();
        // The first query pulls the index back from 2 to 1, and the ones after it must leave it
        // there.
        EXPECT_EQ(context.GetPageIndex(), 1) << k;
    }
    ASSERT_TRUE(context.SyncCursor());
    EXPECT_EQ(context.GetPage(), layout.GetPage(1));
    EXPECT_EQ(context.GetLine(), layout.GetPage(1)->GetLines().front().get());

    // Past the end the next synchronisation clamps; page 0 has no previous.
    context.NextPage();
    // NextPage moves the index without looking at the page count: from 1 it goes to 2, and
    // synchronising brings it back to 1.
    EXPECT_TRUE(context.SyncCursor());
    EXPECT_EQ(context.GetPageIndex(), 1);
    context.PreviousPage();
    context.PreviousPage();
    EXPECT_EQ(context.GetPageIndex(), 0);
    // Moving the page resets the stamp to 0, the value of a new controller, so the next
    // synchronisation looks everything up again.
    EXPECT_EQ(context.GetLayoutStamp(), 0u);
    context.PreviousPage();
    EXPECT_EQ(context.GetPageIndex(), 0);
}

// A page without lines: page and part are found, but the line and strip
// caches may not keep pointing into the pages the layout deleted.
TEST_F(ScoreContextTest, APageWithoutLinesLeavesNoLineOrStripBehind)
{
    // The move fills the line and strip caches first; otherwise their being null at the end would
    // prove nothing.
    context.GoNextLine();
    ASSERT_NE(context.GetLine(), nullptr);
    // Systems are deleted from the end until none is left, so each index is worked out from the
    // current count.
    while (Manager().GetSystemCount() > 0)
        Manager().DeleteSystem(System(Manager().GetSystemCount() - 1), true, nullptr);
    layout.RelayoutAll();
    // A part without systems still keeps one page, and that page has no lines.
    ASSERT_EQ(layout.GetPageCount(), 1);
    ASSERT_TRUE(layout.GetPage(0)->GetLines().empty());

    // The result is false for want of a line, although page and part have been found and are set.
    EXPECT_FALSE(context.SyncCursor());
    EXPECT_EQ(context.GetPage(), layout.GetPage(0));
    EXPECT_EQ(context.GetPart(), &Part());
    EXPECT_EQ(context.GetLine(), nullptr);
    EXPECT_EQ(context.GetStrip(), nullptr);
    EXPECT_NE(context.GetLayoutStamp(), static_cast<std::uint32_t>(score.GetLayoutCounter()))
        << "the next check looks again";
    EXPECT_FALSE(context.HasNextLine());
    // Without a line there is nothing to scroll to, so the one scroll counted is that of
    // GoNextLine above.
    context.ScrollToBox(0, CRect(0, 0, 100, 100));
    EXPECT_EQ(view.scrolls.size(), 1u) << "only the move before";
}

TEST_F(ScoreContextTest, BoxesSetTheCursorAndScrollOnlyWhenOutOfSight)
{
    // Page, line and staff are all different from the cursor's start at 0, so each index has to be
    // set for the test to pass.
    CMeasureStrip* strip = layout.GetPage(1)->GetLines()[1]->GetStrips()[1].get();
    // The box gets only a left edge and a strip; the strip is what leads back to the line, page
    // and part.
    CChunkBox box;
    box.left = 2000;
    box.SetStrip(strip);

    context.SetCursorFromBox(&box);
    EXPECT_EQ(context.GetHitBox(), &box);
    EXPECT_EQ(std::make_tuple(context.GetPageIndex(), context.GetLineIndex(), context.GetStripIndex()),
              std::make_tuple(1, 1, 1));
    EXPECT_EQ(context.GetLine(), strip->GetLine());

    // Everything visible: no scrolling at all.
    view.client = CRect(0, 0, 100000, 400000);
    context.ShowBox(&box, false, false);
    EXPECT_TRUE(view.scrolls.empty());

    // A small window at the top: the box's line comes into view, a tenth of
    // the width left of the box.
    view.client = CRect(0, 0, 300, 200);
    context.ShowBox(&box, false, true);
    ASSERT_EQ(view.scrolls.size(), 1u);
    CScoreDrawContext& dc = context.GetDrawContext();
    dc.SelectStaff(strip->GetLine()->GetFirstStrip());
    const CPoint anchor = dc.SelectedStaffCorner();
    // The line's corner, the strip's left and the box's 2000 units are each scaled and cut to
    // whole pixels before they are added. The final 30 is a tenth of the client width of 300.
    EXPECT_EQ(view.scrolls[0].x,
              anchor.x + static_cast<int>(strip->GetLeft() * dc.zoom / 100) + static_cast<int>(2000 * dc.zoom / 100) - 30);
    // The vertical position may lie above the line's corner but not under it, or the top of the
    // line would be cut off.
    EXPECT_LE(view.scrolls[0].y, anchor.y);

    // Only the current part: a box of another part moves nothing.
    const ScoreId ids[] = {document.NextObjectId(), document.NextObjectId(), document.NextObjectId(),
                           document.NextObjectId(), document.NextObjectId(), document.NextObjectId()};
    score.InsertPartAt(1, ids[0], ids[5], ids[4], ids[3], ids[2], ids[1]);
    layout.RelayoutAll();
    CChunkBox other;
    other.SetStrip(layout.GetPage(3)->GetLines()[0]->GetStrips()[0].get());
    // Taking the hit box away does not move the cursor: the page index is still 1 in the checks
    // that follow.
    context.SetCursorFromBox(nullptr);
    // The second argument is what limits the call to the current part: with true the box on page 3
    // is ignored, and with false further down the cursor goes there.
    context.ShowBox(&other, true, false);
    EXPECT_EQ(context.GetPageIndex(), 1);
    EXPECT_EQ(view.scrolls.size(), 1u);
    context.ShowBox(&other, false, false);
    EXPECT_EQ(context.GetPageIndex(), 3);
}

TEST_F(ScoreContextTest, GoToRunsThroughTheDialogFactory)
{
    EXPECT_FALSE(context.CanGoTo());
    context.GoTo();
    EXPECT_EQ(Cursor(), std::make_pair(0, 0)) << "no dialog: nothing happens";

    ScriptedGoToDialog dialog;
    context.SetDialogFactory(&dialog);
    EXPECT_TRUE(context.CanGoTo());
    struct Case {
        int kind, value;
        std::pair<int, int> cursor;
    };
    // Kind 1 takes a page and kind 2 a system, both counted from 1. Page 3 is index 2, and system
    // 4 is index 3, which with two systems to a page is the second line of page 1. System 99 does
    // not exist and leaves the cursor where it is.
    for (const Case& c : {Case{1, 3, {2, 0}}, Case{2, 4, {1, 1}}, Case{0, 1, {0, 0}}, Case{2, 99, {0, 0}}}) {
        dialog.kind = c.kind;
        dialog.value = c.value;
        context.GoTo();
        EXPECT_EQ(Cursor(), c.cursor) << c.kind << " " << c.value;
    }
    context.GoNextLine();
    context.GoTo();
    EXPECT_EQ(dialog.shown.page, 1);
    EXPECT_EQ(dialog.shown.system, 2);
    EXPECT_EQ(dialog.shown.pageCount, 3);
    EXPECT_EQ(dialog.shown.lastSystem, 5);

    // A new window: its controller moves, this one stays.
    CScoreContext other(&score, nullptr, nullptr, &layout);
    view.newWindow = &other;
    dialog.kind = 1;
    dialog.value = 2;
    dialog.newWindow = true;
    context.GoTo();
    // The line reached by GoNextLine is still current: neither the request for system 99 nor the
    // one for a new window has moved this controller.
    EXPECT_EQ(Cursor(), std::make_pair(0, 1));
    EXPECT_EQ(other.GetPageIndex(), 1);
}

TEST_F(ScoreContextTest, StripsAreActiveByOptionModeAndPlayback)
{
    ScoreContextOptions options;
    ASSERT_TRUE(context.SyncCursor());
    // The three strips stand for the three degrees of nearness: the current one, the other staff
    // of its line, and a strip of another line.
    CMeasureStrip* current = context.GetStrip();
    CMeasureStrip* sameLine = context.GetLine()->GetStrips()[1].get();
    CMeasureStrip* otherLine = layout.GetPage(0)->GetLines()[1]->GetStrips()[0].get();
    PlayingDocument playing;

    struct Case {
        const char* name;
        bool showActive;
        std::function<void()> set;
        bool current, sameLine, otherLine;
    };
    // Each row switches on one thing. Velocity editing is tried with the option off, where all
    // strips would be active, so that its three false answers can come only from the flag.
    const Case cases[] = {
        {"option off: all", false, [] {}, true, true, true},
        {"option on: the current strip", true, [] {}, true, false, false},
        {"hand mode", true, [&] { palette.SetModeFlags(modeGroup, modeHand); }, true, true, true},
        {"zoom mode", true, [&] { palette.SetModeFlags(modeGroup, modeZoom); }, true, true, true},
        {"playing", true, [&] { context.SetPlaybackState(&playing); }, true, true, true},
        {"linking overlay: the current line", true, [&] { context.m_bLinkingOverlay = true; }, true, true, false},
        {"copy rendering", true, [&] { context.m_bRenderingCopy = true; }, true, true, true},
        {"print preview", true, [&] { view.preview = true; }, true, true, true},
        {"velocity editing", false, [&] { context.m_bVelocityEdit = true; }, false, false, false},
    };
    for (const Case& c : cases) {
        palette.ResetToInitialState();
        // Everything a row may have set is taken back first. A playback state left over from the
        // playing row, for instance, would make the linking overlay row report all strips active.
        context.SetPlaybackState(nullptr);
        context.m_bLinkingOverlay = context.m_bRenderingCopy = context.m_bVelocityEdit = false;
        view.preview = false;
        options.options.SetPrefBool(65, c.showActive);
        c.set();
        EXPECT_EQ(context.IsStripActive(current), c.current) << c.name;
        EXPECT_EQ(context.IsStripActive(sameLine), c.sameLine) << c.name;
        EXPECT_EQ(context.IsStripActive(otherLine), c.otherLine) << c.name;
    }
}

TEST_F(ScoreContextTest, StripsTakeTheirDrawingStateFromTheController)
{
    ScoreContextOptions options;
    ASSERT_TRUE(context.SyncCursor());
    CMeasureStrip* current = context.GetStrip();
    CMeasureStrip* other = layout.GetPage(0)->GetLines()[1]->GetStrips()[0].get();
    struct Case {
        const char* name;
        bool printColours;
        std::function<void()> set;
        CScoreContext* controller;
        int current, other;
    };
    // A null controller stands for printing, where the colour option alone decides between black
    // and active for all strips. Preview and copying follow the same option although they have a
    // controller, and only on the screen does it matter which strip is current.
    const Case cases[] = {
        {"printing in black", false, [] {}, nullptr, drawBlack, drawBlack},
        {"printing in colour", true, [] {}, nullptr, drawActive, drawActive},
        {"print preview", false, [&] { view.preview = true; }, &context, drawBlack, drawBlack},
        {"copy in colour", true, [&] { context.m_bRenderingCopy = true; }, &context, drawActive, drawActive},
        {"screen, active staff shown", false, [] {}, &context, drawActive, 0},
        {"nudge mode", false, [&] { palette.SetModeFlags(modeGroup, modeNudge); }, &context,
         drawActive | CMeasureStrip::kStateNudge, CMeasureStrip::kStateNudge},
    };
    for (const Case& c : cases) {
        palette.ResetToInitialState();
        context.m_bRenderingCopy = false;
        view.preview = false;
        // The active staff option stays on in all rows; with it off the other strip would count as
        // active on the screen as well.
        options.options.SetPrefBool(65, true);
        options.options.SetPrefBool(1539, c.printColours);
        c.set();
        // States are bits that can be combined: in nudge mode the current strip has the active and
        // the nudge bit, the other one only the nudge bit.
        EXPECT_EQ(current->GetDrawingState(c.controller), c.current) << c.name;
        EXPECT_EQ(other->GetDrawingState(c.controller), c.other) << c.name;
    }
}

TEST_F(ScoreContextTest, RubberBandStaysTwoUnitsInsideTheClient)
{
    // At 50 percent a device pixel is two page units, which is where the factors of 2 in this test
    // come from.
    context.SetZoom(50);
    TBandPoint press;
    press.deviceX = 100;
    press.deviceY = 100;
    press.extra = 9;
    EXPECT_EQ(context.UpdateRubberBand(press, view.client), 7) << "without a band the view still answers";
    context.StartRubberBand(press);

    struct Case {
        CPoint to, kept;
    };
    // The client is 1000 by 800, so x is held between 1 and 998 and y between 1 and 798. The last
    // row lies exactly on the limit and has to come through unchanged.
    for (const Case& c : {Case{{1500, 300}, {998, 300}}, Case{{-20, 900}, {1, 798}}, Case{{500, -5}, {500, 1}},
                          Case{{998, 798}, {998, 798}}}) {
        TBandPoint point;
        point.deviceX = c.to.x;
        point.deviceY = c.to.y;
        // The page position is passed in unclamped, 3000 for x 1500, while 1996 is expected back,
        // so it has to follow the clamped device position.
        point.pageX = c.to.x * 2;
        point.pageY = c.to.y * 2;
        point.extra = 5;
        context.UpdateRubberBand(point, view.client);
        const TBandPoint current = context.GetRubberBand()->GetCurrent();
        EXPECT_EQ(CPoint(current.deviceX, current.deviceY), c.kept) << c.to.x << "," << c.to.y;
        EXPECT_EQ(CPoint(current.pageX, current.pageY), CPoint(c.kept.x * 2, c.kept.y * 2));
        // The extra value is not a position and is carried over from the new point as it is.
        EXPECT_EQ(current.extra, 5);
    }

    // Drawn on the view's painter.
    QImage image(1000, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc;
    dc.Attach(&painter);
    view.painterDC = &dc;
    context.RedrawRubberBand();
    // The drawing context lets go of the painter before the painter is ended, and the painter is
    // ended before the image is read.
    dc.Detach();
    painter.end();
    // The band runs from the press at (100, 100) to the last kept point (998, 798), so its top
    // edge passes through (500, 100).
    EXPECT_NE(image.pixel(500, 100), QColor(Qt::white).rgb()) << "the band's top edge";

    // The offset is added in device pixels, giving (110, 80), and the page position is worked out
    // from the sum at 50 percent, giving (220, 160).
    const TBandPoint moved = context.MakePointRecord(press, CPoint(10, -20), 50);
    EXPECT_EQ(CPoint(moved.deviceX, moved.deviceY), CPoint(110, 80));
    EXPECT_EQ(CPoint(moved.pageX, moved.pageY), CPoint(220, 160));
}

TEST_F(ScoreContextTest, DrawPaintsThePagesAndSelectionsFollowMarks)
{
    // The small zoom keeps the image that has to hold all three pages small enough to be scanned
    // pixel by pixel.
    context.SetZoom(5);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(context.SyncCursor());
    context.GetExtentDevice(width, height);
    ASSERT_GT(width, 0);
    QImage image(width + 10, height + 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc;
    dc.Attach(&painter);
    context.Draw(&dc, CRect(0, 0, width, height));
    dc.Detach();
    painter.end();
    // Each pixel that is not white counts as ink. The threshold below is loose on purpose of the
    // check: it tells drawn pages from an empty image without fixing how lines are rendered.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != QColor(Qt::white).rgb() ? 1 : 0;
    EXPECT_GT(ink, 100) << "staff lines of three pages";

    // Systems 1 to 3 of the current strip's staff, then all of them, then
    // the same rebuilt from the marks they left.
    context.SelectSystemRange(1, 3);
    ASSERT_NE(context.GetSelection(), nullptr);
    // Both ends of the range are included, so 1 to 3 makes three measures, one from each system.
    EXPECT_EQ(context.GetSelection()->GetMeasures().size(), 3u);
    EXPECT_TRUE(Staff(0).GetMeasure(2)->IsMeasureSelected());
    // The other staff shows the same systems but stays unmarked, because only the current strip's
    // staff is selected.
    EXPECT_FALSE(Staff(1).GetMeasure(2)->IsMeasureSelected());
    // From a system on to the last one; the earlier marks are gone.
    context.SelectSystemRange(3, -1);
    ASSERT_NE(context.GetSelection(), nullptr);
    // An end of -1 stands for the last system, index 4, so starting from 3 leaves two measures.
    EXPECT_EQ(context.GetSelection()->GetMeasures().size(), 2u);
    EXPECT_FALSE(Staff(0).GetMeasure(2)->IsMeasureSelected());
    EXPECT_TRUE(Staff(0).GetMeasure(4)->IsMeasureSelected());
    // With -1 at both ends the range covers the whole staff, one measure in each of the five
    // systems.
    context.SelectSystemRange(-1, -1);
    EXPECT_EQ(context.GetSelection()->GetMeasures().size(), 5u);
    EXPECT_TRUE(Staff(0).GetMeasure(0)->IsMeasureSelected());
    // The selection is made again from the marks on the measures, so the same five must come back.
    context.RebuildSelectionFromMarks();
    ASSERT_NE(context.GetSelection(), nullptr);
    EXPECT_EQ(context.GetSelection()->GetMeasures().size(), 5u);
    context.FitSelectionToPage();
    EXPECT_EQ(context.GetSelection()->GetRect(), context.GetDrawContext().PageRectDevice(0));
}

TEST_F(ScoreContextTest, VoicesUsedAreReportedByStaffForThePartAndTheLine)
{
    const auto fill = [&](int staff, std::size_t system, int slot) {
        auto event = std::make_unique<CVerticalEventChunk>(document.NextObjectId());
        // Ownership of the event passes to the measure here, so the test goes on with the
        // reference that InsertChunk returns, cast back to the event's own type.
        auto& placed = static_cast<CVerticalEventChunk&>(Staff(staff).GetMeasure(system)->InsertChunk(std::move(event)));
        placed.RegisterVoice(std::make_unique<VoiceSlotItem>(document.NextObjectId()), slot);
    };
    fill(0, 0, 0);
    fill(1, 3, 2);
    fill(1, 3, 3);
    layout.RelayoutAll();

    // The table is not cleared, so the controller has to write each entry, zeros included; entries
    // left from one call would otherwise turn up in the result of the next.
    int table[CScoreContext::kVoiceTableStaves * 4];
    const auto used = [&table] {
        std::vector<int> entries;
        for (int k = 0; k < CScoreContext::kVoiceTableStaves * 4; ++k)
            if (table[k] != 0)
                entries.push_back(k);
        return entries;
    };
    context.GetVoicesUsedInPart(table);
    // An entry's index is the staff times 4 plus the voice slot: slot 0 of staff 0 is 0, and slots
    // 2 and 3 of staff 1 are 6 and 7.
    EXPECT_EQ(used(), (std::vector<int>{0, 6, 7}));
    context.GetVoicesUsedInLine(table);
    EXPECT_EQ(used(), (std::vector<int>{0})) << "system 0's line";
    context.GoNextPage();
    context.GoNextLine();
    context.GetVoicesUsedInLine(table);
    EXPECT_EQ(used(), (std::vector<int>{6, 7})) << "system 3's line";

    int lines = 0;
    layout.ForEachPageLine(&Part(), [&lines](CPageLine&) { ++lines; });
    EXPECT_EQ(lines, 5);
}

TEST_F(ScoreContextTest, ControllerDisplayModesParkAndRestoreTheTool)
{
    // A tool is chosen first so that there is something to put aside and bring back.
    palette.ToggleTool(16403);
    context.SelectVelocityControllers();
    context.SetControllerMode(CScoreContext::controllersFilled);
    EXPECT_TRUE(context.IsEditingVelocity());
    EXPECT_FALSE(context.IsControllerLineView());
    // Showing the controllers filled takes the tool out of use and clears the mode group, so no
    // insertion can go on meanwhile.
    EXPECT_EQ(palette.GetCurrentTool(), 0);
    EXPECT_EQ(palette.GetMode() & modeGroup, 0u);
    context.SelectTempoControllers();
    context.SetControllerMode(CScoreContext::controllersInvisible);
    EXPECT_TRUE(context.AreControllersInvisible());
    EXPECT_TRUE(context.IsEditingTempo());
    EXPECT_TRUE(context.IsNotEditingVelocity());
    // Making the controllers invisible brings back the tool put aside at the start, and with it
    // the insert mode, although tempo has been chosen in between.
    EXPECT_EQ(palette.GetCurrentTool(), 16403);
    EXPECT_EQ(palette.GetMode() & modeGroup, static_cast<std::uint32_t>(modeInsert));
}

} // namespace jx::test

namespace jx::test {

TEST_F(ScoreContextTest, SelectAllOnAPartWithoutItemsLeavesNoSelection)
{
    ASSERT_TRUE(context.SyncCursor());
    context.SelectSystemRange(1, 2);
    ASSERT_NE(context.GetSelection(), nullptr) << "measures were selected before";
    // The measures exist but hold no items. The call then returns null and also drops the earlier
    // selection of measures, so callers must be ready for a null selection.
    EXPECT_EQ(context.SelectAll(-1, -1, -1), nullptr);
    EXPECT_EQ(context.GetSelection(), nullptr) << "no empty selection is kept";
}

TEST_F(ScoreContextTest, ARepaintedBandDrawsAfreshAndKeepsOrDropsItsPreviousRectangle)
{
    context.SetRubberBandRepaint(1);   // no band: nothing happens
    TBandPoint press;
    press.deviceX = 10;
    press.deviceY = 10;
    context.StartRubberBand(press);
    CSelectionRect& band = *context.GetRubberBand();
    // Asking for the rectangles counts as a draw: it reports the previous rectangle and remembers
    // the present one. Each call of this helper therefore changes the band, and the order of the
    // checks below is part of the test.
    const auto previousDrawn = [&] { return band.GetBandRects(CPoint(), CPoint(), CPoint()).old != nullptr; };
    EXPECT_FALSE(previousDrawn()) << "the first draw has nothing to erase";
    EXPECT_TRUE(previousDrawn());
    // With 0 the band stops remembering, so there is no previous rectangle on the first draw or on
    // the next.
    context.SetRubberBandRepaint(0);
    EXPECT_FALSE(previousDrawn());
    EXPECT_FALSE(previousDrawn()) << "the previous band is not kept";
    // With 1 the next draw has no previous rectangle, but the one after it has, as with a new
    // band.
    context.SetRubberBandRepaint(1);
    EXPECT_FALSE(previousDrawn()) << "drawn afresh";
    EXPECT_TRUE(previousDrawn());
}

TEST_F(ScoreContextTest, APointMapsIntoTheScannedMeasureUnderIt)
{
    context.SetZoom(50);
    ASSERT_TRUE(context.SyncCursor());
    CMeasureStrip* strip = context.GetStrip();
    ASSERT_NE(strip, nullptr);
    // The page starts at 0 so that the -1 found after the call must have been written by it.
    int page = 0;
    context.MapPointToImage(CPoint(40, 50), page);
    EXPECT_EQ(page, -1) << "a measure without a scanned area";

    // The strip's measure was scanned at (1000, 2000)-(3000, 2400) on image page 4.
    CMeasure* measure = strip->GetMeasures().at(0);
    measure->SetImageArea(CImageArea(CRect(1000, 2000, 3000, 2400), 4));
    CScoreDrawContext& dc = context.GetDrawContext();
    dc.SelectStaff(strip);
    // Moving one unit at a time from the strip's left finds the first x that belongs to the
    // measure, as the strip may begin with something other than a measure. If none were found,
    // start would end at the strip's right edge.
    std::int32_t start = strip->GetLeft();
    while (start < strip->GetRight()) {
        CMeasure* found = nullptr;
        std::int32_t offset = 0;
        if (strip->XToMeasure(start, found, &offset, false) && found == measure)
            break;
        ++start;
    }
    const std::int32_t width = measure->GetSystem()->GetDisplayWidth();
    // The zoom is 50, so a device pixel is half the page position, with the remainder cut off. The
    // 2 units added to the left edge below make up for that: a start of 1001 becomes pixel 501, or
    // page 1002, still inside the measure.
    const auto device = [](std::int32_t pageX) { return pageX / 2; };
    struct Case {
        std::int32_t pageX;
        int stepWord;
        CPoint image;
    };
    // The measure's left edge on the bottom line, its middle on the top line.
    for (const Case& c : {Case{start + 2, 0x88000, {1000, 2400}}, Case{start + width / 2, 0x88008, {2000, 2000}}}) {
        // The image area is 2000 wide and 400 high. The middle of the measure maps to 1000 + 2000
        // / 2 = 2000 across, the bottom line to the lower edge at 2400 and the top line to the
        // upper edge at 2000.
        const CPoint mapped = context.MapPointToImage(CPoint(device(c.pageX), dc.StepToY(c.stepWord)), page);
        EXPECT_EQ(page, 4);
        // The tolerance grows as the measure gets narrower, since a pixel then covers more of the
        // image: 2000 * 4 / width allows for four page units, which for a width of 4000 adds 2 to
        // the fixed 2.
        EXPECT_NEAR(mapped.x, c.image.x, 2 + 2000 * 4 / width) << c.pageX;
        EXPECT_NEAR(mapped.y, c.image.y, 1) << c.stepWord;
    }
}

} // namespace jx::test
