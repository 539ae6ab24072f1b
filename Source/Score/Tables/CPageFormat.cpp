#include "Tables/CPageFormat.h"

#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"

namespace jx {

namespace {

// Files before this version hold 16-bit margins and no further values.
constexpr std::uint16_t kPageFormatWideMarginsVersion = 518;
constexpr std::uint16_t kPageFormatFourExtrasVersion = 578;

} // namespace

void CPageFormat::Read(CLnfReader& reader)
{
    const bool wide = reader.GetVersion() >= kPageFormatWideMarginsVersion;
    m_nWidth = reader.ReadI32();
    m_nHeight = reader.ReadI32();
    std::int32_t* const margins[] = {&m_nMarginTop, &m_nMarginBottom, &m_nMarginLeft, &m_nMarginRight};
    for (std::int32_t* margin : margins)
        *margin = wide ? reader.ReadI32() : reader.ReadU16();
    m_nLayout1 = reader.ReadU8();
    m_nLayout2 = reader.ReadU8();
    reader.ReadString(m_strName, kLnfEncodingUtf8);
    m_nLayout3 = reader.ReadU8();
    if (wide) {
        m_nExtra[0] = reader.ReadI32();
        m_nExtra[1] = reader.ReadI32();
    }
    if (reader.GetVersion() >= kPageFormatFourExtrasVersion) {
        m_nExtra[2] = reader.ReadI32();
        m_nExtra[3] = reader.ReadI32();
    }
}

void CPageFormat::Write(CLnfWriter& writer) const
{
    writer.WriteI32(m_nWidth);
    writer.WriteI32(m_nHeight);
    writer.WriteI32(m_nMarginTop);
    writer.WriteI32(m_nMarginBottom);
    writer.WriteI32(m_nMarginLeft);
    writer.WriteI32(m_nMarginRight);
    writer.WriteU8(m_nLayout1);
    writer.WriteU8(m_nLayout2);
    writer.WriteString(m_strName, kLnfEncodingUtf8);
    writer.WriteU8(m_nLayout3);
    for (std::int32_t extra : m_nExtra)
        writer.WriteI32(extra);
}

void CPageFormatList::AddFormat(const CPageFormat& format)
{
    CPageFormat named = format;
    named.m_strName.Format("Recognized page %i", static_cast<int>(m_pages.size()) + 1);
    m_pages.push_back(named);
}

void CPageFormatList::AppendFormats(const CPageFormatList& other)
{
    m_pages.insert(m_pages.end(), other.m_pages.begin(), other.m_pages.end());
}

void CPageFormatList::Read(CLnfReader& reader)
{
    CPageFormatList read;
    read.m_nMode = reader.ReadU16();
    read.m_nPaperSize = reader.ReadU16();
    read.m_nOrientation = reader.ReadU16();
    for (CPageFormat& format : read.m_defaults)
        format.Read(reader);
    const std::uint32_t count = reader.ReadU32();
    // Each format takes at least 20 bytes: a count beyond what is left is
    // damage, not a reason to reserve memory.
    const long long left = reader.GetLength() - reader.GetPosition();
    reader.CheckValue(count, 0, left / 20, "page format count");
    read.m_pages.resize(count);
    for (CPageFormat& format : read.m_pages)
        format.Read(reader);
    *this = std::move(read);
}

void CPageFormatList::Write(CLnfWriter& writer) const
{
    writer.WriteU16(m_nMode);
    writer.WriteU16(m_nPaperSize);
    writer.WriteU16(m_nOrientation);
    for (const CPageFormat& format : m_defaults)
        format.Write(writer);
    writer.WriteU32(static_cast<std::uint32_t>(m_pages.size()));
    for (const CPageFormat& format : m_pages)
        format.Write(writer);
}

} // namespace jx
