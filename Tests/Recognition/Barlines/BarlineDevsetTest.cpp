// Barlines of the development set's pages against their truth: every stave's
// barlines found where the engraver drew them, with their kinds.
#include "../Staves/DevsetPages.h"

#include "Barlines/BarlineLists.h"
#include "Staves/StaveRecords.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>

namespace jx {
namespace {

struct BarlineTally {
    int truth = 0, found = 0, matched = 0, kinds = 0, kindsRight = 0;
    // Two-stave systems of the truth found as two joined staves: grand
    // staves (braced) with and without the brace found, and other pairs
    // given a brace.
    int braces = 0, bracesFound = 0, pairs = 0, pairsBraced = 0;
    std::map<std::string, std::pair<int, int>> perKind;   // kind: right, of
    // By kind: truth barlines of the kind, and of them matched by a barline
    // read as that kind; read barlines of each kind.
    std::map<std::string, std::pair<int, int>> truthKinds;
    std::map<std::string, int> readKinds;

    double Precision() const { return found ? double(matched) / found : 1.0; }
    double Recall() const { return truth ? double(matched) / truth : 1.0; }
    // Of the matched barlines, the share read with the truth's kind.
    double KindsRight() const
    {
        int right = 0, of = 0;
        for (const auto& [kind, counts] : perKind) {
            right += counts.first;
            of += counts.second;
        }
        return of ? double(right) / of : 1.0;
    }
};

// One copy of the pages (a resolution and a treatment): the barlines of the
// staves that stand alone in the truth and of those of its systems, and the
// neighbouring found staves joined into one system, or kept apart, as in
// the truth.
struct VariantTally {
    BarlineTally staves[2];
    int neighbours = 0, neighboursRight = 0;

    double SystemsRight() const { return neighbours ? double(neighboursRight) / neighbours : 1.0; }
};

// One barline as read: the strokes within 8t of each other, and the kind
// their widths and dots make.
struct ReadBarline {
    int left = 0, right = 0;
    std::string kind;
};

std::vector<ReadBarline> GroupBarlines(const TBarlineEntry* slot, int count, int t, int leftX)
{
    std::vector<std::vector<TBarlineEntry>> groups;
    for (int i = 1; i < count; ++i) {
        if (!groups.empty() && slot[i].left - groups.back().back().left < 8 * t)
            groups.back().push_back(slot[i]);
        else
            groups.push_back({slot[i]});
    }
    std::vector<ReadBarline> out;
    for (const auto& group : groups) {
        ReadBarline read{group.front().left, group.back().right, "single"};
        if (read.right < leftX + 4 * t)
            continue;   // the system's start line: not a barline of the truth
        if (group.size() >= 2) {
            const int a = group[group.size() - 2].kind, b = group.back().kind;
            if ((a & 6) == kBarlineThin && (b & 6) == kBarlineThick)
                read.kind = (a & kBarlineRepeatDots) ? "rptend" : "end";
            else if ((a & 6) == kBarlineThick && (b & 6) == kBarlineThin)
                read.kind = (b & kBarlineRepeatDots) ? "rptstart" : "double";
            else
                read.kind = "double";
        }
        out.push_back(read);
    }
    return out;
}

// With MELVANE_BARLINE_OVERLAYS naming a folder, the page goes there as a
// PNG for looking at by eye: the found stave lines in red, the found
// barline strokes in blue, the truth's barlines as green ticks above and
// below their staves and found braces in magenta beside the stave starts.
void WriteBarlineOverlay(const DevsetPage& page, const TStaveList& staves, const TBarlineLists& barlines,
                         const std::map<int, std::vector<std::pair<double, std::string>>>& truthBarlines,
                         const std::vector<int>& truthOf, const char* variant)
{
    const QString folder = qEnvironmentVariable("MELVANE_BARLINE_OVERLAYS");
    if (folder.isEmpty())
        return;
    const int width = ImageGetWidth(page.image), rows = ImageGetHeight(page.image);
    QImage overlay(width, rows, QImage::Format_RGB32);
    for (int y = 0; y < rows; ++y) {
        const BYTE* row = ImageGetRow(page.image, y);
        auto* out = reinterpret_cast<QRgb*>(overlay.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = (row[x / 8] >> (7 - x % 8) & 1) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    const auto put = [&](int x, int y, QRgb colour) {
        if (x >= 0 && y >= 0 && x < width && y < rows)
            overlay.setPixel(x, y, colour);
    };
    for (int k = 0; k < staves.count; ++k) {
        const TStaveInfo& stave = staves.staves[static_cast<std::size_t>(k)];
        TStaveLines lines;
        for (int x = std::max(0, stave.leftX); x <= std::min(width - 1, stave.rightX); ++x) {
            lines.x = x;
            GetStaveLinesAt(lines, stave);
            for (int line = 0; line < lines.lineCount; ++line)
                put(x, lines.y[static_cast<std::size_t>(line)], qRgb(255, 0, 0));
        }
        const TBarlineEntry* slot = barlines.Slot(k);
        for (int i = 1; i < barlines.Count(k); ++i) {
            const TBarlineEntry& e = slot[i];
            for (int y = e.top; y < e.bottom; ++y) {
                put(e.left - 1, y, qRgb(0, 0, 255));
                put(e.right, y, qRgb(0, 0, 255));
            }
        }
        if (stave.braceJoinFlags & 4) {
            for (int y = stave.columns[0].y[0]; y < stave.columns[0].y[4]; ++y)
                for (int x = stave.leftX - 12; x < stave.leftX - 8; ++x)
                    put(x, y, qRgb(255, 0, 255));
        }
        const int truth = truthOf[static_cast<std::size_t>(k)];
        const auto found = truthBarlines.find(truth);
        if (truth < 0 || found == truthBarlines.end())
            continue;
        for (const auto& [x, kind] : found->second) {
            lines.x = static_cast<int>(x);
            GetStaveLinesAt(lines, stave);
            const int top = lines.y[0], bottom = lines.y[static_cast<std::size_t>(std::max(1, lines.lineCount) - 1)];
            for (int d = 4; d < 4 + stave.spacing; ++d)
                for (int w = -1; w <= 1; ++w) {
                    put(static_cast<int>(x) + w, top - d, qRgb(0, 170, 0));
                    put(static_cast<int>(x) + w, bottom + d, qRgb(0, 170, 0));
                }
        }
    }
    QString name = page.name;
    name.replace(QStringLiteral("-bw.tif"), QStringLiteral("-%1.png").arg(QString::fromUtf8(variant)));
    overlay.save(QDir(folder).filePath(name));
}

// Staves and systems as stave detection finds them and refinement joins
// them. With MELVANE_BARLINE_REPORT set, every missed and extra barline and
// system join is printed, and every stave whose right end is off by more
// than 2t.
void MeasurePage(const DevsetPage& page, VariantTally& variantTally, const char* variant)
{
    BarlineTally* tallies = variantTally.staves;
    const bool report = qEnvironmentVariableIsSet("MELVANE_BARLINE_REPORT");
    auto recognizer = std::make_unique<CPageRecognizer>();
    recognizer->SetResolution(ImageGetXDpi(page.image));
    recognizer->SetPageSize(ImageGetWidth(page.image), ImageGetHeight(page.image), false);
    auto staves = std::make_unique<TStaveList>();
    ASSERT_EQ(recognizer->DetectStaves(ImageGetBits(page.image), *staves), 1);
    const int t = recognizer->Tolerance();

    // Truth staves matched to the detected ones by their middle line.
    const QJsonArray truthStaves = page.truth[QStringLiteral("staves")].toArray();
    std::vector<int> truthOf(static_cast<std::size_t>(staves->count), -1);
    std::vector<int> systemOf(static_cast<std::size_t>(staves->count), -1);
    for (int i = 0; i < staves->count; ++i) {
        const TStaveInfo& stave = staves->staves[static_cast<std::size_t>(i)];
        const TStaveLines& column = stave.columns[0];
        const double middle = column.y[2];
        for (int k = 0; k < truthStaves.size(); ++k) {
            const QJsonObject truth = truthStaves[k].toObject();
            double x = truth[QStringLiteral("left")].toDouble() * page.scale;
            double y = truth[QStringLiteral("lines")].toArray()[2].toDouble() * page.scale;
            page.Map(x, y);
            if (std::abs(y - middle) < stave.spacing) {
                truthOf[static_cast<std::size_t>(i)] = k;
                systemOf[static_cast<std::size_t>(i)] = truth[QStringLiteral("system")].toInt();
            }
        }
    }
    // The truth's stave count per system: a stave counts as one of a system
    // by the truth, whatever detection made of it.
    std::map<int, int> truthSystemSize;
    for (const auto& value : truthStaves)
        ++truthSystemSize[value.toObject()[QStringLiteral("system")].toInt()];
    ASSERT_EQ(recognizer->RefineStaves(*staves), 1);
    std::map<int, std::vector<std::pair<double, std::string>>> truthBarlines;
    for (const auto& value : page.truth[QStringLiteral("tokens")].toArray()) {
        const QJsonObject token = value.toObject();
        if (token[QStringLiteral("kind")].toString() != QStringLiteral("barline"))
            continue;
        const int stave = token[QStringLiteral("stave")].toInt() - 1;
        const QJsonArray lines = truthStaves[stave].toObject()[QStringLiteral("lines")].toArray();
        double x = token[QStringLiteral("x")].toDouble() * page.scale;
        double y = lines[2].toDouble() * page.scale;
        page.Map(x, y);
        // A repeat end followed by a repeat start is one sign, the closing
        // barline of one measure and the opening one of the next: counted
        // once, as the repeat start.
        auto& onStave = truthBarlines[stave];
        const std::string kind = token[QStringLiteral("value")].toString().toStdString();
        if (!onStave.empty() && std::abs(onStave.back().first - x) < 1.0)
            onStave.back().second = kind;
        else
            onStave.emplace_back(x, kind);
    }
    WriteBarlineOverlay(page, *staves, recognizer->BarLines(), truthBarlines, truthOf, variant);
    for (int i = 0; i + 1 < staves->count; ++i) {
        if (truthOf[static_cast<std::size_t>(i)] < 0 || truthOf[static_cast<std::size_t>(i + 1)] < 0)
            continue;
        const bool together = systemOf[static_cast<std::size_t>(i)] == systemOf[static_cast<std::size_t>(i + 1)];
        const bool joined = (staves->staves[static_cast<std::size_t>(i)].joinFlags & 4) != 0
                            && (staves->staves[static_cast<std::size_t>(i + 1)].joinFlags & 8) != 0;
        ++variantTally.neighbours;
        variantTally.neighboursRight += together == joined;
        if (together != joined && report)
            std::printf("system miss: %s %s staves %d and %d %s\n", page.name.toUtf8().constData(), variant, i, i + 1,
                        together ? "not joined" : "joined");
    }
    const bool grand = DevsetPage::Layout(page.name) == QStringLiteral("grand");
    for (int i = 0; i + 1 < staves->count; ++i) {
        const int upper = truthOf[static_cast<std::size_t>(i)], lower = truthOf[static_cast<std::size_t>(i + 1)];
        if (upper < 0 || lower < 0 || systemOf[static_cast<std::size_t>(i)] != systemOf[static_cast<std::size_t>(i + 1)])
            continue;
        BarlineTally& tally = tallies[1];
        const bool braced = (staves->staves[static_cast<std::size_t>(i)].braceJoinFlags & 4) != 0
                            && (staves->staves[static_cast<std::size_t>(i + 1)].braceJoinFlags & 8) != 0;
        if (grand) {
            ++tally.braces;
            tally.bracesFound += braced;
            if (!braced && report)
                std::printf("missed brace: %s %s staves %d and %d (joined %d)\n", page.name.toUtf8().constData(),
                            variant, i, i + 1, staves->staves[static_cast<std::size_t>(i + 1)].joinFlags & 8);
        } else {
            ++tally.pairs;
            tally.pairsBraced += braced;
        }
    }
    for (int i = 0; i < staves->count; ++i) {
        const int k = truthOf[static_cast<std::size_t>(i)];
        if (k < 0)
            continue;
        const TStaveInfo& stave = staves->staves[static_cast<std::size_t>(i)];
        BarlineTally& tally = tallies[truthSystemSize[systemOf[static_cast<std::size_t>(i)]] > 1 ? 1 : 0];
        if (report) {
            const QJsonObject truthStave = truthStaves[k].toObject();
            double x = truthStave[QStringLiteral("right")].toDouble() * page.scale;
            double y = truthStave[QStringLiteral("lines")].toArray()[2].toDouble() * page.scale;
            page.Map(x, y);
            if (std::abs(x - stave.rightX) > 2 * t)
                std::printf("stave end: %s %s stave %d (truth %d) right at %d, truth %.0f\n",
                            page.name.toUtf8().constData(), variant, i, k + 1, stave.rightX, x);
        }
        const std::vector<ReadBarline> read = GroupBarlines(recognizer->BarLines().Slot(i),
                                                            recognizer->BarLines().Count(i), t, stave.leftX);
        const auto& truth = truthBarlines[k];
        tally.truth += static_cast<int>(truth.size());
        tally.found += static_cast<int>(read.size());
        std::vector<bool> used(read.size(), false);
        for (const auto& [x, kind] : truth) {
            bool hit = false;
            for (std::size_t r = 0; r < read.size() && !hit; ++r) {
                if (used[r] || x < read[r].left - 3 * t || x > read[r].right + 3 * t)
                    continue;
                used[r] = hit = true;
                ++tally.matched;
                ++tally.truthKinds[kind].second;
                tally.truthKinds[kind].first += read[r].kind == kind;
                auto& [right, of] = tally.perKind[kind];
                ++of;
                right += read[r].kind == kind;
                if (read[r].kind != kind && report)
                    std::printf("wrong kind: %s %s stave %d (truth %d) %s at %.0f read as %s at %d to %d\n",
                                page.name.toUtf8().constData(), variant, i, k + 1, kind.c_str(), x,
                                read[r].kind.c_str(), read[r].left, read[r].right);
            }
            if (!hit)
                ++tally.truthKinds[kind].second;
            if (!hit && report)
                std::printf("missed barline: %s %s stave %d (truth %d) %s at %.0f\n", page.name.toUtf8().constData(),
                            variant, i, k + 1, kind.c_str(), x);
        }
        for (const ReadBarline& barline : read)
            ++tally.readKinds[barline.kind];
        for (std::size_t r = 0; r < read.size() && report; ++r) {
            if (!used[r])
                std::printf("extra barline: %s %s stave %d (truth %d) %s at %d to %d\n", page.name.toUtf8().constData(),
                            variant, i, k + 1, read[r].kind.c_str(), read[r].left, read[r].right);
        }
    }
}

void PrintTally(const char* what, const BarlineTally& tally)
{
    std::printf("%s: barlines per stave precision %.3f recall %.3f (truth %d, read %d, matched %d); kinds",
                what, tally.Precision(), tally.Recall(), tally.truth, tally.found, tally.matched);
    for (const auto& [kind, counts] : tally.perKind)
        std::printf(" %s %d/%d", kind.c_str(), counts.first, counts.second);
    // Precision and recall of each kind, a barline counting only when read
    // as the truth's kind.
    std::printf("; by kind (precision, recall)");
    for (const auto& [kind, counts] : tally.truthKinds) {
        const auto read = tally.readKinds.find(kind);
        const int readCount = read == tally.readKinds.end() ? 0 : read->second;
        std::printf(" %s %.2f %.2f", kind.c_str(), readCount ? double(counts.first) / readCount : 1.0,
                    counts.second ? double(counts.first) / counts.second : 1.0);
    }
    if (tally.braces + tally.pairs > 0)
        std::printf("; braces %d of %d grand staves, %d of %d other pairs", tally.bracesFound, tally.braces,
                    tally.pairsBraced, tally.pairs);
    std::printf("\n");
}

// One copy of the pages with its floors, a little under the figures
// measured with the systems that stave detection finds: a fall shows here
// before it shows in a score. Precision and recall of the staves standing
// alone and of the staves of systems, the braces of the grand staves found
// as systems, the share of neighbouring staves joined or kept apart as in
// the truth, the share of barlines read with their kind, and the recall of
// repeat starts read as such.
struct BarlineVariant {
    const char* name;
    int dpi;
    int treatment;
    double singlePrecision, singleRecall, systemsPrecision, systemsRecall, braces, systems, kindsRight, repeatStarts;
};

const BarlineVariant kBarlineVariants[] = {
    // A stem under a hollow head is no barline, a barline with a dynamic
    // mark under it is one, a sharp's two strokes in a system no longer pass
    // for a double barline, nor a stroke shorter than the stave for a
    // barline.
    {"clean", 300, DevsetPage::kClean, 0.99, 0.99, 0.995, 0.995, 0.99, 1.0, 0.97, 0.0},
    // At 150 dpi the side and half tests are skipped: a clef's or a
    // bracket's bar at the stave start passed for a barline, and so did the
    // stems of chords on both staves of a system, traced through the gap. A
    // clef's bar widening the start line no longer outvotes a single stave's
    // one thick barline, so repeat starts and end barlines keep their kind.
    // A stroke's width takes in its grey flanks but not the bare stave
    // lines beside it, so barlines that leave the quick path are measured,
    // and a dynamic mark nearly touching a barline's foot is no note head;
    // strokes that fill no stave of a system are not traced as its barlines.
    // A tie crossing a repeat end between its lines and dots no longer
    // passes for the stroke's flanks and widens it past a barline's width.
    {"dpi150", 150, DevsetPage::kClean, 0.995, 0.995, 0.995, 0.995, 0.99, 1.0, 0.995, 0.99},
    // A repeat start's thin stroke drawn through a grand staff's wide gap
    // runs on past the window the head test traces it in; the piece of
    // other ink the trace took instead, inside the stave, put two stave
    // lines in the box at its end, read as a hollow head's rim.
    {"dpi600", 600, DevsetPage::kClean, 0.99, 0.99, 0.99, 0.99, 0.99, 1.0, 0.995, 0.99},
    {"degraded", 300, DevsetPage::kDegraded, 0.99, 0.995, 0.995, 0.995, 0.99, 1.0, 0.0, 0.0},
    // A barline drawn unbroken through a grand staff's gap, with note heads
    // close beside it where it meets the lower stave, is no stem with its
    // head on either stave. A repeat start's thick stroke measured a pixel
    // narrower on one stave, just past the midpoint between the common thin
    // and thick widths, is thick on both.
    {"degraded150", 150, DevsetPage::kDegraded, 0.995, 0.995, 0.995, 0.995, 0.99, 1.0, 0.0, 0.99},
    // A stroke on a stave found in the wrong rows no longer passes for a
    // barline there, nor takes the barlines of the other staves of its
    // system with it; right ends follow the broken lines to the end barline.
    // A repeat start's dots stand beside a middle line broken into dashes,
    // and the staves' left ends reach past the repeat signs of the systems'
    // first measures. Every stave of the grand staves is found, so none of
    // their barlines is lost with a stave. A single stave's final thick
    // stroke, off the quick path among dashed lines, is not failed for the
    // lines missing on its right beyond the stave's end.
    {"thin", 300, DevsetPage::kThinScan, 0.995, 0.96, 0.995, 0.995, 0.99, 1.0, 0.995, 0.99},
    // The set's own thin scans, lines thresholded to 1.2 to 1.6 px.
    {"scans", 300, DevsetPage::kScanned, 0.99, 0.99, 0.99, 0.99, 0.99, 1.0, 0.0, 0.0},
};

void PrintTo(const BarlineVariant& variant, std::ostream* out) { *out << variant.name; }

class BarlineDevsetTest : public ::testing::TestWithParam<BarlineVariant> {};

TEST_P(BarlineDevsetTest, BarlinesSystemsAndBracesAsInTheTruth)
{
    const BarlineVariant& variant = GetParam();
    const QStringList names = DevsetPage::NamesFor(variant.treatment);
    ASSERT_GE(names.size(), variant.treatment == DevsetPage::kScanned ? 2 : 15);
    VariantTally tally;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const DevsetPage* page = DevsetPage::Shared(name, variant.dpi, variant.treatment);
        ASSERT_NE(page, nullptr);
        MeasurePage(*page, tally, variant.name);
    }
    PrintTally((std::string(variant.name) + ", single staves").c_str(), tally.staves[0]);
    PrintTally((std::string(variant.name) + ", staves of systems").c_str(), tally.staves[1]);
    std::printf("%s: systems, neighbouring staves right %d of %d\n", variant.name, tally.neighboursRight,
                tally.neighbours);
    const auto braces = [](const BarlineTally& t) { return double(t.bracesFound) / std::max(1, t.braces); };
    const auto repeatStarts = [](const BarlineTally& t) {
        const auto found = t.truthKinds.find("rptstart");
        return found == t.truthKinds.end() ? 1.0 : double(found->second.first) / std::max(1, found->second.second);
    };
    EXPECT_GE(tally.staves[0].Precision(), variant.singlePrecision);
    EXPECT_GE(tally.staves[0].Recall(), variant.singleRecall);
    EXPECT_GE(tally.staves[1].Precision(), variant.systemsPrecision);
    EXPECT_GE(tally.staves[1].Recall(), variant.systemsRecall);
    EXPECT_GE(braces(tally.staves[1]), variant.braces);
    // No brace on pairs of staves that are not grand staves.
    EXPECT_EQ(tally.staves[1].pairsBraced, 0);
    EXPECT_GE(tally.SystemsRight(), variant.systems);
    for (const BarlineTally& staves : tally.staves) {
        EXPECT_GE(staves.KindsRight(), variant.kindsRight);
        EXPECT_GE(repeatStarts(staves), variant.repeatStarts);
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, BarlineDevsetTest, ::testing::ValuesIn(kBarlineVariants),
                         [](const ::testing::TestParamInfo<BarlineVariant>& info) { return std::string(info.param.name); });

} // namespace
} // namespace jx
