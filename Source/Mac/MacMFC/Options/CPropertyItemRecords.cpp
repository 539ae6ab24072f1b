// The score-file side of the option items: each record is the type letter
// and the value, big-endian, as the score stream writes numbers.
#include "Options/CPropertyItem.h"

#include "IO/ScoreStream.h"
#include "Options/OptionValues.h"

#include "base/Logging.h"

#include <algorithm>
#include <cstring>

namespace jx {

// ---- binary ------------------------------------------------------------------

void CPropertyItem_binary::Read(CScoreStreamReader& stream) { stream.ReadU8(); }

// The bytes of m_value stay out of the score file. The letter is still required: Read consumes one
// byte, and PropertySetSkipItem chooses the kind of an unknown id by it.
void CPropertyItem_binary::Write(CScoreStreamWriter& stream) { stream.WriteU8(static_cast<std::uint8_t>(m_nType)); }

// ---- bool --------------------------------------------------------------------

void CPropertyItem_bool::Read(CScoreStreamReader& stream)
{
    // The letter is consumed but not compared, because CPropertySet::Read has already chosen the
    // item by id and at most peeked at the letter. Without this read the letter would be taken for
    // the value and the following records would fall out of step.
    stream.ReadU8();
    m_bValue = stream.ReadU8() != 0 ? 1 : 0;
}

void CPropertyItem_bool::Write(CScoreStreamWriter& stream)
{
    stream.WriteU8(static_cast<std::uint8_t>(m_nType));
    stream.WriteU8(m_bValue != 0 ? 1 : 0);
}

// ---- double ------------------------------------------------------------------

void CPropertyItem_double::Read(CScoreStreamReader& stream)
{
    stream.ReadU8();
    // The narrow form is one unsigned byte, so older files hold 0 to 255 hundredths: a byte of 150
    // gives 1.5, and nothing above 2.55 or below zero can occur.
    const int hundredths = stream.GetVersion() >= kOptionWideValueVersion ? static_cast<std::int32_t>(stream.ReadU32())
                                                                           : stream.ReadU8();
    m_value = OptionFromHundredths(hundredths);
}

void CPropertyItem_double::Write(CScoreStreamWriter& stream)
{
    stream.WriteU8(static_cast<std::uint8_t>(m_nType));
    // Written in the four-byte form without asking for a version; Read expects that form from
    // kOptionWideValueVersion on.
    stream.WriteU32(static_cast<std::uint32_t>(OptionHundredths(m_value)));
}

// ---- int and dword -------------------------------------------------------------

void CPropertyItem_int::Read(CScoreStreamReader& stream)
{
    stream.ReadU8();
    // The cast to a signed 32-bit number restores negatives, 0xFFFFFFFF becoming -1; the one-byte
    // form can only give 0 to 255.
    m_value = stream.GetVersion() >= kOptionWideValueVersion ? static_cast<std::int32_t>(stream.ReadU32())
                                                              : stream.ReadU8();
}

void CPropertyItem_int::Write(CScoreStreamWriter& stream)
{
    // m_nType instead of a fixed 'i', because the dword item inherits this method and has to write
    // its own '2'.
    stream.WriteU8(static_cast<std::uint8_t>(m_nType));
    stream.WriteU32(static_cast<std::uint32_t>(m_value));
}

// Overrides the int version, which in an older file would take one byte and leave three to be
// misread as part of the next id.
void CPropertyItem_dword::Read(CScoreStreamReader& stream)
{
    stream.ReadU8();
    m_value = static_cast<std::int32_t>(stream.ReadU32());
}

// ---- string and file path --------------------------------------------------------

void CPropertyItem_string::Read(CScoreStreamReader& stream)
{
    stream.ReadU8();
    m_value = stream.ReadString();
}

void CPropertyItem_string::Write(CScoreStreamWriter& stream)
{
    // Writes 's', or 'p' for a file path item, which inherits both Read and Write.
    stream.WriteU8(static_cast<std::uint8_t>(m_nType));
    stream.WriteString(m_value);
}

// ---- font --------------------------------------------------------------------------

void CPropertyItem_font::Read(CScoreStreamReader& stream)
{
    stream.ReadU8();
    if (stream.GetVersion() < kOptionFontFieldsVersion) {
        // A raw copy of the record as it lay in memory; never more than the
        // record holds.
        const int count = stream.ReadU16();
        if (count > static_cast<int>(sizeof(LOGFONT))) {
            // Skipping exactly count bytes leaves the stream at the next id, so the following
            // records still load.
            stream.Skip(count);
            LOG(WARNING) << "font option " << m_nID << ": a record of " << count << " bytes is longer than "
                         << sizeof(LOGFONT) << " and was skipped";
            return;
        }
        // Starts from the current value, so a block shorter than LOGFONT replaces only the leading
        // bytes and the remaining fields keep their settings.
        LOGFONT font = m_value;
        stream.ReadRaw(&font, count);
        font.lfFaceName[LF_FACESIZE - 1] = '\0';
        m_value = font;
        return;
    }
    LOGFONT font{};
    font.lfHeight = static_cast<LONG>(stream.ReadU32());
    font.lfWidth = static_cast<LONG>(stream.ReadU32());
    font.lfEscapement = static_cast<LONG>(stream.ReadU32());
    font.lfOrientation = static_cast<LONG>(stream.ReadU32());
    font.lfWeight = static_cast<LONG>(stream.ReadU32());
    // The order of this list is the file order and has to match the one in Write.
    for (BYTE* field : {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet, &font.lfOutPrecision,
                        &font.lfClipPrecision, &font.lfQuality, &font.lfPitchAndFamily})
        *field = stream.ReadU8();
    const CString face = stream.ReadString();
    // At most LF_FACESIZE - 1 characters are copied into the zeroed record, so a longer name is
    // cut and the terminator remains.
    std::memcpy(font.lfFaceName, static_cast<const char*>(face),
                static_cast<size_t>(std::min(face.GetLength(), LF_FACESIZE - 1)));
    m_value = font;
}

void CPropertyItem_font::Write(CScoreStreamWriter& stream)
{
    stream.WriteU8(static_cast<std::uint8_t>(m_nType));
    // Five 32-bit numbers, eight single bytes, then the face name, in the order Read consumes
    // them. A negative height such as -12 goes out as its unsigned bit pattern and is cast back to
    // LONG on reading.
    for (LONG value : {m_value.lfHeight, m_value.lfWidth, m_value.lfEscapement, m_value.lfOrientation, m_value.lfWeight})
        stream.WriteU32(static_cast<std::uint32_t>(value));
    for (BYTE value : {m_value.lfItalic, m_value.lfUnderline, m_value.lfStrikeOut, m_value.lfCharSet,
                       m_value.lfOutPrecision, m_value.lfClipPrecision, m_value.lfQuality, m_value.lfPitchAndFamily})
        stream.WriteU8(value);
    stream.WriteString(m_value.lfFaceName);
}

} // namespace jx
