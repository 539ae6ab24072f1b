// The old body as stored: text styles, staff types, the voice table, the
// parts with their staves, pages, blocks and item sections.
#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/LnfTextEncoding.h"
#include "Items/CBarlineChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "OldFormat/COldScoreConverter.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Tables/CPageFormat.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

// The terms add up to 132 bytes, and ReadTextStyle walks a record in exactly this order, so a
// changed term needs the same change there.
constexpr int kOldStyleRecordSize = 64 + 5 * 4 + 8 + 32 + 4 + 4;
constexpr int kOldStaffTypeCapacity = 16;
// Stands for a staff without an entry in the voice table. ReadPart also starts from it, so files
// that store no index take the same path.
constexpr int kOldNoVoiceIndex = 0xFFFF;

// The length is looked for within capacity bytes only, so a field filled to its last byte without
// a zero still gives a text of full length.
std::string OldReaderCountedText(CLnfReader& reader, int capacity)
{
    std::vector<char> buffer(static_cast<std::size_t>(capacity) + 1, 0);
    reader.ReadFixedString(buffer.data(), capacity, kLnfEncodingLatin1);
    return std::string(buffer.data(), strnlen(buffer.data(), static_cast<std::size_t>(capacity)));
}

// Putting the bytes together by hand makes the result independent of the machine's byte order; 2C
// 01 00 00 gives 300. Each byte is widened to unsigned first, so the shift by 24 never moves a bit
// into a signed int's sign.
std::int32_t OldReaderLittle32(const std::uint8_t* bytes)
{
    return static_cast<std::int32_t>(std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8)
                                     | (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24));
}

} // namespace

COldScoreConverter::COldScoreConverter(CLnfReader& reader, CScore& score, CScoreObjectList& objects,
                                       std::vector<ScoreId>& partIds)
    : m_reader(reader), m_score(score), m_objects(objects), m_partIds(partIds)
{
}

COldScoreConverter::~COldScoreConverter() = default;

// The calls follow the order of the stored data, and all of them move the same reader, so a step
// left out or resized shifts everything read after it. Staff types and voices must be loaded
// before the first ReadPart, because parts and blocks check their indexes against those tables.
BOOL COldScoreConverter::ReadBody()
{
    const std::uint16_t v = m_reader.GetVersion();
    ReadTextStyles();
    ReadOldStaffTypes();
    m_header.voices.Read(m_reader);
    if (v >= 292)
        m_header.drumTracks.Read(m_reader);
    m_reader.Skip(22);
    SkipOldTable();
    // The count stands well ahead of the parts it counts; the title, the composer and several
    // version-dependent stretches lie in between.
    const int partCount = m_reader.ReadU16();
    m_header.title = CString(OldReaderCountedText(m_reader, 48));
    m_header.composer = CString(OldReaderCountedText(m_reader, 48));
    if (v >= 286)
        m_reader.Skip(2);
    m_reader.Skip(2);
    if (v >= 265)
        m_reader.Skip(2);
    // This stretch carries its own length: the inner read takes the 16-bit count, then that many
    // bytes are passed over.
    if (v >= 271)
        m_reader.Skip(m_reader.ReadU16());
    if (v >= 276)
        m_reader.Skip(518);
    if (v >= 287)
        m_reader.Skip(33);
    for (int p = 0; p < partCount; ++p)
        ReadPart();
    return TRUE;
}

// Files before version 267 have no style records here, so the styles already in the table stay and
// only the loop at the end touches them.
void COldScoreConverter::ReadTextStyles()
{
    const std::uint16_t v = m_reader.GetVersion();
    CETextStyleMgr& styles = m_header.styles;
    if (v >= 267) {
        const int n = m_reader.ReadU16();
        // Makes sure the records can fit into the rest of the file before the table is filled; 100
        // styles need 13200 bytes.
        m_reader.CheckValue(static_cast<long long>(n) * kOldStyleRecordSize, 0,
                            m_reader.GetLength() - m_reader.GetPosition(), "text style count");
        // Older files need room for the three entries left empty below. Five stored styles give a
        // table of eight: records 0 and 1 keep their places and records 2 to 4 land in entries 5
        // to 7. COldTextPool moves the style index of a text by the same three, so both must
        // change together.
        const int size = v < 298 ? n + 3 : n;
        styles.RemoveAll();
        for (int i = 0; i < size; ++i)
            styles.Add(tagETextStyle{});
        if (v >= 298) {
            for (int i = 0; i < n; ++i)
                ReadTextStyle(styles.ElementAt(i));
        } else {
            // A file may store fewer than two styles, and then only the existing ones are read and
            // renamed.
            const int first = std::min(n, 2);
            for (int i = 0; i < first; ++i)
                ReadTextStyle(styles.ElementAt(i));
            for (int i = 0; i < first; ++i) {
                CString name;
                // The name from the string resources replaces the one just read from the file.
                name.LoadString(i == 0 ? 24580 : 24581);
                SetETextStyleName(styles.ElementAt(i), name);
            }
            // Old style s >= 2 is style s + 3 now: the others go to entries
            // 5 onward, entries 2 to 4 stay empty.
            for (int i = 2; i < n; ++i)
                ReadTextStyle(styles.ElementAt(i + 3));
        }
    }
    // Brings every height to zero or below: 12 becomes -12, and -12 stays. In a Windows logical
    // font a negative height means the character height and a zero width lets the font choose its
    // own.
    for (int i = 0; i < styles.GetSize(); ++i) {
        tagETextStyle& style = styles.ElementAt(i);
        style.height = style.height > 0 ? -style.height : style.height;
        style.width = 0;
    }
}

void COldScoreConverter::ReadTextStyle(tagETextStyle& style)
{
    std::uint8_t record[kOldStyleRecordSize];
    // The whole record is taken in one read, so the reader moves on by the full size whatever is
    // done with the fields.
    m_reader.ReadRaw(record, kOldStyleRecordSize);
    const std::uint8_t* at = record;
    std::memcpy(style.name, at, 64);
    at += 64;
    style.height = OldReaderLittle32(at);
    style.width = OldReaderLittle32(at + 4);
    style.escapement = OldReaderLittle32(at + 8);
    style.orientation = OldReaderLittle32(at + 12);
    style.weight = OldReaderLittle32(at + 16);
    at += 20;
    style.italic = at[0];
    style.underline = at[1];
    style.strikeOut = at[2];
    style.charSet = at[3];
    style.outPrecision = at[4];
    style.clipPrecision = at[5];
    style.quality = at[6];
    style.pitchAndFamily = at[7];
    at += 8;
    std::memcpy(style.faceName, at, 32);
    // Ends the face name even when the file fills all 32 bytes, at the cost of its last character.
    style.faceName[31] = 0;
    at += 32;
    style.colour = static_cast<std::uint32_t>(OldReaderLittle32(at));
    style.flags = OldReaderLittle32(at + 4);
}

// Used for the body and again for each part. For version 270 and a count of 2 it passes 4 + 2 + 30
// = 36 bytes, for version 274 only 28; from 276 on nothing is stored and nothing may be skipped.
void COldScoreConverter::SkipOldTable()
{
    const std::uint16_t v = m_reader.GetVersion();
    if (v >= 276)
        return;
    m_reader.Skip(4);
    const int n = m_reader.ReadU16();
    for (int i = 0; i < n; ++i)
        m_reader.Skip(v < 273 ? 15 : 11);
}

void COldScoreConverter::ReadOldStaffTypes()
{
    const int count = m_reader.ReadU16();
    m_reader.CheckValue(count, 0, kOldStaffTypeCapacity, "staff type count");
    m_staffTypes.clear();
    for (int i = 0; i < count; ++i) {
        // The first number of each entry is dropped. The second is kept, and ReadBlock uses it as
        // the height of a row.
        m_reader.ReadU16();
        m_staffTypes.push_back(m_reader.ReadU16());
    }
}

// Staff records, staff names and pages are stored one after another, hence the separate loops. The
// part, its staves and the per-staff lists are members that ReadBlock works on, so they are
// replaced here before any block is read.
void COldScoreConverter::ReadPart()
{
    const std::uint16_t v = m_reader.GetVersion();
    CPart& part = Add(std::make_unique<CPart>(NextId()));
    part.EnsurePendingRows();
    m_partIds.push_back(part.GetObjectId());
    m_pPart = &part;
    m_pBarline = nullptr;
    m_reader.Skip(26);
    SkipOldTable();
    m_reader.Skip(4);
    const int staffCount = m_reader.ReadU16();
    // At least one staff is required, and the bytes left in the file limit the count before the
    // three lists below are sized by it.
    m_reader.CheckValue(staffCount, 1, m_reader.GetLength() - m_reader.GetPosition(), "staff count");
    m_staves.assign(static_cast<std::size_t>(staffCount), nullptr);
    m_measures.assign(static_cast<std::size_t>(staffCount), {});
    m_headerWidths.assign(static_cast<std::size_t>(staffCount), {});
    for (int i = 0; i < staffCount; ++i) {
        CStaff& staff = Add(std::make_unique<CStaff>(NextId()));
        staff.EnsurePendingRows();
        staff.SetIndex(i);
        staff.SetPartRef(part.GetObjectId());
        part.AddStaffRef(staff.GetObjectId());
        m_staves[static_cast<std::size_t>(i)] = &staff;
        m_reader.Skip(3);
        for (int voice = 0; voice < 4; ++voice)
            staff.VoiceInstrument(voice).m_nProgram = m_reader.ReadU8();
        if (v < 273)
            m_reader.Skip(4);
        m_reader.Skip(2);
        staff.SetBracketingDirect(m_reader.ReadU16());
    }
    // The names follow only after the records of all staves, so they need a second pass.
    for (CStaff* staff : m_staves) {
        int index = kOldNoVoiceIndex;
        if (v >= 276)
            index = m_reader.ReadU16();
        // Both names are read even when a table index makes them unneeded, since the reader has to
        // get past them.
        const CString name(OldReaderCountedText(m_reader, 128));
        const CString shortName(OldReaderCountedText(m_reader, 16));
        if (index != kOldNoVoiceIndex) {
            // The table was read in ReadBody; with 10 voices the index may run from 0 to 9.
            m_reader.CheckValue(index, 0, m_header.voices.GetCount() - 1, "voice table index");
            staff->SetVoiceTableIndexDirect(index);
        } else {
            staff->SetVoiceTableIndexDirect(-1);
            staff->SetName(name);
            staff->SetShortName(shortName);
        }
    }
    // This is 1280 bytes for versions 276 to 287 and 1440 from 288 on.
    if (v >= 276)
        m_reader.Skip(40 * (v < 288 ? 32 : 36));
    if (v >= 282)
        m_reader.Skip(3);
    if (v >= 283)
        m_reader.Skip(1);
    part.SetName(CString(OldReaderCountedText(m_reader, 128)));
    // Read only to get past the field; the text is dropped.
    OldReaderCountedText(m_reader, 16);
    const int pageCount = m_reader.ReadU16();
    const QFileInfo scoreFile(QString::fromStdString(std::string(static_cast<const char*>(m_reader.GetPath()))));
    const CString folder(scoreFile.absolutePath());
    for (int page = 0; page < pageCount; ++page) {
        m_reader.Skip(2);
        CPageFormat format;
        int resolution = 0;
        // Each page brings its own resolution, and the blocks of that page are scaled by it.
        format.ReadOldFormat(m_reader, resolution);
        part.PageFormats().AddRecognizedPage(format);
        const std::string path = OldReaderCountedText(m_reader, 256);
        const int imagePage = m_reader.ReadU16();
        // A stored path without a slash gives the page no image. Path and image page number have
        // been read by then, so the reader stays in step either way.
        if (path.find('/') != std::string::npos)
            part.PageImages().Set(page, path, imagePage, folder, m_reader.GetPath());
        const int blockCount = m_reader.ReadU16();
        for (int block = 0; block < blockCount; ++block)
            ReadBlock(resolution);
    }
}

// The descriptions of all rows come first and are collected, because the measures are built once
// for the whole block before any row is converted.
void COldScoreConverter::ReadBlock(int resolution)
{
    const std::uint16_t v = m_reader.GetVersion();
    struct OldRow {
        int staff = 0;
        int height = 0;
        std::int32_t distance = 0;
    };
    m_reader.Skip(2);
    m_reader.ReadU16();
    m_reader.ReadU16();
    const int rowCount = m_reader.ReadU16();
    std::vector<OldRow> rows;
    for (int r = 0; r < rowCount; ++r) {
        OldRow row;
        row.staff = m_reader.ReadU8();
        // The number later indexes the per-staff lists of the current part, so it is checked
        // before it is kept.
        m_reader.CheckValue(row.staff, 0, static_cast<long long>(m_staves.size()) - 1, "staff row");
        m_reader.Skip(1);
        const int type = m_reader.ReadU8();
        m_reader.CheckValue(type, 0, static_cast<long long>(m_staffTypes.size()) - 1, "staff type");
        row.height = m_staffTypes[static_cast<std::size_t>(type)];
        m_reader.Skip(v < 273 ? 8 : 4);
        row.distance = COldItem::Scale(m_reader.ReadU16(), resolution);
        m_reader.ReadU16();
        rows.push_back(row);
    }
    m_reader.Skip(8);
    m_reader.ReadU16();
    // The fields after the rows have already been read, so leaving here keeps the reader at the
    // block's end.
    if (rows.empty())
        return;
    BuildMeasures(resolution);
    // The distance between two rows is shared, half below the upper one and half above the lower
    // one. With distances 400 and 300 the first row gets 0 and 200, the second 200 and 150.
    std::int32_t previousDistance = 0;
    for (const OldRow& row : rows) {
        // The height is divided by 4 in whole numbers first: height 32 at resolution 300 gives 8 *
        // 9144 / 300 = 243, and height 33 gives the same.
        const std::int32_t spacing = static_cast<std::int32_t>((row.height / 4) * 9144LL / resolution);
        for (CMeasure* measure : m_measures[static_cast<std::size_t>(row.staff)]) {
            measure->SetShown(true);
            measure->SetParamDirect(2, spacing);
            measure->SetParamDirect(0, previousDistance / 2);
            measure->SetParamDirect(1, row.distance / 2);
        }
        previousDistance = row.distance;
        // Here the height is scaled before the division by 4, so the rounding differs from that of
        // the spacing above.
        const std::int32_t staffSpace = COldItem::Scale(row.height, resolution) / 4;
        // Heights are divided by the staff space.
        m_reader.CheckValue(staffSpace, 1, 0x7FFFFFFF, "staff height");
        ConvertRow(row.staff, staffSpace, resolution);
    }
}

// Reads one section into members: its scaled box, its items and its text block. Each call replaces
// the items and texts of the section before.
void COldScoreConverter::ReadItemSection(int resolution)
{
    const std::uint16_t v = m_reader.GetVersion();
    m_reader.Skip(2);
    m_nSectionLeft = COldItem::Scale(m_reader.ReadU16(), resolution);
    m_nSectionTop = COldItem::Scale(m_reader.ReadU16(), resolution);
    m_nSectionRight = COldItem::Scale(m_reader.ReadU16(), resolution);
    m_nSectionBottom = COldItem::Scale(m_reader.ReadU16(), resolution);
    if (v >= 279)
        m_reader.Skip(2);
    m_reader.Skip(4);
    m_reader.Skip(6);
    const int total = m_reader.ReadU16();
    // Before version 266 no size is stored. The zero still reaches the text pool, which empties
    // it, so no texts of an earlier section remain.
    const int poolSize = v >= 266 ? m_reader.ReadU16() : 0;
    m_items.clear();
    int sum = 0;
    // The item tagged "send" closes the list and is itself kept in m_items.
    for (;;) {
        auto item = std::make_unique<COldItem>();
        sum += item->Read(m_reader, resolution);
        const bool end = item->IsTag("send");
        m_items.push_back(std::move(item));
        if (end)
            break;
    }
    // Items behind the closing one are read and dropped, because the text block starts only after
    // them. The loop runs until the sum exceeds the total; a sum equal to it takes one more item.
    while (sum <= total) {
        COldItem extra;
        sum += extra.Read(m_reader, resolution);
    }
    m_textPool.Read(m_reader, poolSize);
}

} // namespace jx
