// The "print" element of a measure that starts a laid-out line: the line
// and page breaks, the page layout of a new page, the system's margins and
// distance from what stands above it, and the distances between its staves.
// The part is laid out on pages while the export is prepared; writing only
// reads those pages.
#include "MusicXmlExporter.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScorePage.h"
#include "CScorePageList.h"
#include "Skeleton/CPart.h"
#include "XmlWriter.h"

namespace jx {

namespace {

// MusicXML tenths: one tenth is 54 page units.
constexpr std::int32_t kPrintPageUnitsPerTenth = 54;

} // namespace

void CMusicXmlExporter::PrepareLayout(CPart& part)
{
    m_lineStarts.clear();
    m_pages = std::make_unique<CScorePageList>();
    part.Paginate(*m_pages, false);
    for (std::size_t p = 0; p < m_pages->GetPageCount(); ++p)
        for (const auto& line : m_pages->GetPage(p)->GetLines())
            if (const CSystem* first = line->GetSystem())
                m_lineStarts.emplace(first, line.get());
}

const CPageLine* CMusicXmlExporter::FindLineStart(const CSystem& system) const
{
    const auto found = m_lineStarts.find(&system);
    return found == m_lineStarts.end() ? nullptr : found->second;
}

void CMusicXmlExporter::WritePrint(CXmlWriter& writer, const CPageLine& line, const TPartGroup& group)
{
    const CScorePage* page = line.GetPage();
    const bool firstOnPage = line.IsFirstOnPage();
    writer.StartElement("print", false, true);
    if (!line.IsFirstLineOfPart()) {
        writer.AddAttribute("new-system", "yes");
        if (firstOnPage)
            writer.AddAttribute("new-page", "yes");
    }
    writer.CloseStartTag();
    if (firstOnPage && page)
        WritePrintPageLayout(writer, *page);

    // A line keeps its gap both above and below its staves, and its extra
    // offset above them; the strips are the line's visible staff rows.
    const auto& rows = line.GetStrips();
    writer.StartElement("system-layout", false, false);
    writer.StartElement("system-margins", false, false);
    writer.IntElement("left-margin", line.GetLeftIndent() / kPrintPageUnitsPerTenth);
    writer.IntElement("right-margin", line.GetRightIndent() / kPrintPageUnitsPerTenth);
    writer.EndElement();
    const std::int32_t upper = rows.empty() ? 0 : rows.front()->GetGapAbove();
    if (firstOnPage) {
        const std::int32_t offsets = page ? page->GetTitleReserve() + page->GetSubtitleReserve() : 0;
        writer.IntElement("top-system-distance",
                          (upper + line.GetGap() + offsets + line.GetExtraAbove()) / kPrintPageUnitsPerTenth);
    } else {
        const CPageLine* previous = line.GetPreviousLine();
        const CMeasureStrip* last = previous ? previous->GetLastStrip() : nullptr;
        const std::int32_t lower = last ? last->GetGapBelow() : 0;
        const std::int32_t previousGap = previous ? previous->GetGap() : 0;
        writer.IntElement("system-distance",
                          (lower + upper + previousGap + line.GetGap() + line.GetExtraAbove()) /
                              kPrintPageUnitsPerTenth);
    }
    writer.EndElement();

    if (!rows.empty())
        for (std::size_t i = 0; i < group.staves.size(); ++i) {
            // A staff the line does not show is placed as the last row.
            std::size_t k = 0;
            while (k < rows.size() && rows[k]->GetStaff() != group.staves[i])
                ++k;
            const CMeasureStrip* row = k < rows.size() ? rows[k].get() : rows.back().get();
            const CMeasureStrip* above = k < rows.size() ? (k > 0 ? rows[k - 1].get() : nullptr) : row;
            if (!above)
                continue;
            writer.StartElement("staff-layout", false, true);
            writer.AddIntAttribute("number", static_cast<int>(i) + 1);
            writer.CloseStartTag();
            writer.IntElement("staff-distance", (row->GetGapAbove() + above->GetGapBelow()) / kPrintPageUnitsPerTenth);
            writer.EndElement();
        }
    writer.EndElement();
}

void CMusicXmlExporter::WritePrintPageLayout(CXmlWriter& writer, const CScorePage& page)
{
    const double tenth = kPrintPageUnitsPerTenth;
    writer.StartElement("page-layout", false, false);
    writer.RealElement("page-height", page.m_nHeight / tenth);
    writer.RealElement("page-width", page.m_nWidth / tenth);
    writer.StartElement("page-margins", false, false);
    writer.RealElement("left-margin", page.m_nLeftMargin / tenth);
    writer.RealElement("right-margin", page.m_nRightMargin / tenth);
    writer.RealElement("top-margin", page.m_nTopMargin / tenth);
    writer.RealElement("bottom-margin", page.m_nBottomMargin * 0.5 / tenth);
    writer.EndElement();
    writer.EndElement();
}

} // namespace jx
