/*
 * Fills, stores, searches and merges a score's voices in a fixed array, of which the first
 * m_nCount entries are in use. The constructors fill it by parsing the built-in template text,
 * while Read and Write exchange it with the score stream and have to agree field by field.
 * FindOrAdd and AddDefaultEntry put new entries behind the used ones, so indices handed out
 * earlier stay valid. Merge calls FindOrAdd for each source entry and records where it landed,
 * which lets a caller renumber its references.
 */
#include "Tables/CScoreVoiceTable.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

// Files older than this carry 4 unused bytes after each entry's program.
constexpr std::uint16_t kScoreVoiceFirstVersionWithoutGap = 276;
// Id and percussion flag share one 16-bit word in the stream: 0x8003 is id 3 with the flag set.
constexpr std::uint16_t kScoreVoicePercussionBit = 0x8000;
constexpr std::uint16_t kScoreVoiceIdMask = 0x7FFF;
constexpr UINT kIdsScoreVoiceDefaultName = 24737;   // "Piano"

// A text longer than the field is cut before the character that does not
// fit whole, never inside a UTF-8 sequence.
void ScoreVoiceCopyText(char* field, std::size_t capacity, const char* text)
{
    // Clearing first zeroes everything behind the text and so supplies the terminator. It also
    // means that text must not point into field.
    std::memset(field, 0, capacity);
    const std::size_t length = std::strlen(text);
    // One byte stays free for the terminator. With a 12-byte field, ten ASCII letters and a
    // two-byte character give length 12 and kept 11; text[11] is a continuation byte, so kept
    // drops to 10 and the character is left out whole.
    std::size_t kept = std::min(length, capacity - 1);
    if (kept < length)
        while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80)
            --kept;
    std::memcpy(field, text, kept);
}

} // namespace

CString ScoreVoiceEntry::GetName() const
{
    // strnlen stops at the field's end, so a field without a zero still gives a bounded text.
    return CString(name, static_cast<int>(strnlen(name, sizeof name)));
}

CString ScoreVoiceEntry::GetShortName() const
{
    return CString(shortName, static_cast<int>(strnlen(shortName, sizeof shortName)));
}

void ScoreVoiceEntry::SetName(const char* text)
{
    ScoreVoiceCopyText(name, sizeof name, text);
}

void ScoreVoiceEntry::SetShortName(const char* text)
{
    ScoreVoiceCopyText(shortName, sizeof shortName, text);
}

bool ScoreVoiceEntriesEqual(const ScoreVoiceEntry& a, const ScoreVoiceEntry& b)
{
    // strncmp stops at the first zero, so leftover bytes behind a terminator do not make two
    // entries differ.
    return std::strncmp(a.name, b.name, sizeof a.name) == 0 &&
           std::strncmp(a.shortName, b.shortName, sizeof a.shortName) == 0 && a.program == b.program &&
           a.transposition == b.transposition && a.colour == b.colour && a.percussion == b.percussion;
}

CScoreVoiceTable::CScoreVoiceTable() : CScoreVoiceTable(GetInterfaceLanguage())
{
}

CScoreVoiceTable::CScoreVoiceTable(InterfaceLanguage language)
{
    ParseTemplates(BuiltInVoiceTemplateText(language));
}

void CScoreVoiceTable::Read(CLnfReader& reader)
{
    const int count = reader.ReadU16();
    // This check has to come before the loop, which uses the count to index a fixed array.
    reader.CheckValue(count, 0, kScoreVoiceTableCapacity, "voice table count");
    const auto instrumentSet = static_cast<std::int16_t>(reader.ReadU16());
    // Read into a copy: a file refused half-way leaves the table as it was.
    std::array<ScoreVoiceEntry, kScoreVoiceTableCapacity> entries = m_entries;
    // Slots from count on keep their earlier contents; only m_nCount marks them as unused.
    for (int i = 0; i < count; ++i) {
        ScoreVoiceEntry& entry = entries[static_cast<std::size_t>(i)];
        const std::uint16_t idAndFlag = reader.ReadU16();
        entry.id = idAndFlag & kScoreVoiceIdMask;
        entry.percussion = (idAndFlag & kScoreVoicePercussionBit) != 0;
        reader.ReadFixedString(entry.name, sizeof entry.name, kLnfEncodingUtf8);
        reader.ReadFixedString(entry.shortName, sizeof entry.shortName, kLnfEncodingUtf8);
        entry.program = static_cast<std::int16_t>(reader.ReadU16());
        if (reader.GetVersion() < kScoreVoiceFirstVersionWithoutGap)
            reader.Skip(4);
        entry.transposition = static_cast<std::int16_t>(reader.ReadU16());
        entry.colour = reader.ReadU32();
    }
    m_entries = entries;
    m_nCount = static_cast<std::int16_t>(count);
    // The drum name set is not part of this record and keeps its value.
    m_nInstrumentNameSet = instrumentSet;
}

void CScoreVoiceTable::Write(CLnfWriter& writer) const
{
    // Order and widths mirror Read without the 4-byte gap of older files. A field added here needs
    // the same step in Read, behind a version test.
    writer.WriteU16(static_cast<std::uint16_t>(m_nCount));
    writer.WriteU16(static_cast<std::uint16_t>(m_nInstrumentNameSet));
    for (int i = 0; i < m_nCount; ++i) {
        const ScoreVoiceEntry& entry = m_entries[static_cast<std::size_t>(i)];
        writer.WriteU16(static_cast<std::uint16_t>((entry.id & kScoreVoiceIdMask) |
                                                   (entry.percussion ? kScoreVoicePercussionBit : 0)));
        // The whole field travels, the bytes after the terminator included.
        writer.WriteU8(kLnfEncodingUtf8);
        writer.WriteU16(sizeof entry.name);
        writer.WriteRaw(entry.name, sizeof entry.name);
        writer.WriteU8(kLnfEncodingUtf8);
        writer.WriteU16(sizeof entry.shortName);
        writer.WriteRaw(entry.shortName, sizeof entry.shortName);
        writer.WriteU16(static_cast<std::uint16_t>(entry.program));
        writer.WriteU16(static_cast<std::uint16_t>(entry.transposition));
        writer.WriteU32(entry.colour);
    }
}

int CScoreVoiceTable::AddDefaultEntry()
{
    if (m_nCount >= kScoreVoiceTableCapacity)
        return -1;
    const int index = m_nCount;
    ScoreVoiceEntry& entry = m_entries[static_cast<std::size_t>(index)];
    CString name;
    name.LoadString(kIdsScoreVoiceDefaultName);
    // The slot may still hold an old entry, for instance after Read lowered the count, so it is
    // reset before the names are set.
    entry = ScoreVoiceEntry{};
    entry.id = static_cast<std::uint16_t>(index);
    entry.SetName(name);
    entry.SetShortName(name);
    ++m_nCount;
    return index;
}

int CScoreVoiceTable::FindOrAdd(const CScoreVoiceTable& source, int index)
{
    const ScoreVoiceEntry& wanted = source.GetEntry(index);
    for (int i = 0; i < m_nCount; ++i) {
        if (ScoreVoiceEntriesEqual(m_entries[static_cast<std::size_t>(i)], wanted))
            return i;
    }
    if (m_nCount >= kScoreVoiceTableCapacity)
        return -1;
    const int added = m_nCount++;
    m_entries[static_cast<std::size_t>(added)] = wanted;
    // The copied id belongs to the source's numbering and is replaced by the index here.
    m_entries[static_cast<std::size_t>(added)].id = static_cast<std::uint16_t>(added);
    return added;
}

void CScoreVoiceTable::Merge(const CScoreVoiceTable& source, std::vector<int>& map)
{
    map.assign(static_cast<std::size_t>(source.GetCount()), -1);
    // Each source entry is also compared with those just appended, so two equal source entries map
    // to the same index.
    for (int i = 0; i < source.GetCount(); ++i)
        map[static_cast<std::size_t>(i)] = FindOrAdd(source, i);
}

int CScoreVoiceTable::Find(const CString& name, int program) const
{
    for (int i = 0; i < m_nCount; ++i) {
        const ScoreVoiceEntry& entry = m_entries[static_cast<std::size_t>(i)];
        // The program is tested first, so a name text is built only for entries that pass. The
        // name must match exactly, case included.
        if (entry.program == program && std::strcmp(entry.GetName(), name) == 0)
            return i;
    }
    return -1;
}

} // namespace jx
