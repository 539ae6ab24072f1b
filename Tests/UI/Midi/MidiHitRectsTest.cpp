// The hit rectangles of the time-line views: a tie chain's pieces highlight
// together and never count below 0, the full rectangle spans all pieces,
// pieces leave their events' maps with their measure, a program change's
// triangle reaches out of its measure and narrows toward its tip, edges
// count as hits, and a measure that repeats the previous one shows its sign
// instead of its items.
#include "Support/MidiEditFixture.h"
#include "TimelineTestView.h"

#include <QImage>
#include <QPainter>

namespace jx::test {
namespace {

class MidiHitRects : public MidiEditFixture {
protected:
    MidiHitRects() : view(&midi) { view.SetPart(part); }

    // The pieces of the tie chain from its first note, in order.
    std::vector<CMidiRect*> Pieces(CMidiNote* note)
    {
        std::vector<CMidiRect*> pieces;
        for (CMidiNote* n = note; n; n = n->GetTiedTo())
            pieces.push_back(CMidiMeasureRect::FindRect(n, &view));
        return pieces;
    }

    TimelineTestView view;
};

TEST_F(MidiHitRects, APieceHighlightsTheWholeChainAndCountsStopAtZero)
{
    CMidiNote* note = AddNote(1, 300, 1000, 60);
    view.RebuildRects();
    const std::vector<CMidiRect*> pieces = Pieces(note);
    ASSERT_EQ(pieces.size(), 3u);
    for (CMidiRect* piece : pieces)
        ASSERT_NE(piece, nullptr);
    EXPECT_EQ(pieces[1]->prevPiece, pieces[0]);
    EXPECT_EQ(pieces[1]->nextPiece, pieces[2]);

    CMidiRect::Highlight(pieces[1], true);
    for (CMidiRect* piece : pieces)
        EXPECT_EQ(piece->highlightCount, 1);
    CMidiRect::Highlight(pieces[2], false);
    CMidiRect::Highlight(pieces[0], false);
    for (CMidiRect* piece : pieces)
        EXPECT_EQ(piece->highlightCount, 0);

    const CRect full = pieces[1]->GetFullRect();
    EXPECT_EQ(full.left, 300);
    EXPECT_EQ(full.right, 1300);
    EXPECT_EQ(full.top, 100 + 30) << "the second track's row";

    // Rebuilding drops the rectangles from the events' maps.
    view.rows.clear();
    EXPECT_EQ(CMidiMeasureRect::FindRect(note, &view), nullptr);
}

TEST_F(MidiHitRects, ADestroyedPieceUnlinksItsNeighbours)
{
    CMidiMeasureRect measure(nullptr, &view, CRect(0, 0, 480, 100));
    auto first = std::make_unique<CMidiRect>(nullptr);
    auto second = std::make_unique<CMidiRect>(nullptr);
    CMidiRect::LinkPieces(*first, *second);
    CMidiRect* kept = measure.AddItem(std::move(second));
    first.reset();
    EXPECT_EQ(kept->prevPiece, nullptr);
    EXPECT_EQ(kept->owner, &measure);
}

TEST_F(MidiHitRects, AProgramChangeAtTheMeasureStartHasATriangleHalfOutside)
{
    auto* program = new CMidiProgramChange(midi.NewObjectId());
    Track(1).PlaceEvent(program, 960, false);
    view.RebuildRects();
    auto* triangle = dynamic_cast<CMidiPChRect*>(CMidiMeasureRect::FindRect(program, &view));
    ASSERT_NE(triangle, nullptr);
    const double zx = 0.5;
    const double zy = 1.0;
    const int measureLeft = static_cast<int>(960 * zx);
    const int top = static_cast<int>(100 * zy);
    const CRect box = triangle->GetTriangleBox(zx, zy);
    EXPECT_EQ(box, CRect(measureLeft - 12, top, measureLeft + 12, top + 24)) << "centred on the measure's left edge";

    struct Case {
        int x;
        int y;
        bool hit;
    };
    for (const Case& c : {Case{measureLeft, top + 24, true}, Case{measureLeft - 12, top, true},
                          Case{measureLeft + 12, top, true}, Case{measureLeft - 10, top + 20, false},
                          Case{measureLeft, top + 25, false}, Case{measureLeft - 13, top, false}}) {
        EXPECT_EQ(triangle->HitTriangle(c.x, c.y, zx, zy), c.hit) << c.x - measureLeft << "," << c.y - top;
    }
}

TEST_F(MidiHitRects, FindItemCountsEdgesAsHits)
{
    CMidiMeasureRect measure(nullptr, &view, CRect(480, 100, 960, 200));
    auto item = std::make_unique<CMidiRect>(nullptr);
    item->box = CRect(40, 20, 80, 60);
    CMidiRect* added = measure.AddItem(std::move(item));
    const double zx = 0.5;
    const double zy = 0.5;
    // Content pixels: the measure starts at (240, 50), the item spans x 260..280, y 60..80.
    struct Case {
        int x;
        int y;
        bool hit;
    };
    for (const Case& c : {Case{260, 60, true}, Case{280, 80, true}, Case{270, 70, true}, Case{259, 70, false},
                          Case{281, 70, false}, Case{270, 81, false}, Case{270, 59, false}}) {
        EXPECT_EQ(measure.FindItem(c.x, c.y, zx, zy) == added, c.hit) << c.x << "," << c.y;
    }
}

// The count of item-red pixels a measure's drawing leaves.
int RedPixels(const CMidiMeasureRect& measure)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(nullptr, new QPainter(&image), nullptr);
        measure.Draw(dc, 0.25, 1.0);
    }
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    return red;
}

TEST_F(MidiHitRects, AMeasureRepeatingThePreviousOneShowsItsSignInsteadOfItsItems)
{
    CMidiMeasure* object = Track(1).GetFirstMeasure();
    ASSERT_NE(object, nullptr);
    CMidiMeasureRect measure(object, &view, CRect(0, 0, 480, 100));
    auto item = std::make_unique<CMidiRect>(nullptr);
    item->box = CRect(0, 20, 400, 80);
    measure.AddItem(std::move(item));
    EXPECT_GT(RedPixels(measure), 1000);
    object->SetRepeatPreviousFlag(true);
    EXPECT_EQ(RedPixels(measure), 0) << "the sign, not the items";
}

} // namespace
} // namespace jx::test
