// What pagination needs of the laid-out pages of a part. Score layout
// implements these with its pages, lines of systems and strips; the score
// model only decides which systems go on which line and page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace jx {

class CPageFormat;
class CPart;
class CSystem;

// One line of a page: consecutive systems side by side.
class IScorePageLine {
public:
    virtual ~IScorePageLine() = default;
    // Appends a strip for the system; the first system gives the line its
    // parameters (spacing and indents); its width adds to the total width
    // and its visible staves to the line's staff mask.
    virtual void AddSystem(CSystem& system) = 0;
    virtual std::size_t GetStripCount() const = 0;
    virtual std::int32_t GetLeftIndent() const = 0;
    virtual std::int32_t GetRightIndent() const = 0;
    virtual std::int32_t GetTotalWidth() const = 0;
    // The final placement of the line's strips.
    virtual void FinishLayout() = 0;
};

class IScorePage {
public:
    virtual ~IScorePage() = default;
    // Header space on the page for the title and the composer line.
    virtual void SetHeaderReserves(std::int32_t title, std::int32_t composer) = 0;
    // Scales the line to the page's width and lays it out; the page takes it
    // (the pointer is emptied) or refuses it (it stays with the caller):
    // a page refuses a further line that does not fit below the others or
    // whose first system starts a new page.
    virtual bool AddLine(std::unique_ptr<IScorePageLine>& line) = 0;
    // The page becomes as high as its first line (the long view).
    virtual void FitHeightToFirstLine() = 0;
};

// The page list of a part with the means to make pages and lines.
class IScorePageLayout {
public:
    virtual ~IScorePageLayout() = default;
    // Deletes every page with its lines.
    virtual void ClearPages() = 0;
    // A new empty page appended to the list.
    virtual IScorePage& AppendPage(const CPageFormat& format, int index, CPart& part) = 0;
    virtual std::unique_ptr<IScorePageLine> CreateLine() = 0;
    // Every laid-out line of the pages in order: its systems and the width
    // they share (the page's printable width less the line's indents).
    using LineVisitor = std::function<void(const std::vector<CSystem*>& systems, std::int32_t width)>;
    virtual void ForEachLine(const LineVisitor& visitor) const = 0;
};

// The page lists of a score's parts, kept by score layout: the score lays
// its parts out through them without owning any page.
class IScorePartPages {
public:
    virtual ~IScorePartPages() = default;
    // The part's page list, made empty when the part has none yet.
    virtual IScorePageLayout& PagesOf(CPart& part) = 0;
    // Parts were paginated through PagesOf: the pages of all parts are
    // gathered again.
    virtual void PagesChanged() = 0;
};

} // namespace jx
