// The output router over a list of devices given by the test: channel
// assignment strategies, the console's channel choice, registration and
// channel state, and the enabled-device mask from saved names.
#include "CMidi.h"
#include "CMidiOutputRouter.h"
#include "MidiDeviceMask.h"
#include "MusicXmlImporter.h"
#include "Items/CClefChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/SkeletonFixture.h"
#include "Tables/CMidiInstrumentList.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <set>
#include <string>

namespace jx::test {
namespace {

// The structure is zeroed and at most one byte less than the name field is copied, so the name
// always ends with a zero and a longer one is cut off.
CMidiPortInfo Port(int number, const char* name)
{
    tagMIDIOUTCAPSA caps{};
    std::strncpy(caps.szPname, name, sizeof caps.szPname - 1);
    return CMidiPortInfo(number, caps);
}

std::vector<CMidiPortInfo> MapperAndPorts(int ports)
{
    // The mapper has device number -1 but place 0 in the list, so port n stands at place n + 1.
    // The router's ports and the bits of its mask count places: 0x2 enables only "Port 0", which
    // the tests then see as port 1.
    std::vector<CMidiPortInfo> devices{Port(-1, "MIDI Mapper")};
    for (int n = 0; n < ports; ++n)
        devices.push_back(Port(n, ("Port " + std::to_string(n)).c_str()));
    return devices;
}

class MidiOutputRouterTest : public SkeletonFixture {
protected:
    // The router is given only the MIDI model and reaches the instruments through its document, so
    // the two are joined before any test runs.
    MidiOutputRouterTest() { midi.SetDocument(&document); }

    // A melodic instrument with the program; used by notes, by other events
    // only, or not at all.
    TListedInstrument& Add(int program, int notes, int events = 0, bool percussion = false)
    {
        TListedInstrument& made = *document.GetMidiInstruments().NewInstrument();
        made.SetProgram(program);
        made.SetPercussion(percussion);
        // Uses by notes and uses by other events are counted apart, because the assignment treats
        // an instrument without notes differently from one that plays.
        for (int n = 0; n < notes; ++n)
            made.AddUse(true);
        for (int n = 0; n < events; ++n)
            made.AddUse(false);
        return made;
    }

    // Port and channel are compared together, since the same channel number on two ports means two
    // different channels.
    static std::pair<int, int> At(const TListedInstrument& i) { return {i.GetPort(), i.GetChannel()}; }

    CMidi midi;
};

TEST_F(MidiOutputRouterTest, SeventeenInstrumentsOnOnePortAreGroupedIntoFifteenChannels)
{
    CMidiOutputRouter router(MapperAndPorts(1), 0x2);
    std::vector<TListedInstrument*> instruments;
    // The programs run from 0 to 14 and then repeat 0 and 1. Of a port's sixteen channels one is
    // for percussion, so seventeen instruments fit only if those with the same program share.
    for (int n = 0; n < 17; ++n)
        instruments.push_back(&Add(n < 15 ? n : n - 15, 1));
    EXPECT_TRUE(router.AssignChannels(midi));
    std::set<std::pair<int, int>> used;
    for (const TListedInstrument* i : instruments) {
        EXPECT_EQ(i->GetPort(), 1);
        EXPECT_NE(i->GetChannel(), 9) << "the percussion channel";
        used.insert(At(*i));
    }
    EXPECT_EQ(used.size(), 15u);
    EXPECT_EQ(At(*instruments[15]), At(*instruments[0])) << "same program, same channel";
    EXPECT_EQ(At(*instruments[16]), At(*instruments[1]));
}

TEST_F(MidiOutputRouterTest, InstrumentsWithoutNotesShareTheChannelAfterTheOthers)
{
    CMidiOutputRouter router(MapperAndPorts(1), 0x2);
    std::vector<TListedInstrument*> withNotes, without;
    for (int n = 0; n < 10; ++n) {
        // Ten instruments with notes and ten without are more than the fifteen melodic channels
        // can hold separately, so some have to share.
        withNotes.push_back(&Add(n, 1));
        without.push_back(&Add(20 + n, 0, 1));
    }
    EXPECT_TRUE(router.AssignChannels(midi));
    // Channel 9 is left out for percussion, so the tenth instrument with notes gets 10. The next
    // channel, 11, then takes all those without notes.
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10};
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(At(*withNotes[n]), std::make_pair(1, expected[n])) << n;
        EXPECT_EQ(At(*without[n]), std::make_pair(1, 11)) << n;
    }
}

// Pinned instruments keep their channel (moved onto an enabled device and a
// real channel when theirs is neither); the others take separate channels
// around them, and two drum kits with one percussion channel share it.
TEST_F(MidiOutputRouterTest, PinnedInstrumentsStayAndTheOthersGoAroundThem)
{
    CMidiOutputRouter router(MapperAndPorts(2), 0x2);
    TListedInstrument& pinned = Add(0, 1);
    // This flag pins the instrument to the port and channel set below it.
    pinned.vst = true;
    pinned.SetPort(1);
    pinned.SetChannel(0);
    TListedInstrument& stray = Add(1, 1);
    stray.vst = true;
    // Neither value can be kept: the mask enables place 1 only, and channels end at 15.
    stray.SetPort(2);
    stray.SetChannel(20);
    TListedInstrument& first = Add(2, 1);
    TListedInstrument& second = Add(3, 1);
    TListedInstrument& kit = Add(0, 1, 0, true);
    TListedInstrument& otherKit = Add(0, 1, 0, true);

    EXPECT_TRUE(router.AssignChannels(midi));
    EXPECT_EQ(At(pinned), std::make_pair(1, 0));
    // The moved pin lands on the same channel as the first one. Pinned instruments may share,
    // while the unpinned ones below start at channel 1 because 0 is taken.
    EXPECT_EQ(At(stray), std::make_pair(1, 0)) << "the disabled device's pin moves to the enabled one";
    EXPECT_EQ(At(first), std::make_pair(1, 1));
    EXPECT_EQ(At(second), std::make_pair(1, 2));
    EXPECT_EQ(At(kit), std::make_pair(1, 9));
    EXPECT_EQ(At(otherKit), std::make_pair(1, 9));
}

// Each instrument gets a channel of its own; a staff under a percussion
// clef plays on the percussion channel, whatever its voice-table entry.
TEST_F(MidiOutputRouterTest, EveryInstrumentGetsItsOwnChannelAndADrumStaffTheDrumChannel)
{
    CMidiOutputRouter router(MapperAndPorts(1), 0x2);
    TListedInstrument& flute = Add(73, 1);
    TListedInstrument& oboe = Add(68, 1);
    // Made without the percussion flag, so the clef of the linked staff is the only thing that can
    // send it to the percussion channel.
    TListedInstrument& drums = Add(0, 1);
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    // The clef is set before channels are assigned, since the assignment reads the staff the
    // instrument is linked to.
    Staff(0).GetMeasure(0)->SetStartClefKind(transaction, clefPercussion);
    document.GetMidiInstruments().LinkToStaff(drums, Staff(0), 0);
    EXPECT_TRUE(router.AssignChannels(midi));
    EXPECT_EQ(At(flute), std::make_pair(1, 0));
    EXPECT_EQ(At(oboe), std::make_pair(1, 1));
    EXPECT_EQ(At(drums), std::make_pair(1, 9));
}

// An imported score's parts sound where their file asks: the flute on the
// third channel it names, the drums on the drum channel, the oboe that
// names the flute's channel too and the violin that names none each on a
// channel of its own. A channel picked in the console goes when the
// channels are dealt afresh, as Restore Defaults deals them.
TEST(MidiOutputRouterParts, EachPartSoundsOnTheChannelItsFileAsksForOrOneOfItsOwn)
{
    // Without MIDI text the midi-instrument element is left out altogether, which makes a part
    // that asks for no channel.
    const auto part = [](const char* id, const char* name, const std::string& midi) {
        return std::string("<score-part id=\"") + id + "\"><part-name>" + name + "</part-name><score-instrument id=\"" +
               id + "-I1\"><instrument-name>" + name + "</instrument-name></score-instrument>" +
               (midi.empty() ? "" : std::string("<midi-instrument id=\"") + id + "-I1\">" + midi + "</midi-instrument>") +
               "</score-part>";
    };
    // A single whole note in a 4/4 measure. Its instrument id has to match the score-instrument id
    // that the other lambda builds, "-I1" after the part's id, or the note would name an
    // instrument the part list doesn't have.
    const auto notes = [](const char* id, const std::string& note, const char* clef = "<sign>G</sign><line>2</line>") {
        return std::string("<part id=\"") + id + "\"><measure number=\"1\"><attributes><divisions>1</divisions>"
               "<time><beats>4</beats><beat-type>4</beat-type></time><clef>" + clef + "</clef></attributes><note>" +
               note + "<duration>4</duration><instrument id=\"" + id + "-I1\"/><type>whole</type></note></measure></part>";
    };
    const std::string pitch = "<pitch><step>C</step><octave>5</octave></pitch>";
    const QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/parts.musicxml";
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("<?xml version=\"1.0\"?>\n<score-partwise><part-list>" +
                part("P1", "Flute", "<midi-channel>3</midi-channel><midi-program>74</midi-program>") +
                part("P2", "Oboe", "<midi-channel>3</midi-channel><midi-program>69</midi-program>") +
                part("P3", "Drums", "<midi-channel>10</midi-channel><midi-unpitched>39</midi-unpitched>") +
                part("P4", "Violin", "") + "</part-list>" + notes("P1", pitch) + notes("P2", pitch) +
                notes("P3", "<unpitched><display-step>C</display-step><display-octave>5</display-octave></unpitched>",
                      "<sign>percussion</sign>") +
                notes("P4", pitch) + "</score-partwise>\n")
                   .c_str());
    // Closing writes out what is still buffered, so the importer reads the complete file.
    file.close();

    CScoreDocumentCore document;
    CScore score;
    score.SetDocument(&document);
    CMidi midi;
    midi.SetDocument(&document);
    {
        CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
        CMusicXmlImporter importer(score, nullptr);
        ASSERT_TRUE(importer.Import(transaction, CString(path.c_str()))) << static_cast<const char*>(importer.GetError());
    }
    midi.AttachScore(&score);
    // The MIDI model is brought in line with the score only after the import, when the parts and
    // their instruments exist.
    midi.FlushAllParts(true);
    CMidiInstrumentList& list = document.GetMidiInstruments();
    // The file's parts are the score part's staves.
    const CSystemManager& manager = *score.GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager.GetStaffCount(), 4u);
    const auto instrument = [&](int staff) { return list.FindByStaffVoice(*manager.GetStaff(staff), 0); };
    // The lambda below dereferences these lookups without a check, so a missing instrument has to
    // stop the test here.
    for (int s = 0; s < 4; ++s)
        ASSERT_NE(instrument(s), nullptr) << s;
    const auto channels = [&] {
        std::vector<int> dealt;
        for (int s = 0; s < 4; ++s)
            dealt.push_back(instrument(s)->GetChannel());
        return dealt;
    };

    // The file counts channels from 1 and the model from 0, so 3 becomes 2 and 10 becomes 9. The
    // oboe finds 2 taken and gets the first free channel, 0; the violin gets the next one, 1.
    EXPECT_EQ(channels(), (std::vector<int>{2, 0, 9, 1})) << "as imported, which a MIDI file writes";
    CMidiOutputRouter router(MapperAndPorts(1), 0x2);
    EXPECT_TRUE(router.AssignChannels(midi));
    EXPECT_EQ(channels(), (std::vector<int>{2, 0, 9, 1}));
    // The flute is moved to channel 5 by hand, so the next assignment has something to undo.
    EXPECT_TRUE(router.AssignInstrument(instrument(0), 1, 5));
    EXPECT_TRUE(router.AssignChannels(midi));
    EXPECT_EQ(channels(), (std::vector<int>{2, 0, 9, 1})) << "dealt afresh, the flute asks for its channel again";
    // The score is detached while both objects still exist, before the locals are destroyed.
    midi.AttachScore(nullptr);
}

TEST_F(MidiOutputRouterTest, PercussionWithoutAPercussionChannelFails)
{
    std::vector<CMidiPortInfo> devices = MapperAndPorts(1);
    // Place 1 is the only enabled port, as place 0 is the mapper. With its mask cleared no channel
    // is left for percussion, and the assignment has to report failure.
    devices[1].Layouts()[0].percussionMask = 0;
    CMidiOutputRouter router(devices, 0x2);
    Add(0, 1, 0, true);
    Add(0, 1, 0, true);
    EXPECT_FALSE(router.AssignChannels(midi));
}

TEST_F(MidiOutputRouterTest, ConsoleChoiceOfThePercussionChannelMakesAPercussionInstrument)
{
    CMidiOutputRouter router(MapperAndPorts(2), 0x6);
    TListedInstrument& instrument = Add(0, 1);
    // The instrument was made melodic; choosing channel 9 changes its kind as well as its place.
    EXPECT_TRUE(router.AssignInstrument(&instrument, 2, 9));
    EXPECT_TRUE(instrument.IsPercussion());
    EXPECT_EQ(At(instrument), std::make_pair(2, 9));
    // Three devices are listed, so places end at 2 and channels at 15. Both calls go one past the
    // end and must be refused.
    EXPECT_FALSE(router.AssignInstrument(&instrument, 3, 0));
    EXPECT_FALSE(router.AssignInstrument(&instrument, 1, 16));
}

TEST_F(MidiOutputRouterTest, FirstEnabledDeviceAndChannelColours)
{
    // 0x6 has bits 1 and 2 set, and the lower one is the answer. An empty mask gives -1, not place
    // 0, which would be the mapper.
    EXPECT_EQ(CMidiOutputRouter(MapperAndPorts(2), 0x6).GetFirstEnabledDevice(), 1);
    EXPECT_EQ(CMidiOutputRouter(MapperAndPorts(2), 0).GetFirstEnabledDevice(), -1);
    // Channel numbers outside 0 to 15, above and below, get an answer too.
    EXPECT_EQ(CMidiOutputRouter::GetChannelColourItem(17), 1285u);
    EXPECT_EQ(CMidiOutputRouter::GetChannelColourItem(-1), 1283u);
}

TEST_F(MidiOutputRouterTest, ChannelStateIsSharedByTheInstrumentsOnTheChannel)
{
    CMidiOutputRouter router(MapperAndPorts(1), 0x2);
    TListedInstrument& first = Add(5, 1);
    TListedInstrument& second = Add(7, 1);
    EXPECT_TRUE(router.RegisterInstrument(1, 3, &first));
    EXPECT_TRUE(router.RegisterInstrument(1, 3, &second));
    EXPECT_TRUE(router.KnowsInstrument(first));
    // The volume is set through the second instrument, but it belongs to the channel, so the first
    // one takes it on as well.
    router.SetChannelVolume(64, second);
    EXPECT_EQ(first.GetVolume(), 64);
    EXPECT_EQ(router.GetChannelState(1, 3)->volume, 64);

    TListedInstrument& stranger = Add(1, 1);
    router.SetChannelVolume(10, stranger);
    EXPECT_EQ(router.GetChannelState(1, 3)->volume, 64) << "an unregistered instrument changes nothing";

    // The state lives as long as any instrument is registered on the channel, so only the second
    // release removes it.
    router.ReleaseInstrument(first);
    EXPECT_NE(router.GetChannelState(1, 3), nullptr) << "the second still uses it";
    router.ReleaseInstrument(second);
    EXPECT_EQ(router.GetChannelState(1, 3), nullptr);
    EXPECT_FALSE(router.IsRegistered(second));
}

TEST_F(MidiOutputRouterTest, PreviewTakesAFreeChannelOfItsKind)
{
    CMidiOutputRouter router(MapperAndPorts(1), 0x2);
    TListedInstrument& drums = Add(0, 1, 0, true);
    TListedInstrument& piano = Add(0, 1);
    EXPECT_TRUE(router.AcquireInstrument(drums));
    EXPECT_TRUE(router.AcquireInstrument(piano));
    EXPECT_EQ(At(drums), std::make_pair(1, 9));
    EXPECT_EQ(At(piano), std::make_pair(1, 0));
    // Acquisitions are counted: after two of them a single release leaves the piano registered, so
    // each call needs a release of its own.
    EXPECT_TRUE(router.AcquireInstrument(piano));
    router.ReleaseInstrument(piano);
    EXPECT_TRUE(router.IsRegistered(piano)) << "acquired twice";
}

TEST(MidiDeviceMask, SavedNamesEnableTheFirstDeviceOfExactlyThatName)
{
    const std::vector<std::string> devices{"MIDI Mapper", "Soundfont A", "Soundfont B", "Port"};
    EXPECT_EQ(EnabledDeviceMaskFromNames(devices, ""), 0x6u);
    // The order of the names doesn't matter and the blank line is passed over: "Port" gives bit 3
    // and the mapper bit 0, 8 + 1 = 9.
    EXPECT_EQ(EnabledDeviceMaskFromNames(devices, "Port\n\nMIDI Mapper\n"), 0x9u);
    // Case counts in the comparison, so no name matches and the last device, bit 3, is enabled
    // instead.
    EXPECT_EQ(EnabledDeviceMaskFromNames(devices, "soundfont a\n"), 0x8u) << "no match: the last device";
    EXPECT_EQ(EnabledDeviceMaskFromNames({"MIDI Mapper"}, "Elsewhere\n"), 0x1u);

    // Devices from the 33rd on have no bit.
    std::vector<std::string> many;
    std::string all;
    for (int n = 0; n < 40; ++n) {
        many.push_back("Device " + std::to_string(n));
        all += many.back() + "\n";
    }
    // All forty names match, but only the first 32 have a bit, which fills the mask.
    EXPECT_EQ(EnabledDeviceMaskFromNames(many, all), 0xFFFFFFFFu);
    // Neither device 35 nor the last one, number 39, has a bit, so the mask stays empty and no
    // shift goes beyond its width.
    EXPECT_EQ(EnabledDeviceMaskFromNames(many, "Device 35\n"), 0u);
}

} // namespace
} // namespace jx::test
