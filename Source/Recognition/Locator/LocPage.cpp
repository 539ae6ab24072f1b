/*
 * Keeps the stave slots of one page, answers questions of position about them and passes the
 * page's findings on to the result. Staves are known in two ways: as slots filled on first use by
 * GetStave, whose parameter blocks serve the nearest-stave search, and as records in the
 * recognizer's list, which serve the tests at a given column. Slots have to be filled from 0
 * upwards without a gap, since the walks over them stop at the first empty one. ExportAll runs in
 * a fixed order because later symbols are placed by what earlier ones set up, and Reset readies
 * the locator for the next page.
 */
#include "Locator/LocPage.h"

#include "Job/RecogPageInfo.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/PageRecognizer.h"
#include "Locator/RleImage.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace jx {

namespace {

// The top and bottom line of a stave at x; a stave of fewer than four lines
// counts as tall as a five-line one.
void LocStaveEdgesAt(const TStaveInfo& stave, int x, int& top, int& bottom)
{
    // The missing height is shared equally above and below: one line with spacing 20 grows by (5 -
    // 1) * 20 / 2 = 40 on each side, giving the 80 rows of a five-line stave. Four lines keep
    // their own height.
    const int n = GetStaveEdgesAt(stave, x, top, bottom);
    if (n < 4) {
        const int grow = (5 - n) * stave.spacing / 2;
        top -= grow;
        bottom += grow;
    }
}

} // namespace

// The public members are declared before the private pointers, so their constructors receive this
// while m_pOwner, m_pImage and m_ppStaves are still unset and must not read them. The ottava
// finder starts without a text reader.
CLocPage::CLocPage(CRleImage* image, TStaveList* const* staves, CPageRecognizer* owner)
    : ottava(image, nullptr), symbolMask(image), m_pOwner(owner), m_pImage(image), m_ppStaves(staves)
{
    // The slots are empty already; this call is for the beam pairs, which start at 1, 1 and not at
    // the zeros of their initializer.
    DeleteStaves();
}

// Defined here because the slots' unique_ptr needs the complete CLocStave, which the header only
// declares.
CLocPage::~CLocPage() = default;

std::array<CLocMgr*, 18> CLocPage::Managers()
{
    // The array's size must match this list: a size raised without an entry leaves a null pointer
    // that Reset would call through. Dynamics, arcs, arpeggios, digits and ottavas are not in it
    // and are emptied by name in Reset.
    return {&trash,    &guitar,         &guitarChords, &text,       &beams,  &clefs,
            &keySigns, &timeSigns,      &barlines,     &rests,      &multiMeasureRests,
            &ossias,   &measureRepeats, &graceNotes,   &fingerings, &jumps,  &trills,
            &longPedals};
}

// Turns away negative indexes too, so it has to run before the cast to size_t, where -1 would
// become a huge index.
void CLocPage::CheckIndex(int index)
{
    if (index < 0 || index >= kMaxStaves)
        throw CLocExc_BadNumStave(index);
}

int CLocPage::GetStaveCount() const
{
    int n = 0;
    // Counts the unbroken run from slot 0: with slots 0, 1 and 3 filled the answer is 2, though
    // m_nStaveCount is 3.
    while (n < kMaxStaves && m_staves[static_cast<std::size_t>(n)])
        ++n;
    return n;
}

CLocStave* CLocPage::GetStave(int index)
{
    CheckIndex(index);
    auto& slot = m_staves[static_cast<std::size_t>(index)];
    if (!slot) {
        // When memory runs out the slot stays empty and the count unchanged, as the increment
        // comes after; callers see a locator exception in place of bad_alloc.
        try {
            slot = std::make_unique<CLocStave>(this, index);
        } catch (const std::bad_alloc&) {
            throw CLocExc_NoMemory();
        }
        ++m_nStaveCount;
    }
    return slot.get();
}

CLocStave* CLocPage::StaveAt(int index) const
{
    CheckIndex(index);
    return m_staves[static_cast<std::size_t>(index)].get();
}

CLocStave* CLocPage::FindStaveByParams(const CStaveParams* params) const
{
    // Compares addresses, not contents: a copy of a parameter block finds no stave.
    for (int i = 0, n = GetStaveCount(); i < n; ++i)
        if (&m_staves[static_cast<std::size_t>(i)]->Params() == params)
            return m_staves[static_cast<std::size_t>(i)].get();
    return nullptr;
}

// Without staves index is left unwritten, so callers must test the returned pointer first.
CLocStave* CLocPage::Nearest(const CRect& rect, int* index) const
{
    const int n = GetStaveCount();
    if (n == 0)
        return nullptr;
    const int t = (rect.top + rect.bottom) / 2;
    // Stands when the distance never grows on the way down, which makes the last stave the
    // nearest.
    int found = n - 1;
    int previous = 0;
    for (int i = 0; i < n; ++i) {
        const CStaveParams& params = m_staves[static_cast<std::size_t>(i)]->Params();
        const int d = std::abs(params.GetOrigin().y + params.staveHeight / 2 - t);
        // Stops at the first growth, which relies on the staves being in order down the page. With
        // middles at 100, 300 and 500 and the rectangle's at 380, the distances are 280, 80 and
        // 120, so stave 1 is taken at i = 2.
        if (i > 0 && d > previous) {
            found = i - 1;
            break;
        }
        previous = d;
    }
    if (index != nullptr)
        *index = found;
    return m_staves[static_cast<std::size_t>(found)].get();
}

CLocStave* CLocPage::GetNearestStave(const CRect& rect, int* index) { return Nearest(rect, index); }

CLocStave* CLocPage::NearestStaveAt(const CRect& rect, int* index) const { return Nearest(rect, index); }

const TStaveInfo* CLocPage::GetStaveInfo(int index) const
{
    // Read through the pointer on each call, so a list the recognizer has exchanged since is the
    // one used.
    const TStaveList* list = m_ppStaves != nullptr ? *m_ppStaves : nullptr;
    if (list == nullptr || index < 0 || index >= std::min(list->count, TStaveList::kMaxStaves))
        return nullptr;
    return &list->staves[static_cast<std::size_t>(index)];
}

int CLocPage::GetStaveHeight(int index) const
{
    // Throws for an index outside 0 to 63; an index within it that has neither a valid block nor a
    // record gives 0.
    const CLocStave* stave = StaveAt(index);
    if (stave != nullptr && stave->Params().valid)
        return stave->Params().staveHeight;
    const TStaveInfo* info = GetStaveInfo(index);
    if (info == nullptr)
        return 0;
    const TStaveLines& first = info->columns[0];
    // The clamp keeps the last line's index inside y; a line count of 0 or 1 gives height 0.
    return first.y[static_cast<std::size_t>(std::clamp(first.lineCount, 1, TStaveLines::kMaxLines) - 1)] - first.y[0];
}

// The caller's array is filled without a size check and needs room for up to kMaxStaves entries.
int CLocPage::FindStavesAt(const TXYWHRect& rect, int* indexes) const
{
    const TStaveList* list = m_ppStaves != nullptr ? *m_ppStaves : nullptr;
    if (list == nullptr)
        return 0;
    const int c = rect.x + (rect.width - 1) / 2;
    int found = 0;
    for (int i = 0; i < std::min(list->count, TStaveList::kMaxStaves) && found < kMaxStaves; ++i) {
        const TStaveInfo& stave = list->staves[static_cast<std::size_t>(i)];
        TStaveLines lines;
        lines.x = c;
        lines.lineCount = 5;
        GetStaveLinesAt(lines, stave);
        const int top = lines.y[0];
        const int bottom = lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)];
        // A rectangle starting above the stave must cover its top line: with the top at 100, y =
        // 90 and height 10 end at row 99 and miss, height 11 meets. One starting on the bottom
        // line still counts.
        const bool rows = (rect.y < top && rect.y + rect.height > top) || (rect.y >= top && rect.y < bottom + 1);
        const bool columns = (rect.x < stave.leftX && stave.leftX < rect.x + rect.width)
                             || (rect.x >= stave.leftX && rect.x <= std::min(stave.rightX, rect.x + rect.width - 1));
        if (rows && columns)
            indexes[found++] = i;
    }
    return found;
}

int CLocPage::GetStaveGapY(int stave, int x) const
{
    CheckIndex(stave);
    // The next index is checked as well, so stave 63 throws here and does not reach the fallback
    // below.
    CheckIndex(stave + 1);
    const TStaveInfo* upper = GetStaveInfo(stave);
    const TStaveInfo* lower = GetStaveInfo(stave + 1);
    if (StaveAt(stave + 1) == nullptr || upper == nullptr || lower == nullptr)
        return GetPageHeight() - 1;
    int top = 0, u = 0, l = 0, bottom = 0;
    LocStaveEdgesAt(*upper, x, top, u);
    LocStaveEdgesAt(*lower, x, l, bottom);
    // Uses the grown edges of staves with few lines: a single line at 200 with spacing 20 ends at
    // 240, so with the next top line at 300 the middle is 270, not 250.
    return (u + l) / 2;
}

int* CLocPage::GetBeamPair(int stave)
{
    CheckIndex(stave);
    // The caller gets the page's own two numbers and may write them; DeleteStaves puts them back
    // to 1, 1.
    return m_beamPairs[static_cast<std::size_t>(stave)].data();
}

void CLocPage::DeleteStaves()
{
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        // Pointers handed out by GetStave, StaveAt and the searches are invalid from here on.
        m_staves[i].reset();
        m_beamPairs[i] = {1, 1};
    }
    m_nStaveCount = 0;
}

int CLocPage::GetPageWidth() const { return m_pImage != nullptr ? m_pImage->GetWidth() : 0; }

int CLocPage::GetPageHeight() const { return m_pImage != nullptr ? m_pImage->GetHeight() : 0; }

bool CLocPage::IsRectInPage(int x, int y, int width, int height) const
{
    // The last column and row must lie on the page: at width 100, x = 90 fits with width 10 but
    // not with 11. Without an image the page measures 0 and nothing fits.
    return width > 0 && height > 0 && x >= 0 && y >= 0 && x + width - 1 < GetPageWidth()
           && y + height - 1 < GetPageHeight();
}

void CLocPage::ClipRectToPage(TXYWHRect& rect) const
{
    rect.x = std::max(rect.x, 0);
    rect.y = std::max(rect.y, 0);
    if (rect.x + rect.width > GetPageWidth())
        rect.width = GetPageWidth() - rect.x;
    if (rect.y + rect.height > GetPageHeight())
        rect.height = GetPageHeight() - rect.y;
    // A rectangle starting beyond the page has a negative size by now: x = 120 on a page 100 wide
    // leaves a width of -20.
    if (rect.width <= 0 || rect.height <= 0)
        rect = {};
}

void CLocPage::ClipBoundsToPage(CRect& rect) const
{
    // Each edge is cut by itself, unlike in ClipRectToPage: columns -5 to 15 become 0 to 15, where
    // x = -5 with width 20 would become 0 to 20.
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    rect.right = std::min<LONG>(rect.right, GetPageWidth());
    rect.bottom = std::min<LONG>(rect.bottom, GetPageHeight());
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        rect.SetRectEmpty();
}

bool CLocPage::FindClefRect(CRect& rect) const
{
    for (int i = 0; i < clefs.GetCount(); ++i) {
        const CRect& e = clefs.GetAt(i)->rect;
        // Boxes that merely share an edge coordinate count as overlapping.
        if (rect.left <= e.right && e.left <= rect.right && rect.top <= e.bottom && e.top <= rect.bottom) {
            rect = e;
            return true;
        }
    }
    return false;
}

bool CLocPage::FindGuitarRect(CRect& rect) const
{
    for (int i = 0; i < guitar.GetCount(); ++i) {
        const CRect& e = guitar.GetAt(i)->rect;
        // The box reaches a sixth of its height further up for this test: rows 120 to 180 are met
        // from 110 on. The rectangle handed back is the box without that margin.
        if (e.bottom >= rect.top && rect.bottom >= e.top - e.Height() / 6 && e.right >= rect.left
            && rect.right >= e.left) {
            rect = e;
            return true;
        }
    }
    return false;
}

CPageResult* CLocPage::GetPageResult() const
{
    const TRecogThreadContext* context = m_pOwner != nullptr ? m_pOwner->GetOwner() : nullptr;
    return context != nullptr ? context->pageResult : nullptr;
}

void CLocPage::ExportAll(CPageResult* result, int cursor)
{
    if (result == nullptr)
        return;
    // Barlines first: they make the measures every later symbol is placed
    // in; then what moves the measures' content starts. Clefs follow the
    // signatures: a clef changed inside a measure is placed in time from
    // the content start the signatures leave, as the chords are.
    barlines.ExportAll(result, cursor);
    keySigns.ExportAll(result, cursor);
    timeSigns.ExportAll(result, cursor);
    clefs.ExportAll(result, cursor);
    // The beams with their stems; the stems under no beam after them.
    beams.ExportAll(result, cursor);
    ExportStems(result, cursor);
    // Runs once both beamed and unbeamed stems are in the result, so that chords of either kind
    // can be joined; a stave that cannot be selected is passed over.
    for (int s = 0; s < GetStaveCount(); ++s)
        if (result->SelectStave(cursor, s))
            result->JoinSideBySideChords(cursor);
    rests.ExportAll(result, cursor);
    arpeggios.Export(result, cursor);
    dynamics.ExportAll(result, cursor);
    arcs.ExportAll(*result, cursor);
    jumps.ExportAll(result, cursor);
    multiMeasureRests.ExportAll(result, cursor);
    graceNotes.ExportAll(result, cursor);
    measureRepeats.ExportAll(result, cursor);
    longPedals.ExportAll(result, cursor);
    ottava.Export(result, cursor);
    trills.ExportAll(result, cursor);
    fingerings.ExportAll(result, cursor);
}

void CLocPage::Reset()
{
    for (CLocMgr* manager : Managers())
        manager->RemoveAll();
    arpeggios.Clear();
    dynamics.RemoveAll();
    arcs.Reset();
    digits.Clear();
    digits.SetWords(nullptr);
    ottava.Clear();
    strokeScannerA.Clear();
    strokeScannerB.Clear();
    symbolMask.Free();
    // Swapping with an empty vector releases the image's memory, which clear() would hold on to.
    std::vector<std::uint8_t>().swap(savedImage);
    // Zero is the value GetFirstMeasureLeft is to give until RemoveStemsBefore has run for the new
    // page.
    m_firstMeasureLeft.fill(0);
    DeleteStaves();
}

} // namespace jx
