// The bytes channel and meta events write to a MIDI file and read back from
// one, and the driver messages of controllers, pitch bends, tempos and time
// signatures.
#include "CMidiChannelPressure.h"
#include "CMidiControlEvent.h"
#include "CMidiFileBuffer.h"
#include "CMidiLyricText.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaNumber.h"
#include "CMidiMetaText.h"
#include "CMidiPitchBend.h"
#include "CMidiProgramChange.h"
#include "CMidiSysExEvent.h"
#include "CMidiTimeSignature.h"
#include "Support/MidiEventFixture.h"

#include <memory>
#include <typeinfo>
#include <vector>

namespace jx::test {
namespace {

// A meta event's file bytes after FF, type and length, as the reader hands
// them over.
bool ReadMeta(CMidiMetaEvent& event, const Bytes& file)
{
    CMidiFileBuffer reader(static_cast<int>(file.size()), file.data());
    // Position 3 is right only while the length takes a single byte, so the data of these examples
    // must stay below 128 bytes.
    reader.SetPosition(3);
    // The length is passed on as the file states it, not as counted, so a test can claim more
    // bytes than there are.
    return event.ReadData(file[2], reader);
}

// The data starts after the status byte: the caller has already chosen the class by it.
bool ReadChannel(CMidiEvent& event, const Bytes& data)
{
    CMidiFileBuffer reader(static_cast<int>(data.size()), data.data());
    return event.ReadData(reader);
}

class MidiEventBytes : public MidiEventFixture {
protected:
    // The instrument belongs to the document. Channels count from 0, so channel 3 appears as the
    // low digit in 0x93.
    TListedInstrument& Free(int channel)
    {
        TListedInstrument& made = *document.GetMidiInstruments().NewInstrument();
        made.SetChannel(channel);
        return made;
    }
};

TEST_F(MidiEventBytes, NoteBytesFollowTheInstrumentsTransposition)
{
    CMidiNote off(1, 0, 0, 0, 0);
    // A note-on with velocity 0 is read as a note-off, and its velocity becomes 64 in place of the
    // 0.
    ASSERT_TRUE(ReadChannel(off, {0x3C, 0x00}));
    EXPECT_EQ(off.GetStatusValue(), midiNoteOff);
    EXPECT_EQ(off.GetVelocity(), 64);
    EXPECT_EQ(off.GetWrittenVelocity(), 64);

    CMidiNote high(2, 0, 0, 0, 0);
    // Bytes above 127 are limited, not masked: 0x80 gives 127, where masking would give 0.
    ASSERT_TRUE(ReadChannel(high, {0x80, 0x90}));
    EXPECT_EQ(high.GetPitch(), 127);
    EXPECT_EQ(high.GetVelocity(), 127);
    EXPECT_FALSE(ReadChannel(high, {0x40})) << "a file ending inside the note";

    TListedInstrument& up = Free(3);
    // The transposition is added when the bytes are written: 120 + 12 = 132, limited to 127.
    up.sound.m_nTransposition = 12;
    CMidiNote* note = AddNote(Measure(0), 0, 120, 120, &up);
    note->SetWrittenVelocity(90, false);
    note->SetReleaseVelocity(10, false);
    EXPECT_EQ(Written(*note), (Bytes{0x93, 127, 100}));
    // With 1 as the second argument the written velocity of 90 goes out; without it the played one
    // of 100 does.
    EXPECT_EQ(Written(*note, 1), (Bytes{0x93, 127, 90}));
    EXPECT_EQ(Written(*note->GetEndEvent()), (Bytes{0x83, 127, 100})) << "the note-on velocity, not the release";
}

TEST_F(MidiEventBytes, ControllerMessagesAndFileBytes)
{
    TListedInstrument& instrument = Free(2);
    // The 14-bit value 0x2345 is 9029 = 70 * 128 + 69, so the coarse byte is 0x46 and the fine one
    // 0x45. The fine message goes to controller 10 + 32 = 42.
    auto* pan = new CMidiControlEvent(1, 10, 0x2345);
    pan->SetInstrument(&instrument);
    Measure(0).AddEvent(pan);
    // A short message packs the status into the lowest byte, the first data byte above it and the
    // second above that.
    EXPECT_EQ(pan->GetShortMessage(1), 0xB2u | 10u << 8 | 0x46u << 16);
    EXPECT_EQ(pan->GetShortMessage(2), 0xB2u | 42u << 8 | 0x45u << 16);
    EXPECT_EQ(Written(*pan), (Bytes{0xB2, 10, 0x46})) << "a file holds the coarse message only";

    auto* volume = new CMidiControlEvent(2, 7, 90 << 7);
    volume->SetInstrument(&instrument);
    Measure(0).AddEvent(volume);
    // Mute affects what is written to a file, not the event: its value stays 90.
    instrument.SetMute(true);
    EXPECT_EQ(Written(*volume), (Bytes{0xB2, 7, 0})) << "a muted instrument's volume is written silent";
    EXPECT_EQ(volume->GetShortMessage(1) >> 16 & 127, 90u) << "and still plays its value";

    CMidiControlEvent read(3);
    ASSERT_TRUE(ReadChannel(read, {5, 100}));
    // The byte of a 14-bit controller becomes the coarse half: 100 * 128 = 12800, with a fine half
    // of 0.
    EXPECT_EQ(read.GetValue(), 12800);
    EXPECT_EQ(read.GetValue7(), 100);
    EXPECT_EQ(read.GetFineValue(), 0);
    // The same event is read again, and the first byte makes it controller 64; from here on it
    // follows the 7-bit rule.
    ASSERT_TRUE(ReadChannel(read, {64, 127}));
    EXPECT_EQ(read.GetValue(), 127) << "a 7-bit controller keeps the byte";
    read.SetCoarseValue(200);
    // 200 & 127 is 72: only the low seven bits are kept.
    EXPECT_EQ(read.GetValue(), 200 & 127) << "a 7-bit controller's coarse value is its value";
    EXPECT_FALSE(ReadChannel(read, {5}));
}

TEST_F(MidiEventBytes, OtherChannelEventsBothWays)
{
    TListedInstrument& down = Free(1);
    down.sound.m_nTransposition = -12;
    // The pressure comes first and the pitch second. In the file the order is turned round, and
    // the pitch is written as 60 - 12 = 48.
    CMidiKeyPressure key(1, 33, 60);
    key.SetInstrument(&down);
    EXPECT_EQ(Written(key), (Bytes{0xA1, 48, 33}));
    EXPECT_EQ(key.GetShortMessage(1), 0xA1u | 60u << 8 | 33u << 16) << "messages stay untransposed";

    // The file holds the bend plus 8192, low seven bits first: -8192 gives 0, 0 gives 8192 or 0x40
    // in the high byte, and 8191 gives 16383, both bytes full.
    const struct {
        int bend;
        std::uint8_t lsb, msb;
    } bends[] = {{-8192, 0, 0}, {8191, 127, 127}, {0, 0x00, 0x40}};
    for (const auto& c : bends) {
        CMidiPitchBend bend(2, c.bend);
        bend.SetInstrument(&down);
        EXPECT_EQ(Written(bend), (Bytes{0xE1, c.lsb, c.msb})) << c.bend;
        // Starts from 5, a value no case uses, so a read that changed nothing would be noticed
        // even for a bend of 0.
        CMidiPitchBend read(3, 5);
        ASSERT_TRUE(ReadChannel(read, {c.lsb, c.msb}));
        EXPECT_EQ(read.GetBend(), c.bend);
        bend.SetInstrument(nullptr);
    }

    CMidiChannelPressure pressure(4, 70);
    pressure.SetInstrument(&down);
    // One data byte only; the transposition has no bearing on it, as there is no pitch.
    EXPECT_EQ(Written(pressure), (Bytes{0xD1, 70}));
    CMidiProgramChange program(5);
    program.SetInstrument(&down);
    EXPECT_FALSE(ReadChannel(program, {})) << "a program change needs its byte";
    ASSERT_TRUE(ReadChannel(program, {41}));
    EXPECT_EQ(Written(program), (Bytes{0xC1, 41}));
    for (CMidiEvent* event : std::initializer_list<CMidiEvent*>{&key, &pressure, &program})
        event->SetInstrument(nullptr);
}

TEST_F(MidiEventBytes, MetaEventsBothWays)
{
    const Bytes tempoBytes{0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    // Starts with a tempo of 1, so the 500000 below can only come from the bytes 07 A1 20.
    CMidiTempo tempo(1, 1);
    ASSERT_TRUE(ReadMeta(tempo, tempoBytes));
    EXPECT_EQ(tempo.GetTempo(), 500000);
    EXPECT_EQ(tempo.GetBPM(), 120);
    EXPECT_EQ(Written(tempo), tempoBytes);
    // The tempo fills the low 24 bits of the message, below the code in the top byte.
    EXPECT_EQ(tempo.GetShortMessage(0), 137u << 24 | 500000u);
    tempo.SetBPM(7);
    // 60000000 / 7 is 8571428.57, and the fraction is dropped.
    EXPECT_EQ(tempo.GetTempo(), 8571428);
    EXPECT_EQ(tempo.GetBPM(), 7);
    // The nearest whole tempo: what a file writes for 92 and for 90 reads
    // back as 92 and 90.
    tempo.SetTempo(652174);
    // 60000000 / 652174 is 91.99997, and for 666667 it is 89.99996. Cutting off the fraction would
    // show 91 and 89.
    EXPECT_EQ(tempo.GetBPM(), 92);
    tempo.SetTempo(666667);
    EXPECT_EQ(tempo.GetBPM(), 90);

    const Bytes keyBytes{0xFF, 0x59, 0x02, 0xFD, 0x01};
    CMidiMetaKeySignature key(2);
    ASSERT_TRUE(ReadMeta(key, keyBytes));
    // The sharps are a signed byte: 0xFD is -3, three flats.
    EXPECT_EQ(key.GetSharps(), -3);
    EXPECT_EQ(key.GetMode(), 1);
    EXPECT_EQ(Written(key), keyBytes);
    ASSERT_TRUE(ReadMeta(key, {0xFF, 0x59, 0x02, 0x09, 0x00}));
    // Nine sharps are limited to 7 and the read still succeeds, while a wrong length on the next
    // line is refused.
    EXPECT_EQ(key.GetSharps(), 7);
    EXPECT_FALSE(ReadMeta(key, {0xFF, 0x59, 0x01, 0x00}));

    // The type decides the width: type 0 holds two bytes, the high one first, and type 0x21 a
    // single one.
    const struct {
        int type;
        Bytes file;
        std::uint32_t value;
    } numbers[] = {{0, {0xFF, 0x00, 0x02, 0x12, 0x34}, 0x1234}, {0x21, {0xFF, 0x21, 0x01, 0x05}, 5}};
    for (const auto& c : numbers) {
        CMidiMetaNumber number(3, -1, c.type);
        ASSERT_TRUE(ReadMeta(number, c.file));
        EXPECT_EQ(number.GetValue(), c.value);
        EXPECT_EQ(Written(number), c.file);
    }
    CMidiMetaNumber shortNumber(3, -1, 0);
    // Type 0 with a length of 1 is refused, as it needs both bytes.
    EXPECT_FALSE(ReadMeta(shortNumber, {0xFF, 0x00, 0x01, 0x12}));

    CMidiMetaData data(4, 0x7F);
    ASSERT_TRUE(data.SetData({0x00, 0x01, 0x02}));
    EXPECT_EQ(Written(data), (Bytes{0xFF, 0x7F, 0x03, 0x00, 0x01, 0x02}));
    // The length claims four bytes and one is left. The failed read must leave the three bytes set
    // before as they are.
    EXPECT_FALSE(ReadMeta(data, {0xFF, 0x7F, 0x04, 0x00})) << "fewer bytes than the length";
    EXPECT_EQ(data.GetData(), (Bytes{0x00, 0x01, 0x02}));

    CMidiMetaSMPTE smpte(5);
    ASSERT_TRUE(smpte.SetData({1, 2, 3, 4, 5}));
    EXPECT_EQ(smpte.GetData(), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(Written(CMidiMetaEOT(6)), (Bytes{0xFF, 0x2F, 0x00}));
}

TEST_F(MidiEventBytes, TimeSignatureShowsAndSetsItsColumn)
{
    CMidiSystem& second = *Measure(1).GetSystem();
    CMidiSystem& fourth = *Measure(3).GetSystem();
    // Set before the signature below is read, so that there is a later column at which the new
    // meter has to stop.
    fourth.SetMeter(2, 4, 24, 8);
    auto* signature = new CMidiTimeSignature(1);
    // The event must be in its measure before it is read, because reading sets the meter of the
    // measure's column.
    Measure(1).AddEvent(signature);
    // The denominator is stored as a power of two: 03 02 is 3 over 2 * 2 = 4. 0x18 is 24 clocks,
    // and the last byte is 8.
    ASSERT_TRUE(ReadMeta(*signature, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08}));
    EXPECT_EQ(second.GetTimeSignature(), (MidiTimeSignature{3, 4, 24, 8}));
    EXPECT_EQ(Measure(2).GetSystem()->GetTimeSignature(), (MidiTimeSignature{3, 4, 24, 8}));
    EXPECT_EQ(fourth.GetTimeSignature().numerator, 2) << "a column with its own time signature keeps it";

    // The meter is changed on the column, not on the event, and the event still writes it: it
    // holds no copy of its own. The exponent 3 stands for eighths, and 0x78 is 120.
    second.SetMeter(6, 8, 120, 8);
    const Bytes sixEight{0xFF, 0x58, 0x04, 0x06, 0x03, 0x78, 0x08};
    EXPECT_EQ(Written(*signature), sixEight);
    EXPECT_EQ(signature->GetShortMessage(0), 147u << 24 | 6u << 16 | 3u << 8);
    ASSERT_TRUE(ReadMeta(*signature, sixEight));
    EXPECT_EQ(second.GetTimeSignature(), (MidiTimeSignature{6, 8, 120, 8}));

    // Moving the event has no effect: a time signature stays at the start of its column, for the
    // played and the written time alike.
    signature->SetTime(240);
    signature->SetWrittenTime(240);
    EXPECT_EQ(signature->GetOffset(), 0);
    EXPECT_EQ(signature->GetWrittenOffset(), 0);

    // An exponent of 8 would give a denominator of 0 in the column's byte,
    // a numerator of 0 measures without length: both are refused.
    for (const Bytes& bad : {Bytes{0xFF, 0x58, 0x04, 0x04, 0x08, 0x18, 0x08}, Bytes{0xFF, 0x58, 0x04, 0x00, 0x02, 0x18, 0x08}})
        EXPECT_FALSE(ReadMeta(*signature, bad));
    // Besides being refused, the two bad signatures must not have changed the column halfway.
    EXPECT_EQ(second.GetTimeSignature(), (MidiTimeSignature{6, 8, 120, 8}));

    CMidiTimeSignature loose(2);
    EXPECT_EQ(Written(loose), (Bytes{0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}))
        << "4/4 without a column, 24 clocks to the quarter";
}

TEST_F(MidiEventBytes, TextEventsAndTheNamesTheyCarry)
{
    auto* first = new CMidiTrackNameText(1);
    Measure(0).AddEvent(first);
    first->SetText("Violin");
    EXPECT_EQ(Written(*first), (Bytes{0xFF, 0x03, 0x06, 'V', 'i', 'o', 'l', 'i', 'n'}));
    EXPECT_STREQ(static_cast<const char*>(track.GetName()), "Violin");
    auto* second = new CMidiTrackNameText(2);
    // Placed after the first name, which stands at the start, since the order of the events
    // decides which one names the track.
    second->SetTime(100);
    Measure(0).AddEvent(second);
    second->SetText("Viola");
    EXPECT_STREQ(static_cast<const char*>(track.GetName()), "Violin") << "only the first names a track of its own";
    EXPECT_EQ(Written(CMidiTrackNameText(3)), (Bytes{0xFF, 0x03, 0x00}));

    TListedInstrument& instrument = Free(9);
    instrument.name = "Drums";
    CMidiInstrumentNameText named(4);
    named.SetText("stored");
    named.SetInstrument(&instrument);
    // A channel prefix, FF 20 01 with channel 9, comes first and ties the name to its channel. The
    // 00 after it is the delta time that has to stand between two events in a file.
    EXPECT_EQ(Written(named), (Bytes{0xFF, 0x20, 0x01, 0x09, 0x00, 0xFF, 0x04, 0x05, 'D', 'r', 'u', 'm', 's'}))
        << "the instrument's name, not the stored text";
    named.SetText("Kit");
    EXPECT_STREQ(static_cast<const char*>(instrument.GetName()), "Kit") << "the instrument takes the name";

    const Bytes marker{0xFF, 0x06, 0x02, 'A', '1'};
    CMidiMetaText read(5, 6);
    ASSERT_TRUE(ReadMeta(read, marker));
    EXPECT_EQ(Written(read), marker);
    CMidiFileBuffer cut(1, "x");
    // Four bytes are asked for and one is there: unlike the other meta events, a text accepts this
    // and becomes empty, losing the "A1" read before. Only a negative length is refused.
    EXPECT_TRUE(read.ReadData(4, cut));
    EXPECT_TRUE(read.GetText().IsEmpty()) << "fewer bytes than the length give an empty text";
    EXPECT_FALSE(read.ReadData(-1, cut));

    // A closing space or hyphen is a lyric's separator; a syllable ending in
    // a letter goes on to the next one whole.
    const struct {
        const char* text;
        const char* syllable;
        int separator;
    } lyrics[] = {{"la ", "la", ' '}, {"lu-", "lu", '-'}, {"x", "x", '-'}, {"", "_", ' '}, {"Twin", "Twin", '-'}};
    // An empty text gives the syllable "_" with a space. A text without a separator counts as
    // unfinished and gets a hyphen.
    for (const auto& c : lyrics) {
        auto* lyric = new CMidiLyricText(6);
        lyric->SetTimes(45, 45);
        lyric->SetText(c.text);
        Measure(1).AddEvent(lyric);
        const MidiLyricEntry entry = lyric->GetLyric();
        EXPECT_STREQ(static_cast<const char*>(entry.lyric.m_strText), c.syllable) << '"' << c.text << '"';
        EXPECT_EQ(entry.lyric.m_nSeparator, c.separator) << '"' << c.text << '"';
        // The tick is the offset within the measure: it is 45 although the lyric stands in the
        // second measure.
        EXPECT_EQ(entry.tick, 45);
        EXPECT_EQ(entry.length, 0);
        // Taken out again, so that each case finds the measure without an earlier lyric.
        Measure(1).RemoveEvent(lyric, true);
    }
}

TEST(MidiEventNames, RowZeroNames)
{
    // A controller number outside the table is limited to it: 300 gives the name of 127 and -5 the
    // name of 0. Meta type 33 is 0x21, the port type used in the number cases above.
    const struct {
        CString name;
        const char* expected;
    } cases[] = {
        {CMidiControlEvent::GetControllerName(7), "@ Volume"},
        {CMidiControlEvent::GetControllerName(3), "@ Undefined"},
        {CMidiControlEvent::GetControllerName(300), "~ Poly Mode On"},
        {CMidiControlEvent::GetControllerName(-5), "@ Bank"},
        {CMidiMetaEvent::GetMetaTypeName(8), "# Program"},
        {CMidiMetaEvent::GetMetaTypeName(33), "# Port Prefix"},
        {CMidiMetaEvent::GetMetaTypeName(0x7F), "# Sequencer Specyfic"},
        {CMidiMetaEvent::GetMetaTypeName(0x60), "# Undefined"},
        {CMidiSysExEvent::GetSystemMessageName(0xF3), "Song Selection"},
        {CMidiSysExEvent::GetSystemMessageName(0xF0), "System Exclusive"},
        {CMidiSysExEvent::GetSystemMessageName(0xFE), "Real Time Sensing"},
        {CMidiSysExEvent::GetSystemMessageName(0xF9), "Simple"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(static_cast<const char*>(c.name), c.expected);
}

TEST(MidiSystemEventBytes, ExclusiveAndCommonBothWays)
{
    const Bytes exclusive{0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    CMidiSysExEvent sysEx(1);
    CMidiFileBuffer reader(static_cast<int>(exclusive.size()), exclusive.data());
    // Skips F0 and the length byte. The length is passed to ReadData separately, as for the meta
    // events.
    reader.SetPosition(2);
    ASSERT_TRUE(sysEx.ReadData(5, reader));
    // The closing F7 is part of the data and counts towards the length of 5; the leading F0 is not
    // kept.
    EXPECT_EQ(sysEx.GetData(), (Bytes{0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    EXPECT_EQ(Written(sysEx), exclusive);
    reader.SetPosition(2);
    // Rewound first, so that exactly five bytes are left for the six asked for.
    EXPECT_FALSE(sysEx.ReadData(6, reader)) << "the file holds fewer bytes than the length";
    EXPECT_EQ(Written(CMidiSysExEvent(2)), (Bytes{0xF0, 0x00}));

    CMidiSysCommon common(3, 0xF3);
    common.SetData({0xF3, 0x05});
    // A common message has no form of its own in a file, so it goes out as an F7 packet: the
    // length, then the message with its status byte.
    EXPECT_EQ(Written(common), (Bytes{0xF7, 0x02, 0xF3, 0x05}));
    // The first byte of the data sets the type, so the event turns from F3 into F8.
    common.SetData({0xF8});
    EXPECT_EQ(common.GetType(), 0xF8);
    EXPECT_EQ(common.GetStatus(0), 0xF8u);
    EXPECT_EQ(common.GetData(), (Bytes{0xF8}));

    const Bytes escaped{0xF7, 0x03, 0xF2, 0x01, 0x02};
    // Made with type 0; the F2 at the start of the packet gives it its real type.
    CMidiSysCommon read(4, 0);
    CMidiFileBuffer packet(static_cast<int>(escaped.size()), escaped.data());
    packet.SetPosition(2);
    ASSERT_TRUE(read.ReadData(3, packet));
    EXPECT_EQ(read.GetType(), 0xF2);
    EXPECT_EQ(Written(read), escaped);
}

TEST_F(MidiEventBytes, ClonesKeepClassIdOffsetsAndData)
{
    TListedInstrument& instrument = Free(3);
    // The list owns the events and none is put into a measure, so cloning is checked without a
    // column or track. A new event class that can be cloned belongs in this list.
    std::vector<std::unique_ptr<CMidiTrackEvent>> events;
    events.push_back(std::make_unique<CMidiNote>(1, 64, 90, 0, 200));
    events.push_back(std::make_unique<CMidiControlEvent>(2, 7, 100 << 7));
    auto program = std::make_unique<CMidiProgramChange>(3);
    program->SetProgram(41);
    events.push_back(std::move(program));
    events.push_back(std::make_unique<CMidiPitchBend>(4, -300));
    events.push_back(std::make_unique<CMidiChannelPressure>(5, 70));
    events.push_back(std::make_unique<CMidiKeyPressure>(6, 20, 61));
    events.push_back(std::make_unique<CMidiTempo>(7, 400000));
    events.push_back(std::make_unique<CMidiMetaKeySignature>(8, -4, 1));
    events.push_back(std::make_unique<CMidiMetaEOT>(9));
    events.push_back(std::make_unique<CMidiTimeSignature>(16));
    auto number = std::make_unique<CMidiMetaNumber>(10, 2, midiMetaSequenceNumber);
    // 513 is 0x0201, two different bytes, so a swapped order would show in the written data.
    number->SetValue(513);
    events.push_back(std::move(number));
    auto smpte = std::make_unique<CMidiMetaSMPTE>(11);
    EXPECT_TRUE(ReadMeta(*smpte, {0xFF, 0x54, 0x05, 1, 2, 3, 4, 5}));
    events.push_back(std::move(smpte));
    auto data = std::make_unique<CMidiMetaData>(12, 0x7F);
    data->SetData({9, 8, 7});
    events.push_back(std::move(data));
    auto sysEx = std::make_unique<CMidiSysExEvent>(13);
    sysEx->SetData({0x7E, 0x7F, 0xF7});
    events.push_back(std::move(sysEx));
    auto common = std::make_unique<CMidiSysCommon>(17, 0xF3);
    common->SetData({5});
    events.push_back(std::move(common));
    auto text = std::make_unique<CMidiMetaText>(14, 6);
    text->SetText("Coda");
    events.push_back(std::move(text));
    auto named = std::make_unique<CMidiInstrumentNameText>(15);
    // It is given no text of its own: the name in its bytes comes from the instrument, so the
    // clone can match only if it keeps that link.
    named->SetInstrument(&instrument);
    events.push_back(std::move(named));
    auto title = std::make_unique<CMidiTrackNameText>(18);
    title->SetText("Horn");
    events.push_back(std::move(title));

    for (const auto& event : events) {
        // Only channel events take the shared instrument here; the others fail the cast and are
        // left as they are.
        if (auto* channelEvent = dynamic_cast<CMidiEvent*>(event.get()))
            channelEvent->SetInstrument(&instrument);
        // The offset and the written offset differ, so a clone that mixed them up would fail.
        event->SetTimes(30, 25);
        EXPECT_TRUE(event->GetOffset() == 30 || dynamic_cast<CMidiTimeSignature*>(event.get()));
        // Clone returns a new object that the caller owns, hence the unique_ptr.
        const std::unique_ptr<CMidiTrackEvent> copy(event->Clone());
        ASSERT_NE(copy, nullptr) << event->GetId();
        // typeid gives the class of the object itself only through a reference or a dereferenced
        // pointer. Applied to the smart pointers it would compare two equal pointer types and
        // prove nothing.
        const CMidiTrackEvent& copied = *copy;
        const CMidiTrackEvent& original = *event;
        EXPECT_EQ(typeid(copied), typeid(original)) << event->GetId();
        EXPECT_EQ(copy->GetId(), event->GetId());
        EXPECT_EQ(copy->GetStatus(0), event->GetStatus(0)) << event->GetId();
        EXPECT_EQ(copy->GetSubType(), event->GetSubType()) << event->GetId();
        // A time signature stays at its column's start.
        EXPECT_EQ(copy->GetOffset(), event->GetOffset()) << event->GetId();
        EXPECT_EQ(copy->GetWrittenOffset(), event->GetWrittenOffset()) << event->GetId();
        // Comparing the bytes covers the data of each class, such as pitch, tempo or text, without
        // a check for each one.
        EXPECT_EQ(Written(*copy), Written(*event)) << "the data, for event " << event->GetId();
    }
}

} // namespace
} // namespace jx::test
