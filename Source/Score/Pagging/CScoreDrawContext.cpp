/*
 * Builds the geometry of a score from page units and answers queries about it in page or device
 * units. After Reset, AddPage places a page and AddStaff appends staves to the page placed last,
 * so a page comes before its staves. A pass runs from BeginDraw to EndDraw. SelectStaff sets the
 * page and staff indices that the staff queries and setters share through CurrentStaff. Lengths
 * are scaled as value * zoom / 100 and cut to whole device units. Staff values are scaled once, in
 * AddStaff, so a new zoom needs the staves placed again.
 */
#include "CScoreDrawContext.h"

#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "GDI/CPen.h"
#include "GDI/CRgn.h"
#include "Items/CChunkBox.h"
#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"

#include <algorithm>

namespace jx {

// Entry 0 is the default colour; entry i + 1 belongs to ScoreColour index i, so the order here
// must follow that enum. The ids do not run in sequence. Values are COLORREFs with red in the low
// byte: 0x0000CC is a red.
const std::array<ScoreColourOption, kScoreColourCount + 1> kScoreColourOptions = {{
    {1552, 0x000000},   // default colour
    {1554, 0x000000}, {1555, 0x0000CC}, {1556, 0x00CC00}, {1557, 0xCC0000},   // voices
    {1558, 0x999999},                                                         // hidden symbol
    {1559, 0x999999}, {1560, 0x9999FF}, {1562, 0x99FF99}, {1563, 0xFF9999},   // hidden voices
    {1564, 0x0BADBF}, {1565, 0x6DA4F4}, {1567, 0x0AD500},                     // selection
    {1566, 0xFFFFFF}, {1561, 0xC0FFFF},                                       // page backgrounds
    {1553, 0xCCFFFF}, {1568, 0xF9EDD7}, {1569, 0x86C888}, {1570, 0xA44142},
}};

CScoreDrawContext::CScoreDrawContext(CETextStyleMgr* styles) : m_pTextStyles(styles)
{
    for (std::size_t i = 0; i < m_colours.size(); ++i)
        m_colours[i] = kScoreColourOptions[i + 1].defaultValue;
    m_defaultColour = kScoreColourOptions[0].defaultValue;
}

CScoreDrawContext::~CScoreDrawContext()
{
    // Runs before the fonts are destroyed, so a DC still held from an open pass must still exist
    // here.
    EndDraw();
}

void CScoreDrawContext::Reset(int arrangement)
{
    m_pages.clear();
    m_staffIndex.clear();
    m_pageIndex.clear();
    xOrigin = 0;
    m_yCursor = 0;
    // Arrangement 4 puts its pages at the origin; the others leave a border of 3600 page units
    // above and to the left.
    m_nextPageX = m_nextPageY = arrangement == 4 ? 0 : 3600;
    m_arrangement = arrangement;
    extentHeight = extentWidth = 0;
    m_rowHeight = m_rowCount = 0;
    m_nCurrentPage = -1;
    m_nCurrentStaff = -1;
}

void CScoreDrawContext::ReadColours()
{
    const IPropertiesOwner* options = *GetSettingsApp();
    const CPropertySet* set = options ? options->GetPrefSet() : nullptr;
    auto read = [&](const ScoreColourOption& option) {
        // An option that is not stored, or a missing settings object, gives the table's default
        // instead of a zero colour.
        return set != nullptr && set->Find(option.id, '2') != nullptr ? options->GetPrefDWord(option.id)
                                                                        : option.defaultValue;
    };
    m_defaultColour = read(kScoreColourOptions[0]);
    for (std::size_t i = 0; i < m_colours.size(); ++i)
        m_colours[i] = read(kScoreColourOptions[i + 1]);
}

void CScoreDrawContext::BeginDraw(CDC* dc, bool monochrome, bool forOutput)
{
    m_pDC = dc;
    m_pPainter = dc ? dc->m_hDC : nullptr;
    m_bMonochrome = monochrome;
    m_bForOutput = forOutput;
    // Read again for each pass, so a changed colour option shows at the next BeginDraw.
    ReadColours();
    // Never below 1, so a line keeps some width at a tiny zoom: zoom 1 gives 0.6, cut to 0, and is
    // raised to 1.
    lineUnit = std::max(1, static_cast<int>(zoom * 60 / 100));
    ResetFonts();
}

void CScoreDrawContext::EndDraw()
{
    if (m_pDC != nullptr) {
        // The fonts live here; the DC must not keep one after the pass.
        for (const CFont& font : m_fonts)
            if (m_pDC->m_pFont == &font)
                m_pDC->SelectObject(static_cast<CFont*>(nullptr));
    }
    ForgetFontDC();
    m_pPainter = nullptr;
    m_pDC = nullptr;
}

// ---- Pages and staves ---------------------------------------------------------

void CScoreDrawContext::AddPage(const void* page, int width, int height, int leftMargin, int topMargin,
                                int rightMargin, int bottomMargin, int reserveA, int reserveB, bool newRow)
{
    // AddStaff measures its x from this origin and its y from the cursor, so both must be set
    // before the page's staves arrive.
    xOrigin = leftMargin + m_nextPageX;
    m_yCursor = topMargin + m_nextPageY + reserveA + reserveB;
    m_nCurrentPage = static_cast<int>(m_pages.size());
    m_nCurrentStaff = -1;
    m_pageIndex[page] = m_nCurrentPage;
    TPagePlacement placement;
    placement.left = m_nextPageX;
    placement.top = m_nextPageY;
    placement.right = m_nextPageX + width;
    placement.bottom = m_nextPageY + height;
    placement.topMargin = topMargin;
    placement.leftMargin = leftMargin;
    placement.bottomMargin = bottomMargin;
    placement.rightMargin = rightMargin;
    m_pages.push_back(std::move(placement));

    extentHeight = std::max(extentHeight, m_nextPageY + height);
    extentWidth = std::max(extentWidth, m_nextPageX + width);
    m_rowHeight = std::max(m_rowHeight, height);
    ++m_rowCount;
    // Moves the place of the next page. Cases 1 and 3 stack pages downwards: a first page 10000
    // high at 3600 puts the next at 3600 + 1371 + 10000 = 14971.
    switch (m_arrangement) {
    case 1:
    case 3:
        m_nextPageY += 3 * pageGap + m_rowHeight;
        m_rowHeight = 0;
        break;
    case 2:
        // Two pages make a row. newRow closes the row after the page just placed, not before it,
        // and the taller page of the row sets the step down.
        if (newRow || m_rowCount >= 2) {
            m_nextPageX = 3600;
            m_nextPageY += 3 * pageGap + m_rowHeight;
            m_rowHeight = m_rowCount = 0;
        } else {
            m_nextPageX += 3 * pageGap + width;
        }
        break;
    case 4:
        // Pages all lie on top of each other at 0, 0, so a point alone cannot tell them apart.
        m_nextPageX = m_nextPageY = m_rowHeight = m_rowCount = 0;
        break;
    default:
        m_nextPageX += 3 * pageGap + width;
        break;
    }
}

void CScoreDrawContext::AddStaff(int staffNumber, const void* strip, int x, int gapAbove, int space, int gapBelow,
                                 int staffCount, bool flag4, bool flag8, bool first, bool last, bool isOssia,
                                 const StaffRanges& ranges, int topStep, int bottomStep)
{
    if (m_nCurrentPage < 0)
        return;   // a staff needs its page placed first
    std::vector<TStaffGeometry>& staves = m_pages[static_cast<std::size_t>(m_nCurrentPage)].staves;
    m_nCurrentStaff = static_cast<int>(staves.size());
    m_staffIndex[strip] = {m_nCurrentPage, m_nCurrentStaff};

    m_yCursor += gapAbove;
    TStaffGeometry staff;
    // Relies on xOrigin still being the one AddPage set; UseStaffOrigin in between would shift the
    // staff.
    staff.x = x + xOrigin;
    staff.y = static_cast<int>(m_yCursor * zoom / 100);
    // The drawn space is held at 2 or more, while spaceExact keeps the unrounded value, which may
    // be smaller.
    staff.space = std::max(2, static_cast<int>(space * zoom / 100));
    staff.spaceExact = space * zoom / 100;
    staff.pageSpace = space;
    staff.staffCount = staffCount;
    staff.gapAbove = static_cast<int>(gapAbove * zoom / 100);
    staff.gapBelow = static_cast<int>(gapBelow * zoom / 100);
    staff.staffNumber = staffNumber;
    staff.isOssia = isOssia;
    staff.ranges = ranges;
    staff.topStep = topStep;
    staff.bottomStep = bottomStep;
    staff.flags = (flag4 ? staffJoinedAbove : 0) | (flag8 ? staffRunsOnUp : 0) | (first ? staffFirstOfLine : 0) |
                  (last ? staffLastOfLine : 0);
    staves.push_back(std::move(staff));
    // Two steps make one space. Steps 0x8008 to 0x8000 with space 100 move the cursor 100 * 8 / 2
    // = 400 page units, plus the gap. Multiplying first keeps the half space of an odd step count.
    m_yCursor += gapBelow + space * (topStep - bottomStep) / 2;
}

// Averages the staff spaces after leaving out those equal to the smallest or the largest: 6, 8, 9,
// 14 give 17 / 2 = 8. If nothing lies between, as with 8, 8, 12, the smallest is used. Without
// staves the result is INT32_MAX.
int CScoreDrawContext::ComputeTypicalSpace()
{
    int least = INT32_MAX, most = INT32_MIN;
    for (const TPagePlacement& page : m_pages)
        for (const TStaffGeometry& staff : page.staves) {
            least = std::min(least, staff.space);
            most = std::max(most, staff.space);
        }
    long long sum = 0;
    int count = 0;
    for (const TPagePlacement& page : m_pages)
        for (const TStaffGeometry& staff : page.staves)
            if (staff.space != least && staff.space != most) {
                sum += staff.space;
                ++count;
            }
    typicalSpace = count > 0 ? static_cast<int>(sum / count) : least;
    return typicalSpace;
}

void CScoreDrawContext::SelectStaff(const void* object)
{
    // An object that was not placed is entered as page 0, staff 0, and so selects the first staff
    // if there is one. The entry stays in the map until Reset.
    const auto found = m_staffIndex.try_emplace(object, 0, 0).first;
    m_nCurrentPage = found->second.first;
    m_nCurrentStaff = found->second.second;
    m_pCurrentObject = object;
}

// Checks both indices, since SelectStaff can set 0, 0 while no page exists. The pointer goes into
// a vector, so do not keep it across AddPage, AddStaff or Reset.
const TStaffGeometry* CScoreDrawContext::CurrentStaff() const
{
    if (m_nCurrentPage < 0 || m_nCurrentPage >= static_cast<int>(m_pages.size()))
        return nullptr;
    const std::vector<TStaffGeometry>& staves = m_pages[static_cast<std::size_t>(m_nCurrentPage)].staves;
    if (m_nCurrentStaff < 0 || m_nCurrentStaff >= static_cast<int>(staves.size()))
        return nullptr;
    return &staves[static_cast<std::size_t>(m_nCurrentStaff)];
}

int CScoreDrawContext::SelectedStaffHeight() const
{
    const TStaffGeometry* staff = CurrentStaff();
    // Halves the steps in whole numbers before multiplying: 8 steps at a device space of 10 give
    // 40.
    return staff ? (staff->topStep - staff->bottomStep) / 2 * staff->space : 0;
}

CPoint CScoreDrawContext::SelectedStaffCorner() const
{
    const TStaffGeometry* staff = CurrentStaff();
    if (staff == nullptr)
        return CPoint(0, 0);
    return CPoint(PageOriginDevice(m_nCurrentPage).x + 10, staff->y - staff->gapAbove);
}

void CScoreDrawContext::SetStaffRanges(const StaffRanges& ranges)
{
    // CurrentStaff returns a const pointer, so it serves here as the range check and the write
    // goes through the indices.
    if (CurrentStaff() != nullptr)
        m_pages[static_cast<std::size_t>(m_nCurrentPage)].staves[static_cast<std::size_t>(m_nCurrentStaff)].ranges =
            ranges;
}

void CScoreDrawContext::SetStaffCompressed(bool compressed)
{
    if (CurrentStaff() != nullptr)
        m_pages[static_cast<std::size_t>(m_nCurrentPage)].staves[static_cast<std::size_t>(m_nCurrentStaff)]
            .compressed = compressed;
}

// Overwrites xOrigin; call PushOrigin first and PopOrigin afterwards to get the old one back.
void CScoreDrawContext::UseStaffOrigin()
{
    if (const TStaffGeometry* staff = CurrentStaff())
        xOrigin = staff->x;
}

void CScoreDrawContext::PopOrigin()
{
    // A pop without a matching push leaves xOrigin as it is.
    if (m_xOriginStack.empty())
        return;
    xOrigin = m_xOriginStack.back();
    m_xOriginStack.pop_back();
}

int CScoreDrawContext::PageAtPoint(CPoint point) const
{
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const TPagePlacement& p = m_pages[i];
        // The point is in page units, like the placements. Right and bottom edges are outside the
        // page, and where pages overlap the one placed first wins.
        if (point.x >= p.left && point.x < p.right && point.y >= p.top && point.y < p.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

CPoint CScoreDrawContext::PageOrigin(int index) const
{
    // An index out of range gives 0, 0, which a page placed at the origin gives too; check the
    // index where the difference matters.
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return CPoint(0, 0);
    return CPoint(m_pages[static_cast<std::size_t>(index)].left, m_pages[static_cast<std::size_t>(index)].top);
}

CPoint CScoreDrawContext::PageOriginDevice(int index) const
{
    const CPoint origin = PageOrigin(index);
    return CPoint(static_cast<int>(origin.x * zoom / 100), static_cast<int>(origin.y * zoom / 100));
}

CRect CScoreDrawContext::PageRectDevice(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return CRect(0, 0, 0, 0);
    const TPagePlacement& p = m_pages[static_cast<std::size_t>(index)];
    // Scales each edge by itself, not the width, so the left and top edges agree exactly with
    // PageOriginDevice.
    auto scaled = [this](int v) { return static_cast<int>(v * zoom / 100); };
    return CRect(scaled(p.left), scaled(p.top), scaled(p.right), scaled(p.bottom));
}

CRect CScoreDrawContext::PageRectWithShadow(int index) const
{
    CRect rect = PageRectDevice(index);
    // An unknown page stays an empty rectangle instead of growing into a small shadow at the
    // origin.
    if (rect.IsRectNull())
        return rect;
    // At zoom 10 the shadow is 45.7, cut to 45, and the rectangle grows by 46 to the right and
    // below.
    const int shadow = static_cast<int>(pageGap * zoom / 100);
    rect.right += shadow + 1;
    rect.bottom += shadow + 1;
    return rect;
}

// ---- The items' drawing interface ------------------------------------------------

CMeasureStrip* CScoreDrawContext::GetCurrentStrip() const
{
    // Holds only while the object last given to SelectStaff was a CMeasureStrip pointer, since the
    // type is lost in storage.
    return static_cast<CMeasureStrip*>(const_cast<void*>(m_pCurrentObject));
}

void CScoreDrawContext::SetCurrentStrip(CMeasureStrip* strip)
{
    SelectStaff(strip);
}

bool CScoreDrawContext::IsBoxVisible(const CChunkBox& box) const
{
    // Tests only the horizontal extent; without a visible rectangle the box counts as visible.
    return IsInHorizontalRange(&box, m_visibleRect ? &*m_visibleRect : nullptr);
}

void CScoreDrawContext::BeginItemDraw(unsigned flags, int voice)
{
    // A box on the strip being drawn belongs to the active staff: full strength.
    int state = 0;
    if (flags & chunkDrawSelected)
        state |= drawSelected;
    if (flags & chunkDrawHighlighted)
        state |= drawHighlighted;
    if (flags & chunkDrawOnStrip)
        state |= drawActive;
    if (flags & chunkDrawHidden)
        state |= drawHidden;
    // Pushes one colour level, which EndItemDraw pops, so the two calls must be paired.
    PushStateColour(state, voice, 0);
}

void CScoreDrawContext::EndItemDraw()
{
    PopColours(1);
}

std::int32_t CScoreDrawContext::GetStaffSpace() const
{
    const TStaffGeometry* staff = CurrentStaff();
    // Page units as given to AddStaff, not the scaled device space; 0 when no staff is current.
    return staff ? staff->pageSpace : 0;
}

bool CScoreDrawContext::IsCompressedStaff(CMeasureStrip* strip) const
{
    // Uses find, so asking about an unknown strip does not register it as SelectStaff would.
    const auto found = m_staffIndex.find(strip);
    if (found == m_staffIndex.end())
        return false;
    const auto [page, staff] = found->second;
    if (page < 0 || page >= static_cast<int>(m_pages.size()))
        return false;
    const std::vector<TStaffGeometry>& staves = m_pages[static_cast<std::size_t>(page)].staves;
    return staff >= 0 && staff < static_cast<int>(staves.size()) && staves[static_cast<std::size_t>(staff)].compressed;
}

bool CScoreDrawContext::IsInHorizontalRange(const CChunkBox* box, const CRect* clip) const
{
    if (box == nullptr || clip == nullptr)
        return true;
    const int left = XToDevice(box->left);
    const int right = XToDevice(box->right);
    const int width = right - left;
    // Widens the box by its own width on both sides. A box from 100 to 140 reaches from 60 to 180,
    // so a clip starting at 170 still takes it and one starting at 180 does not.
    return left - width < clip->right && right + width > clip->left;
}

} // namespace jx

namespace jx {

bool CScoreDrawContext::ToMeasureX(CMeasureStrip* strip, const CMeasure& measure, std::int32_t x,
                                   std::int32_t& measureX) const
{
    const auto found = m_stripMeasures.find(strip);
    // For a strip without stored measures this returns false and leaves measureX untouched.
    return found != m_stripMeasures.end() && StripXToMeasureX(found->second, measure, x, measureX);
}

bool CScoreDrawContext::IsStripEdge(CMeasureStrip* strip, const CMeasure& measure, bool last) const
{
    const auto found = m_stripMeasures.find(strip);
    return found != m_stripMeasures.end() && IsStripEdgeMeasure(found->second, measure, last);
}

void CScoreDrawContext::SetStripMeasures(CMeasureStrip* strip, MeasureStripMeasures measures)
{
    // Replaces the strip's earlier measures. Reset does not clear this map, so the entries outlast
    // a new placement of pages.
    m_stripMeasures[strip] = std::move(measures);
}

} // namespace jx
