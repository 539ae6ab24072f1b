/*
 * Joins, measures and stores one lyric syllable, where m_bEmpty decides whether there is any text
 * to work on. Neither the stored form nor the joining of two texts brings the width up to date, so
 * MeasureWidth has to run after Read or Append.
 */
#include "Items/CLyricLine.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "Items/IScoreDrawContext.h"

namespace jx {

void CLyricLine::MeasureWidth(IScoreDrawContext& context)
{
    const bool linesOnly = m_strText == CString("_") || m_strText == CString("-");
    m_nWidth = m_bEmpty || linesOnly ? 0 : context.MeasureLyricWidth(m_strText);
}

CLyricLine::CLyricLine(const CString& text, std::int32_t separator, std::int32_t verse)
    : m_strText(text), m_nSeparator(separator), m_nVerse(verse), m_bEmpty(text.IsEmpty())
{
}

bool CLyricLine::Append(const CLyricLine& other)
{
    if (m_bEmpty && other.m_bEmpty)
        return false;
    if (m_bEmpty) {
        *this = other;
        return true;
    }
    if (other.m_bEmpty)
        return true;
    m_strText += other.m_strText;
    // The joined text ends where the other one ended: "glo" with '-' plus "ria" with ' ' becomes
    // "gloria" with ' '. The verse stays this line's own.
    m_nSeparator = other.m_nSeparator;
    return true;
}

void CLyricLine::Read(CLnfReader& reader)
{
    if (reader.ReadU8() == 1) {
        *this = CLyricLine();
        return;
    }
    m_nVerse = reader.ReadU8();
    m_nSeparator = reader.ReadU8();
    reader.ReadString(m_strText, kLnfEncodingUtf8);
    m_bEmpty = false;
}

void CLyricLine::Write(CLnfWriter& writer) const
{
    if (m_bEmpty) {
        writer.WriteU8(1);
        return;
    }
    writer.WriteU8(0);
    // One byte holds the verse, so 0 to 255 come back unchanged.
    writer.WriteU8(static_cast<std::uint8_t>(m_nVerse));
    writer.WriteU8(static_cast<std::uint8_t>(m_nSeparator));
    writer.WriteString(m_strText, kLnfEncodingUtf8);
}

} // namespace jx
