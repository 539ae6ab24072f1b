// The sample score laid out and painted once for a controller whose view
// records what the pointer handling asks of it: points over the chords of
// the first line, the chords of a measure, and the steps the history got.
#pragma once

#include <gtest/gtest.h>

#include "CChunkListManager.h"
#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CPaletteManager.h"
#include "CScoreContext.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "CScoreSelection.h"
#include "Core/CLnfReader.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CChunkBox.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Pagging/PaggingTestCanvas.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace jx::test {

// What the pointer handling asks of the view, recorded.
class PointerRecordingView : public IScoreContextView {
public:
    CRect GetClientRect() const override { return client; }
    CPoint GetScrollPosition() const override { return scroll; }
    CPoint GetScrollMaximum() const override { return limit; }
    void ScrollPanesTo(CPoint position) override
    {
        scrolls.push_back(position);
        scroll = position;
    }
    void StartViewTimer(int id, unsigned period) override { timers.insert(id * 1000 + static_cast<int>(period)); }
    void StopViewTimer(int id) override
    {
        for (auto it = timers.begin(); it != timers.end();)
            it = *it / 1000 == id ? timers.erase(it) : std::next(it);
    }
    bool TimerRuns(int id) const
    {
        for (int timer : timers)
            if (timer / 1000 == id)
                return true;
        return false;
    }
    void PostPianoDynamicsNotice() override { ++pianoNotices; }

    CRect client{0, 0, 4000, 3000};
    CPoint scroll;
    CPoint limit;
    std::vector<CPoint> scrolls;
    std::set<int> timers;
    int pianoNotices = 0;
};

class ScoreContextPointerFixture : public ::testing::Test {
protected:
    // About 250 dots an inch.
    static constexpr double kZoom = 2.5;

    void SetUp() override
    {
        palette.ResetToInitialState();
        CLnfReader reader(CString(MELVANE_SAMPLES_DIR "/minuet.lnf"), &document);
        ASSERT_TRUE(reader.LoadFile());
        CString message;
        ASSERT_TRUE(score.LoadFile(document, reader, &message)) << static_cast<const char*>(message);
        history.SetDocument(&document);
        layout.RelayoutAll();
        context = std::make_unique<CScoreContext>(&score, &transaction, &view, &layout);
        context->SetZoom(kZoom);
        ASSERT_TRUE(context->SyncCursor());
        Paint();
    }
    void TearDown() override { palette.ResetToInitialState(); }

    // The strips learn their place on the page when they are drawn. No test
    // reads the pixels, so the page is drawn onto a one-pixel canvas: the
    // drawing code runs whole while the painter rasterises next to nothing.
    void Paint()
    {
        context->ResyncIfStale();
        const CRect page = context->GetDrawContext().PageRectDevice(context->GetPageIndex());
        canvas = std::make_unique<PaggingCanvas>(1, 1);
        canvas->painter.translate(-page.left, -page.top);
        context->Draw(&canvas->dc, page);
    }

    CMeasureStrip* Strip(int index = 0)
    {
        context->ResyncIfStale();
        return context->GetPage()->GetLines().front()->GetStrips().at(static_cast<std::size_t>(index)).get();
    }
    CMeasure* Measure(int index, int strip = 0)
    {
        return Strip(strip)->GetMeasures().at(static_cast<std::size_t>(index));
    }

    // The device point of a page x and a pitch word on the strip.
    CPoint DevicePoint(CMeasureStrip* strip, std::int32_t pageX, std::int32_t pitchWord)
    {
        CScoreDrawContext& dc = context->GetDrawContext();
        dc.SelectStaff(strip);
        return CPoint(static_cast<int>(std::ceil(pageX * kZoom / 100)), dc.PitchToY(pitchWord));
    }
    // The middle of the item's box.
    CPoint BoxCentre(CChunk* owner, CMeasureStrip* strip)
    {
        CChunkBox* box = owner->FindBox(strip);
        EXPECT_NE(box, nullptr);
        if (!box)
            return CPoint(0, 0);
        return DevicePoint(strip, strip->GetLeft() + (box->left + box->right) / 2, (box->top + box->bottom) / 2);
    }

    static std::vector<CStemChunk*> StemsIn(CMeasure* measure, int slot = -1)
    {
        std::vector<CStemChunk*> stems;
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(c)))
                for (int s = 0; s < 4; ++s)
                    if (auto* stem = dynamic_cast<CStemChunk*>(event->GetVoice(s)); stem && (slot < 0 || s == slot))
                        stems.push_back(stem);
        return stems;
    }

    // Press, move through the points, release: one gesture.
    void Drag(std::initializer_list<CPoint> points, std::uint32_t flags = 0)
    {
        auto it = points.begin();
        context->OnLButtonDown(*it, flags);
        for (++it; it != points.end(); ++it)
            context->OnMouseMove(*it, flags);
        context->OnLButtonUp(*(points.end() - 1));
    }

    CString LastStepName()
    {
        const std::vector<CString> names = history.GetStepNames(kIdEditUndo);
        return names.empty() ? CString() : names.front();
    }

    CPaletteManager& palette = CPaletteManager::Instance();
    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    CEditTransaction transaction{&document, &history, document.GetIdCounter()};
    CScoreLayout layout{score};
    PointerRecordingView view;
    std::unique_ptr<CScoreContext> context;
    std::unique_ptr<PaggingCanvas> canvas;
};

} // namespace jx::test
