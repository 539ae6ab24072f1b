/*
 * Holds a page's size, margins, margin adjustments, paper kind and orientation, and sets them from
 * templates, pixel sizes, percentages or score files. Lengths share one unit, 1/9144 inch, which
 * the text methods turn into inches or millimetres. Read and Write follow the same field order,
 * with Read also accepting shorter records by version, while ReadOldFormat converts lengths stored
 * at a given resolution. The setters touch only part of the state: SetPaper, for one, leaves the
 * margins alone.
 */
#include "Tables/CPageFormat.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "Tables/PageFormatOptions.h"

namespace jx {

namespace {

// Files before this version hold 16-bit margins and no adjustments; before
// the second only the top and bottom adjustments.
constexpr std::uint16_t kPageFormatWideMarginsVersion = 518;
constexpr std::uint16_t kPageFormatFourAdjustsVersion = 578;

// The two scales agree exactly, as 25.4 mm times 360 is 9144, so both inch and millimetre paper
// sizes come out as whole numbers.
constexpr int kPageUnitsPerInch = 9144;
constexpr int kPageUnitsPerMm = 360;

// The paper rows of the template table: A4, Letter, Legal.
struct PageFormatPaperRow {
    int width;
    int height;
    // 0 is Letter, 1 A4 and 2 Legal. The rows stand in another order, so a kind cannot serve as a
    // row index.
    int kind;
};
// Portrait sizes: 75600 / 360 is 210 mm for A4, and 77724 / 9144 is 8.5 in for Letter and Legal.
constexpr PageFormatPaperRow kPageFormatPaperRows[] = {{75600, 106920, 1}, {77724, 100584, 0}, {77724, 128016, 2}};

constexpr int kPageFormatTemplateMargin = 6858;   // 0.75 in
constexpr int kPageFormatHeaderTop = 22860;       // 2.5 in
constexpr int kPageFormatBindingMargin = 13716;   // 1.5 in

// By kind inside each group of four templates.
const char* const kPageFormatTemplateNames[] = {"Default Header Page", "Default Centered", "Default Left",
                                                "Default Right"};

// Any value but 1 gives "Portrait", so callers test for 0 or 1 before asking.
const char* PageFormatOrientationText(int orientation)
{
    return orientation == 1 ? "Landscape" : "Portrait";
}

// Lengths come from score files: sums are taken wide and wrap back to 32
// bits, so damaged values give a strange page rather than overflow.
std::int32_t PageFormatWrapped(long long value)
{
    // The step through unsigned keeps the low 32 bits: 2147483647 + 1 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

} // namespace

// The template slot is left out, so formats that differ in nothing else compare equal.
bool CPageFormat::operator==(const CPageFormat& other) const
{
    return m_nHeight == other.m_nHeight && m_nWidth == other.m_nWidth && m_nTopMargin == other.m_nTopMargin &&
           m_nBottomMargin == other.m_nBottomMargin && m_nLeftMargin == other.m_nLeftMargin &&
           m_nRightMargin == other.m_nRightMargin && m_nPaperKind == other.m_nPaperKind &&
           m_nTopAdjust == other.m_nTopAdjust && m_nBottomAdjust == other.m_nBottomAdjust &&
           m_nLeftAdjust == other.m_nLeftAdjust && m_nRightAdjust == other.m_nRightAdjust &&
           m_nOrientation == other.m_nOrientation && m_strName == other.m_strName;
}

void CPageFormat::Reset()
{
    // Letter size, with margins of 4572, half an inch. Kind 4 and orientation 2 lie outside the
    // named values, so GetDisplayName shows the name alone. The name and the adjustments are not
    // touched.
    m_nWidth = 77724;
    m_nHeight = 100584;
    m_nTopMargin = m_nBottomMargin = m_nLeftMargin = m_nRightMargin = 4572;
    m_nPaperKind = 4;
    m_nOrientation = 2;
    m_nTemplateSlot = 5;
}

void CPageFormat::SetSizeFromPixels(int widthPx, int heightPx, int dpi)
{
    // The product is taken in 64 bits because it would pass the int range above about 234,000
    // pixels. 2550 pixels at 300 dpi give 77724, or 8.5 in; dpi must not be 0.
    m_nWidth = static_cast<std::int32_t>(static_cast<long long>(widthPx) * kPageUnitsPerInch / dpi);
    m_nHeight = static_cast<std::int32_t>(static_cast<long long>(heightPx) * kPageUnitsPerInch / dpi);
}

void CPageFormat::SetPaper(int kind, int orientation)
{
    m_nPaperKind = kind;
    m_nOrientation = orientation;
    // Another orientation is stored but leaves the size as it is, since it does not say which side
    // is the width.
    if (orientation != 0 && orientation != 1)
        return;
    // Kinds other than 1 and 2 take the Letter row, custom kind 3 included.
    const int row = kind == 1 ? 0 : kind == 2 ? 2 : 1;
    const PageFormatPaperRow& paper = kPageFormatPaperRows[row];
    m_nWidth = orientation == 0 ? paper.width : paper.height;
    m_nHeight = orientation == 0 ? paper.height : paper.width;
}

void CPageFormat::SetHeightCentered(int h)
{
    // The height between the margins is kept and the rest split evenly. Going from 100584 with
    // margins of 4572 to 128016 gives (128016 + 9144 - 100584) / 2 = 18288 each, and 91440 stays
    // between them. The old height is needed here, so it is replaced only afterwards. Margins turn
    // negative when the new page is shorter than that content.
    m_nTopMargin = m_nBottomMargin =
        PageFormatWrapped((static_cast<long long>(h) + m_nTopMargin + m_nBottomMargin - m_nHeight) / 2);
    m_nHeight = h;
}

void CPageFormat::SetWidthCentered(int w)
{
    // The same balance across the page: from 77724 with margins of 4572 to 75600, each side
    // becomes 3510 and 68580 stays between them.
    m_nLeftMargin = m_nRightMargin =
        PageFormatWrapped((static_cast<long long>(w) + m_nLeftMargin + m_nRightMargin - m_nWidth) / 2);
    m_nWidth = w;
}

void CPageFormat::ApplyAdjustments()
{
    // The adjustments keep their values after being added, so a second call would shift the
    // margins again.
    m_nTopMargin = PageFormatWrapped(static_cast<long long>(m_nTopMargin) + m_nTopAdjust);
    m_nBottomMargin = PageFormatWrapped(static_cast<long long>(m_nBottomMargin) + m_nBottomAdjust);
    m_nLeftMargin = PageFormatWrapped(static_cast<long long>(m_nLeftMargin) + m_nLeftAdjust);
    m_nRightMargin = PageFormatWrapped(static_cast<long long>(m_nRightMargin) + m_nRightAdjust);
}

void CPageFormat::Scale(int percent)
{
    std::int32_t* const lengths[] = {&m_nWidth,      &m_nHeight,     &m_nTopMargin,  &m_nBottomMargin,
                                     &m_nLeftMargin, &m_nRightMargin, &m_nTopAdjust, &m_nBottomAdjust,
                                     &m_nLeftAdjust, &m_nRightAdjust};
    // Adjustments scale along with the margins they belong to. Fractions are dropped: 33 percent
    // of 4572 is 1508.
    for (std::int32_t* length : lengths)
        *length = static_cast<std::int32_t>(static_cast<long long>(percent) * *length / 100);
    // The result need not match a named paper any more; kind 3 makes GetDisplayName print the
    // measurements instead.
    m_nPaperKind = 3;
}

void CPageFormat::LoadTemplate(int index)
{
    // Groups of four: A4, Letter, Legal portrait, then the same landscape;
    // inside a group header page, centred, left page, right page.
    const int group = index / 4;
    // The index must lie in 0 to 23. Index 14 is group 3, kind 2: A4 landscape, 106920 by 75600, a
    // left page with the wide margin on the right. The adjustments and the template slot stay as
    // they were.
    const int kind = index % 4;
    const PageFormatPaperRow& paper = kPageFormatPaperRows[group % 3];
    const int orientation = group / 3;
    const bool legal = paper.kind == 2;
    m_nWidth = orientation == 0 ? paper.width : paper.height;
    m_nHeight = orientation == 0 ? paper.height : paper.width;
    m_nTopMargin = kind == 0 ? kPageFormatHeaderTop : kPageFormatTemplateMargin;
    m_nBottomMargin = kPageFormatTemplateMargin;
    // The binding edge: Legal keeps the wide margin on the other side.
    const bool wideLeft = (kind == 3 && !legal) || (kind == 2 && legal);
    const bool wideRight = (kind == 2 && !legal) || (kind == 3 && legal);
    m_nLeftMargin = wideLeft ? kPageFormatBindingMargin : kPageFormatTemplateMargin;
    m_nRightMargin = wideRight ? kPageFormatBindingMargin : kPageFormatTemplateMargin;
    m_nPaperKind = paper.kind;
    m_nOrientation = orientation;
    m_strName = kPageFormatTemplateNames[kind];
}

CString CPageFormat::GetDisplayName() const
{
    CString text = m_strName;
    // Must cover exactly the kinds whose cases below open a parenthesis, or the closing part would
    // not match. Kind 1 with orientation 1 gives "Default Left (A4, Landscape)"; kind 4 with
    // orientation 0 gives "Default Left (Portrait)".
    const bool opened = m_nPaperKind >= 0 && m_nPaperKind <= 3;
    switch (m_nPaperKind) {
    case 0: text += " (Letter"; break;
    case 1: text += " (A4"; break;
    case 2: text += " (Legal"; break;
    case 3: {
        CString size;
        if (PageFormatProgramOption(kPageFormatOptionDisplayUnits) != 0)
            size.Format("%d x %d mm", m_nWidth / kPageUnitsPerMm, m_nHeight / kPageUnitsPerMm);
        else
            size.Format("%.1lf x %.1lf in.", m_nWidth / double(kPageUnitsPerInch),
                        m_nHeight / double(kPageUnitsPerInch));
        text += " (" + size;
        break;
    }
    default: break;
    }
    const bool oriented = m_nOrientation == 0 || m_nOrientation == 1;
    // An unspecified paper opens its parenthesis for the orientation alone,
    // and shows nothing more when that is unspecified too.
    if (!opened && oriented)
        text += " (";
    if (oriented)
        text += CString(opened ? ", " : "") + PageFormatOrientationText(m_nOrientation) + ")";
    else if (opened)
        text += ")";
    return text;
}

CString CPageFormat::GetSizeText() const
{
    CString text;
    if (PageFormatProgramOption(kPageFormatOptionDisplayUnits) != 0)
        text.Format("%.1lf x %.1lf mm", m_nWidth / double(kPageUnitsPerMm), m_nHeight / double(kPageUnitsPerMm));
    else
        text.Format("%.1lf x %.1lf in.", m_nWidth / double(kPageUnitsPerInch), m_nHeight / double(kPageUnitsPerInch));
    CString paper;
    switch (m_nPaperKind) {
    case 0: paper = " (Letter, "; break;
    case 1: paper = " (A4, "; break;
    case 2: paper = " (Legal, "; break;
    default: paper = " ("; break;
    }
    if (m_nOrientation == 0 || m_nOrientation == 1)
        paper += PageFormatOrientationText(m_nOrientation);
    paper += ")";
    // With neither a named paper nor a known orientation only empty brackets remain, and the size
    // stands alone.
    if (paper != " ()")
        text += paper;
    return text;
}

void CPageFormat::Read(CLnfReader& reader, bool legacyMargins)
{
    // Lengths far beyond any paper (186 m) are a damaged record: the page's
    // sums of its size, margins and adjustments must fit an int.
    constexpr long long kLengthLimit = 1 << 26;
    const auto readLength = [&reader](const char* what) {
        const std::int32_t length = reader.ReadI32();
        reader.CheckValue(length, -kLengthLimit, kLengthLimit, what);
        return length;
    };
    // Both conditions are needed: a caller that passes false gets 32-bit margins and at least two
    // adjustments at any version.
    const bool legacy = legacyMargins && reader.GetVersion() < kPageFormatWideMarginsVersion;
    m_nWidth = readLength("page width");
    m_nHeight = readLength("page height");
    std::int32_t* const margins[] = {&m_nTopMargin, &m_nBottomMargin, &m_nLeftMargin, &m_nRightMargin};
    for (std::int32_t* margin : margins)
        *margin = legacy ? reader.ReadU16() : readLength("page margin");
    m_nPaperKind = reader.ReadU8();
    m_nOrientation = reader.ReadU8();
    reader.ReadString(m_strName, kLnfEncodingUtf8);
    m_nTemplateSlot = reader.ReadU8();
    // Here and at the next return, adjustments the record lacks keep the values they had before
    // the call.
    if (legacy)
        return;
    m_nTopAdjust = readLength("margin adjustment");
    m_nBottomAdjust = readLength("margin adjustment");
    if (reader.GetVersion() < kPageFormatFourAdjustsVersion)
        return;
    m_nLeftAdjust = readLength("margin adjustment");
    m_nRightAdjust = readLength("margin adjustment");
}

void CPageFormat::Write(CLnfWriter& writer) const
{
    // Writes the newest layout whatever the format came from; Read takes all four adjustments back
    // only at version 578 or later. The field order must stay the same as there.
    writer.WriteI32(m_nWidth);
    writer.WriteI32(m_nHeight);
    writer.WriteI32(m_nTopMargin);
    writer.WriteI32(m_nBottomMargin);
    writer.WriteI32(m_nLeftMargin);
    writer.WriteI32(m_nRightMargin);
    writer.WriteU8(static_cast<std::uint8_t>(m_nPaperKind));
    writer.WriteU8(static_cast<std::uint8_t>(m_nOrientation));
    writer.WriteString(m_strName, kLnfEncodingUtf8);
    writer.WriteU8(m_nTemplateSlot);
    writer.WriteI32(m_nTopAdjust);
    writer.WriteI32(m_nBottomAdjust);
    writer.WriteI32(m_nLeftAdjust);
    writer.WriteI32(m_nRightAdjust);
}

void CPageFormat::ReadOldFormat(CLnfReader& reader, int& dpi)
{
    // All eleven words are taken to move past the whole record, though words 0, 2 and 4 go unused.
    // Paper kind, name, slot and adjustments are not part of it and stay unchanged.
    std::uint16_t words[11];
    for (std::uint16_t& word : words)
        word = reader.ReadU16();
    // Every length is divided by the resolution: a zero one is damage.
    reader.CheckValue(words[3], 1, 0xFFFF, "page resolution");
    const int resolution = words[3];
    auto length = [resolution](std::uint16_t word) {
        return static_cast<std::int32_t>(static_cast<long long>(word) * kPageUnitsPerInch / resolution);
    };
    m_nOrientation = words[1];
    m_nWidth = length(words[5]);
    m_nHeight = length(words[6]);
    m_nTopMargin = length(words[7]);
    m_nBottomMargin = length(words[8]);
    m_nLeftMargin = length(words[9]);
    m_nRightMargin = length(words[10]);
    // Handed back so that the caller can convert other lengths at the same resolution.
    dpi = resolution;
}

} // namespace jx
