// A small score engraved as printing draws it, checked against the layout
// itself: ink where the layout puts each mark, none where it must not be.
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
namespace {

constexpr double kEngravingDpi = 200;

bool EngravedInk(const QImage& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && QColor(image.pixel(x, y)).lightness() < 128;
}

// Inked pixels in the device rectangle (inclusive).
int EngravedInkIn(const QImage& image, int left, int top, int right, int bottom)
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

// The score's single treble staff of the given chords, written, read back,
// laid out on Letter pages and drawn at the test resolution.
class EngravedScore {
public:
    using Builder = std::function<void(CEditTransaction&, CSystemManager&)>;

    explicit EngravedScore(std::size_t systems, const Builder& build)
    {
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
                    const auto* chord = dynamic_cast<const CStemChunk*>(box.GetOwner());
                    if (!chord)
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
};

// Inserts a chord of the notes (steps from the bottom line, 0 its E) at the
// position of the measure.
CStemChunk& EngraveChord(CEditTransaction& transaction, CMeasure& measure, std::int32_t position, int code,
                         std::initializer_list<int> steps)
{
    CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, measure, position);
    auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, code));
    for (int step : steps)
        CNoteChunk::Insert(transaction, *chord, 0x88000 + step);
    return *chord;
}

TEST(EngravingPlacement, LedgerLinesAtEveryStepBeyondTheStaff)
{
    // Two lines under and over the staff, one for the notes between, none
    // for notes that touch the staff.
    const struct {
        int step;
        std::vector<int> lines;
    } cases[] = {
        {-4, {-2, -4}}, {-3, {-2}}, {-2, {-2}}, {-1, {}}, {9, {}}, {10, {10}}, {11, {10}}, {12, {10, 12}},
    };
    EngravedScore engraved(2, [&](CEditTransaction& transaction, CSystemManager& manager) {
        int k = 0;
        for (const auto& c : cases) {
            CMeasure& measure = *manager.GetSystem(static_cast<std::size_t>(k / 4))->GetMeasure(0);
            EngraveChord(transaction, measure, 1000 + (k % 4) * 7000, 4, {c.step});
            ++k;
        }
    });
    ASSERT_EQ(engraved.Chords().size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const EngravedChord& chord = engraved.Chords()[k];
        const QImage& image = engraved.Image(chord.page);
        SCOPED_TRACE(cases[k].step);
        // A ledger line stands out left of the head, which lies left of an
        // up stem: ink well beyond the head's left edge, on the line's row.
        const auto lineAt = [&](std::int32_t step) {
            const int y = chord.stepY(step);
            const int x = chord.x - chord.space * 3 / 2 + 1;
            return EngravedInkIn(image, x, y - 1, x + chord.space / 5, y + 1) > 0;
        };
        for (int step = -8; step <= 16; step += 2) {
            if (step >= 0 && step <= 8)
                continue;
            const bool expected = std::find(cases[k].lines.begin(), cases[k].lines.end(), step) != cases[k].lines.end();
            EXPECT_EQ(lineAt(0x8000 + step), expected) << "line at step " << step;
        }
    }
}

TEST(EngravingPlacement, BeamsRunFromTheFirstToTheLastStemWithSecondaryBeamsParallel)
{
    // One beamed group of eighths or sixteenths of 2 to 8 notes a measure,
    // stepping up and down in the staff.
    std::vector<std::pair<int, int>> groups;
    for (int code : {5, 6})
        for (int n = 2; n <= 8; ++n)
            groups.emplace_back(code, n);
    EngravedScore engraved(groups.size(), [&](CEditTransaction& transaction, CSystemManager& manager) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            CMeasure& measure = *manager.GetSystem(g)->GetMeasure(0);
            CBeamChunkData* beam = CBeamChunkData::Create(&transaction, *manager.GetStaff(0));
            for (int k = 0; k < groups[g].second; ++k) {
                CStemChunk& chord = EngraveChord(transaction, measure, 1000 + k * 3500, groups[g].first,
                                                 {(k * 3 + static_cast<int>(g)) % 4});
                beam->AddMember(&transaction, chord);
            }
            beam->AutoSlope(&transaction);
        }
    });
    std::size_t first = 0;
    for (const auto& [code, n] : groups) {
        SCOPED_TRACE(std::to_string(n) + " notes of code " + std::to_string(code));
        ASSERT_LE(first + static_cast<std::size_t>(n), engraved.Chords().size());
        const EngravedChord& a = engraved.Chords()[first];
        const EngravedChord& b = engraved.Chords()[first + static_cast<std::size_t>(n) - 1];
        first += static_cast<std::size_t>(n);
        const QImage& image = engraved.Image(a.page);
        const int s = a.space;
        // Stems up: every beam lies under the stem ends, the secondary one
        // three quarters of a space under the first, at both ends alike.
        for (int level = 0; level < code - 4; ++level) {
            SCOPED_TRACE(level);
            const int ya = a.stemEndY + level * s * 3 / 4;
            const int yb = b.stemEndY + level * s * 3 / 4;
            EXPECT_GT(a.InkOffLines(image, a.x + s / 4, ya - s / 4, a.x + s / 3, ya + s / 2), 0) << "beam after the first stem";
            EXPECT_GT(b.InkOffLines(image, b.x - s / 3, yb - s / 4, b.x - s / 4, yb + s / 2), 0) << "beam before the last stem";
        }
        // Nothing of the beams stands left of the first stem.
        EXPECT_EQ(a.InkOffLines(image, a.x - s / 2, a.stemEndY - 1, a.x - s / 4, a.stemEndY + s / 2), 0);
    }
}

TEST(EngravingPlacement, AccidentalsStandClearLeftOfTheHeads)
{
    // Naturals on chords close and wide, alone and in seconds.
    const std::vector<std::vector<int>> chords = {{0}, {4}, {0, 2, 4}, {3, 4}, {1, 3, 5, 7}, {2, 3, 6}};
    EngravedScore engraved(2, [&](CEditTransaction& transaction, CSystemManager& manager) {
        for (std::size_t k = 0; k < chords.size(); ++k) {
            CMeasure& measure = *manager.GetSystem(k / 3)->GetMeasure(0);
            CStemChunk& chord = EngraveChord(transaction, measure, 2000 + static_cast<std::int32_t>(k % 3) * 9000, 4, {});
            for (int step : chords[k])
                CNoteChunk::Insert(transaction, chord, 0x88000 + step)->SetAccidental(transaction, kAccidentalNatural);
        }
    });
    int accidentals = 0;
    for (const EngravedBox& accidental : engraved.Boxes()) {
        if (!(accidental.partFlags & kAccidentalBox))
            continue;
        ++accidentals;
        const auto* note = dynamic_cast<const CNoteChunk*>(accidental.owner);
        ASSERT_NE(note, nullptr);
        for (const EngravedBox& other : engraved.Boxes()) {
            const auto* head = dynamic_cast<const CNoteChunk*>(other.owner);
            if (!head || &other == &accidental || head->GetChord()->GetVerticalEvent() != note->GetChord()->GetVerticalEvent())
                continue;
            SCOPED_TRACE(std::to_string(note->GetStep() - 0x8000) + " against " + std::to_string(head->GetStep() - 0x8000));
            if (other.partFlags & kAccidentalBox)
                EXPECT_FALSE(accidental.Overlaps(other)) << "accidentals of a chord stagger";
            else
                EXPECT_LT(accidental.right, other.left) << "an accidental stands clear of every head";
        }
    }
    EXPECT_EQ(accidentals, 14);
}

TEST(EngravingPlacement, ClefKeyTimeAndTheFirstNoteStandApart)
{
    // The line's prefix as the system spacing leaves it: clef, key (sharps,
    // flats or none), time signature (or none) and the first note, each a
    // clear gap from the one before.
    const struct {
        int count;
        int kind;
        int numerator;
        int denominator;
    } cases[] = {{1, keySharps, 3, 4}, {3, keyFlats, 4, 4}, {0, keySharps, 2, 4}, {4, keySharps, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.kind == keySharps ? " sharps, " : " flats, ") +
                     std::to_string(c.numerator) + "/" + std::to_string(c.denominator));
        EngravedScore engraved(2, [&](CEditTransaction& transaction, CSystemManager& manager) {
            if (c.count > 0) {
                manager.GetSystem(0)->GetMeasure(0)->SetKeySignature(transaction, c.count, c.kind, false);
                manager.GetStaff(0)->PropagateKeySignatures();
            }
            if (c.numerator > 0)
                CTimeSignatureChunk::Insert(transaction, *manager.GetSystem(0), transaction.NextId())
                    ->SetValues(c.numerator, c.denominator, true);
            for (std::size_t k = 0; k < 2; ++k) {
                for (int beat = 0; beat < 2; ++beat)
                    EngraveChord(transaction, *manager.GetSystem(k)->GetMeasure(0), 1000 + beat * 10000, 4, {3});
                manager.GetSystem(k)->RetimeAndLayout(&transaction);
            }
        });
        ASSERT_FALSE(engraved.Chords().empty());
        const EngravedChord& note = engraved.Chords().front();
        const auto clef = std::find_if(engraved.Boxes().begin(), engraved.Boxes().end(), [](const EngravedBox& box) {
            return dynamic_cast<const CClefChunk*>(box.owner) != nullptr;
        });
        ASSERT_NE(clef, engraved.Boxes().end());
        const QImage& image = engraved.Image(note.page);
        const int s = note.space;
        // Columns with ink over the staff and a clef's reach around it, from
        // the clef's room to past the first note's stem, the staff lines left out.
        std::vector<int> inked;
        for (int x = clef->deviceLeft + 1; x <= note.x + s; ++x)
            if (note.InkOffLines(image, x, note.stepY(0x8000 + 14), x, note.stepY(0x8000 - 6)) > 0)
                inked.push_back(x);
        // Runs of ink closer than half a space belong to one mark (the
        // accidentals of a key); the runs are the marks.
        std::vector<std::pair<int, int>> runs;
        for (int x : inked) {
            if (runs.empty() || x - runs.back().second >= s / 2)
                runs.emplace_back(x, x);
            else
                runs.back().second = x;
        }
        const std::size_t marks = 2 + (c.count > 0 ? 1 : 0) + (c.numerator > 0 ? 1 : 0);
        ASSERT_EQ(runs.size(), marks) << "clef, key, time and note each stand apart";
        // The first note stands at least a space after the mark before it.
        EXPECT_GE(runs[marks - 1].first - runs[marks - 2].second, s);
    }
}

TEST(EngravingPlacement, RestsStandInTheirBoxesBesideTheOtherVoice)
{
    // Every rest value alone on the middle line, and rests of a second voice
    // beside a first voice's notes on and around the middle line.
    EngravedScore engraved(3, [&](CEditTransaction& transaction, CSystemManager& manager) {
        for (int code = 1; code <= 9; ++code) {
            CMeasure& measure = *manager.GetSystem(static_cast<std::size_t>(code - 1) / 5)->GetMeasure(0);
            CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, measure, 1000 + (code - 1) % 5 * 6000);
            CRestChunk::Insert(transaction, *event, 0, code);
        }
        CMeasure& measure = *manager.GetSystem(2)->GetMeasure(0);
        const struct {
            int code;
            int step;
            int rest;
        } pairs[] = {{3, 4, 4}, {4, 5, 5}, {4, 3, 6}, {3, 6, 3}};
        for (std::size_t k = 0; k < std::size(pairs); ++k) {
            CStemChunk& chord = EngraveChord(transaction, measure, 1000 + static_cast<std::int32_t>(k) * 7000,
                                             pairs[k].code, {pairs[k].step});
            CRestChunk::Insert(transaction, *chord.GetVerticalEvent(), 1, pairs[k].rest);
        }
        for (std::size_t k = 0; k < 3; ++k)
            manager.GetSystem(k)->RetimeAndLayout(&transaction);
    });
    int rests = 0;
    for (const EngravedBox& box : engraved.Boxes()) {
        const auto* rest = dynamic_cast<const CRestChunk*>(box.owner);
        if (!rest || box.partFlags != 0)
            continue;
        ++rests;
        SCOPED_TRACE("rest of code " + std::to_string(rest->GetCode()));
        const QImage& image = engraved.Image(box.page);
        const EngravedChord& any = engraved.Chords().front();
        const int s = any.space;
        // The glyph's ink stands in the rest's box (a quarter space of
        // rounding); the columns start clear of another voice's stem that
        // the box may touch.
        int top = image.height(), bottom = -1;
        for (int y = box.deviceTop - 3 * s; y <= box.deviceBottom + 3 * s; ++y)
            if (any.InkOffLines(image, box.deviceLeft + 2, y, box.deviceRight, y) > 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        ASSERT_GE(bottom, 0) << "the rest is drawn";
        // A glyph taller than its box overhangs it evenly.
        const int overhang = std::max(0, (bottom - top) - (box.deviceBottom - box.deviceTop)) / 2 + s / 4;
        EXPECT_GE(top, box.deviceTop - overhang);
        EXPECT_LE(bottom, box.deviceBottom + overhang);
        // A rest beside a chord of the other voice keeps clear of its heads.
        const CVerticalEventChunk* event = rest->GetVerticalEvent();
        for (const EngravedBox& other : engraved.Boxes()) {
            const auto* note = dynamic_cast<const CNoteChunk*>(other.owner);
            if (note && note->GetChord()->GetVerticalEvent() == event)
                EXPECT_FALSE(box.Overlaps(other)) << "the rest stands clear of the other voice's head";
        }
    }
    EXPECT_EQ(rests, 13);
}

} // namespace
} // namespace jx::test
