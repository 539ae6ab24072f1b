// The scorer's tokens of a score's measures against tokens written out by
// hand.
#include "../../Score/Support/LoadedScore.h"
#include "ScoreTokens.h"

#include "Items/CBarlineChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemArticulations.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace jx {
namespace {

std::vector<std::uint8_t> ReadSample()
{
    QFile file(QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// One token as the truth writes it, at the measure's start unless told.
QJsonObject Truth(const char* kind, int measure, int staff, const char* value, const char* onset = "0")
{
    return QJsonObject{{"kind", kind}, {"measure", measure}, {"staff", staff}, {"voice", 1},
                       {"onset", onset}, {"value", value}};
}

QJsonObject Quarter(int measure, int staff, const char* onset, const char* pitch)
{
    QJsonObject note = Truth("note", measure, staff, "4", onset);
    note["pitch"] = pitch;
    note["duration"] = "1/4";
    return note;
}

QJsonObject Barline(int measure, int staff, int stave)
{
    QJsonObject barline = Truth("barline", measure, staff, "single", "1");
    barline["stave"] = stave;
    return barline;
}

// The minuet's first two measures: G major in 3/4, quarters E4 F#4 G4 over
// G2 B2 D3, then A4 B4 C5 over A2 C3 G2 (its MIDI rendition plays these).
// As one system, and as two systems, where the second repeats the
// signatures and its staves follow the first's.
TEST(ScoreTokensTest, TheMinuetsFirstMeasuresAsTheTruthWouldGiveThem)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    const CSystemManager& manager = *loaded.score.GetPart(0)->GetSystemManager();
    ASSERT_GE(manager.GetSystemCount(), 2u);
    const auto signatures = [](QJsonArray& out, int measure, int staff, const char* clef) {
        out.append(Truth("clef", measure, staff, clef));
        out.append(Truth("key", measure, staff, "1"));
        out.append(Truth("time", measure, staff, "3/4"));
    };
    for (const bool twoSystems : {false, true}) {
        SCOPED_TRACE(twoSystems ? "two systems" : "one system");
        QJsonArray expected;
        signatures(expected, 1, 1, "G2");
        for (const auto& [onset, pitch] : {std::pair{"0", "E4"}, {"1/4", "F#4"}, {"1/2", "G4"}})
            expected.append(Quarter(1, 1, onset, pitch));
        expected.append(Barline(1, 1, 1));
        signatures(expected, 1, 2, "F4");
        for (const auto& [onset, pitch] : {std::pair{"0", "G2"}, {"1/4", "B2"}, {"1/2", "D3"}})
            expected.append(Quarter(1, 2, onset, pitch));
        expected.append(Barline(1, 2, 2));
        if (twoSystems)
            signatures(expected, 2, 1, "G2");
        for (const auto& [onset, pitch] : {std::pair{"0", "A4"}, {"1/4", "B4"}, {"1/2", "C5"}})
            expected.append(Quarter(2, 1, onset, pitch));
        expected.append(Barline(2, 1, twoSystems ? 3 : 1));
        if (twoSystems)
            signatures(expected, 2, 2, "F4");
        for (const auto& [onset, pitch] : {std::pair{"0", "A2"}, {"1/4", "C3"}, {"1/2", "G2"}})
            expected.append(Quarter(2, 2, onset, pitch));
        expected.append(Barline(2, 2, twoSystems ? 4 : 2));

        const std::set<std::size_t> starts = twoSystems ? std::set<std::size_t>{0, 1} : std::set<std::size_t>{0};
        const QJsonArray tokens = ScoreTokensOfColumns({manager.GetSystem(0), manager.GetSystem(1)}, starts);
        EXPECT_EQ(tokens, expected) << QJsonDocument(tokens).toJson(QJsonDocument::Compact).constData();
    }
}

// A sharp printed on the first note (which makes it E#) and a staccato and
// an accent on its chord follow the note, at its onset.
TEST(ScoreTokensTest, PrintedAccidentalsAndMarksFollowTheirNote)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    const CSystem& column = *loaded.score.GetPart(0)->GetSystemManager()->GetSystem(0);
    CStemChunk* chord = nullptr;
    for (std::size_t i = 0; i < column.GetMeasure(0)->GetChunkCount() && !chord; ++i)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(column.GetMeasure(0)->GetChunk(i)))
            chord = dynamic_cast<CStemChunk*>(event->GetDurationVoice(0));
    ASSERT_NE(chord, nullptr);
    chord->GetFirstNote()->SetAccidentalRaw(kAccidentalSharp);
    CStemArticulations marks = chord->GetArticulations();
    marks.Set(articulationStaccato, 1);
    marks.Set(articulationAccent, 1);
    chord->SetArticulations(marks);

    const QJsonArray tokens = ScoreTokensOfColumns({&column}, {0});
    QJsonObject sharp = Truth("accidental", 1, 1, "sharp"), staccato = Truth("articulation", 1, 1, "stacc"),
                accent = Truth("articulation", 1, 1, "acc");
    ASSERT_GE(tokens.size(), 7);
    EXPECT_EQ(tokens[3].toObject()["pitch"].toString(), QStringLiteral("E#4"));
    EXPECT_EQ(tokens[4], sharp);
    EXPECT_EQ(tokens[5], staccato);
    EXPECT_EQ(tokens[6], accent);
}

TEST(ScoreTokensTest, KindsTheTruthNamesAndKindsItDoesNot)
{
    EXPECT_STREQ(ClefTokenValue(clefTrebleOttavaBassa), "G2");
    EXPECT_STREQ(ClefTokenValue(clefAlto), "C3");
    EXPECT_STREQ(ClefTokenValue(clefTenor), "C4");
    EXPECT_STREQ(ClefTokenValue(clefPercussion), "perc");
    EXPECT_STREQ(ClefTokenValue(clefTablature), "");
    EXPECT_STREQ(BarlineTokenValue(barlineFinal), "end");
    EXPECT_STREQ(BarlineTokenValue(barlineStartRepeat), "rptstart");
    EXPECT_STREQ(BarlineTokenValue(barlineEndAndStartRepeat), "rptend");
    EXPECT_STREQ(BarlineTokenValue(barlineNone), "");
}

} // namespace
} // namespace jx
