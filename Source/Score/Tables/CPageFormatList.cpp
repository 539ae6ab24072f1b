/*
 * Decides which paper and margins each page of a laid-out score gets, choosing by layout mode
 * between the formats recognized page by page and four defaults. GetFormatForPage interprets the
 * mode and hands out copies; NextFormat steps through it with a counter that has to be reset
 * before another pass. FormatToAdjust backs the margin edits, which only collect corrections, and
 * mode 5 applies them when a page is asked for. Read and Write must handle the fields in the same
 * order.
 */
#include "Tables/CPageFormat.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Tables/PageFormatOptions.h"

#include <algorithm>

namespace jx {

CPageFormatList::CPageFormatList()
{
    FillDefaults();
}

bool CPageFormatList::operator==(const CPageFormatList& other) const
{
    return m_nMode == other.m_nMode && m_nPaperKind == other.m_nPaperKind &&
           m_nOrientation == other.m_nOrientation && std::equal(std::begin(m_defaults), std::end(m_defaults),
                                                                std::begin(other.m_defaults)) &&
           m_formats == other.m_formats;
}

void CPageFormatList::FillDefaults()
{
    m_nMode = 1;
    m_nPaperKind = PageFormatProgramOption(kPageFormatOptionDefaultPaper);
    m_nOrientation = PageFormatProgramOption(kPageFormatOptionDefaultOrientation);
    if (m_nPaperKind < 0 || m_nPaperKind > 2 || (m_nOrientation != 0 && m_nOrientation != 1))
        return;
    // Template groups run A4, Letter, Legal, portrait before landscape.
    const int row = m_nPaperKind == 1 ? 0 : m_nPaperKind == 0 ? 1 : 2;
    // Letter landscape gives row 1 and base 12 + 4 = 16, so templates 16 to 19 are loaded. The
    // largest base, for Legal landscape, is 20, which keeps the last index at 23.
    const int base = 12 * m_nOrientation + 4 * row;
    // The first two templates of a group trade places: slot 0 serves every page in mode 1, slot 1
    // the first page in modes 2 and 4.
    m_defaults[0].LoadTemplate(base + 1);
    m_defaults[1].LoadTemplate(base + 0);
    m_defaults[2].LoadTemplate(base + 2);
    m_defaults[3].LoadTemplate(base + 3);
}

void CPageFormatList::SetDefaultFormat(int i, const CPageFormat& format)
{
    m_defaults[i] = format;
    // Set after the copy, which would otherwise bring along the slot number of the source.
    m_defaults[i].m_nTemplateSlot = static_cast<std::uint8_t>(i);
}

CPageFormat CPageFormatList::GetFormatForPage(int i) const
{
    // The recognized formats are needed by modes 0 and 5; a list without
    // them lays out every page with the centred default.
    const int n = static_cast<int>(m_formats.size());
    // Pages past the last recognized one repeat it: with 3 formats, page 7 gives index 2. Without
    // formats the result is 0, and both modes that index the list test n first.
    const int k = std::max(0, std::min(i, n - 1));
    switch (m_nMode) {
    case 0:
        return n == 0 ? m_defaults[0] : m_formats[k];
    case 1:
        return m_defaults[0];
    case 2:
        return i == 0 ? m_defaults[1] : m_defaults[0];
    case 3:
        return i % 2 != 0 ? m_defaults[3] : m_defaults[2];
    case 4:
        if (i == 0)
            return m_defaults[1];
        // After the first page the pair starts over: page 1 gets slot 2 and page 2 slot 3, the
        // reverse of mode 3.
        return i % 2 != 0 ? m_defaults[2] : m_defaults[3];
    case 5: {
        if (n == 0)
            return m_defaults[0];
        // Works on a copy, so the stored format keeps its recognized size and its corrections are
        // not added again at the next call.
        CPageFormat format = m_formats[k];
        const int shortSide = m_nPaperKind == 1 ? 75600 : 77724;
        const int longSide = m_nPaperKind == 1 ? 106920 : m_nPaperKind == 2 ? 128016 : 100584;
        if (m_nOrientation == 1) {
            format.SetHeightCentered(shortSide);
            format.SetWidthCentered(longSide);
        } else {
            format.SetWidthCentered(shortSide);
            format.SetHeightCentered(longSide);
        }
        // Follows the centring, which needs the recognized size to work out the new margins; this
        // call then leaves those margins alone.
        format.SetPaper(m_nPaperKind, m_nOrientation);
        format.ApplyAdjustments();
        return format;
    }
    default:
        return CPageFormat();
    }
}

CPageFormat CPageFormatList::NextFormat()
{
    return GetFormatForPage(m_nNextPage++);
}

void CPageFormatList::AddRecognizedPage(const CPageFormat& format)
{
    CPageFormat named = format;
    // The number is the count before the push plus one. Append does not rename, so joining two
    // lists of 2 pages gives 1, 2, 1, 2, and the next page added is 5.
    named.m_strName.Format("Recognized page %i", static_cast<int>(m_formats.size()) + 1);
    m_formats.push_back(named);
}

void CPageFormatList::Append(const CPageFormatList& other)
{
    m_formats.insert(m_formats.end(), other.m_formats.begin(), other.m_formats.end());
}

CPageFormat* CPageFormatList::FormatToAdjust(int page)
{
    if (m_formats.empty() || page < 0)
        return nullptr;
    // Growing from 2 formats to reach page 4 makes pages 2 to 4 copies of page 1, corrections and
    // name included. In modes 0 and 5 those pages already showed that format through the clamped
    // index. The returned pointer lasts only until the vector grows again.
    if (static_cast<std::size_t>(page) >= m_formats.size())
        m_formats.resize(static_cast<std::size_t>(page) + 1, m_formats.back());
    return &m_formats[page];
}

void CPageFormatList::AdjustTopMargin(int page, int delta)
{
    // Corrections add up beside the margin, which itself stays; within this list only mode 5 works
    // them in.
    if (CPageFormat* format = FormatToAdjust(page))
        format->m_nTopAdjust += delta;
}

void CPageFormatList::AdjustBottomMargin(int page, int delta)
{
    if (CPageFormat* format = FormatToAdjust(page))
        format->m_nBottomAdjust += delta;
}

void CPageFormatList::AdjustLeftMargin(int page, int delta)
{
    if (CPageFormat* format = FormatToAdjust(page))
        format->m_nLeftAdjust += delta;
}

void CPageFormatList::AdjustRightMargin(int page, int delta)
{
    if (CPageFormat* format = FormatToAdjust(page))
        format->m_nRightAdjust += delta;
}

void CPageFormatList::Scale(int percent)
{
    // Both sets are scaled so that a later change of mode does not bring back the old size. Mode 5
    // still fits pages to its fixed paper sizes.
    for (CPageFormat& format : m_formats)
        format.Scale(percent);
    for (CPageFormat& format : m_defaults)
        format.Scale(percent);
}

void CPageFormatList::AdoptSharedSettings(const CPageFormatList& other)
{
    // Plain assignment carries each template slot over, where SetDefaultFormat would stamp its own
    // index.
    for (int i = 0; i < kDefaultPageFormatCount; ++i)
        m_defaults[i] = other.m_defaults[i];
    m_nMode = other.m_nMode;
    m_nPaperKind = other.m_nPaperKind;
    m_nOrientation = other.m_nOrientation;
}

void CPageFormatList::Read(CLnfReader& reader)
{
    // Fields an older record does not hold keep their values.
    CPageFormatList read = *this;
    read.m_nMode = reader.ReadU16();
    read.m_nPaperKind = reader.ReadU16();
    read.m_nOrientation = reader.ReadU16();
    for (CPageFormat& format : read.m_defaults)
        format.Read(reader, true);
    const std::uint32_t count = reader.ReadU32();
    // Each format takes at least 20 bytes: a count beyond what is left is
    // damage, not a reason to reserve memory.
    const long long left = reader.GetLength() - reader.GetPosition();
    // The division rounds down, so 99 bytes left admit at most 4 formats.
    reader.CheckValue(count, 0, left / 20, "page format count");
    read.m_formats.resize(count);
    for (CPageFormat& format : read.m_formats)
        format.Read(reader, true);
    *this = std::move(read);
}

void CPageFormatList::Write(CLnfWriter& writer) const
{
    writer.WriteU16(static_cast<std::uint16_t>(m_nMode));
    writer.WriteU16(static_cast<std::uint16_t>(m_nPaperKind));
    writer.WriteU16(static_cast<std::uint16_t>(m_nOrientation));
    for (const CPageFormat& format : m_defaults)
        format.Write(writer);
    writer.WriteU32(static_cast<std::uint32_t>(m_formats.size()));
    for (const CPageFormat& format : m_formats)
        format.Write(writer);
}

} // namespace jx
