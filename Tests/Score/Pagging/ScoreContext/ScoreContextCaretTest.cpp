// The insertion caret following the pointer: in Insert mode with a note tool
// the ghost head is drawn at the staff step under the pointer, the old one
// taken away first; without a note tool or off the strip it is hidden.
#include <gtest/gtest.h>

#include "CMeasureStrip.h"
#include "CPaletteManager.h"
#include "CScoreContext.h"
#include "CScoreLayout.h"
#include "Pagging/PageLayoutFixture.h"
#include "Pagging/PaggingTestCanvas.h"

#include <memory>

namespace jx::test {
namespace {

// A view whose painter draws on an offscreen image.
class CaretPainterView : public IScoreContextView {
public:
    CDC* OpenPainter() override
    {
        ++opened;
        return &canvas->dc;
    }
    int ClosePainter(CDC* /*dc*/) override { return 0; }

    std::unique_ptr<PaggingCanvas> canvas;
    int opened = 0;
};

class ScoreContextCaret : public PageLayoutFixture {
protected:
    void SetUp() override
    {
        MakeSystems({10000, 10000});
        layout.RelayoutAll();
        palette.ResetToInitialState();
        if (!palette.IsToolSelected(toolNoteQuarter))
            palette.ToggleTool(toolNoteQuarter);
        // Small enough for the pages to fit an image; the pointer moves
        // over a painted view, as it does in the program.
        context.SetZoom(kZoom);
        ASSERT_TRUE(context.SyncCursor());
        int width = 0, height = 0;
        context.GetExtentDevice(width, height);
        view.canvas = std::make_unique<PaggingCanvas>(width + 10, height + 10);
        context.Draw(&view.canvas->dc, CRect(0, 0, width, height));
        strip = context.GetStrip();
        ASSERT_NE(strip, nullptr);
        ASSERT_GT(strip->GetRight(), strip->GetLeft() + 3000);
    }
    void TearDown() override { palette.ResetToInitialState(); }

    static constexpr int kZoom = 5;

    // The view point over the strip at page x, on the staff step.
    CPoint PointAt(std::int32_t pageX, std::int32_t step)
    {
        CScoreDrawContext& dc = context.GetDrawContext();
        dc.SelectStaff(strip);
        return CPoint(pageX * kZoom / 100, dc.StepToY(step));
    }

    CScoreLayout layout{score};
    CaretPainterView view;
    CScoreContext context{&score, nullptr, &view, &layout};
    CPaletteManager& palette = CPaletteManager::Instance();
    CMeasureStrip* strip = nullptr;
};

int CaretPixelsChanged(const QImage& before, const QImage& after)
{
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    return changed;
}

TEST_F(ScoreContextCaret, TheGhostHeadFollowsThePointerOverThreeStaffSteps)
{
    ASSERT_TRUE(palette.IsToolSelected(toolNoteQuarter));
    const QImage painted = view.canvas->image.copy();
    // A multiple of 20 comes back exactly from the view point at 5 %.
    const std::int32_t x = (strip->GetLeft() + 3000) / 20 * 20;
    CScoreCaret& caret = *context.GetCaret();
    for (std::int32_t step : {0x88004, 0x88005, 0x88006}) {
        const CPoint point = PointAt(x, step);
        context.UpdateCaret(point);
        EXPECT_TRUE(caret.visible) << std::hex << step;
        EXPECT_EQ(caret.lastStep, step) << std::hex << step;
        EXPECT_EQ(caret.drawnPage.x, x);
        EXPECT_EQ(caret.drawnDevice, point);
        EXPECT_GT(CaretPixelsChanged(painted, view.canvas->image), 0) << std::hex << step;
    }
    EXPECT_EQ(view.opened, 3);

    // Left of the strip the caret goes.
    context.UpdateCaret(PointAt(strip->GetLeft() - 100, 0x88004));
    EXPECT_FALSE(caret.visible);
    EXPECT_EQ(caret.drawnPage.x, x);
}

TEST_F(ScoreContextCaret, WithoutANoteToolOrInsertModeTheCaretStaysHidden)
{
    const CPoint point = PointAt(strip->GetLeft() + 3000, 0x88004);
    palette.SetModeFlags(modeGroup, modeSelect);
    context.UpdateCaret(point);
    EXPECT_FALSE(context.GetCaret()->visible);
    palette.SetModeFlags(modeGroup, modeInsert);
    palette.ToggleTool(toolNoteQuarter);
    ASSERT_FALSE(palette.IsToolSelected(toolNoteQuarter));
    context.UpdateCaret(point);
    EXPECT_FALSE(context.GetCaret()->visible);
    EXPECT_EQ(view.opened, 0);
}

} // namespace
} // namespace jx::test
