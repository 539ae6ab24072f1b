/*
 * Keeps one text block as raw bytes and decodes a record only when asked. Both lookups go through
 * RecordStart, which turns the offset into a handle near the block's end and follows the handle
 * back to the record. Read or SetBytes must have supplied the block first; with an empty block
 * every lookup fails.
 */
#include "OldFormat/COldTextPool.h"

#include "Core/CLnfReader.h"

namespace jx {

namespace {

// Styles 2 to 4 of the current defaults did not exist before this version.
constexpr int kOldTextStyleShiftBefore = 298;

} // namespace

void COldTextPool::Read(CLnfReader& reader, int size)
{
    // A size of zero or less gives an empty block. The member is replaced only after the read, so
    // an exception from the reader leaves the former bytes.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size > 0 ? size : 0));
    if (!bytes.empty())
        reader.ReadRaw(bytes.data(), static_cast<int>(bytes.size()));
    m_bytes = std::move(bytes);
}

// In a block of 100 bytes, offset 20 puts the handle at 80; if its first two bytes hold 30, the
// record starts at 50. The final check guarantees six bytes there, which lets GetSyllables read
// byte 5 unchecked.
int COldTextPool::RecordStart(int offset, int& handle) const
{
    const int size = GetSize();
    handle = size - offset;
    if (offset <= 0 || handle < 0 || handle + 4 > size)
        return -1;
    const int distance = m_bytes[static_cast<std::size_t>(handle)] | (m_bytes[static_cast<std::size_t>(handle) + 1] << 8);
    const int start = handle - distance;
    return start >= 0 && start + 6 <= size ? start : -1;
}

BOOL COldTextPool::GetText(int version, int offset, CString& text, int& style) const
{
    int handle = 0;
    const int start = RecordStart(offset, handle);
    if (start < 0)
        return FALSE;
    const int s = m_bytes[static_cast<std::size_t>(handle) + 2] | (m_bytes[static_cast<std::size_t>(handle) + 3] << 8);
    // In a version 290 file style 1 stays 1 and style 2 becomes 5, matching the gap ReadTextStyles
    // leaves.
    style = version < kOldTextStyleShiftBefore && s >= 2 ? s + 3 : s;
    // The text ends at its zero, or at the block's end.
    std::size_t end = static_cast<std::size_t>(start) + 6;
    while (end < m_bytes.size() && m_bytes[end] != 0)
        ++end;
    text = CString(reinterpret_cast<const char*>(m_bytes.data()) + start + 6, static_cast<int>(end - std::size_t(start) - 6));
    return TRUE;
}

// A syllable is a kind byte, its characters and an end byte: 4 means another follows, 0 ends the
// record. If the block ends too early, the lists keep the syllables decoded so far.
BOOL COldTextPool::GetSyllables(int offset, std::vector<CString>& texts, std::vector<char>& connectors) const
{
    int handle = 0;
    const int start = RecordStart(offset, handle);
    texts.clear();
    connectors.clear();
    if (start < 0)
        return FALSE;
    std::size_t at = static_cast<std::size_t>(start) + 5;
    for (;;) {
        const int kind = m_bytes[at++] & 0x0F;
        std::string characters;
        while (at < m_bytes.size() && m_bytes[at] != 0 && m_bytes[at] != 4)
            characters.push_back(static_cast<char>(m_bytes[at++]));
        if (at >= m_bytes.size())
            return FALSE;
        char connector = ' ';
        if (kind == 12 || kind == 14)
            connector = '-';
        else if (kind == 15)
            connector = '_';
        // Kinds 12 and 15 without characters show their connector as the text; kind 14 stays
        // empty.
        if (characters.empty() && (kind == 12 || kind == 15))
            characters.assign(1, connector);
        texts.emplace_back(characters.data(), static_cast<int>(characters.size()));
        connectors.push_back(connector);
        if (m_bytes[at++] == 0)
            return TRUE;
        if (at >= m_bytes.size())
            return FALSE;
    }
}

} // namespace jx
