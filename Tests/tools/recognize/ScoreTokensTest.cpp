// The scorer's tokens of a score's measures against tokens written out by
// hand.
#include "../../Score/Support/LoadedScore.h"
#include "ScoreTokens.h"

#include "Items/CAll8Chunk.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CBarlineChunk.h"
#include "Items/CBeamChunkData.h"
#include "Items/CClefChunk.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CJumpChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemArticulations.h"
#include "Items/CStemChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CTextData.h"
#include "Items/CTieChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>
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

// The positions of the measure's events (notes, chords and rests).
std::vector<std::int32_t> EventPositions(const CMeasure& bar)
{
    std::vector<std::int32_t> positions;
    for (std::size_t i = 0; i < bar.GetChunkCount(); ++i)
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(bar.GetChunk(i)))
            positions.push_back(event->GetPosition());
    return positions;
}

// The value and onset of each token of a kind on the first staff.
std::vector<std::pair<std::string, std::string>> ValuesAndOnsets(const QJsonArray& tokens, const char* kind)
{
    std::vector<std::pair<std::string, std::string>> read;
    for (const QJsonValue& token : tokens) {
        const QJsonObject t = token.toObject();
        if (t["kind"] == kind && t["staff"] == 1)
            read.emplace_back(t["value"].toString().toStdString(), t["onset"].toString().toStdString());
    }
    return read;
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

// A closing barline of the minuet's 3/4 measures.
QJsonObject Barline(int measure, int staff, int stave)
{
    QJsonObject barline = Truth("barline", measure, staff, "single", "3/4");
    barline["stave"] = stave;
    return barline;
}

// The minuet's first two measures: G major in 3/4, quarters E4 F#4 G4 over
// G2 B2 D3, then A4 B4 C5 over A2 C3 G2 (its MIDI rendition plays these).
// As one system, and as two systems, where the second repeats the clefs and
// the key but not the time signature, which is drawn only where it begins,
// and its staves follow the first's.
TEST(ScoreTokensTest, TheMinuetsFirstMeasuresAsTheTruthWouldGiveThem)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    const CSystemManager& manager = *loaded.score.GetPart(0)->GetSystemManager();
    ASSERT_GE(manager.GetSystemCount(), 2u);
    const auto signatures = [](QJsonArray& out, int measure, int staff, const char* clef) {
        out.append(Truth("clef", measure, staff, clef));
        out.append(Truth("key", measure, staff, "1"));
        if (measure == 1)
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
    // A page opening with the second measure draws no time signature, and
    // its measures still end at the length the one in force gives.
    for (const QJsonValue& token : ScoreTokensOfColumns({manager.GetSystem(1)}, {0})) {
        const QJsonObject t = token.toObject();
        EXPECT_NE(t["kind"], "time");
        if (t["kind"] == "barline")
            EXPECT_EQ(t["onset"], "3/4");
    }
}

// A repeat start opens its measure, as the truth gives it: the measure
// before ends on it only across a line break, where the line's end has a
// barline of its own.
TEST(ScoreTokensTest, ARepeatStartBelongsToTheMeasureItOpens)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    const CSystemManager& manager = *loaded.score.GetPart(0)->GetSystemManager();
    ASSERT_GE(manager.GetSystemCount(), 2u);
    manager.GetSystem(0)->GetEndBarline()->SetParamRaw(barlineParamKind, barlineStartRepeat);
    for (const bool twoSystems : {false, true}) {
        SCOPED_TRACE(twoSystems ? "two systems" : "one system");
        QJsonArray expected;
        for (int staff = 1; staff <= 2 && twoSystems; ++staff)
            expected.append(Barline(1, staff, staff));
        for (int staff = 1; staff <= 2; ++staff) {
            const int stave = twoSystems ? staff + 2 : staff;
            QJsonObject start = Barline(2, staff, stave);
            start["value"] = "rptstart";
            start["onset"] = "0";
            expected.append(start);
            expected.append(Barline(2, staff, stave));
        }
        const std::set<std::size_t> starts = twoSystems ? std::set<std::size_t>{0, 1} : std::set<std::size_t>{0};
        QJsonArray barlines;
        for (const QJsonValue token : ScoreTokensOfColumns({manager.GetSystem(0), manager.GetSystem(1)}, starts))
            if (token.toObject()["kind"] == "barline")
                barlines.append(token);
        EXPECT_EQ(barlines, expected) << QJsonDocument(barlines).toJson(QJsonDocument::Compact).constData();
    }
}

// Finishing a recognized score merges columns away; the page after the
// merge keeps its own measures and system starts, as if nothing had moved.
TEST(ScoreTokensTest, APagesColumnsStayItsOwnWhenAPageBeforeLosesOne)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    CSystemManager& manager = *loaded.score.GetPart(0)->GetSystemManager();
    ASSERT_GE(manager.GetSystemCount(), 6u);
    const auto scoreColumns = [&] {
        std::vector<const CSystem*> columns;
        for (std::size_t k = 0; k < manager.GetSystemCount(); ++k)
            columns.push_back(manager.GetSystem(k));
        return columns;
    };
    // Page 1 added the first three columns, page 2 the next three, each
    // opening a system.
    const std::vector<const CSystem*> before = scoreColumns();
    const std::set<const CSystem*> first(before.begin(), before.begin() + 3), second(before.begin() + 3, before.begin() + 6);
    const std::set<const CSystem*> starts{before[0], before[3]};
    std::set<std::size_t> systemStarts;
    const QJsonArray expected = ScoreTokensOfColumns(PageColumnsOf(before, second, starts, systemStarts), systemStarts);
    EXPECT_EQ(systemStarts, (std::set<std::size_t>{0}));

    manager.DeleteSystem(*manager.GetSystem(1), true, nullptr);
    const std::vector<const CSystem*> after = scoreColumns();
    EXPECT_EQ(PageColumnsOf(after, first, starts, systemStarts).size(), 2u);
    const QJsonArray tokens = ScoreTokensOfColumns(PageColumnsOf(after, second, starts, systemStarts), systemStarts);
    EXPECT_EQ(tokens, expected) << QJsonDocument(tokens).toJson(QJsonDocument::Compact).constData();
}

// A sharp printed on the first note (which makes it E#) and a staccato and
// an accent on its chord follow the note, at its onset.
TEST(ScoreTokensTest, PrintedAccidentalsAndMarksFollowTheirNoteAndAnArpeggioPrecedesIt)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    const CSystem& column = *loaded.score.GetPart(0)->GetSystemManager()->GetSystem(0);
    CStemChunk* chord = nullptr;
    CVerticalEventChunk* first = nullptr;
    for (std::size_t i = 0; i < column.GetMeasure(0)->GetChunkCount() && !chord; ++i)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(column.GetMeasure(0)->GetChunk(i))) {
            chord = dynamic_cast<CStemChunk*>(event->GetDurationVoice(0));
            first = event;
        }
    ASSERT_NE(chord, nullptr);
    first->SetArpeggio(std::make_unique<CArpeggioChunk>(9001));
    chord->GetFirstNote()->SetAccidentalRaw(kAccidentalSharp);
    CStemArticulations marks = chord->GetArticulations();
    marks.Set(articulationStaccato, 1);
    marks.Set(articulationAccent, 1);
    chord->SetArticulations(marks);

    const QJsonArray tokens = ScoreTokensOfColumns({&column}, {0});
    QJsonObject sharp = Truth("accidental", 1, 1, "sharp"), staccato = Truth("articulation", 1, 1, "stacc"),
                accent = Truth("articulation", 1, 1, "acc");
    ASSERT_GE(tokens.size(), 8);
    EXPECT_EQ(tokens[3], Truth("arpeggio", 1, 1, ""));
    EXPECT_EQ(tokens[4].toObject()["pitch"].toString(), QStringLiteral("E#4"));
    EXPECT_EQ(tokens[5], sharp);
    EXPECT_EQ(tokens[6], staccato);
    EXPECT_EQ(tokens[7], accent);
}

// A grace note played before the second quarter delays its sounding
// time; the quarters and the marks beside them are still read at their
// written beats, the grace note at its main note's.
TEST(ScoreTokensTest, AGraceNoteLeavesItsMainNoteAtItsWrittenOnset)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    const CSystem& column = *loaded.score.GetPart(0)->GetSystemManager()->GetSystem(0);
    CMeasure& bar = *column.GetMeasure(0);
    const std::vector<std::int32_t> positions = EventPositions(bar);
    ASSERT_GE(positions.size(), 2u);
    auto grace = std::make_unique<CVerticalEventChunk>(9001);
    grace->SetPositionRaw((positions[0] + positions[1]) / 2);
    grace->SetGraceRaw(graceAppoggiatura);
    auto& event = static_cast<CVerticalEventChunk&>(bar.InsertChunk(std::move(grace)));
    auto stem = std::make_unique<CStemChunk>(9002, 5, 0);
    stem->AddNote(std::make_unique<CNoteChunk>(9003, 0x8003 | (0x08 << 16), 0));
    std::unique_ptr<CDurationChunk> owned = std::move(stem);
    ASSERT_TRUE(CDurationChunk::SetVerticalEvent(owned, event));
    bar.RecalcTimes(false);

    std::vector<std::string> notes;
    for (const QJsonValue token : ScoreTokensOfColumns({&column}, {0}))
        if (const QJsonObject t = token.toObject(); t["kind"] == "note" && t["staff"] == 1)
            notes.push_back((t["onset"].toString() + QLatin1Char(' ')
                             + (t["grace"].toBool() ? QStringLiteral("grace") : t["pitch"].toString()))
                                .toStdString());
    const std::vector<std::string> expected = {"0 E4", "1/4 grace", "1/4 F#4", "1/2 G4"};
    EXPECT_EQ(notes, expected);

    // A mark at the delayed quarter is read at its written beat too.
    CEditTransaction transaction(&loaded.document, nullptr, loaded.document.GetIdCounter());
    CDynaSymbolChunk::Insert(transaction, bar, 7, positions[1]);
    std::vector<std::string> marks;
    for (const QJsonValue token : ScoreTokensOfColumns({&column}, {0}))
        if (const QJsonObject t = token.toObject(); t["kind"] == "dynamics" && t["staff"] == 1)
            marks.push_back((t["onset"].toString() + QLatin1Char(' ') + t["value"].toString()).toStdString());
    const std::vector<std::string> expectedMarks = {"1/4 mf"};
    EXPECT_EQ(marks, expectedMarks);
}

// A lone whole rest about the middle of its measure is the measure's rest;
// one standing at the measure's start is a whole rest on the first beat.
TEST(ScoreTokensTest, ALoneWholeRestIsTheMeasuresRestOnlyAwayFromItsStart)
{
    struct Case {
        const char* name;
        std::int32_t position;
        const char* kind;
    };
    for (const Case& c : {Case{"centred", 32768 * 45 / 100, "mrest"}, Case{"a quarter in", 32768 / 4, "mrest"},
                          Case{"at the start", 32768 * 5 / 100, "rest"}, Case{"at position 0", 0, "rest"}}) {
        SCOPED_TRACE(c.name);
        test::LoadedScore loaded(ReadSample());
        ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
        const CSystem& column = *loaded.score.GetPart(0)->GetSystemManager()->GetSystem(0);
        CMeasure& bar = *column.GetMeasure(0);
        bar.DeleteContentsDirect(nullptr, false);
        auto placed = std::make_unique<CVerticalEventChunk>(9001);
        placed->SetPositionRaw(c.position);
        auto& event = static_cast<CVerticalEventChunk&>(bar.InsertChunk(std::move(placed)));
        std::unique_ptr<CDurationChunk> owned = std::make_unique<CRestChunk>(9002, 2, 0);
        ASSERT_TRUE(CDurationChunk::SetVerticalEvent(owned, event));
        bar.RecalcTimes(false);

        std::vector<std::pair<std::string, std::string>> rests;
        for (const QJsonValue token : ScoreTokensOfColumns({&column}, {0}))
            if (const QJsonObject t = token.toObject();
                (t["kind"] == "rest" || t["kind"] == "mrest") && t["staff"] == 1 && t["measure"] == 1)
                rests.emplace_back(t["kind"].toString().toStdString(), t["value"].toString().toStdString());
        const std::vector<std::pair<std::string, std::string>> expected = {{c.kind, "1"}};
        EXPECT_EQ(rests, expected);
    }
}

// Notes under a percussion clef have no pitch: they are named by their
// staff place as the truth names unpitched notes (the middle line C4), with
// no accidental.
TEST(ScoreTokensTest, NotesUnderAPercussionClefAreNamedByTheirPlace)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    const CSystem& column = *loaded.score.GetPart(0)->GetSystemManager()->GetSystem(0);
    column.GetMeasure(0)->GetStartClef()->SetKindRaw(clefPercussion);

    std::vector<QString> pitches;
    for (const QJsonValue token : ScoreTokensOfColumns({&column}, {0}))
        if (token.toObject()["kind"] == QStringLiteral("note") && token.toObject()["staff"] == 1)
            pitches.push_back(token.toObject()["pitch"].toString());
    // E4 F#4 G4 under the treble clef stand on the bottom line and the two
    // places above it.
    const std::vector<QString> expected = {QStringLiteral("F3"), QStringLiteral("G3"), QStringLiteral("A3")};
    ASSERT_GE(pitches.size(), expected.size());
    EXPECT_EQ(std::vector<QString>(pitches.begin(), pitches.begin() + 3), expected);
}

// A head of a chord placed on the staff above its own (a chord under a beam
// drawn between the staves) is read on the staff it is drawn on, and so is
// its accidental; the chord's other heads stay on its own staff.
TEST(ScoreTokensTest, AHeadPlacedOnTheStaffAboveIsReadThere)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    const CSystem& column = *loaded.score.GetPart(0)->GetSystemManager()->GetSystem(0);
    const CMeasure& bass = *column.GetMeasure(1);
    CStemChunk* chord = nullptr;
    for (std::size_t i = 0; i < bass.GetChunkCount() && !chord; ++i)
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(bass.GetChunk(i)))
            chord = dynamic_cast<CStemChunk*>(event->GetDurationVoice(0));
    ASSERT_NE(chord, nullptr);
    ASSERT_NE(chord->AddNote(std::make_unique<CNoteChunk>(9001, 0x8004 | kNoteAnchorAbove, kAccidentalSharp)),
              nullptr);

    std::vector<std::string> read;
    for (const QJsonValue token : ScoreTokensOfColumns({&column}, {0}))
        if (const QJsonObject t = token.toObject(); t["onset"] == "0" && (t["kind"] == "note" || t["kind"] == "accidental"))
            read.push_back((t["kind"].toString() + QLatin1Char(' ') + QString::number(t["staff"].toInt())).toStdString());
    const std::vector<std::string> expected = {"note 1", "note 2", "note 1", "accidental 1"};
    EXPECT_EQ(read, expected);
}

// Marks, words and spanning items at the onsets of the notes they stand at,
// a tie after its first note, jump signs and an ending on the first staff,
// and a measure-repeat sign in place of its measure's notes.
TEST(ScoreTokensTest, DirectionsSpannersJumpsAndMeasureRepeats)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    const CSystemManager& manager = *loaded.score.GetPart(0)->GetSystemManager();
    CSystem& first = *manager.GetSystem(0);
    CSystem& second = *manager.GetSystem(1);
    CMeasure& bar = *first.GetMeasure(0);
    std::vector<CVerticalEventChunk*> events;
    for (std::size_t i = 0; i < bar.GetChunkCount(); ++i)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(bar.GetChunk(i)))
            events.push_back(event);
    ASSERT_GE(events.size(), 3u);
    const std::int32_t at0 = events[0]->GetPosition(), at1 = events[1]->GetPosition();

    CEditTransaction transaction(&loaded.document, nullptr, loaded.document.GetIdCounter());
    CDynaSymbolChunk::Insert(transaction, bar, 7, at0);
    CTempoSymbolChunk::Insert(transaction, bar, 3, at0);
    CTextChunk::Insert(transaction, bar, at1)->SetDataRaw(CTextData("dolce\ncantabile", 0));
    CHairpinChunkData::Insert(transaction, bar, at0, *second.GetMeasure(0), 0x7000,
                              CDynamicCommonChunkData::subtypeDiminishing);
    CSlurChunkData::Create(transaction, bar, at1, bar, events[2]->GetPosition());
    auto* tie = new CTieChunkData(transaction.NextId());
    tie->SetOwner(bar.GetStaff());
    tie->SetNote(false, dynamic_cast<CStemChunk*>(events[1]->GetDurationVoice(0))->GetFirstNote());
    tie->SetNote(true, dynamic_cast<CStemChunk*>(events[2]->GetDurationVoice(0))->GetFirstNote());
    first.GetStartBarline()->AddJump(std::make_unique<CJumpChunk>(transaction.NextId(), jumpSegno));
    first.GetEndBarline()->AddJump(std::make_unique<CJumpChunk>(transaction.NextId(), jumpToCoda));
    second.GetStartBarline()->SetEndingNumbers(0b10);
    second.GetMeasure(1)->SetRepeatLastDirect(true);

    QJsonArray expected;
    expected.append(Truth("tie", 1, 1, "", "1/4"));
    expected.append(Truth("dynamics", 1, 1, "mf"));
    expected.append(Truth("tempo", 1, 1, "Adagio"));
    expected.append(Truth("text", 1, 1, "dolce cantabile", "1/4"));
    expected.append(Truth("hairpin", 1, 1, "dim"));
    expected.append(Truth("slur", 1, 1, "", "1/4"));
    expected.append(Truth("segno", 1, 1, "segno"));
    expected.append(Truth("jump", 2, 1, "To Coda"));
    expected.append(Truth("ending", 2, 1, "2"));
    expected.append(Truth("mrpt", 2, 2, ""));
    const std::set<QString> kinds = {"tie", "dynamics", "tempo", "text", "hairpin", "slur", "segno", "jump",
                                     "ending", "mrpt", "note"};
    QJsonArray read;
    int secondStaffNotes = 0;
    for (const QJsonValue& token : ScoreTokensOfColumns({&first, &second}, {0})) {
        const QJsonObject t = token.toObject();
        if (t["kind"] == "note")
            secondStaffNotes += t["measure"] == 2 && t["staff"] == 2;
        else if (kinds.count(t["kind"].toString()) != 0)
            read.append(t);
    }
    // The order within a measure is the measure's item order; the scorer
    // sorts what it compares.
    const auto sorted = [](const QJsonArray& tokens) {
        std::vector<std::string> lines;
        for (const QJsonValue& token : tokens)
            lines.push_back(QJsonDocument(token.toObject()).toJson(QJsonDocument::Compact).toStdString());
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(sorted(read), sorted(expected));
    EXPECT_EQ(secondStaffNotes, 0);
}

// A dynamic mark placed by its left edge, as recognition places it, lies
// before the note it stands under when it is centred there; it starts at
// the first note after it, and after the last note at its own time.
TEST(ScoreTokensTest, ADynamicMarkStartsAtTheFirstNoteAfterIt)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    CSystem& first = *loaded.score.GetPart(0)->GetSystemManager()->GetSystem(0);
    CMeasure& bar = *first.GetMeasure(0);
    const std::vector<std::int32_t> at = EventPositions(bar);
    ASSERT_EQ(at.size(), 3u);
    CEditTransaction transaction(&loaded.document, nullptr, loaded.document.GetIdCounter());
    // mf a third of the way from the first quarter to the second, f past
    // the last one.
    CDynaSymbolChunk::Insert(transaction, bar, 7, at[0] + (at[1] - at[0]) / 3);
    const CDynaSymbolChunk* last = CDynaSymbolChunk::Insert(transaction, bar, 8, at[2] + 1);
    ASSERT_NE(last, nullptr);
    std::vector<std::pair<std::string, std::string>> read = ValuesAndOnsets(ScoreTokensOfColumns({&first}, {0}), "dynamics");
    std::sort(read.begin(), read.end());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1], std::make_pair(std::string("mf"), std::string("1/4")));
    EXPECT_EQ(read[0], std::make_pair(std::string("f"), WholeNotes(last->GetTime()).toStdString()));
}

// A slur going on to the next line starts just after its measure's last
// event, at that event's time, also where the measure's events run past
// its length (its last quarter read a whole note later): not at the
// measure's start.
TEST(ScoreTokensTest, ASlurAfterAnOverrunMeasuresLastEventStartsThere)
{
    for (const bool overrun : {false, true}) {
        SCOPED_TRACE(overrun ? "overrun" : "in time");
        test::LoadedScore loaded(ReadSample());
        ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
        const CSystemManager& manager = *loaded.score.GetPart(0)->GetSystemManager();
        CSystem& first = *manager.GetSystem(0);
        CMeasure& bar = *first.GetMeasure(0);
        std::vector<CVerticalEventChunk*> events;
        for (std::size_t i = 0; i < bar.GetChunkCount(); ++i)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(bar.GetChunk(i)))
                events.push_back(event);
        ASSERT_EQ(events.size(), 3u);
        const std::int32_t quarter = events[1]->GetTime() - events[0]->GetTime();
        if (overrun)
            events[2]->SetTimeRaw(events[2]->GetTime() + 4 * quarter);
        const std::int64_t last = WrittenTimeOf(*events[2]);
        CEditTransaction transaction(&loaded.document, nullptr, loaded.document.GetIdCounter());
        CSlurChunkData::Create(transaction, bar, events[2]->GetPosition() + 1, *manager.GetSystem(1)->GetMeasure(0), 0);

        const std::vector<std::pair<std::string, std::string>> read =
            ValuesAndOnsets(ScoreTokensOfColumns({&first}, {0}), "slur");
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].second, WholeNotes(last).toStdString());
    }
}

// A clef change governs the notes after it: it is given at the next event's
// onset, not at the time its place between two events interpolates; one
// after the measure's last event opens the next measure, given once, also
// where that measure starts a line; after the page's last event it keeps
// the time its place gives it.
TEST(ScoreTokensTest, AClefChangeStandsAtTheNextEventsOnset)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    CSystem& first = *loaded.score.GetPart(0)->GetSystemManager()->GetSystem(0);
    CMeasure& bar = *first.GetMeasure(0);
    const std::vector<std::int32_t> at = EventPositions(bar);
    ASSERT_EQ(at.size(), 3u);
    CEditTransaction transaction(&loaded.document, nullptr, loaded.document.GetIdCounter());
    CClefChunk* between = CClefChunk::Insert(transaction, bar, at[0] + (at[1] - at[0]) / 3, transaction.NextId());
    CClefChunk* last = CClefChunk::Insert(transaction, bar, at[2] + 1, transaction.NextId());
    ASSERT_NE(between, nullptr);
    ASSERT_NE(last, nullptr);
    between->SetKindRaw(clefBass);
    last->SetKindRaw(clefAlto);
    std::vector<std::pair<std::string, std::string>> read = ValuesAndOnsets(ScoreTokensOfColumns({&first}, {0}), "clef");
    std::erase_if(read, [](const auto& clef) { return clef.second == "0"; });
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], std::make_pair(std::string("F4"), std::string("1/4")));
    EXPECT_EQ(read[1], std::make_pair(std::string("C3"), WholeNotes(last->GetTime()).toStdString()));

    CSystem& second = *loaded.score.GetPart(0)->GetSystemManager()->GetSystem(1);
    const auto clefsAt = [&](const std::set<std::size_t>& starts) {
        std::vector<std::pair<int, std::string>> clefs;
        for (const QJsonValue& token : ScoreTokensOfColumns({&first, &second}, starts)) {
            const QJsonObject t = token.toObject();
            if (t["kind"] == "clef" && t["staff"] == 1)
                clefs.emplace_back(t["measure"].toInt(), t["value"].toString().toStdString() + "@"
                                                              + t["onset"].toString().toStdString());
        }
        return clefs;
    };
    using Clefs = std::vector<std::pair<int, std::string>>;
    // Once, either way: the next measure's start clef is the one in force.
    EXPECT_EQ(clefsAt({0}), (Clefs{{1, "G2@0"}, {1, "F4@1/4"}, {2, "C3@0"}}));
    EXPECT_EQ(clefsAt({0, 1}), (Clefs{{1, "G2@0"}, {1, "F4@1/4"}, {2, "C3@0"}}));
}

// A beamed group is one beam token at its first chord's onset, in its
// voice, before that chord's notes.
TEST(ScoreTokensTest, ABeamedGroupIsOneTokenAtItsFirstChord)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    CSystem& first = *loaded.score.GetPart(0)->GetSystemManager()->GetSystem(0);
    CMeasure& bar = *first.GetMeasure(0);
    std::vector<CStemChunk*> chords;
    for (std::size_t i = 0; i < bar.GetChunkCount(); ++i)
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(bar.GetChunk(i)))
            if (auto* chord = dynamic_cast<CStemChunk*>(event->GetDurationVoice(0)))
                chords.push_back(chord);
    ASSERT_EQ(chords.size(), 3u);
    CEditTransaction transaction(&loaded.document, nullptr, loaded.document.GetIdCounter());
    CBeamChunkData* beam = CBeamChunkData::Create(&transaction, *bar.GetStaff());
    ASSERT_NE(beam, nullptr);
    beam->AddMember(&transaction, *chords[1]);
    beam->AddMember(&transaction, *chords[2]);
    QStringList read;
    for (const QJsonValue& token : ScoreTokensOfColumns({&first}, {0})) {
        const QJsonObject t = token.toObject();
        if (t["measure"] == 1 && t["staff"] == 1 && (t["kind"] == "beam" || t["kind"] == "note"))
            read << t["kind"].toString() + "@" + t["onset"].toString();
    }
    EXPECT_EQ(read, QStringList({"note@0", "beam@1/4", "note@1/4", "note@1/2"}));
}

// An ottava line covers the chords from its begin marker on: recognition
// sets the marker at the numeral's left edge, before the first of them, and
// the line starts at that chord.
TEST(ScoreTokensTest, AnOttavaLineStartsAtTheFirstChordItCovers)
{
    test::LoadedScore loaded(ReadSample());
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    CSystem& first = *loaded.score.GetPart(0)->GetSystemManager()->GetSystem(0);
    CMeasure& bar = *first.GetMeasure(0);
    std::vector<std::int32_t> at;
    for (std::size_t i = 0; i < bar.GetChunkCount(); ++i)
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(bar.GetChunk(i)))
            at.push_back(event->GetPosition());
    ASSERT_EQ(at.size(), 3u);
    CEditTransaction transaction(&loaded.document, nullptr, loaded.document.GetIdCounter());
    auto* line = new CAll8ChunkData(transaction.NextId(), CAll8ChunkData::kKindAlta);
    line->SetOwner(bar.GetStaff());
    auto begin = std::make_unique<CLongChunkEnd>(transaction.NextId(), CAll8ChunkData::kBeginTag);
    auto end = std::make_unique<CLongChunkEnd>(transaction.NextId(), CAll8ChunkData::kEndTag);
    begin->SetPositionRaw(at[0] + 2 * (at[1] - at[0]) / 3);
    end->SetPositionRaw(at[2]);
    line->AttachEnd(static_cast<CLongChunkEnd&>(bar.InsertChunk(std::move(begin))));
    line->AttachEnd(static_cast<CLongChunkEnd&>(bar.InsertChunk(std::move(end))));
    line->RebuildChunks();
    std::vector<std::string> onsets;
    for (const QJsonValue& token : ScoreTokensOfColumns({&first}, {0}))
        if (const QJsonObject t = token.toObject(); t["kind"] == "ottava")
            onsets.push_back(t["onset"].toString().toStdString());
    EXPECT_EQ(onsets, std::vector<std::string>{"1/4"});
}

// Written rhythms are exact in the time units; a quintuplet note is not
// (a whole note has no factor 5), and its rounding adds up along a voice.
TEST(ScoreTokensTest, TimesAreWholeNoteFractionsWithQuintupletRoundingUndone)
{
    const std::int64_t quarter = kWholeNoteTime / 4, quintupletSixteenth = kWholeNoteTime / 20;
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "0"}, {kWholeNoteTime, "1"}, {3 * quarter / 2, "3/8"}, {kWholeNoteTime / 128, "1/128"},
        {kWholeNoteTime / 12, "1/12"}, {7 * kWholeNoteTime / 48, "7/48"}, {quintupletSixteenth, "1/20"},
        {3 * quintupletSixteenth, "3/20"}, {5 * quintupletSixteenth, "1/4"},
        {quarter + 5 * quintupletSixteenth, "1/2"}, {kWholeNoteTime / 10, "1/10"},
        {kWholeNoteTime / 40 * 7, "7/40"}};
    for (const auto& [time, expected] : cases)
        EXPECT_EQ(WholeNotes(time).toStdString(), expected) << time;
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
