// A score laid out on Letter pages and drawn as printing draws it, with the
// positions of its chords and boxes read from the layout, for tests that
// check ink against where the layout puts each mark.
#pragma once

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScoreDrawContext.h"
#include "CScorePage.h"
#include "CScorePageList.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CBeamChunkData.h"
#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "PaggingTestCanvas.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QColor>
#include <QString>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace jx::test {

constexpr double kEngravingDpi = 200;

inline bool EngravedInk(const QImage& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && QColor(image.pixel(x, y)).lightness() < 128;
}

// Inked pixels in the device rectangle (inclusive).
inline int EngravedInkIn(const QImage& image, int left, int top, int right, int bottom)
{
    int ink = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            ink += EngravedInk(image, x, y) ? 1 : 0;
    return ink;
}

// One chord as laid out: the stem's device x, its steps and the device y of
// every step of its staff.
struct EngravedChord {
    const CStemChunk* chord = nullptr;
    std::size_t page = 0;
    int x = 0;
    int space = 0;
    int stemEndY = 0;
    std::function<int(std::int32_t)> stepY;

    // Ink in the rectangle on rows clear of the staff's lines.
    int InkOffLines(const QImage& image, int left, int top, int right, int bottom) const
    {
        int ink = 0;
        for (int y = top; y <= bottom; ++y) {
            bool onLine = false;
            for (std::int32_t line = 0x8000; line <= 0x8008; line += 2)
                onLine = onLine || std::abs(stepY(line) - y) <= 1;
            if (!onLine)
                ink += EngravedInkIn(image, left, y, right, y);
        }
        return ink;
    }
};

// A laid-out box in page units and pitch words.
struct EngravedBox {
    const CChunk* owner = nullptr;
    std::int32_t partFlags = 0;
    std::int32_t left = 0, right = 0, low = 0, high = 0;
    // The box's horizontal extent on the drawn page.
    std::size_t page = 0;
    int deviceLeft = 0, deviceRight = 0, deviceTop = 0, deviceBottom = 0;

    bool Overlaps(const EngravedBox& other) const
    {
        return left < other.right && other.left < right && low < other.high && other.low < high;
    }
};

// A score laid out on Letter pages and drawn at the test resolution.
class EngravedScore {
public:
    using Builder = std::function<void(CEditTransaction&, CSystemManager&)>;

    using Loader = std::function<void(CScoreDocumentCore&, CScore&)>;

    // The score's single treble staff of the systems the builder fills,
    // written and read back as a file would be.
    EngravedScore(std::size_t systems, const Builder& build)
        : EngravedScore([&](CScoreDocumentCore& document, CScore& score) {
              CLnfWriter writer;
              {
                  CScoreDocumentCore source;
                  CScore made;
                  made.SetDocument(&source);
                  CEditTransaction transaction(&source, nullptr, source.GetIdCounter());
                  CSystemManager& manager = *made.InsertPart(transaction, 0)->GetSystemManager();
                  while (manager.GetSystemCount() < systems)
                      manager.CreateSystem(transaction, manager.GetSystemCount(), true);
                  for (std::size_t k = 0; k < systems; ++k) {
                      manager.GetSystem(k)->CreateMissingMeasures();
                      manager.GetSystem(k)->SetWidth(16000);
                  }
                  CMeasure& first = *manager.GetSystem(0)->GetMeasure(0);
                  CClefChunk::Insert(transaction, first, 0, transaction.NextId())->SetKind(transaction, clefTreble);
                  manager.GetStaff(0)->PropagateClefs();
                  build(transaction, manager);
                  made.Write(writer, false);
                  EXPECT_FALSE(writer.HasFailed());
              }
              CLnfReader reader(writer, &document);
              CString message;
              EXPECT_TRUE(score.LoadFile(document, reader, &message)) << static_cast<const char*>(message);
          })
    {
    }

    // A score the loader fills in the fixture's document; its first part is
    // engraved.
    explicit EngravedScore(const Loader& load)
    {
        load(document, score);
        score.GetPart(0)->Paginate(pages, false);
        EXPECT_GE(pages.GetPageCount(), 1u);
        for (std::size_t p = 0; p < pages.GetPageCount(); ++p)
            Draw(p);
        // For looking at: MELVANE_ENGRAVING_DIR names a folder that takes
        // the pages as PNG files named after the test.
        const QString folder = qEnvironmentVariable("MELVANE_ENGRAVING_DIR");
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        for (std::size_t p = 0; !folder.isEmpty() && test && p < images.size(); ++p)
            images[p].save(QString("%1/%2-page-%3.png").arg(folder, test->name()).arg(p + 1));
    }

    const QImage& Image(std::size_t page = 0) const { return images.at(page); }
    const std::vector<EngravedChord>& Chords() const { return chords; }
    const std::vector<EngravedBox>& Boxes() const { return boxes; }
    // The device y of the page's top margin.
    int TopMarginY(std::size_t page = 0) const { return topMargins.at(page); }

private:
    void Draw(std::size_t pageIndex)
    {
        CScorePage& page = *pages.GetPage(pageIndex);
        CScoreDrawContext dc(&score.GetTextStyles());
        dc.zoom = kEngravingDpi * 100 / 9144.0;
        dc.Reset(4);
        page.PlaceInContext(dc);
        page.PlaceStripsInContext(dc);
        dc.ComputeTypicalSpace();
        PaggingCanvas canvas(static_cast<int>(page.m_nWidth * dc.zoom / 100),
                             static_cast<int>(page.m_nHeight * dc.zoom / 100));
        dc.BeginDraw(&canvas.dc, true, true);
        page.Draw(dc, nullptr);
        topMargins.push_back(static_cast<int>(page.m_nTopMargin * dc.zoom / 100));
        // Positions are read while the pass still knows the staves.
        for (const auto& line : page.GetLines())
            for (const auto& strip : line->GetStrips()) {
                dc.SelectStaff(strip.get());
                dc.UseStaffOrigin();
                std::map<std::int32_t, int> ys;
                for (std::int32_t step = 0x7FC0; step <= 0x8040; ++step)
                    ys[step] = dc.StepToY(step);
                const int space = ys.at(0x8000) - ys.at(0x8002);
                const std::size_t lineStart = chords.size();
                for (int index : strip->GetBoxes()) {
                    const CChunkBox& box = strip->GetBoxPool().GetAt(index);
                    boxes.push_back({box.GetOwner(), box.partFlags, std::min(box.left, box.right),
                                     std::max(box.left, box.right), std::min(box.top, box.bottom),
                                     std::max(box.top, box.bottom), pageIndex,
                                     dc.XToDevice(std::min(box.left, box.right)),
                                     dc.XToDevice(std::max(box.left, box.right)),
                                     dc.PitchToY(std::max(box.top, box.bottom)),
                                     dc.PitchToY(std::min(box.top, box.bottom))});
                    // A chord's own box, not the boxes of its marks.
                    const auto* chord = dynamic_cast<const CStemChunk*>(box.GetOwner());
                    if (!chord || (box.partFlags & (kMarksAboveBox | kMarksBelowBox)))
                        continue;
                    chords.push_back({chord, pageIndex, dc.XToDevice(box.anchorX), space,
                                      dc.PitchToY(chord->GetStemEndPitch()),
                                      [ys](std::int32_t step) { return ys.at(step); }});
                }
                // In reading order along the line.
                std::stable_sort(chords.begin() + static_cast<std::ptrdiff_t>(lineStart), chords.end(),
                                 [](const EngravedChord& a, const EngravedChord& b) { return a.x < b.x; });
            }
        dc.EndDraw();
        images.push_back(canvas.Finish().copy());
    }

    CScoreDocumentCore document;
    CScore score;
    CScorePageList pages;
    std::vector<QImage> images;
    std::vector<EngravedChord> chords;
    std::vector<EngravedBox> boxes;
    std::vector<int> topMargins;
};

// Inserts a chord of the notes (steps from the bottom line, 0 its E) at the
// position of the measure.
inline CStemChunk& EngraveChord(CEditTransaction& transaction, CMeasure& measure, std::int32_t position, int code,
                         std::initializer_list<int> steps)
{
    CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, measure, position);
    auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, code));
    for (int step : steps)
        CNoteChunk::Insert(transaction, *chord, 0x88000 + step);
    return *chord;
}

} // namespace jx::test
