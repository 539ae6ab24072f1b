/*
 * Checks how a score is written to bytes and read back. The ScoreFile fixture builds a two-part
 * score, WriteScoreBytes turns it into a file image, and LoadedScore reads an image into a
 * document and score of its own. Tests compare text dumps of the two models, or first alter, cut
 * or remove bytes and expect a refusal or a score whose part invariants hold. HeaderOnlyFile
 * writes a header field by field, to check what is read from each version. Saving to disk and a
 * staff too large for its record have tests as well.
 */
#include "PartInvariants.h"
#include "Support/LoadedScore.h"
#include "Support/ScoreDump.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/LnfTextEncoding.h"
#include "Items/CJumpChunk.h"
#include "Items/CSlurChunkData.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstring>
#include <random>
#include <vector>

namespace jx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A failed writer only marks the running test as failed; the bytes it holds are returned all the
// same. They are copied because the writer is local to this function.
Bytes WriteScoreBytes(CScore& score)
{
    CLnfWriter writer;
    score.Write(writer, false);
    EXPECT_FALSE(writer.HasFailed()) << writer.GetFailure();
    return Bytes(writer.GetData(), writer.GetData() + writer.GetLength());
}

using test::LoadedScore;

// The chunks after the score chunk: start offset and tag of each.
std::vector<std::pair<std::size_t, std::string>> ScoreFileChunks(const Bytes& bytes)
{
    std::vector<std::pair<std::size_t, std::string>> chunks;
    // The first 6 bytes are the magic (4) and the version (2), so the first entry of the list is
    // the header chunk itself.
    std::size_t at = 6;
    // A chunk head takes 10 bytes. Fewer bytes than that at the end cannot start another chunk and
    // end the walk.
    while (at + 10 <= bytes.size()) {
        chunks.emplace_back(at, std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 4));
        // The length stands high byte first at offset 4 of the head and counts the head too: bytes
        // 1 and 44 mean 300 bytes to the next chunk. A length of 0 would hold the loop in place,
        // so pass only what the writer made.
        at += std::size_t(bytes[at + 4]) * 256 + bytes[at + 5];
    }
    return chunks;
}

class ScoreFile : public ::testing::Test {
protected:
    // Both parts get a second staff and three systems. Where the part index goes into a value, as
    // in the page width of 70000 or 70001, the parts differ, so that content read into the wrong
    // one can be told.
    ScoreFile()
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 3);
        // The failed loads look at this option again: there it must still read 0 and not the 1
        // stored in the file.
        document.SetNumberedOption(8321, 1);
        score.SetDocument(&document);
        for (std::size_t p = 0; p < 2; ++p) {
            ScoreId ids[6];
            for (ScoreId& id : ids)
                id = document.NextObjectId();
            // The ids are drawn from the document one by one, so none of the six can come again
            // for an object made later.
            CPart& part = score.InsertPartAt(p, ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
            CSystemManager& manager = *part.GetSystemManager();
            manager.InsertStaff(kNoScoreId, ossiaNone, 1);
            manager.GetSystem(0)->CreateMissingMeasures();
            while (manager.GetSystemCount() < 3)
                manager.InsertNewSystem(manager.GetSystemCount(), 5000 + int(p) * 100, barlineSingle);
            manager.Renumber();
            part.SetName(p == 0 ? "Violins" : "Cellos");
            part.SetParam(partParamTitleShown, 1);
            part.SetParam(partParamComposerOffset, -250 - int(p));
            CPageFormat format;
            format.m_nWidth = 70000 + int(p);
            part.PageFormats().AddRecognizedPage(format);
            part.PageFormats().GetDefaultFormat(2).m_nWidth = 60000;
            part.PageImages().Set(1, "", 0, CString(), CString());
        }
        CPart& first = *score.GetPart(0);
        CSystemManager& manager = *first.GetSystemManager();
        // The special values below go to the second staff and the middle system of the first part
        // only, so a value read back into a neighbouring place makes the dumps differ.
        CStaff& staff = *manager.GetStaff(1);
        staff.SetName("Viola");
        staff.SetShortName("Vla.");
        staff.SetBracketingDirect(0x111);
        staff.SetVoiceTableIndexDirect(2);
        staff.VoiceInstrument(2).m_nProgram = 41;
        staff.VoiceInstrument(2).m_nVolume = 90;
        staff.VoiceInstrument(2).m_bVolumeSet = true;
        staff.VoiceInstrument(2).m_bSolo = true;
        staff.PercussionMap().SetKey(1, kPercussionMapFirstPlace + 3, 42);
        CSystem& middle = *manager.GetSystem(1);
        middle.SetMultiRestCount(4);
        middle.SetParam(systemParamLineSpacing, -7);
        middle.SetParam(systemParamMeterPlayback, 0);
        CBarlineChunk& barline = *middle.GetEndBarline();
        barline.SetParamRaw(barlineParamKind, barlineEndRepeat);
        barline.SetParamRaw(barlineParamRepeatCount, 3);
        barline.SetParamRaw(barlineParamHidden, 1);
        barline.SetEndingNumbers(5);
        barline.SetEndsEnding(true);
        // The jump draws its id like the other objects and then moves into the barline, which owns
        // it from there; the local pointer is empty afterwards.
        auto jump = std::make_unique<CJumpChunk>(document.NextObjectId(), jumpDaCapoAlFine);
        jump->SetOffsetX(-30);
        barline.AddJump(std::move(jump));
        CMeasure& measure = *middle.GetMeasure(1);
        measure.SetShown(false);
        measure.SetRepeatLast(true);
        measure.SetStaffLineCount(1);
        measure.SetImageArea(CImageArea(CRect(1, 2, 3, 4), 0));
        score.SetTitle("Quartet");
        score.SetComposer("Anon");
        score.ApplyDefaultTempo(8, 1, 72);
        score.ApplyParam(0, 1);
        score.GetDrumTrackArrangement().InsertPattern("Rock", 1);
        // The second part is the drum track's part. The test that removes part 1 depends on this
        // choice.
        score.SetDrumTrackPart(score.GetPart(1));
        score.GetOutputPairs()[0] = {3, 9};
        score.SetDrumMix(20, 110);
        manager.Renumber();
    }

    // Declared before the score, which is given its address, so the document is destroyed after
    // it.
    CScoreDocumentCore document;
    CScore score;
};

TEST_F(ScoreFile, WritesVersion586AndReadsBackFieldByFieldWithIdsInFileOrder)
{
    const Bytes bytes = WriteScoreBytes(score);
    ASSERT_GT(bytes.size(), 6u);
    // The version is stored high byte first: 586 is 2 * 256 + 74.
    EXPECT_EQ(bytes[4] * 256 + bytes[5], 586);

    LoadedScore loaded(bytes);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    // The dumps are compared as whole texts and have to match although the loaded objects carry
    // new ids.
    EXPECT_EQ(test::DumpScoreModel(loaded.score), test::DumpScoreModel(score));
    EXPECT_EQ(loaded.document.GetNumberedOption(8321), 1);
    for (std::size_t p = 0; p < 2; ++p)
        EXPECT_TRUE(test::CheckPartInvariants(*loaded.score.GetPart(p)));
    // Fresh ids in file order: the first part is 1 and the counter passed
    // every object read.
    EXPECT_EQ(loaded.score.GetPart(0)->GetObjectId(), 1u);
    std::vector<CScoreObject*> objects;
    loaded.score.Collect(objects);
    // Ids that run from 1 without gaps make the last id equal to the number of objects collected.
    EXPECT_EQ(loaded.document.GetLastObjectId(), objects.size());
    // The loaded score writes the same file again, but for its ids.
    LoadedScore again(WriteScoreBytes(loaded.score));
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(test::DumpScoreModel(again.score), test::DumpScoreModel(score));
}

TEST_F(ScoreFile, DrumRangesAndTheirSilencesSaveAndReloadIdentical)
{
    CDrumTrackArrangement& drums = score.GetDrumTrackArrangement();
    drums.InsertPattern("Swing", 4);
    drums.InsertPattern("Rock Fill #1", 8);
    // An empty name puts in a silence, which takes a range of its own but does not count among the
    // named ones.
    drums.InsertPattern("", 9);
    drums.InsertPattern("Ballad", 12);
    ASSERT_EQ(drums.GetNamedCount(), 4u);   // with the fixture's Rock
    LoadedScore loaded(WriteScoreBytes(score));
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(test::DumpScoreModel(loaded.score), test::DumpScoreModel(score));
    EXPECT_EQ(loaded.score.GetDrumTrackArrangement(), drums);
    const CDrumTrackArrangement& back = loaded.score.GetDrumTrackArrangement();
    // The measure passed to InsertPattern ends its range: the silence ends at 9, so Ballad,
    // inserted at 12, covers 10 to 12 at index 4. One more range follows it, which makes six.
    ASSERT_EQ(back.GetRangeCount(), 6u);
    EXPECT_EQ(back.GetRange(4).GetRangeText(), " 10 - 12 \t");
    EXPECT_TRUE(back.GetRange(5).HasEvents());
}

TEST_F(ScoreFile, TheDrumTrackPartIsForgottenWithItsPartAndAHeaderIdTwiceIsDamage)
{
    // Part 1 is the drum track's part, so the score has to drop its pointer along with the part.
    score.RemovePartAt(1);
    EXPECT_EQ(score.GetDrumTrackPart(), nullptr);
    Bytes bytes = WriteScoreBytes(score);
    EXPECT_TRUE(LoadedScore(bytes).ok);
    // A header naming its one part twice would give that part two owners.
    bytes.insert(bytes.begin() + 22, bytes.begin() + 18, bytes.begin() + 22);
    // The part count stands at bytes 16 and 17, high byte first; it must agree with the two ids
    // now listed.
    bytes[17] = 2;
    // The header chunk has grown by the 4 bytes of an id, so its length at bytes 10 and 11 grows
    // too. The high byte goes first, because the carry is judged by the low byte before it
    // changes: 0x02FD becomes 0x0301.
    bytes[10] = static_cast<std::uint8_t>(bytes[10] + (bytes[11] > 0xFB ? 1 : 0));
    bytes[11] = static_cast<std::uint8_t>(bytes[11] + 4);
    LoadedScore twice(bytes);
    EXPECT_FALSE(twice.ok);
    EXPECT_EQ(twice.message, "File corrupted");
}

TEST_F(ScoreFile, PartOrderFollowsTheHeaderIdsNotTheChunks)
{
    Bytes bytes = WriteScoreBytes(score);
    // The two part ids of the header swapped: 6 bytes of magic and version,
    // 10 of chunk head, 2 of count.
    std::swap_ranges(bytes.begin() + 18, bytes.begin() + 22, bytes.begin() + 22);
    LoadedScore loaded(bytes);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.score.GetPart(0)->GetName(), "Cellos");
    EXPECT_EQ(loaded.score.GetPart(1)->GetName(), "Violins");
    // Part numbers count from 0 and follow the header as well: Violins was part 0 when written and
    // is number 1 now.
    EXPECT_EQ(loaded.score.GetPart(1)->GetNumber(), 1);
}

// A counted string as a file of the version holds it: the encoding byte
// only from the version that has it.
void WriteVersionString(CLnfWriter& writer, std::uint16_t version, const char* text)
{
    if (version >= kLnfVersionEncodingByte)
        writer.WriteU8(kLnfEncodingUtf8);
    // The length counts bytes without the closing zero, and 16 bits hold at most 65535 of them.
    const int length = static_cast<int>(std::strlen(text));
    writer.WriteU16(static_cast<std::uint16_t>(length));
    writer.WriteRaw(text, length);
}

// A file of the version with an empty part list, empty voice and style
// tables, and the header fields that version has.
Bytes HeaderOnlyFile(std::uint16_t version, bool extension)
{
    CLnfWriter writer;
    writer.WriteU32(kLnfMagicAlternative);
    writer.WriteU16(version);
    writer.BeginChunk(MakeScoreTag("scor"), 0);
    writer.WriteU16(0);
    WriteVersionString(writer, version, "Title");
    WriteVersionString(writer, version, "Composer");
    writer.WriteU16(4);
    writer.WriteU8(0);
    writer.WriteU16(96);
    writer.WriteU16(0);   // voices
    writer.WriteU16(0);
    writer.WriteU32(0);   // text styles
    writer.WriteU32(8242);
    writer.WriteU8('i');
    // The option's value takes four bytes from version 528 on and a single one before. The test
    // expects to read 5 in both forms.
    if (version >= 528)
        writer.WriteI32(5);
    else
        writer.WriteU8(5);
    writer.WriteU32(0);
    if (version > 580) {
        writer.WriteU8(extension ? 1 : 0);
        // The flag is followed by 34 bytes when set. The reader must take exactly that many, since
        // the drum ranges come right behind and are expected to be the same with and without the
        // extension.
        if (extension) {
            writer.WriteU32(7);
            writer.WriteU32(2);
            writer.WriteU16(0xABCD);
            writer.WriteU32(1);
            writer.WriteU16(1);
            writer.WriteU32(2);
            writer.WriteU8(1);
            writer.WriteRaw("12345678", 8);
            writer.WriteU8(0);
            writer.WriteU32(0);
        }
    }
    // One drum range from measure 2 to 4. The reader adds what lies before and after it, which
    // gives the three ranges the test counts.
    writer.WriteU16(1);
    writer.WriteI32(2);
    writer.WriteI32(4);
    WriteVersionString(writer, version, "Swing");
    if (version > 512)
        writer.WriteU32(0);
    // Versions before 576 carry 25 more bytes here. Leaving them out, or writing them for a later
    // version, would shift all the fields behind them.
    if (version < 576)
        writer.WriteRaw("0123456789012345678901234", 25);
    // The table of output pairs, whose first entry is 0. Files without it must leave the first
    // pair at 0xFFFF.
    if (version >= 528)
        for (int i = 0; i < 64; ++i)
            writer.WriteU16(static_cast<std::uint16_t>(i));
    // The first of these two is the drum pan. Files up to 524 do not have them and must give a pan
    // of 64.
    if (version > 524) {
        writer.WriteI32(11);
        writer.WriteI32(77);
    }
    // Read back as parameter 0 of the score, which stays 0 in files up to 515.
    if (version > 515)
        writer.WriteU8(1);
    writer.EndChunk();
    return Bytes(writer.GetData(), writer.GetData() + writer.GetLength());
}

TEST(ScoreFileHeader, EveryVersionReadsItsOwnFields)
{
    struct Case {
        std::uint16_t version;
        bool extension;
        int spacing;
        int pan;
        int pair0;
    };
    // The versions stand on both sides of the limits: 515 and 516 for parameter 0, 524 and 525 for
    // the pan, 527 and 528 for the output pairs and the wider option value, 575 and 576 for the 25
    // raw bytes. The last version comes with and without its extension.
    const Case cases[] = {
        {512, false, 0, 64, 0xFFFF}, {515, false, 0, 64, 0xFFFF}, {516, false, 1, 64, 0xFFFF},
        {524, false, 1, 64, 0xFFFF}, {525, false, 1, 11, 0xFFFF}, {527, false, 1, 11, 0xFFFF},
        {528, false, 1, 11, 0},     {575, false, 1, 11, 0},     {576, false, 1, 11, 0},
        {586, false, 1, 11, 0},     {586, true, 1, 11, 0},
    };
    for (const Case& c : cases) {
        // Adds the version to each failure message, as the same checks run for all cases.
        SCOPED_TRACE(c.version);
        LoadedScore loaded(HeaderOnlyFile(c.version, c.extension));
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.score.GetTitle(), "Title");
        EXPECT_EQ(loaded.score.GetParam(0), c.spacing);
        EXPECT_EQ(loaded.score.GetDrumPan(), c.pan);
        EXPECT_EQ(loaded.score.GetOutputPairs()[0][0], c.pair0);
        EXPECT_EQ(loaded.document.GetNumberedOption(8242), 5);
        const CDrumTrackArrangement& drums = loaded.score.GetDrumTrackArrangement();
        ASSERT_EQ(drums.GetRangeCount(), 3u);
        EXPECT_EQ(drums.GetRange(1).GetName(), "Swing");
        EXPECT_EQ(drums.GetRange(1).GetFirstMeasure(), 2);
        EXPECT_EQ(drums.GetRange(1).GetLastMeasure(), 4);
    }
}

TEST_F(ScoreFile, SavedFileLoadsFromDiskAndAFailedSaveKeepsTheOldFile)
{
    const QString folder = QDir::tempPath() + "/melvane-scorefile-test";
    // mkpath also succeeds on a folder that is already there, for instance when a failed assertion
    // ended an earlier run before the removal at the end.
    QDir().mkpath(folder);
    const CString path = CString((folder + "/quartet.lnf").toUtf8().constData());
    CLnfWriter writer(path);
    score.Write(writer, false);
    ASSERT_TRUE(writer.SaveToFile());

    // A document and score of their own, so that nothing read back can come from the fixture's
    // objects.
    CScoreDocumentCore reloadedDocument;
    CScore reloaded;
    CLnfReader reader(path, &reloadedDocument);
    ASSERT_TRUE(reader.LoadFile());
    CString message;
    ASSERT_TRUE(reloaded.LoadFile(reloadedDocument, reader, &message)) << message;
    EXPECT_EQ(test::DumpScoreModel(reloaded), test::DumpScoreModel(score));

    // A record the format cannot hold refuses the save; the file stays.
    score.GetPart(0)->SetName(CString(std::string(70000, 'x').c_str()));
    // The part name now has 70000 bytes, more than the 65535 that a 16-bit length can count.
    CLnfWriter failing(path);
    score.Write(failing, false);
    EXPECT_FALSE(failing.SaveToFile());
    CLnfReader again(path, &reloadedDocument);
    ASSERT_TRUE(again.LoadFile());
    // The file still has the length of the first save, so the refused one did not replace or
    // shorten it.
    EXPECT_EQ(again.GetLength(), writer.GetLength());
    QDir(folder).removeRecursively();
}

TEST_F(ScoreFile, AStaffOfMoreSpansThanItsRecordListsIsNamedInTheRefusal)
{
    // Its record lists every measure and span id in at most 65535 bytes.
    CStaff& staff = *score.GetPart(0)->GetSystemManager()->GetStaff(1);
    // An id takes four bytes in the file, so 16400 of them need 65600, just past the limit; 16383
    // would be the most that fit even without the measures.
    for (int k = 0; k < 16400; ++k)
        ASSERT_TRUE(staff.AddLongChunkData(new CSlurChunkData(document.NextObjectId())));
    CLnfWriter writer;
    score.Write(writer, false);
    ASSERT_TRUE(writer.HasFailed());
    // The message counts staves from 1, so index 1 is staff 2. The 3 measures are those of the
    // fixture's three systems.
    EXPECT_STREQ(static_cast<const char*>(writer.GetFailure()),
                 "staff 2 of the part \"Violins\" holds 3 measures and 16400 slurs, beams, ties and other spans, "
                 "more than one staff of a score file can list");
}

TEST(ScoreFileHeader, VersionsOutsideTheRangeAreRefusedWithTheirMessage)
{
    Bytes file = HeaderOnlyFile(586, false);
    // 587 is one above the version the writer gives. The two bytes become 2 and 75, high byte
    // first.
    file[4] = 587 >> 8;
    file[5] = 587 & 0xFF;
    LoadedScore newer(file);
    EXPECT_FALSE(newer.ok);
    EXPECT_EQ(newer.message, "Incorrect file version");
    // Version 200 now, too old. Its message is only required not to be empty.
    file[4] = 0;
    file[5] = 200;
    LoadedScore older(file);
    EXPECT_FALSE(older.ok);
    EXPECT_FALSE(older.message.IsEmpty());
    // The version is still the refused 200, yet no message is expected: a wrong magic has to be
    // noticed before the version is looked at.
    file[0] = 'X';
    LoadedScore foreign(file);
    EXPECT_FALSE(foreign.ok);
    EXPECT_TRUE(foreign.message.IsEmpty());
}

TEST_F(ScoreFile, AnUnfilledPlaceFailsTheLoadAndChangesNothing)
{
    const Bytes bytes = WriteScoreBytes(score);
    const auto chunks = ScoreFileChunks(bytes);
    // For each tag the first chunk of that kind is cut out whole. The header or another record
    // still refers to it, so its place stays unfilled.
    for (const char* tag : {"staf", "syst", "brln", "part"}) {
        SCOPED_TRACE(tag);
        std::size_t index = 0;
        // The loop has no end check: it relies on the fixture's file holding at least one chunk of
        // each kind.
        while (chunks[index].second != tag)
            ++index;
        // A chunk ends where the next one starts, and the last one ends with the file.
        const std::size_t end = index + 1 < chunks.size() ? chunks[index + 1].first : bytes.size();
        Bytes damaged = bytes;
        damaged.erase(damaged.begin() + long(chunks[index].first), damaged.begin() + long(end));
        LoadedScore loaded(damaged);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.message, "File corrupted");
        EXPECT_EQ(loaded.score.GetPartCount(), 0u);
        // The document is checked along with the score: no id may have been drawn and the option
        // saved as 1 must not have arrived.
        EXPECT_EQ(loaded.document.GetLastObjectId(), 0u);
        EXPECT_EQ(loaded.document.GetNumberedOption(8321), 0);
    }
}

TEST_F(ScoreFile, AMissingMeasureIsReplacedAndTheStaffLoadsWhole)
{
    const Bytes bytes = WriteScoreBytes(score);
    const auto chunks = ScoreFileChunks(bytes);
    std::size_t index = 0;
    while (chunks[index].second != "meas")
        ++index;
    Bytes damaged = bytes;
    // The next chunk can be indexed without a check, since the first measure is followed by those
    // of the other systems and staves.
    damaged.erase(damaged.begin() + long(chunks[index].first), damaged.begin() + long(chunks[index + 1].first));
    auto countHidden = [](const CScore& loaded) {
        int hidden = 0;
        for (std::size_t p = 0; p < loaded.GetPartCount(); ++p) {
            EXPECT_TRUE(test::CheckPartInvariants(*loaded.GetPart(p)));
            const CSystemManager& manager = *loaded.GetPart(p)->GetSystemManager();
            for (std::size_t k = 0; k < manager.GetSystemCount(); ++k)
                for (std::size_t s = 0; s < manager.GetStaffCount(); ++s)
                    hidden += manager.GetSystem(k)->GetMeasure(s)->IsShown() ? 0 : 1;
        }
        return hidden;
    };
    // The fixture hides a measure itself, so the count is compared with that of the undamaged
    // file. It rises by one only because the measure cut out was a shown one.
    LoadedScore whole(bytes);
    LoadedScore loaded(damaged);
    ASSERT_TRUE(loaded.ok);
    // The stand-in is a new hidden measure.
    EXPECT_EQ(countHidden(loaded.score), countHidden(whole.score) + 1);
    // The mended score saves again.
    WriteScoreBytes(loaded.score);
}

TEST_F(ScoreFile, TruncationsFailCleanly)
{
    const Bytes bytes = WriteScoreBytes(score);
    // Cuts inside the file header, at and just after every chunk head, in
    // the middle of each chunk, and one byte short.
    std::vector<std::size_t> cuts = {0, 3, 6, bytes.size() - 1};
    // Offset 0 ends the file on a chunk border, which leaves whole chunks but too few of them.
    // Offsets 1 and 9 cut the head, 10 leaves a head without its body, and 17 ends a little way
    // into the body.
    for (const auto& [start, tag] : ScoreFileChunks(bytes))
        for (std::size_t offset : {0, 1, 9, 10, 17})
            if (start + offset < bytes.size())
                cuts.push_back(start + offset);
    for (std::size_t length : cuts) {
        LoadedScore loaded(Bytes(bytes.begin(), bytes.begin() + long(length)));
        ASSERT_FALSE(loaded.ok) << length;
        ASSERT_EQ(loaded.score.GetPartCount(), 0u);
        ASSERT_EQ(loaded.document.GetLastObjectId(), 0u);
    }
}

// Random mutations of a valid file: the loader either refuses the file or
// gives a consistent score, and never reads out of range (the sanitizers
// watch). Seeded, with a fixed number of runs so that a loaded machine
// checks as much as an idle one.
TEST_F(ScoreFile, RandomMutationsNeverCrashTheLoader)
{
    const Bytes bytes = WriteScoreBytes(score);
    // The fixed seed gives the same sequence of numbers in each run, so a failure can be repeated.
    std::mt19937 random(20241214);
    for (int run = 0; run < 120; ++run) {
        Bytes mutated = bytes;
        const int edits = 1 + int(random() % 8);
        for (int e = 0; e < edits && !mutated.empty(); ++e) {
            // The loop condition keeps the size above 0 here, as earlier erasures may have
            // shortened the bytes and a remainder by 0 is undefined.
            const std::size_t at = random() % mutated.size();
            switch (random() % 5) {
            case 4: {
                // Extreme numbers where counts, kinds and widths stand.
                static const std::uint8_t extremes[] = {0x00, 0x7F, 0x80, 0xFF};
                const std::uint8_t value = extremes[random() % 4];
                // Fills up to four bytes with one value and stops at the end of the file, so a
                // whole 32-bit number can become extreme at once.
                for (std::size_t i = at; i < std::min(mutated.size(), at + 4); ++i)
                    mutated[i] = value;
                break;
            }
            case 0: mutated[at] = static_cast<std::uint8_t>(random()); break;
            case 1: mutated[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
            // Erases 1 to 16 bytes, held to the end: at 95 of 100 bytes a length of 10 removes
            // only 5.
            case 2: mutated.erase(mutated.begin() + long(at), mutated.begin() + long(std::min(mutated.size(), at + 1 + random() % 16))); break;
            // Inserts 1 to 8 copies of one random byte, which shifts all that follows.
            default: mutated.insert(mutated.begin() + long(at), 1 + random() % 8, static_cast<std::uint8_t>(random())); break;
            }
        }
        // Keep the header readable most of the time so the body is reached.
        if (mutated.size() >= 6 && random() % 4 != 0) {
            // Puts the magic and version back over the first six bytes, in about three runs of
            // four. They are overwritten, not inserted, so the changes further on stay where they
            // are.
            std::copy(bytes.begin(), bytes.begin() + 6, mutated.begin());
        }
        LoadedScore loaded(mutated);
        // Either outcome is accepted, but a loaded score must keep its invariants and a refused
        // one must have no parts.
        if (loaded.ok)
            for (std::size_t p = 0; p < loaded.score.GetPartCount(); ++p)
                ASSERT_TRUE(test::CheckPartInvariants(*loaded.score.GetPart(p)));
        else
            ASSERT_EQ(loaded.score.GetPartCount(), 0u);
    }
}

} // namespace
} // namespace jx
