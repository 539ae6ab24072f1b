// A part laid out on real pages, lines and strips: systems of chosen widths,
// indents 0, a format of chosen printable width and height.
#pragma once

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScorePage.h"
#include "CScorePageList.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/SkeletonFixture.h"

namespace jx::test {

class PageLayoutFixture : public SkeletonFixture {
protected:
    // Systems of the given widths (1 for none given), each without indents
    // and line gap.
    void MakeSystems(std::initializer_list<std::int32_t> widths)
    {
        GrowTo(widths.size());
        std::size_t k = 0;
        for (std::int32_t width : widths) {
            System(k).SetWidth(width);
            for (int param : {systemParamLineSpacing, systemParamLeftIndent, systemParamRightIndent,
                              systemParamTopOffset})
                System(k).SetParam(param, 0);
            ++k;
        }
    }

    // A format with the printable area given and the margins given.
    static CPageFormat Format(std::int32_t printableWidth, std::int32_t printableHeight, std::int32_t margin = 4572)
    {
        CPageFormat format;
        format.m_nLeftMargin = format.m_nRightMargin = format.m_nTopMargin = format.m_nBottomMargin = margin;
        format.m_nWidth = printableWidth + 2 * margin;
        format.m_nHeight = printableHeight + 2 * margin;
        return format;
    }

    void Paginate(const CPageFormat& format)
    {
        Part().PageFormats().SetMode(1);
        Part().PageFormats().SetDefaultFormat(0, format);
        Part().Paginate(pages, false);
    }

    // A line of the systems first to last (inclusive), with strips.
    std::unique_ptr<CPageLine> Line(std::size_t first, std::size_t last)
    {
        auto line = std::make_unique<CPageLine>(pages.Pools());
        for (std::size_t k = first; k <= last; ++k)
            line->AddSystem(System(k));
        return line;
    }

    CScorePageList pages;
};

} // namespace jx::test
