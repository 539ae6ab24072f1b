// A small score engraved as printing draws it, checked against the layout
// itself: ink where the layout puts each mark, none where it must not be.
#include "EngravedScore.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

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
