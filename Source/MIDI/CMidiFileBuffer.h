// A whole Standard MIDI File in memory with one cursor into it: the reader
// loads the file in one piece and parses from it, the writer builds the
// file in it and saves it in one piece, and the event classes write and
// read their own bytes with it. Numbers of the file format are big-endian;
// the one little-endian read serves the RIFF wrapper. Every read checks the
// end of the valid bytes: a read that does not fit answers false (or 0, or
// an empty string) and leaves the cursor where it was.
#pragma once

#include "CString.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace jx {

class CMidiFileBuffer {
public:
    static constexpr std::uint32_t kTagHeader = 0x4D546864;   // "MThd"
    static constexpr std::uint32_t kTagTrack = 0x4D54726B;    // "MTrk"

    explicit CMidiFileBuffer(const CString& path = CString());
    // A buffer over a copy of the bytes, cursor at the start.
    CMidiFileBuffer(int size, const void* source);
    virtual ~CMidiFileBuffer();
    CMidiFileBuffer(const CMidiFileBuffer&) = delete;
    CMidiFileBuffer& operator=(const CMidiFileBuffer&) = delete;

    // ---- Size ----------------------------------------------------------------------------
    // Grows to at least twice the capacity, keeps the array down to half of
    // it, and shrinks to exactly n below that; n <= 0 frees everything.
    bool SetSize(int n);
    // Room for n bytes after the cursor.
    bool Reserve(int n);
    int GetLength() const { return m_nLength; }
    int GetCapacity() const { return m_nCapacity; }
    int GetPosition() const { return m_nCursor; }
    // Kept to 0..length.
    void SetPosition(int position);
    int GetRemaining() const { return m_nLength - m_nCursor; }
    const std::uint8_t* GetData() const { return m_pData.get(); }

    // ---- Files ---------------------------------------------------------------------------
    const CString& GetPath() const { return m_strPath; }
    void SetPath(const CString& path) { m_strPath = path; }
    // The whole file at the path; the cursor stays. False when it cannot be
    // read.
    bool LoadFile();
    // All valid bytes, whatever the cursor. Truncating writes a new file
    // that replaces the old one only once complete, so a failed save leaves
    // the old file; otherwise the bytes are appended.
    bool SaveFile(bool truncate);

    // ---- Reading -------------------------------------------------------------------------
    // Inline, as ReadByte: the events read their few data bytes through it.
    bool ReadBytes(int n, void* destination)
    {
        if (n < 0 || GetRemaining() < n)
            return false;
        if (n > 0)
            std::memcpy(destination, m_pData.get() + m_nCursor, static_cast<std::size_t>(n));
        m_nCursor += n;
        return true;
    }
    // The next n bytes replace `destination`; false, both kept, when fewer remain.
    bool ReadBytes(int n, std::vector<std::uint8_t>& destination);
    // Inline: the reader takes every status and data byte through it.
    bool ReadByte(std::uint8_t& value)
    {
        if (m_nCursor >= m_nLength)
            return false;
        value = m_pData[static_cast<std::size_t>(m_nCursor++)];
        return true;
    }
    // The expected tag and the chunk's length; false, cursor kept, for
    // another tag or fewer than 8 bytes.
    bool ReadChunkHeader(std::uint32_t tag, std::uint32_t& length);
    std::uint32_t ReadU32LE();
    CString ReadString(int n);
    // A variable-length quantity of at most 4 bytes; false, cursor kept,
    // for a longer one or one cut off by the end.
    bool ReadVarLen(std::uint32_t& value);

    // ---- Writing -------------------------------------------------------------------------
    bool WriteBytes(int n, const void* source);
    bool WriteByte(std::uint8_t value) { return WriteBytes(1, &value); }
    bool WriteU16(std::uint32_t value);
    bool WriteU32(std::uint32_t value);
    bool WriteTag(const CString& tag);
    bool WriteVarLen(std::uint32_t value);

    // ---- Errors --------------------------------------------------------------------------
    // The text-table entry formatted with the arguments.
    void SetError(UINT textId, ...);
    void ClearError() { m_strError.Empty(); }
    const CString& GetError() const { return m_strError; }

private:
    std::unique_ptr<std::uint8_t[]> m_pData;
    int m_nCursor = 0;
    int m_nLength = 0;
    int m_nCapacity = 0;
    CString m_strPath;
    CString m_strError;
};

} // namespace jx
