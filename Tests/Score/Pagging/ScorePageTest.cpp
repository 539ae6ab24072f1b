/*
 * Checks how a page accepts or refuses lines, how pagination spreads a part over pages, lines and
 * strips, and what a drawn page contains. Tests that lay out music first build systems of given
 * widths, then either offer single lines to a page made by hand or run Paginate and read the
 * result from pages. Both ways draw on the part and the pools of the fixture. Tests that draw
 * place the pages in a context before drawing begins, and read the image or the measured chunks
 * afterwards.
 */
#include "PageLayoutFixture.h"

#include "CScoreDrawContext.h"
#include "Items/CBarlineChunk.h"
#include "Items/CTextChunk.h"
#include "Operations/CEditTransaction.h"
#include "PaggingTestCanvas.h"

#include <QColor>

namespace jx::test {
namespace {

using ScorePage = PageLayoutFixture;

TEST_F(ScorePage, AnExactFitIsTakenAndOneUnitMoreRefused)
{
    MakeSystems({1000, 1000, 1000});
    // The height comes from a probe line, so the limits below follow the real layout instead of a
    // fixed number. The probe is never offered to a page, which is why its strips are built by
    // hand.
    auto probe = Line(0, 0);
    probe->BuildStrips();
    const std::int32_t h = probe->GetHeight();
    // Two lines need exactly 2 * h. At that height the second fits and the used height becomes 2 *
    // h; with one unit less it is refused and the used height stays at h.
    for (const auto& [printable, second] : {std::pair{2 * h, true}, std::pair{2 * h - 1, false}}) {
        SCOPED_TRACE(printable);
        ::jx::CScorePage page(Format(1000, printable), 0, &Part(), nullptr, pages.Pools());
        auto first = Line(0, 0);
        auto next = Line(1, 1);
        ASSERT_TRUE(page.AddLine(first));
        EXPECT_EQ(page.AddLine(next), second);
        // AddLine takes the pointer by reference and empties it only on acceptance, so a refused
        // line still belongs to the caller.
        EXPECT_EQ(next == nullptr, second);
        EXPECT_EQ(page.GetUsedHeight(), second ? 2 * h : h);
    }
}

TEST_F(ScorePage, APageBreakBarlineIsRefusedBelowALineAndTakenOnAnEmptyPage)
{
    MakeSystems({1000, 1000});
    // The break sits on the barline that starts the second system. The page is a million units
    // high, so height cannot be the reason for the refusal.
    System(1).GetStartBarline()->SetParamRaw(barlineParamBreakMode, 1);
    ::jx::CScorePage page(Format(1000, 1000000), 0, &Part(), nullptr, pages.Pools());
    auto first = Line(0, 0);
    auto next = Line(1, 1);
    ASSERT_TRUE(page.AddLine(first));
    EXPECT_FALSE(page.AddLine(next));
    ::jx::CScorePage empty(Format(1000, 1000000), 1, &Part(), nullptr, pages.Pools());
    // The refused line is still held by next, so the same object can be offered to another page.
    // With no line above it, the break has no effect.
    EXPECT_TRUE(empty.AddLine(next));
}

TEST_F(ScorePage, TheFirstLineIsTakenEvenWhenTallerThanThePage)
{
    MakeSystems({1000});
    auto probe = Line(0, 0);
    probe->BuildStrips();
    const std::int32_t h = probe->GetHeight();
    // Two gaps of 2286 give 4572 units that can be squeezed out of the line. The cases overflow by
    // 2286, which fits into them, and by 4573, one unit too many.
    const std::int32_t gaps = 2 * 2286;
    // The gaps absorb an overflow smaller than them; a larger one leaves
    // the line as it is, running past the bottom margin.
    for (const auto& [printable, shrunk] : {std::pair{h - gaps / 2, true}, std::pair{h - gaps - 1, false}}) {
        SCOPED_TRACE(printable);
        ::jx::CScorePage page(Format(1000, printable), 0, &Part(), nullptr, pages.Pools());
        auto line = Line(0, 0);
        // Kept before the call because AddLine empties the pointer on success; the page keeps the
        // line alive from then on.
        CPageLine* taken = line.get();
        ASSERT_TRUE(page.AddLine(line));
        EXPECT_EQ(taken->GetPage(), &page);
        EXPECT_EQ(page.GetUsedHeight(), shrunk ? printable : h);
    }
}

TEST_F(ScorePage, PageNumbersGoInsideOrOutsideByTheTemplateSlot)
{
    struct Case {
        std::uint8_t slot;
        int option;
        int alignment;
    };
    // Options 3 and 4 depend on the slot and mirror each other: slot 2 gives 1 under option 3 and
    // -1 under option 4. Options 0, 1 and 2 are checked on slot 5 with -1, 1 and 0, and the
    // unlisted option 9 falls back to 0.
    const Case cases[] = {{2, 3, 1}, {1, 3, -1}, {5, 3, -1}, {2, 4, -1}, {3, 4, 1}, {5, 0, -1}, {5, 1, 1}, {5, 2, 0},
                          {5, 9, 0}};
    for (const Case& c : cases) {
        CPageFormat format = Format(1000, 1000);
        format.m_nTemplateSlot = c.slot;
        ::jx::CScorePage page(format, 0, &Part(), nullptr, pages.Pools());
        // The slot is cast for the message because a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(page.GetPageNumberAlignment(c.option), c.alignment) << int(c.slot) << " " << c.option;
    }
}

TEST_F(ScorePage, PaginationLaysARealPartOutOnPagesLinesAndStrips)
{
    MakeSystems({10000, 10000, 10000, 10000, 10000, 10000, 10000});
    // The second staff must be added and shown before the probe is measured, since h has to cover
    // both strips of a line.
    AddStaff(1);
    for (std::size_t k = 0; k < 7; ++k)
        System(k).GetMeasure(1)->SetShown(true);
    auto probe = Line(0, 0);
    probe->BuildStrips();
    const std::int32_t h = probe->GetHeight();
    probe.reset();
    // Three systems to a line, two lines to a page.
    Paginate(Format(30000, 2 * h));
    // Seven systems of 10000 on lines of 30000 make lines of 3, 3 and 1, so the second page holds
    // one line.
    ASSERT_EQ(pages.GetPageCount(), 2u);
    const ::jx::CScorePage& first = *pages.GetPage(0);
    ASSERT_EQ(first.GetLines().size(), 2u);
    ASSERT_EQ(pages.GetPage(1)->GetLines().size(), 1u);
    // The counter runs on across lines and pages, so a system that is skipped, repeated or out of
    // order fails the comparison.
    std::size_t system = 0;
    for (std::size_t p = 0; p < pages.GetPageCount(); ++p)
        for (const auto& line : pages.GetPage(p)->GetLines()) {
            EXPECT_EQ(line->GetPage(), pages.GetPage(p));
            ASSERT_EQ(line->GetStrips().size(), 2u);
            for (const TLineSystem& record : line->GetSystems())
                EXPECT_EQ(record.system, &System(system++));
        }
    EXPECT_EQ(system, 7u);
    EXPECT_EQ(System(0).GetDisplayWidth(), 10000);
    // The seventh system is alone on its line and is stretched to the full 30000, while a system
    // in a full line keeps its 10000.
    EXPECT_EQ(pages.GetPage(1)->GetLines().front()->GetSystem()->GetDisplayWidth(), 30000);
    // Navigation crosses pages.
    const CPageLine* second = first.GetLines()[1].get();
    EXPECT_EQ(first.GetNextLine(second, true), pages.GetPage(1)->GetLines().front().get());
    // The flag decides whether the search may leave the page: with false the last line of a page
    // has no successor, even though another page follows.
    EXPECT_EQ(first.GetNextLine(second, false), nullptr);
    EXPECT_EQ(pages.GetPage(1)->GetNextLine(pages.GetPage(1)->GetLines().front().get(), true), nullptr);
    EXPECT_EQ(pages.GetPage(1)->GetLines().front()->GetPreviousLine(), second);
    EXPECT_TRUE(first.GetLines().front()->IsFirstLineOfPart());
    EXPECT_FALSE(pages.GetPage(1)->GetLines().front()->IsFirstLineOfPart());
    EXPECT_EQ(first.FindLineBySystemIndex(4), second);
    // The lookup covers the page's own lines only; system 6 lies on the second page.
    EXPECT_EQ(first.FindLineWithSystem(&System(6)), nullptr);
    EXPECT_EQ(second->GetTop(), 4572 + h);
}

// Every staff line of every strip of the page has ink across most of its width.
TEST_F(ScorePage, ADrawnPageShowsTheStaffLinesOfEveryStrip)
{
    MakeSystems({10000, 10000, 10000});
    Paginate(Format(30000, 60000));
    ASSERT_EQ(pages.GetPageCount(), 1u);
    CScoreDrawContext dc(nullptr);
    // At this zoom one pixel stands for ten page units, hence the divisions by 10 below.
    dc.zoom = 10;
    dc.Reset(4);
    pages.PlaceInContext(dc);
    const ::jx::CScorePage& page = *pages.GetPage(0);
    // Ten spare pixels each way keep the page's edges inside the image.
    PaggingCanvas canvas(page.m_nWidth / 10 + 10, page.m_nHeight / 10 + 10);
    dc.BeginDraw(&canvas.dc, false, true);
    pages.Draw(dc);
    dc.EndDraw();
    const QImage& image = canvas.Finish();
    const CMeasureStrip& strip = *page.GetLines().front()->GetFirstStrip();
    EXPECT_EQ(strip.GetLeft(), 4572);
    EXPECT_EQ(strip.GetRight(), 4572 + 30000);
    const std::int32_t space = strip.GetStaffSpace();
    for (int lineIndex = 0; lineIndex < 5; ++lineIndex) {
        const int y = (strip.GetTopY() + lineIndex * space) / 10;
        int inked = 0, total = 0;
        for (int x = strip.GetLeft() / 10 + 2; x < strip.GetRight() / 10 - 2; ++x, ++total) {
            bool dark = false;
            // Rounding to pixels can move a line by one row, so the rows just above and below
            // count too.
            for (int dy = -1; dy <= 1; ++dy)
                dark = dark || QColor(image.pixel(x, y + dy)).lightness() < 128;
            inked += dark ? 1 : 0;
        }
        // Asks for more than 90 % without dividing. Here 2996 columns are looked at, so at least
        // 2697 must be dark.
        EXPECT_GT(inked * 10, total * 9) << "line " << lineIndex;
    }
}

} // namespace
} // namespace jx::test

namespace jx::test {
namespace {

TEST_F(ScorePage, PartNamesFollowTheOptionOnTheFirstAndLaterLines)
{
    MakeSystems({10000, 10000});
    Staff(0).SetName(CString("Piano"));
    Staff(0).SetShortName(CString("Pno."));
    Paginate(Format(10000, 200000));
    ASSERT_EQ(pages.GetPage(0)->GetLines().size(), 2u);
    struct Case {
        int option;
        const char* first;   // "" for none
        const char* later;
    };
    const Case cases[] = {{0, "Piano", "Pno."}, {1, "Piano", ""}, {2, "Pno.", "Pno."},
                          {3, "Pno.", ""},      {4, "1.", "1."},  {5, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Set after pagination on purpose: GetPartName reads the option when called, so the lines
        // need not be laid out again.
        document.SetNumberedOption(CPageLine::kOptionShowPartNames, c.option);
        for (const auto& [lineIndex, expected] : {std::pair{0, c.first}, std::pair{1, c.later}}) {
            const CPageLine& line = *pages.GetPage(0)->GetLines()[static_cast<std::size_t>(lineIndex)];
            CString text;
            bool reduced = false;
            const bool named = line.GetPartName(*line.GetFirstStrip(), text, reduced);
            EXPECT_EQ(named, *expected != 0);
            if (named) {
                EXPECT_EQ(text, CString(expected));
                // Anything but the full name counts as reduced, the short name and the number
                // alike.
                EXPECT_EQ(reduced, text != CString("Piano"));
            }
        }
    }
}

// Drawing measures the texts before their boxes are made; the page then
// finds lines by bar number and the strip under a point.
TEST_F(ScorePage, ADrawnPageGivesTextsTheirMeasuredBoxesAndFindsItsStrips)
{
    MakeSystems({10000, 10000, 10000});
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    CTextChunk* text = CTextChunk::Insert(transaction, *System(1).GetMeasure(0), 0x2000);
    CRehearsalChunk* mark = CRehearsalChunk::Insert(transaction, *System(1).GetMeasure(0), 0x4000);
    ASSERT_TRUE(text && mark);
    text->SetDataRaw(CTextData(CString("Allegro moderato"), 0));
    mark->SetDataRaw(CTextData(CString("A"), 0));
    // The bars become 5, 6 and 7. Lines of 20000 hold two systems, so 5 and 6 share the first line
    // and 7 starts the second.
    for (std::size_t k = 0; k < 3; ++k)
        System(k).GetStartBarline()->SetMeasureNumber(static_cast<std::int32_t>(k) + 5);
    Paginate(Format(20000, 60000));
    ASSERT_EQ(pages.GetPageCount(), 1u);
    const ::jx::CScorePage& page = *pages.GetPage(0);
    ASSERT_EQ(page.GetLines().size(), 2u);

    CScoreDrawContext dc(&score.GetTextStyles());
    dc.zoom = 10;
    dc.Reset(4);
    pages.PlaceInContext(dc);
    PaggingCanvas canvas(page.m_nWidth / 10 + 10, page.m_nHeight / 10 + 10);
    dc.BeginDraw(&canvas.dc, false, true);
    pages.Draw(dc);
    CMeasureStrip& strip = *page.GetLines().front()->GetFirstStrip();
    // StepToY works from the selected staff, so the strip has to be selected first.
    dc.SelectStaff(&strip);
    // The two steps lie 60 apart: the first falls on the strip, the second well outside it.
    const int middle = dc.StepToY(0x88004), far = dc.StepToY(0x88040);
    struct Case {
        std::int32_t x;
        int y;
        bool found;
    };
    for (const Case& c : {Case{strip.GetLeft() + 100, middle, true}, Case{strip.GetLeft() + 100, far, false},
                          Case{strip.GetRight() + 100, middle, false}}) {
        // Both outputs are checked on a miss too, where they must be null.
        CMeasureStrip* hit = nullptr;
        CPageLine* line = nullptr;
        EXPECT_EQ(pages.GetPage(0)->FindStripAt(CPoint(c.x, c.y), dc, hit, line), c.found) << c.x << " " << c.y;
        EXPECT_EQ(hit, c.found ? &strip : nullptr);
        EXPECT_EQ(line, c.found ? page.GetLines().front().get() : nullptr);
    }
    dc.EndDraw();

    for (const CTextChunk* item : {static_cast<const CTextChunk*>(text), static_cast<const CTextChunk*>(mark)}) {
        EXPECT_GT(item->GetWidth(), 0);
        const CChunkBox* box = nullptr;
        // A strip stores indices into a shared box pool, so the text's box is found by comparing
        // owners.
        for (int index : strip.GetBoxes())
            if (strip.GetBoxPool().GetAt(index).GetOwner() == item)
                box = &strip.GetBoxPool().GetAt(index);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->right - box->left, item->GetWidth());
    }
    // Line -1 stands for no line: 4 comes before the first bar and 8 after the last.
    for (const auto& [number, line] : {std::pair{5, 0}, std::pair{6, 0}, std::pair{7, 1}, std::pair{8, -1},
                                       std::pair{4, -1}})
        EXPECT_EQ(page.FindLineByBarNumber(number),
                  line >= 0 ? page.GetLines()[static_cast<std::size_t>(line)].get() : nullptr)
            << number;
}

} // namespace
} // namespace jx::test
