// The layout sample's first page as printing draws it: every line starts
// each staff with its clef, laid out in the prefix and inked on the page.
#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScoreDrawContext.h"
#include "CScorePage.h"
#include "CScorePageList.h"
#include "Core/CLnfReader.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CClefChunk.h"
#include "PaggingTestCanvas.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

#include <QColor>
#include <gtest/gtest.h>

namespace jx::test {
namespace {

TEST(SampleLineStart, EveryLineStartDrawsAClef)
{
    CScoreDocumentCore document;
    CScore score;
    // The reader fills the document it is given here, and the score is built from that document
    // afterwards, so the two loads must stay in this order.
    CLnfReader reader(CString(MELVANE_SAMPLES_DIR "/minuet.lnf"), &document);
    ASSERT_TRUE(reader.LoadFile());
    CString message;
    ASSERT_TRUE(score.LoadFile(document, reader, &message)) << static_cast<const char*>(message);
    CScorePageList pages;
    score.GetPart(0)->Paginate(pages, false);
    ASSERT_GE(pages.GetPageCount(), 1u);
    CScorePage& page = *pages.GetPage(0);

    CScoreDrawContext dc(&score.GetTextStyles());
    // The zoom is a percentage of pixels per page unit, so 9144 units become 100 pixels and the
    // value is about 1.094. The decimal point in 9144.0 matters: integer division would give 1.
    dc.zoom = 100 * 100 / 9144.0;   // 100 dpi
    dc.Reset(4);
    // The page and its strips are placed before the drawing pass begins, and the canvas is sized
    // with the same zoom so that the whole page fits.
    page.PlaceInContext(dc);
    page.PlaceStripsInContext(dc);
    PaggingCanvas canvas(static_cast<int>(page.m_nWidth * dc.zoom / 100),
                         static_cast<int>(page.m_nHeight * dc.zoom / 100));
    dc.BeginDraw(&canvas.dc, true, true);
    page.Draw(dc, nullptr);
    // The device rectangle of each strip's clef room, read while the pass
    // still knows the staves.
    struct Room {
        int left, top, right, bottom;
        std::vector<int> lines;
    };
    std::vector<Room> rooms;
    // Two lines at least, so that a line start after the first one is tested too.
    ASSERT_GE(page.GetLines().size(), 2u);
    for (const auto& line : page.GetLines()) {
        const TLineSystem& first = line->GetSystems().front();
        // Makes sure that the clef room has a width; otherwise the ink count would scan next to
        // nothing.
        ASSERT_GT(first.clefEnd, first.startPad);
        for (const auto& strip : line->GetStrips()) {
            int clefBoxes = 0;
            for (int index : strip->GetBoxes()) {
                const CChunkBox& box = strip->GetBoxPool().GetAt(index);
                // The cast gives null for boxes of other owners, and only a clef box with bit 0 of
                // partFlags counts, so other boxes of the same clef do not disturb the count of
                // one.
                clefBoxes += dynamic_cast<const CClefChunk*>(box.GetOwner()) && (box.partFlags & 1) ? 1 : 0;
            }
            EXPECT_EQ(clefBoxes, 1) << "staff " << strip->GetStaffIndex();
            dc.SelectStaff(strip.get());
            Room room;
            // startPad and clefEnd are measured from the strip's left edge in page units, so the
            // edge is added before scaling.
            room.left = static_cast<int>((strip->GetLeft() + first.startPad) * dc.zoom / 100);
            room.right = static_cast<int>((strip->GetLeft() + first.clefEnd) * dc.zoom / 100);
            room.top = dc.StepToY(0x80000 | strip->GetTopStep());
            room.bottom = dc.StepToY(0x80000 | strip->GetBottomStep());
            // Neighbouring staff lines are two steps apart, so the five lie 0, 2, 4, 6 and 8 steps
            // below the top step.
            for (int k = 0; k < 5; ++k)
                room.lines.push_back(dc.StepToY(0x80000 | (strip->GetTopStep() - 2 * k)));
            rooms.push_back(room);
        }
    }
    dc.EndDraw();
    const QImage& image = canvas.Finish();
    for (const Room& room : rooms) {
        // Ink between the staff lines is the clef's.
        int ink = 0;
        for (int y = room.top; y <= room.bottom; ++y) {
            bool onLine = false;
            // A line's own row and the row on either side are skipped, so a thick or softened
            // staff line is not counted as clef ink.
            for (int lineY : room.lines)
                onLine = onLine || std::abs(lineY - y) <= 1;
            for (int x = room.left; !onLine && x <= room.right; ++x)
                ink += QColor(image.pixel(x, y)).lightness() < 160 ? 1 : 0;
        }
        // The margin of 20 pixels keeps a few stray dark ones from passing as a clef.
        EXPECT_GT(ink, 20) << "clef room at y " << room.top;
    }
}

} // namespace
} // namespace jx::test
