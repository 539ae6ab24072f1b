// A page layout for score-model tests: lines and pages as score layout
// keeps them, reduced to what pagination decides on; every line is
// lineHeight high.
#pragma once

#include "Skeleton/CSystem.h"
#include "Skeleton/IScorePageLayout.h"
#include "Tables/CPageFormat.h"

#include <memory>
#include <string>
#include <vector>

namespace jx::test {

// Holds a line's systems as plain pointers; the line never deletes them, so they must outlive it.
// Its total width grows with each system added and is the base from which SetWidth later derives
// the stretch.
class CTestPageLine : public IScorePageLine {
public:
    explicit CTestPageLine(std::int32_t height) : height(height) {}
    void AddSystem(CSystem& system) override
    {
        // The first system alone sets the line's indents; those of later systems are ignored, so
        // the order of adding matters.
        if (systems.empty()) {
            leftIndent = system.GetParam(systemParamLeftIndent);
            rightIndent = system.GetParam(systemParamRightIndent);
        }
        systems.push_back(&system);
        totalWidth += system.GetWidth();
        system.AddToLineMask(mask);
    }
    std::size_t GetStripCount() const override { return systems.size(); }
    std::int32_t GetLeftIndent() const override { return leftIndent; }
    std::int32_t GetRightIndent() const override { return rightIndent; }
    std::int32_t GetTotalWidth() const override { return totalWidth; }
    void FinishLayout() override { finished = true; }
    // Stretches the systems to fill the given width between the indents. With a width of 1000, a
    // left indent of 100 and systems adding up to 600, the scale is 900 / 600 = 1.5; the double
    // keeps the fraction. An empty line skips the loop, so its zero total is never a divisor.
    void SetWidth(std::int32_t width)
    {
        const double available = width - rightIndent - leftIndent;
        for (CSystem* system : systems)
            system->ApplyLineScale(available / totalWidth);
    }

    std::vector<CSystem*> systems;
    std::vector<std::uint32_t> mask;
    std::int32_t leftIndent = 0, rightIndent = 0, totalWidth = 0, height;
    bool finished = false;
};

class CTestPage : public IScorePage {
public:
    CTestPage(const CPageFormat& format, int index) : format(format), index(index) {}
    void SetHeaderReserves(std::int32_t title, std::int32_t composer) override
    {
        titleReserve = title;
        composerReserve = composer;
    }
    // The caller's pointer is emptied only when the line is taken; on false the caller still owns
    // it and can offer it to the next page. The line has been scaled to this page's width by then,
    // even if refused.
    bool AddLine(std::unique_ptr<IScorePageLine>& line) override
    {
        auto& added = static_cast<CTestPageLine&>(*line);
        added.SetWidth(format.m_nWidth - format.m_nLeftMargin - format.m_nRightMargin);
        const std::int32_t usableHeight = format.m_nHeight - format.m_nTopMargin - format.m_nBottomMargin;
        // An empty page takes its first line whatever its height or page-start mark, so a line too
        // tall for every page still finds a place. With 25000 usable and no reserves, two lines of
        // 10000 fit and a third is refused. A line offered to a page in use must hold a system, as
        // front() is read.
        if (!lines.empty() && (titleReserve + composerReserve + usedHeight + added.height > usableHeight ||
                               added.systems.front()->StartsNewPage()))
            return false;
        usedHeight += added.height;
        lines.emplace_back(static_cast<CTestPageLine*>(line.release()));
        return true;
    }
    void FitHeightToFirstLine() override
    {
        format.m_nHeight = titleReserve + composerReserve + format.m_nTopMargin + format.m_nBottomMargin +
                           (lines.empty() ? 0 : lines.front()->height);
    }

    // A copy, so FitHeightToFirstLine changes this page alone and not the format it was made from.
    CPageFormat format;
    int index;
    std::int32_t titleReserve = 0, composerReserve = 0, usedHeight = 0;
    std::vector<std::unique_ptr<CTestPageLine>> lines;
};

class CTestPageLayout : public IScorePageLayout {
public:
    void ClearPages() override { pages.clear(); }
    IScorePage& AppendPage(const CPageFormat& format, int index, CPart&) override
    {
        pages.push_back(std::make_unique<CTestPage>(format, index));
        return *pages.back();
    }
    std::unique_ptr<IScorePageLine> CreateLine() override { return std::make_unique<CTestPageLine>(lineHeight); }

    // "3 2 | 1": systems per line, pages apart.
    std::string Describe() const
    {
        // A page that comes first and has no lines leaves no trace, since the bar is written only
        // after some text.
        std::string text;
        for (const auto& page : pages) {
            if (!text.empty())
                text += " |";
            for (const auto& line : page->lines)
                text += (text.empty() ? "" : " ") + std::to_string(line->systems.size());
        }
        return text;
    }

    void ForEachLine(const LineVisitor& visitor) const override
    {
        for (const auto& page : pages) {
            const std::int32_t usable = page->format.m_nWidth - page->format.m_nLeftMargin - page->format.m_nRightMargin;
            for (const auto& line : page->lines)
                visitor(line->systems, usable - line->leftIndent - line->rightIndent);
        }
    }

    // Read when a line is created; a change affects later lines only.
    std::int32_t lineHeight = 10000;
    std::vector<std::unique_ptr<CTestPage>> pages;
};

} // namespace jx::test
