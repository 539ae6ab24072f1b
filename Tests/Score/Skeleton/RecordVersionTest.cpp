// The records of parts, staves, systems, measures and barlines as files of
// each version hold them: a field that a version does not have keeps its
// default, every byte of the old body is read, and the object writes its
// record back in the current form, which reads again to the same values.
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/LnfTextEncoding.h"
#include "Items/CBarlineChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

namespace jx {
namespace {

// A counted string as the version holds it: the encoding byte only from the
// version that has it.
void RecordVersionString(CLnfWriter& writer, std::uint16_t version, const char* text)
{
    if (version >= kLnfVersionEncodingByte)
        writer.WriteU8(kLnfEncodingUtf8);
    // The count is in bytes without the terminating zero, so "A4" becomes a 16-bit 2 and two raw
    // bytes. Nothing marks the end of the text, so a reader that wrongly expects or misses the
    // encoding byte shifts everything after it.
    const int length = static_cast<int>(std::strlen(text));
    writer.WriteU16(static_cast<std::uint16_t>(length));
    writer.WriteRaw(text, length);
}

// ---- Old bodies -----------------------------------------------------------------------

void WriteOldMeasure(CLnfWriter& writer, std::uint16_t version)
{
    writer.WriteU32(11);   // system
    writer.WriteU32(12);   // staff
    writer.WriteU32(0);    // key signature
    writer.WriteI32(100);
    writer.WriteI32(200);
    writer.WriteU16(300);
    if (version >= 518)
        writer.WriteI32(0x08000100);
    // The file holds 0x7000 before the 3, while the parameters list them the other way round: the
    // expected text from 576 on reads "3 28672". Below 576 the object must supply 5 and 32768
    // itself.
    if (version >= 576) {
        writer.WriteI32(0x7000);
        writer.WriteI32(3);
    }
    if (version >= 580)
        writer.WriteI32(2);
    writer.WriteI16(1);   // image page, then left, right, top, bottom
    // The record order differs from the order in which the rectangle is printed: 10, 30, 20, 40 is
    // read as left 10, right 30, top 20, bottom 40 and shows as "10,20,30,40". Four different
    // values make a swapped pair visible.
    for (std::int32_t value : {10, 30, 20, 40})
        writer.WriteI32(value);
    // The two flags have opposite values so that an exchange would show; they come back as "shown
    // 0 repeat 1".
    writer.WriteU8(0);
    writer.WriteU8(1);
    writer.WriteIdList({});
}

// One page format, used for the default formats and for the page's own format alike. The width of
// the margins changes at 518, so the same four numbers take 8 bytes before it and 16 from it on.
void WriteOldPageFormat(CLnfWriter& writer, std::uint16_t version)
{
    writer.WriteI32(50000);
    writer.WriteI32(70000);
    // The margins are 1000, 2000, 3000 and 4000. The first is reported as the top margin and the
    // fourth as the right one, so reading them at the wrong width or in the wrong order changes
    // the expected "1000 4000".
    for (int margin = 1; margin <= 4; ++margin) {
        if (version >= 518)
            writer.WriteI32(1000 * margin);
        else
            writer.WriteU16(static_cast<std::uint16_t>(1000 * margin));
    }
    writer.WriteU8(1);
    writer.WriteU8(2);
    RecordVersionString(writer, version, "A4");
    writer.WriteU8(3);
    // These two are reported as the top and bottom adjustments, the pair from 578 as the left and
    // right ones. A version between the steps, such as 523, therefore ends in "61 62 0 0".
    if (version >= 518) {
        writer.WriteI32(61);
        writer.WriteI32(62);
    }
    if (version >= 578) {
        writer.WriteI32(63);
        writer.WriteI32(64);
    }
}

void WriteOldPart(CLnfWriter& writer, std::uint16_t version)
{
    RecordVersionString(writer, version, "Flutes");
    writer.WriteU8(1);
    writer.WriteU8(0);
    // The test for more than 522 is the same step as the 523 in the table below; the part rows 522
    // and 523 hold it from both sides.
    if (version > 522) {
        writer.WriteI32(-40);
        writer.WriteI32(55);
    }
    writer.WriteU16(2);   // mode, paper size, orientation
    writer.WriteU16(9);
    writer.WriteU16(1);
    // No count precedes the default formats, so writer and reader must agree on
    // kDefaultPageFormatCount. The count of 1 that follows them covers the page formats alone and
    // is what "pages 1" reports.
    for (int format = 0; format < kDefaultPageFormatCount; ++format)
        WriteOldPageFormat(writer, version);
    writer.WriteU32(1);
    WriteOldPageFormat(writer, version);
    writer.WriteIdList({});
    writer.WriteIdList({});
    writer.WriteU16(0);   // page images
}

// Voice instruments: none up to 520, five fields up to 526, volume and
// balance without a flags byte up to 529, then the flags byte (2: the
// balance alone follows).
void WriteOldInstrument(CLnfWriter& writer, std::uint16_t version)
{
    if (version <= 520)
        return;
    // The five fields are port 1, channel 2, a byte for the asked channel, transposition -12 and
    // program 40. They show as "1 2 1 -12 40", where the third number only tells whether the asked
    // channel is zero or more.
    writer.WriteU32(1);
    writer.WriteU8(2);
    writer.WriteU8(1);
    writer.WriteI32(-12);
    writer.WriteU8(40);
    if (version < 527)
        return;
    // Here the same position changes its meaning: from 530 the byte is a set of flags, before that
    // it is the volume itself. Flags of 2 leave out the volume, so 530 gives "volume 0100", not
    // set with the default 100, where 527 gives "volume 190", set to 90.
    if (version >= 530)
        writer.WriteU8(2);
    else
        writer.WriteU8(90);
    writer.WriteU8(30);
    // Muted, then solo; unequal values keep the two apart, as "10" in the expected text.
    writer.WriteU8(1);
    writer.WriteU8(0);
}

void WriteOldStaff(CLnfWriter& writer, std::uint16_t version)
{
    writer.WriteU32(5);   // part
    writer.WriteU32(1);   // index
    RecordVersionString(writer, version, "Oboe");
    RecordVersionString(writer, version, "Ob.");
    writer.WriteU32(3);
    writer.WriteU32(4);
    writer.WriteU8(2);
    // Each voice gets the same record and no count is written. Up to 520 the loop adds no bytes at
    // all, so the reader must skip the instruments by version alone.
    for (int voice = 0; voice < CStaff::kVoiceCount; ++voice)
        WriteOldInstrument(writer, version);
    // The map is a fixed block of 125 bytes without a length in front. Only its first byte is set,
    // and it must come back as the key of column 0, "map 77"; before 576 the same query gives 0.
    if (version >= 576) {
        std::uint8_t keys[125] = {};
        keys[0] = 77;
        writer.WriteRaw(keys, sizeof keys);
    }
    writer.WriteIdList({});
    writer.WriteIdList({});
}

// The version stays unnamed because the body does not depend on it; the parameter is there so that
// the function fits RecordKind::writeOld.
void WriteOldSystem(CLnfWriter& writer, std::uint16_t)
{
    for (std::uint32_t id : {5u, 6u, 7u, 0u})
        writer.WriteU32(id);
    writer.WriteU32(3);   // multi-measure rest count
    writer.WriteIdList({});
    writer.WriteU32(9000);
    // This 120, the four values after it and the closing zero byte come back in the same order as
    // the six parameters from line spacing to meter playback: "120 21 22 23 24 0".
    writer.WriteU16(120);
    for (std::uint32_t value : {21u, 22u, 23u, 24u})
        writer.WriteU32(value);
    writer.WriteU8(0);
}

void WriteOldBarline(CLnfWriter& writer, std::uint16_t version)
{
    writer.WriteU32(barlineEndRepeat);
    writer.WriteU32(6);
    writer.WriteU32(7);
    writer.WriteU32(5);
    writer.WriteIdList({});
    // One bit for each ending, the lowest for ending 1: endings 2 and 3 give 2 + 4 = 6.
    writer.WriteU32(6);   // endings 2 and 3
    writer.WriteU8(1);
    // The repeat count sits between other single bytes, not at the end. Reading it from a 517 body
    // would take the following 2 as the count and run one byte past the record.
    if (version >= 518)
        writer.WriteU8(4);
    writer.WriteU8(2);
    writer.WriteU8(1);
}

// ---- The values read ----------------------------------------------------------------

std::string MeasureRecordFields(CScoreObject& object)
{
    // The cast is unchecked, here and in the four functions below. It holds because RecordKind
    // pairs each of them with a make function for the same class.
    auto& measure = static_cast<CMeasure&>(object);
    std::ostringstream out;
    // The loop follows the numeric order of the parameters, and so do the expected strings. A
    // parameter inserted between these two changes every measure row.
    for (int q = measureParamSpaceAbove; q <= measureParamHiddenLines; ++q)
        out << measure.GetParam(q) << " ";
    const CImageArea& area = measure.GetImageArea();
    out << "area " << area.GetPage() << " " << area.GetRect().left << "," << area.GetRect().top << ","
        << area.GetRect().right << "," << area.GetRect().bottom << " shown " << measure.IsShown() << " repeat "
        << measure.IsRepeatLast();
    return out.str();
}

std::string PartRecordFields(CScoreObject& object)
{
    auto& part = static_cast<CPart&>(object);
    std::ostringstream out;
    out << part.GetName();
    for (int q = partParamTitleShown; q <= partParamComposerOffset; ++q)
        out << " " << part.GetParam(q);
    const CPageFormatList& formats = part.PageFormats();
    out << " mode " << formats.GetMode() << " pages " << formats.GetPageFormatCount();
    // The last default format and the first page format stand for the whole list: they are reached
    // only after the earlier formats, so a wrong length in one of those shifts the values printed
    // here.
    for (const CPageFormat* format : {&formats.GetDefaultFormat(kDefaultPageFormatCount - 1), &formats.GetPageFormat(0)})
        out << " | " << format->m_strName << " " << format->m_nWidth << " " << format->m_nTopMargin << " "
            << format->m_nRightMargin << " " << format->m_nTopAdjust << " " << format->m_nBottomAdjust << " "
            << format->m_nLeftAdjust << " " << format->m_nRightAdjust;
    return out.str();
}

std::string StaffRecordFields(CScoreObject& object)
{
    auto& staff = static_cast<CStaff&>(object);
    std::ostringstream out;
    out << staff.GetOwnName() << "|" << staff.GetOwnShortName() << " " << staff.GetBracketing() << " "
        << staff.GetVoiceTableIndex() << " " << staff.GetOssiaKind() << " map " << staff.PercussionMap().GetColumnKey(0, 0);
    // Voice 3 is read after three other instruments, so a record of the wrong length shows in its
    // values even where voice 0 is right.
    for (int voice : {0, 3}) {
        const CMidiInstrument& instrument = staff.VoiceInstrument(voice);
        // The casts to int make byte-sized values print as numbers, since a stream writes them as
        // characters. A set flag and its value are printed without a space: "balance 130" is set
        // to 30, "balance 064" is not set and holds 64.
        out << " | " << instrument.m_nPort << " " << int(instrument.m_nChannel) << " "
            << (instrument.m_nAskedChannel >= 0) << " " << instrument.m_nTransposition << " " << int(instrument.m_nProgram) << " volume "
            << instrument.m_bVolumeSet << int(instrument.m_nVolume) << " balance " << instrument.m_bBalanceSet
            << int(instrument.m_nBalance) << " " << instrument.m_bMuted << instrument.m_bSolo;
    }
    return out.str();
}

std::string SystemRecordFields(CScoreObject& object)
{
    auto& system = static_cast<CSystem&>(object);
    std::ostringstream out;
    out << "rest " << system.GetMultiRestCount() << " width " << system.GetWidth();
    for (int q = systemParamLineSpacing; q <= systemParamMeterPlayback; ++q)
        out << " " << system.GetParam(q);
    return out.str();
}

std::string BarlineRecordFields(CScoreObject& object)
{
    auto& barline = static_cast<CBarlineChunk&>(object);
    std::ostringstream out;
    for (int q = barlineParamKind; q <= barlineParamRepeatCount; ++q)
        out << barline.GetParam(q) << " ";
    out << "endings " << barline.GetEndingNumbers() << " " << barline.EndsEnding();
    return out.str();
}

// What the test needs to run one kind of record without knowing its class. All four functions must
// belong to the same class, because write and fields cast the object that make returned. writeOld
// gives the bare body, while write puts a chunk head before it.
struct RecordKind {
    std::function<void(CLnfWriter&, std::uint16_t)> writeOld;
    std::function<std::unique_ptr<CScoreObject>()> make;
    std::function<void(CScoreObject&, CLnfWriter&)> write;
    std::function<std::string(CScoreObject&)> fields;
};

const RecordKind kMeasureRecord{
    WriteOldMeasure, [] { return std::make_unique<CMeasure>(1); },
    [](CScoreObject& o, CLnfWriter& w) { static_cast<CMeasure&>(o).Write(w, false); }, MeasureRecordFields};
const RecordKind kPartRecord{
    WriteOldPart, [] { return std::make_unique<CPart>(1); },
    [](CScoreObject& o, CLnfWriter& w) { static_cast<CPart&>(o).Write(w, false); }, PartRecordFields};
const RecordKind kStaffRecord{
    WriteOldStaff, [] { return std::make_unique<CStaff>(1); },
    [](CScoreObject& o, CLnfWriter& w) { static_cast<CStaff&>(o).Write(w, false); }, StaffRecordFields};
const RecordKind kSystemRecord{
    WriteOldSystem, [] { return std::make_unique<CSystem>(1, 0, nullptr, -1); },
    [](CScoreObject& o, CLnfWriter& w) { static_cast<CSystem&>(o).Write(w, false); }, SystemRecordFields};
const RecordKind kBarlineRecord{
    WriteOldBarline, [] { return std::make_unique<CBarlineChunk>(1); },
    [](CScoreObject& o, CLnfWriter& w) { static_cast<CBarlineChunk&>(o).Write(w, false); }, BarlineRecordFields};

TEST(RecordVersions, OldBodiesReadWithDefaultsAndWriteBackInTheCurrentForm)
{
    const std::string narrow = " | A4 50000 1000 4000 0 0 0 0";
    const std::string twoExtras = " | A4 50000 1000 4000 61 62 0 0";
    // Without instrument fields the object's own defaults show: port and channel 0, no asked
    // channel, transposition 0, program 100 less than nothing read, volume 100 and balance 64,
    // neither set.
    const std::string noInstruments = " | 0 0 0 100 255 volume 0100 balance 064 00";
    const std::string fiveFields = " | 1 2 1 -12 40 volume 0100 balance 064 00";
    // The measure rows stand on both sides of each step: 517 and 518, 575 and 576, 579 and 580. A
    // new field needs such a pair, with the default in the lower row.
    const struct {
        const char* name;
        const RecordKind& kind;
        std::uint16_t version;
        std::string expected;
    } cases[] = {
        // The lyrics position from 518, the staff lines from 576, hidden lines from 580.
        {"measure", kMeasureRecord, 517, "100 200 300 142604544 5 32768 0 area 1 10,20,30,40 shown 0 repeat 1"},
        {"measure", kMeasureRecord, 518, "100 200 300 134217984 5 32768 0 area 1 10,20,30,40 shown 0 repeat 1"},
        {"measure", kMeasureRecord, 575, "100 200 300 134217984 5 32768 0 area 1 10,20,30,40 shown 0 repeat 1"},
        {"measure", kMeasureRecord, 576, "100 200 300 134217984 3 28672 0 area 1 10,20,30,40 shown 0 repeat 1"},
        {"measure", kMeasureRecord, 579, "100 200 300 134217984 3 28672 0 area 1 10,20,30,40 shown 0 repeat 1"},
        {"measure", kMeasureRecord, 580, "100 200 300 134217984 3 28672 2 area 1 10,20,30,40 shown 0 repeat 1"},
        // Margins of 16 bits and no extra values before 518; the title and
        // composer offsets from 523; two more extra values from 578.
        {"part", kPartRecord, 517, "Flutes 1 0 0 0 mode 2 pages 1" + narrow + narrow},
        {"part", kPartRecord, 522, "Flutes 1 0 0 0 mode 2 pages 1" + twoExtras + twoExtras},
        {"part", kPartRecord, 523, "Flutes 1 0 -40 55 mode 2 pages 1" + twoExtras + twoExtras},
        {"part", kPartRecord, 578, "Flutes 1 0 -40 55 mode 2 pages 1 | A4 50000 1000 4000 61 62 63 64 | A4 50000 1000 4000 61 62 63 64"},
        // Voice instruments from 521, their mix from 527, its flags byte
        // from 530; the percussion map from 576.
        {"staff", kStaffRecord, 520, "Oboe|Ob. 3 4 2 map 0" + noInstruments + noInstruments},
        {"staff", kStaffRecord, 521, "Oboe|Ob. 3 4 2 map 0" + fiveFields + fiveFields},
        {"staff", kStaffRecord, 526, "Oboe|Ob. 3 4 2 map 0" + fiveFields + fiveFields},
        {"staff", kStaffRecord, 527, "Oboe|Ob. 3 4 2 map 0 | 1 2 1 -12 40 volume 190 balance 130 10 | 1 2 1 -12 40 volume 190 balance 130 10"},
        {"staff", kStaffRecord, 530, "Oboe|Ob. 3 4 2 map 0 | 1 2 1 -12 40 volume 0100 balance 130 10 | 1 2 1 -12 40 volume 0100 balance 130 10"},
        {"staff", kStaffRecord, 576, "Oboe|Ob. 3 4 2 map 77 | 1 2 1 -12 40 volume 0100 balance 130 10 | 1 2 1 -12 40 volume 0100 balance 130 10"},
        // The system record is the same in every version.
        {"system", kSystemRecord, 512, "rest 3 width 9000 120 21 22 23 24 0"},
        {"system", kSystemRecord, 586, "rest 3 width 9000 120 21 22 23 24 0"},
        // The repeat count from 518; older barlines play a section twice.
        {"barline", kBarlineRecord, 517, "5 1 2 2 endings 6 1"},
        {"barline", kBarlineRecord, 518, "5 1 2 4 endings 6 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.version);
        CScoreDocumentCore document;
        CLnfWriter old;
        c.kind.writeOld(old, c.version);
        CLnfReader reader(old, &document);
        // The version has to be set before Read, which decides by it which fields to expect. The
        // old body has no chunk head, so reading starts at its first byte.
        reader.SetVersion(c.version);
        std::unique_ptr<CScoreObject> object = c.kind.make();
        ASSERT_NO_THROW(object->Read(reader));
        EXPECT_EQ(reader.GetPosition(), old.GetLength()) << "every byte of the old body is read";
        EXPECT_EQ(c.kind.fields(*object), c.expected);

        CLnfWriter current;
        c.kind.write(*object, current);
        // This reader gets no version: it reads with the one a new reader starts with, which must
        // fit the form that Write produces. The head is skipped because Read expects to stand at
        // the body.
        CLnfReader again(current, &document);
        again.Skip(kLnfChunkHeadSize);
        std::unique_ptr<CScoreObject> reread = c.kind.make();
        ASSERT_NO_THROW(reread->Read(again));
        EXPECT_EQ(again.GetPosition(), current.GetLength());
        EXPECT_EQ(c.kind.fields(*reread), c.expected);
        CLnfWriter rewritten;
        c.kind.write(*reread, rewritten);
        // Comparing the bytes of two writes also covers values that the field text leaves out:
        // whatever is written but not read back the same differs here.
        EXPECT_EQ(std::vector<std::uint8_t>(rewritten.GetData(), rewritten.GetData() + rewritten.GetLength()),
                  std::vector<std::uint8_t>(current.GetData(), current.GetData() + current.GetLength()));
    }
}

} // namespace
} // namespace jx
