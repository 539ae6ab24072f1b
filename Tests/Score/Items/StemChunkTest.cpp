#include "Support/TestMemberSpan.h"
#include "Support/TimingFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CChunkBox.h"
#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Skeleton/CStaff.h"

#include <initializer_list>

namespace jx {
namespace {

// Step 0 is the bottom line of a chord's own staff, so step 4 is the middle line. The low 16 bits
// of a pitch hold the step (0x8000 here) and the part above them selects the staff.
constexpr std::int32_t kStemTestStep0 = 0x88000;

// The chord takes ownership of the note. The reference lets a test go on using the note while it
// stays in the chord.
CNoteChunk& AddStemTestNote(CStemChunk& chord, ScoreId id, std::int32_t pitch)
{
    return *chord.AddNote(std::make_unique<CNoteChunk>(id, pitch, 0));
}

// A chord of the code standing alone, its notes on the own staff's steps.
std::unique_ptr<CStemChunk> LooseStemTestChord(int code, bool stemUp, std::initializer_list<std::int32_t> pitches)
{
    // The stem direction is fixed before the notes arrive. Note ids count up from 10 in the order
    // of the list, clear of the chord's own id 1.
    auto chord = std::make_unique<CStemChunk>(1, code, 0);
    chord->SetStemHeightRaw(stemUp ? kDefaultStemHeight : -kDefaultStemHeight);
    ScoreId id = 10;
    for (std::int32_t pitch : pitches)
        AddStemTestNote(*chord, id++, pitch);
    return chord;
}

// Gives one letter for each note from the lowest up, L for a head left of the stem and R for one
// right of it.
std::string StemTestHeadSides(const CStemChunk& chord)
{
    std::string sides;
    for (const auto& note : chord.GetNotes())
        sides += note->IsHeadLeftOfStem() ? 'L' : 'R';
    return sides;
}

TEST(StemChunk, StemHeightFollowsTheDurationCodeAndTheBeam)
{
    // Codes 1 and 2 have no stem. Their height of 0 still counts as stem down, which matters for
    // the side their heads take.
    const struct {
        int code;
        std::int32_t height;
        bool down;
    } cases[] = {{1, 0, true}, {2, 0, true}, {3, kDefaultStemHeight, false}, {5, kDefaultStemHeight, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CStemChunk chord(1, c.code, 0);
        EXPECT_EQ(chord.GetOwnStemHeight(), c.height);
        EXPECT_EQ(chord.IsStemDown(), c.down);
    }
    test::CTestMemberSpan beam("bea-", 7);   // outlives the chord that lists it
    CStemChunk chord(1, 5, 0);
    // The result tells whether the link changed, so setting the same beam again answers false.
    EXPECT_TRUE(chord.SetBeamData(&beam));
    EXPECT_FALSE(chord.SetBeamData(&beam));
    EXPECT_EQ(chord.GetEffectiveStemHeight(), kDefaultStemHeight) << "no height from the beam yet";
    // The stem end is what gives a beamed chord its effective height. Until it is set the chord
    // falls back on its own height, even with a beam attached.
    chord.SetStemEnd(-3 * 256);
    EXPECT_EQ(chord.GetEffectiveStemHeight(), -3 * 256);
    EXPECT_TRUE(chord.IsStemDown());
    EXPECT_EQ(chord.GetStemHeight(), kDefaultStemHeight) << "the own height stays";
}

TEST(StemChunk, StemsOnTheFarSideOfTheBeamReachPastIt)
{
    // The beam's first chord has its stem up; these chords are asked to
    // end below their notes.
    const struct {
        // The extra length grows by 375 with each code: -188 for code 4, 187 for code 5 and 562
        // for code 6. A negative extra makes the stem shorter than the plain distance.
        int code;
        bool grace;
        std::int32_t extra;
    } cases[] = {{5, false, 187}, {6, false, 562}, {4, false, -188}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        test::CTestMemberSpan beam("bea-", 7);
        // This chord joins the beam before the other one and keeps the default upward stem, which
        // sets the side the beam is drawn for.
        CStemChunk first(1, c.code, 0);
        first.SetBeamData(&beam);
        auto chord = LooseStemTestChord(c.code, true, {kStemTestStep0 + 4});
        chord->SetBeamData(&beam);
        // Stem ends are in 1/256 of a step. The note is four steps above the end, which gives
        // -1024; with code 5 the result is -1024 - 187 = -1211, and with code 4 it is -1024 + 188
        // = -836.
        chord->SetStemEnd(kStemTestStep0 * 256);
        EXPECT_EQ(chord->GetBeamStemHeight(), (kStemTestStep0 - (kStemTestStep0 + 4)) * 256 - c.extra);
    }
}

TEST(StemChunk, HeadsOfSecondsStandOnBothSidesOfTheStem)
{
    // With the stem up, sides alternate from the lowest note, which starts left. With the stem
    // down they alternate from the highest, which starts right. Two neighbours come out as LR
    // either way, so only the three-step cases, LRL against RLR, tell the directions apart. Notes
    // a third apart, or on different staves, keep the normal side of their stem.
    const std::int32_t s4 = kStemTestStep0 + 4, s5 = kStemTestStep0 + 5, s6 = kStemTestStep0 + 6;
    const struct {
        const char* name;
        int code;
        bool up;
        std::initializer_list<std::int32_t> pitches;
        const char* sides;   // lowest note first
        bool displaced;
    } cases[] = {
        {"second, stem up", 4, true, {s4, s5}, "LR", true},
        {"second, stem down", 4, false, {s4, s5}, "LR", true},
        {"three steps, stem up", 4, true, {s4, s5, s6}, "LRL", true},
        {"three steps, stem down", 4, false, {s4, s5, s6}, "RLR", true},
        {"unison", 4, true, {s4, s4}, "LR", true},
        {"third", 4, false, {s4, s6}, "RR", false},
        {"whole note counts as stem down", 2, true, {s4, s5}, "LR", true},
        {"different staves", 4, true, {0x10000 + 0x8008, 0x80000 + 0x8000}, "LL", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto chord = LooseStemTestChord(c.code, c.up, c.pitches);
        EXPECT_EQ(StemTestHeadSides(*chord), c.sides);
        EXPECT_EQ(chord->HasDisplacedHead(), c.displaced);
    }
    // The extents of each side, per staff.
    auto up = LooseStemTestChord(4, true, {s4, s5});
    // The extents hold only the low 16 bits of a pitch, so step 4 reads 0x8004. A side with no
    // head on a staff answers the kNoHighStep or kNoLowStep marker.
    EXPECT_EQ(up->GetLeftHigh(headStaffOwn), 0x8004);
    EXPECT_EQ(up->GetLeftLow(headStaffOwn), 0x8004);
    EXPECT_EQ(up->GetRightHigh(headStaffOwn), 0x8005);
    EXPECT_EQ(up->GetRightLow(headStaffOwn), 0x8005);
    EXPECT_EQ(up->GetLeftHigh(headStaffAbove), kNoHighStep);
    EXPECT_EQ(up->GetRightLow(headStaffBelow), kNoLowStep);
    // The same chord with its stem turned down swaps the sides.
    up->SetStemHeightRaw(-kDefaultStemHeight);
    EXPECT_EQ(up->GetRightHigh(headStaffOwn), 0x8005);
    EXPECT_EQ(up->GetLeftHigh(headStaffOwn), 0x8004);
}

TEST(StemChunk, NotesStaySortedByPitchInInsertionOrder)
{
    CStemChunk chord(1, 4, 0);
    // Two notes share step 5 and the lower one is added between them. The order must come out as
    // 12, 11, 13: by pitch first, and by insertion where pitches are equal.
    CNoteChunk& first = AddStemTestNote(chord, 11, kStemTestStep0 + 5);
    CNoteChunk& low = AddStemTestNote(chord, 12, kStemTestStep0 + 2);
    CNoteChunk& second = AddStemTestNote(chord, 13, kStemTestStep0 + 5);
    ASSERT_EQ(chord.GetNoteCount(), 3u);
    EXPECT_EQ(chord.GetFirstNote(), &low);
    EXPECT_EQ(chord.GetNextNote(&low), &first);
    EXPECT_EQ(chord.GetNextNote(&first), &second);
    EXPECT_EQ(chord.GetNextNote(&second), nullptr);
    // Of several notes on one pitch the search returns the one added first.
    EXPECT_EQ(chord.FindNoteByPitch(kStemTestStep0 + 5), &first);
    EXPECT_EQ(chord.GetBottomNotePitch(), kStemTestStep0 + 2);
    EXPECT_EQ(chord.GetTopNotePitch(), kStemTestStep0 + 5);
    // The last note leaving keeps the range.
    for (CNoteChunk* note : {&first, &low, &second})
        EXPECT_NE(chord.RemoveNote(*note), nullptr);
    EXPECT_EQ(chord.GetFirstNote(), nullptr);
    EXPECT_EQ(chord.GetTopNotePitch(), kStemTestStep0 + 5);
    CStemChunk other(2, 4, 0);
    // A note that is not in the chord cannot be removed from it; the answer is null.
    CNoteChunk stranger(20, kStemTestStep0, 0);
    EXPECT_EQ(other.RemoveNote(stranger), nullptr);
}

TEST(StemChunk, TiesCurveAwayFromTheMiddleLine)
{
    // The middle line itself, step 4, still belongs to the lower half. The tie turns upward from
    // step 5 on.
    EXPECT_TRUE(CNoteChunk(1, kStemTestStep0 + 4, 0).TiesBelow());
    EXPECT_FALSE(CNoteChunk(1, kStemTestStep0 + 5, 0).TiesBelow());
}

TEST(StemChunk, VelocityScalesWithDynamicsAndGraceAndTheMidiSideIsItsInverse)
{
    // 85 is the neutral volume: a stored velocity is multiplied by the dynamics volume and divided
    // by 85. Grace notes sound a quarter louder, rounded down, so 85 gives 106 and 80 gives 100.
    EXPECT_EQ(CNoteBaseChunk::SoundingVelocity(85, kNoDynamicsVolume, false), 85);
    EXPECT_EQ(CNoteBaseChunk::SoundingVelocity(85, kNoDynamicsVolume, true), 106);
    EXPECT_EQ(CNoteBaseChunk::SoundingVelocity(85, 80, false), 80);
    EXPECT_EQ(CNoteBaseChunk::SoundingVelocity(85, 80, true), 100);
    // A velocity typed in the MIDI editor sounds as typed, up to the two
    // integer divisions, wherever the stored value fits the MIDI range.
    for (int volume : {40, 80, 85, 100, 127})
        for (int typed : {1, 40, 64, 80, 100, 127}) {
            // Such a value would be cut to 127 when stored and could not come back. Typing 64 at
            // volume 40 would need 136, for instance.
            if (typed * 85 / volume > 127)
                continue;
            const std::int32_t stored = CNoteBaseChunk::VelocityFromMidi(typed, volume);
            // Both divisions round down, so the loss is never negative. Typing 100 at volume 127
            // stores 66, which sounds as 98, a loss of 2.
            const std::int32_t lost = typed - CNoteBaseChunk::SoundingVelocity(stored, volume, false);
            EXPECT_TRUE(lost >= 0 && lost <= 2) << volume << " " << typed << " " << lost;
        }
    EXPECT_EQ(CNoteBaseChunk::VelocityFromMidi(40, 100), 34) << "not 40 x 100 / 100";
    EXPECT_EQ(CNoteBaseChunk::VelocityFromMidi(80, 80), 85);
    // A volume of 0 is raised to 1 to avoid dividing by zero. That gives 100 x 85 = 8500, which is
    // then limited to 127.
    EXPECT_EQ(CNoteBaseChunk::VelocityFromMidi(100, 0), 127) << "volume taken as at least 1, kept in range";
    EXPECT_EQ(CNoteBaseChunk::VelocityFromMidi(-5, 80), 0);
    EXPECT_EQ(CNoteBaseChunk::VelocityFromMidi(90, kNoDynamicsVolume), 90);
}

TEST(StemChunk, NoteToolsOfTheAccidentalBoxAndTheHeadKinds)
{
    CStemChunk chord(1, 4, 0);
    CNoteChunk& note = AddStemTestNote(chord, 11, kStemTestStep0);
    CChunkBox accidentalBox;
    accidentalBox.partFlags = kAccidentalBox;
    // Only the codes with bit 0x04 set, 0x34 and 0xC4, answer the second tool 16421 beside the one
    // for the accidental itself.
    const struct {
        std::int32_t accidental;
        int tool;
        int extra1;
    } cases[] = {{0x08, 16420, 0}, {0x20, 16418, 0}, {0x34, 16419, 16421}, {0x80, 16416, 0}, {0xC4, 16417, 16421}};
    // The chord belongs to no score, so the transaction is built without any of its three
    // partners.
    CEditTransaction direct(nullptr, nullptr, nullptr);
    for (const auto& c : cases) {
        note.SetAccidental(direct, static_cast<std::uint8_t>(c.accidental));
        EXPECT_EQ(note.GetToolId(&accidentalBox), c.tool);
        EXPECT_EQ(note.GetExtraToolId1(&accidentalBox), c.extra1);
        EXPECT_EQ(note.GetExtraToolId4(&accidentalBox), 0);
    }
    note.SetHeadKind(direct, 3);
    // A null box asks about the head itself instead of one of its accessory boxes.
    EXPECT_EQ(note.GetExtraToolId4(nullptr), 16571);
    EXPECT_EQ(note.GetToolId(nullptr), 16403) << "the head answers with its chord's duration";
}

TEST(StemChunk, RecognizedArcEndsMatchTheNearestHead)
{
    CStemChunk chord(1, 4, 0);
    CNoteChunk& low = AddStemTestNote(chord, 11, kStemTestStep0);
    CNoteChunk& high = AddStemTestNote(chord, 12, kStemTestStep0 + 4);
    low.SetRecogRect(CImageArea(CRect(100, 200, 110, 208), 0));
    high.SetRecogRect(CImageArea(CRect(100, 180, 110, 188), 0));
    // End 0 of an arc, its start, is read from x2 and y2, and end 1 from x1 and y1. Side 1 is a
    // curve below the notes and side 0 one above.
    ArcEndPoints arc;
    arc.x2 = 112;
    arc.y2 = 209;   // just below the low head: an arc starting there
    arc.side = 1;
    std::int64_t distance = 0;
    EXPECT_EQ(chord.FindNearestNote(arc, 0, distance), &low);
    // The distance is squared and taken from the centre of the head. The low head is centred at
    // (105, 204), so the point (112, 209) is 7 across and 5 down, 74 in all. The high head's
    // centre is 25 away vertically.
    EXPECT_EQ(distance, 7 * 7 + 5 * 5);
    arc.x2 = 200;   // far to the right of both heads
    EXPECT_EQ(chord.FindNearestNote(arc, 0, distance), nullptr);
}

TEST(StemChunk, AHeadIsWithinReachOfAnArcEndOnlyNearItsBox)
{
    // A 10 x 8 head centred at (105, 204).
    CStemChunk chord(1, 4, 0);
    CNoteChunk& note = AddStemTestNote(chord, 11, kStemTestStep0);
    note.SetRecogRect(CImageArea(CRect(100, 200, 110, 208), 0));
    struct Case {
        const char* name;
        int end, side, x, y;
        bool reached;
        // A vertical offset towards the side away from the curve is doubled before squaring. With
        // the curve below, y 200 lies 4 over the centre and counts as 8; with the curve above, y
        // 209 lies 5 under it and counts as 10. Points out of reach carry a distance of 0, which
        // is not compared.
        std::int64_t distance;
    } const cases[] = {
        {"start under the centre, where a curve below leaves", 0, 1, 112, 209, true, 7 * 7 + 5 * 5},
        {"start over the centre: the far side counts double", 0, 1, 112, 200, true, 7 * 7 + 8 * 8},
        {"start below, beside the centre", 0, 1, 112, 204, true, 7 * 7},
        {"start more than three widths right", 0, 1, 141, 204, false, 0},
        {"start far left: beyond five diagonals", 0, 1, 30, 204, false, 0},
        {"start below the reach under the head", 0, 1, 105, 218, false, 0},
        {"end left of the head", 1, 1, 95, 204, true, 10 * 10},
        {"end more than three widths left", 1, 1, 69, 204, false, 0},
        {"start over the centre, where a curve above leaves", 0, 0, 105, 196, true, 8 * 8},
        {"start under the centre: the far side counts double", 0, 0, 112, 209, true, 7 * 7 + 10 * 10},
        {"start above, over the reach", 0, 0, 105, 190, false, 0},
    };
    for (const Case& c : cases) {
        // Only the two coordinates of the end being tested are filled in.
        ArcEndPoints arc;
        (c.end == 0 ? arc.x2 : arc.x1) = c.x;
        (c.end == 0 ? arc.y2 : arc.y1) = c.y;
        arc.side = c.side;
        std::int64_t distance = -1;
        EXPECT_EQ(note.DistanceToArcEnd(arc, c.end, distance), c.reached) << c.name;
        if (c.reached)
            EXPECT_EQ(distance, c.distance) << c.name;
    }
}

// ---- Records -------------------------------------------------------------------------------

std::vector<std::uint8_t> StemChunkBytes(const CLnfWriter& writer)
{
    return {writer.GetData(), writer.GetData() + writer.GetLength()};
}

// A chord's body as a file of the version holds it.
void WriteOldChordBody(CLnfWriter& out, std::uint16_t version)
{
    // The part shared with other durations is written by the base class alone, without the chord's
    // own fields. Those follow by hand below, with the fields that came later added according to
    // the version.
    CStemChunk head(1, 5, 1);
    head.CDurationChunk::WriteBody(out, false);
    // Nine mark bytes, of which only the first, the staccato, is set: 0xFF is -1, above the chord.
    for (int b = 0; b <= 8; ++b)
        out.WriteU8(static_cast<std::uint8_t>(b == 0 ? 0xFF : 0));
    if (version >= 513)
        out.WriteU8(2);
    out.WriteU8(20);   // accent, staccato, tenuto percentages
    out.WriteU8(60);
    out.WriteU8(40);
    if (version >= 517) {
        // The upper ornament accidental, then the lower. The upper one reads back as -128 because
        // the bytes are signed.
        out.WriteU8(0x80);
        out.WriteU8(0x20);
    }
    out.WriteU32(static_cast<std::uint32_t>(-1000));
    if (version >= 519)
        out.WriteU8(0);
    // The ids 31 and 32 come back as reference row 2. The empty list after it leaves the chord
    // without beam and tremolo links.
    out.WriteIdList({31, 32});
    out.WriteIdList({});
}

TEST(StemChunk, OldChordBodiesKeepTheDefaultsAndWriteBackInTheCurrentForm)
{
    // A field that its version does not hold keeps the value of a new chord: 0 for the accent kind
    // and the ornaments, but 1 for the half beam side. The 0 written from 519 on therefore shows
    // that the byte was really read.
    const struct {
        std::uint16_t version;
        int accentKind;
        int upperOrnament;
        int halfBeam;
    } cases[] = {{512, 0, 0, 1}, {513, 2, 0, 1}, {517, 2, -128, 1}, {519, 2, -128, 0}, {586, 2, -128, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        CLnfWriter old;
        WriteOldChordBody(old, c.version);
        CLnfReader reader(old, nullptr);
        reader.SetVersion(c.version);
        CStemChunk chord(1);
        ASSERT_NO_THROW(chord.Read(reader));
        // Ending exactly at the last byte proves that no field was skipped or read twice. A single
        // byte too many would shift everything after it.
        EXPECT_EQ(reader.GetPosition(), old.GetLength());
        EXPECT_EQ(chord.GetArticulations().Get(articulationStaccato), -1);
        EXPECT_EQ(chord.GetArticulations().Get(articulationAccentKind), c.accentKind);
        EXPECT_EQ(chord.GetArticulations().Get(articulationUpperOrnamentAccidental), c.upperOrnament);
        EXPECT_EQ(chord.GetParam(stemParamStaccatoLength), 60);
        EXPECT_EQ(chord.GetParam(stemParamAccentVelocity), 20);
        EXPECT_EQ(chord.GetParam(stemParamHalfBeamSide), c.halfBeam);
        EXPECT_EQ(chord.GetOwnStemHeight(), -1000);
        EXPECT_EQ(chord.GetReferenceRows()[2], (std::vector<ScoreId>{31, 32}));
        // Written back in the current form, which reads back to the same.
        CLnfWriter current;
        chord.WriteBody(current, false);
        // No version is set on this reader, so it expects the current form. The half beam side
        // must survive even where it was only a default in the old body.
        CLnfReader again(current, nullptr);
        CStemChunk reread(1);
        ASSERT_NO_THROW(reread.Read(again));
        EXPECT_EQ(again.GetPosition(), current.GetLength());
        EXPECT_EQ(reread.GetArticulations(), chord.GetArticulations());
        EXPECT_EQ(reread.GetParam(stemParamHalfBeamSide), c.halfBeam);
    }
}

TEST(StemChunk, ChordLinksAreTheBeamThenTheTremolo)
{
    test::CTestMemberSpan beam("bea-", 70), tremolo("tre-", 80);
    CStemChunk chord(1, 5, 0);
    // Writes the chord and reads it into a fresh one, whose reference row 1 then shows the link
    // ids as the body holds them.
    const auto links = [&chord] {
        CLnfWriter body;
        chord.WriteBody(body, false);
        CLnfReader reader(body, nullptr);
        CStemChunk reread(2);
        reread.Read(reader);
        return reread.GetReferenceRows()[1];
    };
    EXPECT_EQ(links(), std::vector<ScoreId>{});
    chord.SetBeamData(&beam);
    chord.SetTremoloData(&tremolo);
    EXPECT_EQ(links(), (std::vector<ScoreId>{70, 80}));
    EXPECT_TRUE(chord.IsFirstInBeam());
    chord.SetBeamData(nullptr);
}

TEST(StemChunk, NoteBodiesReadTheMidiKeyFrom579AndAlwaysWriteFourLinks)
{
    for (std::uint16_t version : {578, 579}) {
        SCOPED_TRACE(version);
        CLnfWriter old;
        old.WriteU32(5);                    // chord
        old.WriteU32(kStemTestStep0 + 3);
        old.WriteU8(kAccidentalSharp);
        old.WriteU8(38);                    // diatonic index
        old.WriteU8(0xFF);                  // alteration -1
        // Version 579 inserted one byte here, ahead of the link list. 0xF0 reads as -16, and a 578
        // body leaves the key at 0.
        if (version >= 579)
            old.WriteU8(0xF0);              // MIDI key, signed
        old.WriteIdList({0, 9});            // a short list
        old.WriteU8(100);
        old.WriteU8(2);
        CImageArea().Write(old);
        CLnfReader reader(old, nullptr);
        reader.SetVersion(version);
        CNoteChunk note(1);
        ASSERT_NO_THROW(note.Read(reader));
        EXPECT_EQ(reader.GetPosition(), old.GetLength());
        EXPECT_EQ(note.GetCachedMidiKey(), version >= 579 ? -16 : 0);
        EXPECT_EQ(note.GetAlteration(), -1);
        // The two ids read are filled up with zeros to four, a 0 standing for no link.
        EXPECT_EQ(note.GetReferenceRows()[1], (std::vector<ScoreId>{0, 9, 0, 0}));
        EXPECT_EQ(note.GetVelocity(), 100);
        EXPECT_EQ(note.GetHeadKind(), 2);
    }
    test::CTestMemberSpan tie("tie-", 44);
    CStemChunk chord(5, 4, 0);
    CNoteChunk& note = AddStemTestNote(chord, 6, kStemTestStep0);
    note.SetTieLink(&tie, false);
    CLnfWriter body;
    note.WriteBody(body, false);
    const std::vector<std::uint8_t> bytes = StemChunkBytes(body);
    // chord, pitch, accidental, index, alteration, key, then the count.
    ASSERT_GE(bytes.size(), 14u + 16u);
    EXPECT_EQ(bytes[12] * 256 + bytes[13], 4);
    // The second link fills bytes 18 to 21, and its low byte comes last, at 14 + 7.
    EXPECT_EQ(bytes[14 + 7], 44) << "tie out is the second link";
    note.SetTieLink(nullptr, false);
}

// ---- In a score -------------------------------------------------------------------------------

class ChordsInScore : public test::TimingFixture {
protected:
    ChordsInScore() { event = &Event(0); }

    // Without a step: a chord in the event with notes on own-staff steps.
    CStemChunk& Chord(CVerticalEventChunk& at, int code, std::initializer_list<int> steps, int voice = -1)
    {
        // Insert hands back a more general pointer, so the cast recovers the chord. The notes then
        // go in through the same transaction, in the order of the steps given.
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, at, voice, code));
        for (int step : steps)
            CNoteChunk::Insert(transaction, *chord, kStemTestStep0 + step);
        return *chord;
    }

    CVerticalEventChunk* event = nullptr;
};

TEST_F(ChordsInScore, GraceChordsAreShorterAndLouder)
{
    CStemChunk& chord = Chord(*event, 5, {4});
    event->SetGraceRaw(graceAcciaccatura);
    EXPECT_EQ(chord.GetDuration(false), 8601);
    // Grace raises the stored velocity of 85 to 85 x 5 / 4 = 106. It is worked out on each
    // request, so the plain 85 returns below as soon as the grace is taken away.
    EXPECT_EQ(chord.GetFirstNote()->GetSoundingVelocity(), 106);
    event->SetGraceRaw(graceAppoggiatura);
    EXPECT_EQ(chord.GetDuration(false), 7168);
    event->SetGraceRaw(graceNone);
    EXPECT_EQ(chord.GetFirstNote()->GetSoundingVelocity(), 85);
}

TEST_F(ChordsInScore, ArticulationToolsAndTheirMidiGroups)
{
    CStemChunk& chord = Chord(*event, 4, {4});
    Step([&] { chord.ApplyArticulationTool(transaction, 1, true); });
    CChunkBox above, below;
    above.partFlags = kMarksAboveBox;
    below.partFlags = kMarksBelowBox;
    EXPECT_EQ(chord.GetToolId(&above), 16434);
    EXPECT_EQ(chord.GetToolId(&below), 0);
    EXPECT_TRUE(chord.GetArticulations().HasMarksAbove());

    // The turn is set up with both accidentals so that the mordent, type 14, has something to
    // displace. All three must be gone afterwards, within one edit.
    CStemArticulations withTurn = chord.GetArticulations();
    withTurn.Set(articulationTurn, -1);
    withTurn.Set(articulationUpperOrnamentAccidental, 0x20);
    withTurn.Set(articulationLowerOrnamentAccidental, 0x80);
    Step([&] { CStemChunk::ChangeArticulations(chord, transaction, withTurn); });
    Step([&] { chord.ApplyArticulationTool(transaction, 14, true); });
    EXPECT_EQ(chord.GetArticulations().Get(articulationTurn), 0);
    EXPECT_EQ(chord.GetArticulations().Get(articulationMordent), -1);
    EXPECT_EQ(chord.GetArticulations().Get(articulationUpperOrnamentAccidental), 0);
    EXPECT_EQ(chord.GetArticulations().Get(articulationLowerOrnamentAccidental), 0);

    CStemArticulations sforzando;
    sforzando.Set(articulationAccentKind, 2);
    // Forgets the calls of the earlier steps, so the counts below cover this single change.
    midi->calls.clear();
    Step([&] { CStemChunk::ChangeArticulations(chord, transaction, sforzando); });
    const std::string id = std::to_string(chord.GetObjectId());
    EXPECT_EQ(std::count(midi->calls.begin(), midi->calls.end(), "group " + id + " 0 5"), 1);
    // Counts calls that begin with "group". The removal call begins with "no groups" and is not
    // among them, so the sforzando must be the only group made.
    EXPECT_EQ(std::count_if(midi->calls.begin(), midi->calls.end(),
                            [](const std::string& call) { return call.rfind("group", 0) == 0; }),
              1);
}

TEST_F(ChordsInScore, AccidentalsHoldForTheRestOfTheMeasureAtTheirOctave)
{
    CClefChunk* clef = CClefChunk::Insert(transaction, Measure(0), 0, transaction.NextId());
    clef->SetKind(transaction, clefTreble);
    // The notes take their diatonic index from the clef in force, so the new clef has to be
    // carried through the staff before the spellings are checked.
    Manager().GetStaff(0)->PropagateClefs();
    CStemChunk& sharp = Chord(*event, 4, {0});
    // The upper note stands seven steps higher: the same letter an octave up, which the sharp must
    // not reach.
    CStemChunk& later = Chord(Event(0x2000), 4, {0, 7});
    CStemChunk& natural = Chord(Event(0x4000), 4, {0});
    CStemChunk& last = Chord(Event(0x6000), 4, {0});
    const auto spelling = [](const CStemChunk& chord, std::size_t k) {
        const CNoteChunk& note = *chord.GetNotes().at(k);
        return std::make_pair(note.GetDiatonicIndex(), note.GetAlteration());
    };
    // The accidentals are set when all four chords are already in place, so the change has to
    // travel on to the later ones.
    Step([&] {
        sharp.GetFirstNote()->SetAccidental(transaction, kAccidentalSharp);
        natural.GetFirstNote()->SetAccidental(transaction, kAccidentalNatural | kAccidentalBracketed);
    });
    // The bottom line of the treble staff is E above middle C (35).
    EXPECT_EQ(spelling(sharp, 0), std::make_pair(37, 1));
    // The index counts diatonic steps, so E is 35 + 2 = 37 and the E above it 44. The second value
    // is the alteration, 1 for a sharp.
    EXPECT_EQ(spelling(later, 0), std::make_pair(37, 1));
    EXPECT_EQ(spelling(later, 1), std::make_pair(44, 0)) << "another octave";
    EXPECT_EQ(spelling(natural, 0), std::make_pair(37, 1)) << "a cautionary natural changes nothing";
    // Without the bracket the natural takes effect. It cancels the sharp for its own chord and for
    // the last one.
    Step([&] { natural.GetFirstNote()->SetAccidental(transaction, kAccidentalNatural); });
    EXPECT_EQ(spelling(natural, 0), std::make_pair(37, 0));
    EXPECT_EQ(spelling(last, 0), std::make_pair(37, 0));
    // Undo takes back just the last step. The natural is in brackets again and the sharp reaches
    // the last chord once more.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(spelling(last, 0), std::make_pair(37, 1));
}

TEST_F(ChordsInScore, ChordsAndNotesRoundTripThroughAFile)
{
    // Steps 4 and 5 are a second, which forces a displaced head. Three notes also set this chord
    // apart from the one-note chord after it.
    CStemChunk& chord = Chord(*event, 5, {4, 5, 9}, 1);
    Chord(Event(0x4000), 2, {0});
    // Gives the fields values other than their defaults, so that one lost on the way through the
    // file would show up in the dump.
    Step([&] {
        chord.GetFirstNote()->SetAccidental(transaction, kAccidentalFlat);
        chord.GetLastNote()->SetVelocity(transaction, 99);
        chord.GetLastNote()->SetHeadKind(transaction, 3);
        CStemChunk::SetStemHeight(chord, transaction, -2000);
        chord.SetStemParam(transaction, stemParamTenutoLength, 44);
        chord.ApplyArticulationTool(transaction, 3, false);
    });
    CLnfWriter writer;
    score.Write(writer, false);
    CScoreDocumentCore loadedDocument;
    CScore loaded;
    CLnfReader reader(writer, &loadedDocument);
    CString message;
    ASSERT_TRUE(loaded.LoadFile(loadedDocument, reader, &message)) << static_cast<const char*>(message);
    const std::string dump = test::DumpScoreModel(loaded);
    EXPECT_EQ(dump, test::DumpScoreModel(score));
    // Guards against two dumps that agree only because neither contains a note.
    EXPECT_NE(dump.find("{note"), std::string::npos);
    // The heads are placed again after loading.
    std::vector<CScoreObject*> objects;
    loaded.Collect(objects);
    CStemChunk* reloaded = nullptr;
    for (CScoreObject* object : objects)
        if (auto* found = dynamic_cast<CStemChunk*>(object); found && found->GetNoteCount() == 3)
            reloaded = found;
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->HasDisplacedHead());
}

} // namespace
} // namespace jx
