// The text block at the end of an old-format item section. Texts are found
// by an offset counted back from the block's end; every lookup stays inside
// the block and refuses the file when a record would not.
#pragma once

#include "CString.h"

#include <cstdint>
#include <vector>

namespace jx {

class CLnfReader;

class COldTextPool {
public:
    // The next size bytes of the reader, as they are.
    void Read(CLnfReader& reader, int size);
    void SetBytes(std::vector<std::uint8_t> bytes) { m_bytes = std::move(bytes); }
    int GetSize() const { return static_cast<int>(m_bytes.size()); }

    // The text of the record at the offset and its style index in the
    // current style table. FALSE when the record lies outside the block.
    BOOL GetText(int version, int offset, CString& text, int& style) const;
    // The syllables of the lyric record at the offset with one connector
    // character each ('-', '_' or ' '). FALSE outside the block.
    BOOL GetSyllables(int offset, std::vector<CString>& texts, std::vector<char>& connectors) const;

private:
    // Start of the record whose handle the offset names, or -1.
    int RecordStart(int offset, int& handle) const;

    std::vector<std::uint8_t> m_bytes;
};

} // namespace jx
