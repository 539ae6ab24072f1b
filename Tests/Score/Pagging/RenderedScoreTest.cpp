// A score with notes saved, loaded again, laid out and drawn as printing
// draws it: every staff line is inked across its strip, every event is laid
// out inside its strip, and the notes are drawn in black.
#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScoreDrawContext.h"
#include "CScorePage.h"
#include "CScorePageList.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "PaggingTestCanvas.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QColor>
#include <cstdlib>
#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Dark pixels of the image in the device rectangle.
int RenderedInk(const QImage& image, int left, int top, int right, int bottom)
{
    // Bounds are inclusive and clamped to the image, so a rectangle wholly outside it counts zero.
    // The limit of 160 lets grey count as ink too.
    int ink = 0;
    for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(image.width() - 1, right); ++x)
            ink += QColor(image.pixel(x, y)).lightness() < 160 ? 1 : 0;
    return ink;
}

// The score is built and written in an inner scope, so the first document is gone before loading.
// What is drawn can only come from the written data.
TEST(RenderedScore, StaffLinesHaveInkAndEventsLieInTheirStrips)
{
    // Twelve measures of four quarter notes climbing the staff.
    CLnfWriter writer;
    {
        CScoreDocumentCore document;
        CScore score;
        score.SetDocument(&document);
        CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
        CSystemManager* manager = score.InsertPart(transaction, 0)->GetSystemManager();
        // Tops the part up to twelve systems, whatever number it starts with.
        while (manager->GetSystemCount() < 12)
            manager->CreateSystem(transaction, manager->GetSystemCount(), true);
        for (std::size_t k = 0; k < 12; ++k) {
            CSystem& system = *manager->GetSystem(k);
            system.SetWidth(12000);
            // The four events of a measure go to positions 1000, 8500, 16000 and 23500.
            for (int beat = 0; beat < 4; ++beat) {
                CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, *system.GetMeasure(0),
                                                                         1000 + beat * 7500);
                auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 4));
                // The remainder keeps the steps between 0x88000 and 0x88008, the bottom and top
                // lines of the staff. System 7, beat 3 gives 10 % 9 = 1, one step above the bottom
                // line.
                CNoteChunk::Insert(transaction, *chord, 0x88000 + static_cast<std::int32_t>((k + beat) % 9));
            }
        }
        score.Write(writer, false);
        ASSERT_FALSE(writer.HasFailed());
    }
    CScoreDocumentCore document;
    CScore score;
    CLnfReader reader(writer, &document);
    CString message;
    ASSERT_TRUE(score.LoadFile(document, reader, &message)) << static_cast<const char*>(message);

    CScorePageList pages;
    score.GetPart(0)->Paginate(pages, false);
    ASSERT_GE(pages.GetPageCount(), 1u);
    CScoreDrawContext dc(&score.GetTextStyles());
    // Zoom is a percentage of page units, so 9144 units times this value over 100 gives 100
    // pixels.
    dc.zoom = 100 * 100 / 9144.0;   // 100 dpi
    int eventBoxes = 0;
    int blackInk = 0;
    for (std::size_t p = 0; p < pages.GetPageCount(); ++p) {
        CScorePage& page = *pages.GetPage(p);
        // Each page is placed alone in a cleared context, strips included, before drawing starts.
        dc.Reset(4);
        page.PlaceInContext(dc);
        page.PlaceStripsInContext(dc);
        PaggingCanvas canvas(static_cast<int>(page.m_nWidth * dc.zoom / 100),
                             static_cast<int>(page.m_nHeight * dc.zoom / 100));
        dc.BeginDraw(&canvas.dc, true, true);
        page.Draw(dc, nullptr);
        const auto toDevice = [&](std::int32_t x) { return static_cast<int>(x * dc.zoom / 100); };
        // Positions are read while the pass still knows the staves.
        std::vector<std::pair<const CMeasureStrip*, int>> lines;
        for (const auto& line : page.GetLines())
            for (const auto& strip : line->GetStrips()) {
                // StepToY answers for the selected staff, so the selection must come before the
                // line positions are read.
                dc.SelectStaff(strip.get());
                // Staff lines are two steps apart: a top step of 0x8008 gives 0x88008, 0x88006 and
                // so on down to 0x88000.
                for (int k = 0; k < 5; ++k)
                    lines.emplace_back(strip.get(), dc.StepToY(0x80000 | (strip->GetTopStep() - 2 * k)));
                for (int index : strip->GetBoxes()) {
                    const CChunkBox& box = strip->GetBoxPool().GetAt(index);
                    if (!dynamic_cast<const CVerticalEventChunk*>(box.GetOwner()))
                        continue;
                    ++eventBoxes;
                    EXPECT_EQ(box.GetStrip(), strip.get());
                    // Box edges are relative to the strip's left edge, so the right limit is the
                    // strip's width and not its position on the page.
                    EXPECT_GE(box.left, 0);
                    EXPECT_LE(box.right, strip->GetRight() - strip->GetLeft());
                }
            }
        dc.EndDraw();
        // Painting must have ended before pixels are read. The reference points into the canvas,
        // which lives until the end of this pass.
        const QImage& image = canvas.Finish();
        for (const auto& [strip, y] : lines) {
            // Two pixels are trimmed from each end, where rounding could put the edge outside the
            // drawn line.
            const int left = toDevice(strip->GetLeft()) + 2, right = toDevice(strip->GetRight()) - 2;
            int inked = 0;
            // A column counts once if any of the three rows around y has ink, which allows for a
            // line drawn one pixel off.
            for (int x = left; x <= right; ++x)
                inked += RenderedInk(image, x, y - 1, x, y + 1) > 0 ? 1 : 0;
            // Integer form of more than 90 percent: of 500 columns, 451 pass and 450 do not.
            EXPECT_GT(inked * 10, (right - left + 1) * 9) << "page " << p << " y " << y;
        }
        // Printing draws the notes in full black, not faded as items of an
        // inactive staff: count black ink off the staff lines (heads, stems).
        for (int y = 0; y < image.height(); ++y) {
            // A row within one pixel of any staff line on the page is skipped across its full
            // width, so the lines cannot add to the black count.
            bool onLine = false;
            for (const auto& entry : lines)
                onLine = onLine || std::abs(entry.second - y) <= 1;
            if (onLine)
                continue;
            for (int x = 0; x < image.width(); ++x)
                blackInk += QColor(image.pixel(x, y)).lightness() < 40 ? 1 : 0;
        }
    }
    // Twelve measures of four events, summed over the pages, so an event lost or laid out twice
    // changes the count.
    EXPECT_EQ(eventBoxes, 48);
    // This compares the total for all pages with 240; it does not look at each head separately.
    EXPECT_GT(blackInk, 48 * 5) << "every head leaves a few black pixels";
}

} // namespace
} // namespace jx::test
