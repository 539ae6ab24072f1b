// Option records inside the score stream: round trips in the versions that
// change their form, records of unknown options, and damaged records.
#include "Options/IPropertiesOwner.h"

#include "CArchiveException.h"
#include "IO/CMemoryScoreStream.h"
#include "Options/CPropertyItem.h"
#include "Options/CPropertySet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace jx {
namespace {

using OptionBytes = std::vector<std::uint8_t>;

void AppendOptionU32(OptionBytes& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A document's options: one of each kind the score file carries.
std::unique_ptr<IPropertiesOwner> RecordTestDocumentOptions()
{
    auto owner = std::make_unique<IPropertiesOwner>();
    owner->CreatePrefSet(false);
    owner->AddBool(0x10, false, false);
    owner->AddInt(0x11, false, 0);
    owner->AddDouble(0x12, false, 0.0);
    owner->AddDWord(0x13, false, 0);
    owner->AddString(0x14, false, "", false);
    owner->AddCommand(0x15, 1);
    owner->CreateMainSet(false);
    owner->AddInt(8299, false, 2);
    return owner;
}

LOGFONT OptionTestFont(const char* face)
{
    LOGFONT font{};
    font.lfHeight = -13;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfPitchAndFamily = 0x22;
    std::strcpy(font.lfFaceName, face);
    return font;
}

TEST(OptionRecords, RoundTripInTheCurrentVersion)
{
    auto written = RecordTestDocumentOptions();
    written->SetPrefBool(0x10, true);
    written->SetPrefInt(0x11, -70000);
    written->SetPrefDWord(0x13, 0xF0000001u);
    static_cast<CPropertyItem_double*>(written->GetPrefSet()->Find(0x12, 'd'))->m_value = -2.5;
    static_cast<CPropertyItem_string*>(written->GetPrefSet()->Find(0x14, 's'))->m_value = "Caf\xC3\xA9";
    written->SetInt(8299, 4);

    CMemoryScoreStream stream;
    written->WriteOptions(stream);
    OptionBytes expected;
    AppendOptionU32(expected, 0x10);
    expected.insert(expected.end(), {'b', 1});
    AppendOptionU32(expected, 0x11);
    expected.push_back('i');
    AppendOptionU32(expected, static_cast<std::uint32_t>(-70000));
    AppendOptionU32(expected, 0x12);
    expected.push_back('d');
    AppendOptionU32(expected, static_cast<std::uint32_t>(-250));
    AppendOptionU32(expected, 0x13);
    expected.push_back('2');
    AppendOptionU32(expected, 0xF0000001u);
    AppendOptionU32(expected, 0x14);
    expected.insert(expected.end(), {'s', 3, 0, 5, 'C', 'a', 'f', 0xC3, 0xA9});
    AppendOptionU32(expected, 0x15);   // a command record is its id alone
    AppendOptionU32(expected, 0);
    AppendOptionU32(expected, 8299);
    expected.push_back('i');
    AppendOptionU32(expected, 4);
    AppendOptionU32(expected, 0);
    EXPECT_EQ(stream.GetData(), expected);

    auto read = RecordTestDocumentOptions();
    read->ReadOptions(stream);
    EXPECT_TRUE(read->GetPrefBool(0x10));
    EXPECT_EQ(read->GetPrefInt(0x11), -70000);
    EXPECT_DOUBLE_EQ(read->GetPrefDouble(0x12), -2.5);
    EXPECT_EQ(read->GetPrefDWord(0x13), 0xF0000001u);
    EXPECT_STREQ(read->GetPrefString(0x14), "Caf\xC3\xA9");
    EXPECT_EQ(read->GetInt(8299), 4);
    EXPECT_EQ(stream.PeekU8(), -1);
}

// Before version 528 int and double values are one unsigned byte; a dword
// is four bytes in every version.
TEST(OptionRecords, Version527ReadsOneByteAnd528Four)
{
    OptionBytes old;
    AppendOptionU32(old, 0x11);
    old.insert(old.end(), {'i', 200});
    AppendOptionU32(old, 0x12);
    old.insert(old.end(), {'d', 29});
    AppendOptionU32(old, 0x13);
    old.push_back('2');
    AppendOptionU32(old, 0x01020304);
    AppendOptionU32(old, 0);
    AppendOptionU32(old, 0);
    CMemoryScoreStream stream527(old, 527);
    auto read = RecordTestDocumentOptions();
    read->ReadOptions(stream527);
    EXPECT_EQ(read->GetPrefInt(0x11), 200);
    EXPECT_DOUBLE_EQ(read->GetPrefDouble(0x12), 0.29);
    EXPECT_EQ(read->GetPrefDWord(0x13), 0x01020304u);
    EXPECT_EQ(read->GetInt(8299), 2);

    // What is written now reads back as version 528 (no strings: their code
    // byte came later).
    CPropertySet written(false);
    auto* number = static_cast<CPropertyItem_int*>(written.Add(std::make_unique<CPropertyItem_int>(0x11, 300)));
    auto* ratio = static_cast<CPropertyItem_double*>(written.Add(std::make_unique<CPropertyItem_double>(0x12, 3.07)));
    CMemoryScoreStream out;
    written.Write(out);
    number->m_value = 0;
    ratio->m_value = 0.0;
    CMemoryScoreStream stream528(out.GetData(), 528);
    written.Read(stream528);
    EXPECT_EQ(number->m_value, 300);
    EXPECT_DOUBLE_EQ(ratio->m_value, 3.07);
    EXPECT_EQ(stream528.PeekU8(), -1);
}

// Records of options this set does not know are read past, whatever their
// kind, and the records after them still arrive.
TEST(OptionRecords, UnknownOptionsAreSkippedInStep)
{
    auto known = std::make_unique<IPropertiesOwner>();
    known->CreatePrefSet(false);
    known->AddInt(0x11, false, 0);
    known->CreateMainSet(false);

    CMemoryScoreStream stream;
    {
        IPropertiesOwner later;
        later.CreatePrefSet(false);
        later.AddBinary(0x01, false, {1, 2, 3});
        later.AddDWord(0x02, false, 5);
        later.AddBool(0x03, false, true);
        later.AddDouble(0x04, false, 1.25);
        later.AddInt(0x05, false, 6);
        later.AddString(0x06, false, "text", false);
        later.AddCommand(0x07, 3);
        later.AddInt(0x11, false, 42);
        later.AddString(0x20, false, "after", false);
        later.CreateMainSet(false);
        later.WriteOptions(stream);
    }
    // A file-path and a font record of unknown ids go before the end of the list.
    CMemoryScoreStream extra;
    CPropertySet set(false);
    set.Add(std::make_unique<CPropertyItem_filepath>(0x30, "/a/b"));
    set.Add(std::make_unique<CPropertyItem_font>(0x31, OptionTestFont("Arial")));
    set.Write(extra);
    OptionBytes bytes = stream.GetData();
    bytes.insert(bytes.begin() + static_cast<long>(bytes.size()) - 8, extra.GetData().begin(),
                 extra.GetData().end() - 4);

    CMemoryScoreStream mixed(bytes, 586);
    known->ReadOptions(mixed);
    EXPECT_EQ(known->GetPrefInt(0x11), 42);
    EXPECT_EQ(mixed.PeekU8(), -1) << "every record was passed";
}

TEST(OptionRecords, FontRecordsInBothForms)
{
    CPropertySet set(false);
    auto* font = static_cast<CPropertyItem_font*>(set.Add(std::make_unique<CPropertyItem_font>(7, LOGFONT{})));
    font->m_value = OptionTestFont("Palatino");
    CMemoryScoreStream stream;
    set.Write(stream);
    font->m_value = LOGFONT{};
    CMemoryScoreStream fields(stream.GetData(), 586);
    set.Read(fields);
    const LOGFONT palatino = OptionTestFont("Palatino");
    EXPECT_EQ(std::memcmp(&font->m_value, &palatino, sizeof(LOGFONT)), 0);

    // From 526 the fields; before 583 the face name has no code byte and is Latin-1.
    OptionBytes fields526;
    AppendOptionU32(fields526, 7);
    fields526.push_back('f');
    AppendOptionU32(fields526, static_cast<std::uint32_t>(-11));
    fields526.insert(fields526.end(), 4 * 4, 0);
    fields526.insert(fields526.end(), {0, 1, 0, 0, 0, 0, 0, 0});
    fields526.insert(fields526.end(), {0, 4, 'C', 'a', 'f', 0xE9});
    AppendOptionU32(fields526, 0);
    CMemoryScoreStream stream526(fields526, 526);
    set.Read(stream526);
    EXPECT_EQ(font->m_value.lfHeight, -11);
    EXPECT_EQ(font->m_value.lfUnderline, 1);
    EXPECT_STREQ(font->m_value.lfFaceName, "Caf\xC3\xA9");

    // Before 526: a 16-bit length and the record's bytes as they lay in memory.
    const LOGFONT raw = OptionTestFont("Courier");
    OptionBytes old;
    AppendOptionU32(old, 7);
    old.insert(old.end(), {'f', 0, 40});
    old.insert(old.end(), reinterpret_cast<const std::uint8_t*>(&raw), reinterpret_cast<const std::uint8_t*>(&raw) + 40);
    AppendOptionU32(old, 0);
    CMemoryScoreStream oldStream(old, 525);
    set.Read(oldStream);
    EXPECT_EQ(font->m_value.lfHeight, -13);
    EXPECT_STREQ(font->m_value.lfFaceName, "Courier");
}

// A damaged record never writes past the font record: a raw block longer than
// the record is skipped and the value kept; one that fills it whole still
// ends its face name; a cut stream stops reading with an exception.
TEST(OptionRecords, DamagedFontRecordsAreRefusedSafely)
{
    CPropertySet set(false);
    auto* font = static_cast<CPropertyItem_font*>(set.Add(std::make_unique<CPropertyItem_font>(7, LOGFONT{})));
    set.Add(std::make_unique<CPropertyItem_int>(8, 0));
    font->m_value = OptionTestFont("Kept");

    OptionBytes oversized;
    AppendOptionU32(oversized, 7);
    oversized.insert(oversized.end(), {'f', 0x10, 0x00});
    oversized.insert(oversized.end(), 0x1000, 'x');
    AppendOptionU32(oversized, 8);
    oversized.insert(oversized.end(), {'i', 5});
    AppendOptionU32(oversized, 0);
    CMemoryScoreStream oversizedStream(oversized, 520);
    set.Read(oversizedStream);
    EXPECT_STREQ(font->m_value.lfFaceName, "Kept");
    EXPECT_EQ(static_cast<CPropertyItem_int*>(set.Find(8, 'i'))->m_value, 5) << "the next record still arrives";

    OptionBytes full;
    AppendOptionU32(full, 7);
    full.insert(full.end(), {'f', 0x01, 0x1C});   // exactly 284 bytes
    full.insert(full.end(), sizeof(LOGFONT), 'y');
    AppendOptionU32(full, 0);
    CMemoryScoreStream fullStream(full, 520);
    set.Read(fullStream);
    EXPECT_EQ(std::strlen(font->m_value.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));

    font->m_value = OptionTestFont("Kept");
    OptionBytes cut;
    AppendOptionU32(cut, 7);
    cut.insert(cut.end(), {'f', 0, 100, 1, 2, 3});
    CMemoryScoreStream cutStream(cut, 520);
    bool refused = false;
    try {
        set.Read(cutStream);
    } catch (CArchiveException* e) {
        refused = e->m_cause == CArchiveException::endOfFile;
        e->Delete();
    }
    EXPECT_TRUE(refused);
    EXPECT_STREQ(font->m_value.lfFaceName, "Kept");

    // A face name longer than the field is cut and terminated.
    OptionBytes longName;
    AppendOptionU32(longName, 7);
    longName.push_back('f');
    longName.insert(longName.end(), 5 * 4 + 8, 0);
    longName.insert(longName.end(), {3, 0x01, 0x2C});   // 300 bytes
    longName.insert(longName.end(), 300, 'z');
    AppendOptionU32(longName, 0);
    CMemoryScoreStream longNameStream(longName, 586);
    set.Read(longNameStream);
    EXPECT_EQ(std::strlen(font->m_value.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));
    EXPECT_EQ(longNameStream.PeekU8(), -1);
}

} // namespace
} // namespace jx
