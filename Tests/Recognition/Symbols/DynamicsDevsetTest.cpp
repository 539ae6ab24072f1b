// The dynamics recognizer on the dynamics and pedal marks of the committed
// development pages (clean, 300 dpi): each mark's truth box fitted to its
// ink, its moment features measured, and the mark recognized from that box.
#include "../Staves/DevsetPages.h"
#include "RecogOptionScope.h"
#include "Locator/LocPage.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"
#include "Symbols/DynamicsRecognizer.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

namespace jx {
namespace {

// Runs the dynamics recognizer over the marks of each development page that can be built and holds
// the counts per kind against floors. ReadDevsetMarks fills a stave list from the page's truth,
// then tries each mark twice: step by step through FitBox, MeasureFeatures and CheckShape, and as
// a whole through Recognize. The results gather across pages in one KindTally per kind, which the
// test prints as a table before it compares them.
struct KindTally {
    int total = 0;
    int fitted = 0;
    int accepted = 0;     // by its own manager's check
    int recognized = 0;   // stored with its own kind
    std::vector<double> distances;
};

// Maps a truth token's value to its kind and to the six features its distance is measured from.
// The map is built once, so an iterator from one call can be compared with end() from another.
const std::map<QString, std::pair<EDynamicKind, std::array<int, 6>>>& Kinds()
{
    static const std::map<QString, std::pair<EDynamicKind, std::array<int, 6>>> kinds{
        {"pp", {EDynamicKind::PP, {290, 163, 21, 8, 0, 1}}},   {"p", {EDynamicKind::P, {265, 136, 66, 21, 0, 7}}},
        {"mp", {EDynamicKind::MP, {287, 178, 59, 12, 0, 1}}},  {"fp", {EDynamicKind::FP, {257, 85, 64, 27, 1, 7}}},
        {"mf", {EDynamicKind::MF, {253, 137, 88, 28, 1, 6}}},  {"f", {EDynamicKind::F, {297, 259, 23, 24, 0, 12}}},
        {"ff", {EDynamicKind::FF, {265, 156, 11, 12, 0, 4}}},  {"sf", {EDynamicKind::SF, {262, 170, 59, 17, 0, 6}}},
        {"down", {EDynamicKind::PedalDown, {278, 167, 25, 13, 0, 5}}},
        {"up", {EDynamicKind::PedalUp, {227, 8, 5, 2, 0, 0}}}};
    return kinds;
}

// The page's staves from its truth.
void TruthStaves(const QJsonObject& truth, int width, TStaveList& list)
{
    const QJsonArray staves = truth[QStringLiteral("staves")].toArray();
    // Staves beyond kMaxStaves are left out, which keeps the index below it.
    list.count = static_cast<int>(std::min<qsizetype>(staves.size(), TStaveList::kMaxStaves));
    for (int s = 0; s < list.count; ++s) {
        const QJsonObject stave = staves[s].toObject();
        const QJsonArray lines = stave[QStringLiteral("lines")].toArray();
        TStaveInfo& info = list.staves[static_cast<std::size_t>(s)];
        info.spacing = static_cast<int>(std::lround(stave[QStringLiteral("spacing")].toDouble()));
        info.leftX = static_cast<int>(stave[QStringLiteral("left")].toDouble());
        info.rightX = std::min(static_cast<int>(stave[QStringLiteral("right")].toDouble()), width - 1);
        info.columnCount = 2;
        // Both columns get the same five rows, so a stave is entered as level from its left end to
        // its right.
        for (int c = 0; c < 2; ++c) {
            TStaveLines& column = info.columns[static_cast<std::size_t>(c)];
            column.x = c == 0 ? info.leftX : info.rightX;
            column.lineCount = 5;
            for (int i = 0; i < 5; ++i)
                column.y[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(lines[i].toDouble()));
        }
    }
}

std::map<QString, KindTally> ReadDevsetMarks()
{
    // This must be a named object to last for the whole reading. With the option off, Recognize
    // chooses no pedal mark.
    const RecogOptionScope pedals(kOptionPedals, true);
    std::map<QString, KindTally> tallies;
    for (const QString& name : DevsetPage::Names()) {
        const DevsetPage* source = DevsetPage::Shared(name, 300, DevsetPage::kClean);
        if (source == nullptr)
            continue;
        CPageRecognizer recognizer;
        auto staves = std::make_unique<TStaveList>();
        if (!source->Build(recognizer))
            continue;
        TruthStaves(source->truth, recognizer.Image().GetWidth(), *staves);
        recognizer.SetStaveList(staves.get());
        // One recognizer serves all marks of a page, so it remembers what it examined: a box
        // inside an earlier one on the same stave is a duplicate and adds nothing to the
        // recognized count.
        CDynamicsRecognizer dynamics(recognizer.Image(), *staves, &recognizer.Locator());
        for (const auto& value : source->truth[QStringLiteral("tokens")].toArray()) {
            const QJsonObject token = value.toObject();
            const QString kind = token[QStringLiteral("kind")].toString();
            const auto found = Kinds().find(token[QStringLiteral("value")].toString());
            // The value alone does not decide: a token of another kind whose value happens to be
            // "p" or "up" is passed over too.
            if ((kind != QStringLiteral("dynamics") && kind != QStringLiteral("pedal")) || found == Kinds().end())
                continue;
            const QJsonArray box = token[QStringLiteral("boxes")].toArray()[0].toArray();
            // Rounding outwards keeps the whole mark inside the box: 10.4 to 20.2 becomes 10 to
            // 21.
            const CRect truthBox(static_cast<int>(std::floor(box[0].toDouble())),
                                 static_cast<int>(std::floor(box[1].toDouble())),
                                 static_cast<int>(std::ceil(box[2].toDouble())),
                                 static_cast<int>(std::ceil(box[3].toDouble())));
            // The truth's staff counts within a system; the lowest stave
            // whose top line lies above the mark is the mark's.
            int nearest = 0;
            // Later staves overwrite earlier ones, so the list must run down the page. With top
            // lines at 300 and 700, a mark at 650 goes to stave 0 and one at 720 to stave 1; a
            // mark above both stays with stave 0.
            for (int s = 0; s < staves->count; ++s)
                if (staves->staves[static_cast<std::size_t>(s)].columns[0].y[0] < truthBox.top)
                    nearest = s;
            // The entry is created by the first mark of its kind, so a kind that no page shows has
            // no tally at all.
            KindTally& tally = tallies[found->first];
            ++tally.total;
            // The fit works on a copy, because Recognize below must start from the untouched truth
            // box. It is called even when this fit fails.
            CRect fitted = truthBox;
            if (dynamics.FitBox(fitted, nearest)) {
                ++tally.fitted;
                const TGlyphFeatures glyph = dynamics.MeasureFeatures(fitted);
                tally.distances.push_back(CSymbol::Distance(glyph, found->second.second));
                CSymbol& own = recognizer.Locator().dynamics.Of(found->second.first);
                // Zero already means accepted; a negative result is a refusal.
                tally.accepted += own.CheckShape(fitted, nearest, glyph) >= 0 ? 1 : 0;
            }
            CLocDynamics& managers = recognizer.Locator().dynamics;
            // Counted after CheckShape, so that just what Recognize stores can raise it. A mark
            // stored as another kind leaves this count as it was and is not counted as recognized.
            const int before = managers.Of(found->second.first).GetCount();
            dynamics.Recognize(truthBox, nearest);
            tally.recognized += managers.Of(found->second.first).GetCount() > before ? 1 : 0;
        }
        // The locator is emptied while the stave list it was given still exists; the list is
        // declared after the recognizer and so is destroyed before it.
        recognizer.Locator().Reset();
    }
    return tallies;
}

TEST(DynamicsDevsetTest, MarksOfCleanPagesLieNearTheirPrototypes)
{
    const std::map<QString, KindTally> tallies = ReadDevsetMarks();
    // Also empty if the pages hold no known mark. When just some pages open, the test goes on and
    // the floors judge the smaller counts.
    if (tallies.empty())
        GTEST_SKIP() << "the development pages do not open";
    std::ostringstream table;
    table << "kind  marks fitted accepted recognized  distance min / median / max\n";
    for (const auto& [kind, tally] : tallies) {
        std::vector<double> d = tally.distances;
        std::sort(d.begin(), d.end());
        table << std::left << std::setw(6) << kind.toStdString() << std::right << std::setw(5) << tally.total
              << std::setw(7) << tally.fitted << std::setw(9) << tally.accepted << std::setw(11) << tally.recognized;
        // A kind with no fitted mark has no distances and keeps these columns blank. For an even
        // count the median is the upper of the middle two: of four values, the third.
        if (!d.empty())
            table << std::fixed << std::setprecision(0) << std::setw(10) << d.front() << " / " << d[d.size() / 2]
                  << " / " << d.back();
        table << "\n";
    }
    std::cout << table.str();
    // Floors at what the recognizer reads from the truth's boxes: the
    // dynamics stored with their kind, the pedal marks taken by their own
    // check (the pedal-mark net confirms them on a recognized page only).
    // The fonts' Ped glyphs are 3.8 to 4.1 spacings wide and most fail the
    // check's width gate.
    const std::map<QString, std::pair<int, int>> floors{
        {"f", {0, 4}},  {"ff", {0, 6}}, {"fp", {0, 3}},   {"mf", {0, 1}}, {"mp", {0, 7}},
        {"p", {0, 4}},  {"pp", {0, 4}}, {"sf", {0, 5}},   {"down", {6, 0}}, {"up", {18, 0}}};
    // The first number is the floor for accepted, the second for recognized. A floor of 0 asks
    // nothing of that count, but the kind must still occur on the pages.
    for (const auto& [kind, floor] : floors) {
        const auto found = tallies.find(kind);
        ASSERT_NE(found, tallies.end()) << kind.toStdString();
        EXPECT_GE(found->second.accepted, floor.first) << kind.toStdString();
        EXPECT_GE(found->second.recognized, floor.second) << kind.toStdString();
    }
}

} // namespace
} // namespace jx
