/*
 * Turns leftover boxes into classified symbols and stores the plausible ones on the page as rests,
 * pedal marks or note accidentals. A page must be bound first, and line runs set if boxes are to
 * grow; Run then filters, grows and classifies, and HandToManagers passes the result on. Each
 * stage fills its own list, so a box's fate can be read afterwards, and Run empties these lists
 * when it starts. Growing works on a private or taken image that changes as it goes, so the boxes
 * of one run share its state. Geometry is judged against the nearest stave, mostly in units of its
 * line spacing.
 */
#include "Locator/NetCandidates.h"

#include "Job/RecogOptions.h"
#include "Keys/KeyTypes.h"
#include "Locator/ComponentFinder.h"
#include "Locator/LocNote.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/StaveLineRuns.h"
#include "Locator/StemBesideBlock.h"
#include "Managers/LocMgrDynamics.h"
#include "Staves/StaveRecords.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <tuple>

namespace jx {

namespace {

// The net's codes of what this step hands on.
constexpr int kNetWholeRestBlock = 112;
constexpr int kNetHalfRestBlock = 113;
// HandSymbol turns codes 114 to 119 into rest kinds 4 to 9 by their distance from this one, so the
// run must stay unbroken.
constexpr int kNetFirstRest = 114;
constexpr int kNetLastRest = 119;
// HandToManagers picks out accidentals by the range from kNetSharp to kNetDoubleSharp, so no other
// code may fall between them.
constexpr int kNetSharp = 120;
constexpr int kNetFlat = 121;
constexpr int kNetNatural = 122;
constexpr int kNetDoubleFlat = 123;
constexpr int kNetDoubleSharp = 124;
constexpr int kNetPed = 158;
constexpr int kNetPedalStar = 159;

// The right and bottom edges lie one past the last pixel, while row and column tests elsewhere use
// y + height - 1 and x + width - 1.
CRect CandidateRect(const TXYWHRect& r) { return CRect(r.x, r.y, r.x + r.width, r.y + r.height); }

TXYWHRect CandidateBox(const vantor::SymbolData& symbol) { return {symbol.x, symbol.y, symbol.width, symbol.height}; }

bool SameCandidateBox(const TXYWHRect& a, const TXYWHRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The stave's lines at column x: the count standing there, the top and
// bottom line rows, and the lines themselves.
struct TCandidateLines {
    TStaveLines lines;
    int count = 0;
    int top = 0;
    int bottom = 0;
};

// x and a line count of 5 are set before GetStaveLinesAt is called, and the count is read back
// from the same record. With a count of 0, bottom falls back to the first row and equals top.
TCandidateLines CandidateLinesAt(const TStaveInfo& stave, int x)
{
    TCandidateLines at;
    at.lines.x = x;
    at.lines.lineCount = 5;
    GetStaveLinesAt(at.lines, stave);
    at.count = std::clamp(at.lines.lineCount, 0, TStaveLines::kMaxLines);
    at.top = at.lines.y[0];
    at.bottom = at.lines.y[static_cast<std::size_t>(std::max(at.count, 1) - 1)];
    return at;
}

} // namespace

CNetCandidates::CNetCandidates(vantor::Vantor* front) : m_pFront(front) {}

CNetCandidates::~CNetCandidates() = default;

// Dropping m_pTaken makes the next Run grow on a copy, so the erased page given here stays
// unpainted. With neither a front picture nor an erased page the bounds are 0 by 0, and Run then
// finds no box inside the page.
void CNetCandidates::Bind(CLocPage* page, std::shared_ptr<const vantor::Image> erased, const std::vector<CRect>* words)
{
    m_pPage = page;
    m_pErased = std::move(erased);
    m_pTaken.reset();
    m_pWords = words;
    const vantor::Image* bounds = m_pFront != nullptr && m_pFront->GetImage() != nullptr
                                          && !m_pFront->GetImage()->IsEmpty()
                                      ? m_pFront->GetImage().get()
                                      : m_pErased.get();
    m_pageWidth = bounds != nullptr ? bounds->Width() : 0;
    m_pageHeight = bounds != nullptr ? bounds->Height() : 0;
}

void CNetCandidates::BindAndTake(CLocPage* page, std::shared_ptr<vantor::Image> erased,
                                 const std::vector<CRect>* words)
{
    Bind(page, erased, words);
    // This must follow Bind, which resets m_pTaken. m_pErased still points to the same image, so a
    // second Run would copy a page that is already painted.
    m_pTaken = std::move(erased);
}

// The record held by the stave object's own parameters comes first; the page's record is used only
// when there is none. The result can be null, and callers check for it.
const TStaveInfo* CNetCandidates::StaveInfo(int stave) const
{
    const CLocStave* object = m_pPage->StaveAt(stave);
    if (object != nullptr && object->Params().staveInfo != nullptr)
        return object->Params().staveInfo;
    return m_pPage->GetStaveInfo(stave);
}

bool CNetCandidates::HitsText(const TXYWHRect& box) const
{
    if (m_pWords == nullptr || m_pWords->empty() || box.width <= 0 || box.height <= 0)
        return false;
    int index = -1;
    if (m_pPage->NearestStaveAt(CandidateRect(box), &index) != nullptr) {
        if (const TStaveInfo* stave = StaveInfo(index)) {
            const TCandidateLines at = CandidateLinesAt(*stave, box.x + (box.width - 1) / 2);
            // Both rectangles get the same made-up width of 1000, so the ratio is the share of the
            // box's rows that lie within the stave. With lines from 500 to 580, a box of 20 rows
            // from 565 has 16 inside, or 0.8, and is exempt; from 570 it has 11, or 0.55, and is
            // tested against the words.
            const TXYWHRect band{0, at.top, 1000, at.bottom - at.top + 1};
            const TXYWHRect rows{0, box.y, 1000, box.height};
            if (static_cast<double>(OverlapArea(band, rows)) / (box.height * 1000.0) >= 0.6)
                return false;
        }
    }
    const double area = static_cast<double>(box.width) * box.height;
    for (const CRect& word : *m_pWords) {
        const TXYWHRect w = AsXYWH(word);
        if (w.width <= 0 || w.height <= 0)
            continue;
        // The overlap is measured against both areas and the larger share counts, so a small box
        // within a long word hits, and so does a large box around a small word. A word of 800
        // pixels wholly inside a box of 5000 covers only 0.16 of it, but its own share is 1.
        const double shared = OverlapArea(box, w);
        if (std::max(shared / area, shared / (static_cast<double>(w.width) * w.height)) >= 0.4)
            return true;
    }
    return false;
}

// Each run is one column wide, and a range is half open: end is one past its last run. Pixels are
// written without a bounds check, so runs must lie within the grow image.
void CNetCandidates::PaintRuns(const std::vector<CStaveLineRuns::TRange>& ranges, std::uint8_t value)
{
    for (const CStaveLineRuns::TRange& range : ranges)
        for (int i = range.first; i < range.end; ++i) {
            const TXYWHRect& run = m_pLineRuns->Runs(range.stave, range.line)[static_cast<std::size_t>(i)];
            for (int y = run.y; y < run.y + run.height; ++y)
                m_pGrowImage->At(run.x, y) = value;
        }
}

void CNetCandidates::PrepareGrowImage()
{
    // Moving m_pTaken out leaves it null, so the taken page is used once and a later Run copies
    // m_pErased.
    m_pGrowImage = m_pTaken ? std::move(m_pTaken) : std::make_shared<vantor::Image>(*m_pErased);
    std::vector<CStaveLineRuns::TRange> ranges;
    m_pLineRuns->RunsInRect({0, 0, m_pGrowImage->Width(), m_pGrowImage->Height()}, ranges);
    PaintRuns(ranges, 255);
    // The finder holds a plain pointer to the grow image, so it has to be made anew whenever that
    // image is replaced.
    m_pFinder = std::make_unique<CComponentFinder>(m_pGrowImage.get());
}

// Starts from the topmost ink in the box and alternates between finding the connected component
// and painting back the line runs it crosses, until the box stops changing or crosses no runs.
// Painted pieces stay in the image, so boxes grown later in the same run see them and the order of
// growing can matter.
TXYWHRect CNetCandidates::Grow(const TXYWHRect& box)
{
    const TXYWHRect none{-1, -1, -1, -1};
    if (!m_pFinder)
        return box;
    const CPoint seed = m_pFinder->FindTopmostBlack(box);
    if (seed.x < 0)
        return none;
    const int width = m_pGrowImage->Width(), height = m_pGrowImage->Height();
    TXYWHRect grown = none;
    for (;;) {
        int index = -1;
        const int H = m_pPage->NearestStaveAt(CandidateRect(box), &index) != nullptr ? m_pPage->GetStaveHeight(index) : 0;
        TXYWHRect window{0, 0, width, height};
        if (H > 0) {
            // The window is one stave height wide around the seed and reaches one height above and
            // below it, which keeps restored stave lines from carrying the component across the
            // page. With H 80 and a seed at (300, 500) it covers columns 260 to 339 and rows 420
            // to 579. Without a stave height the whole page is open.
            window.x = std::max(0, seed.x - H / 2);
            window.width = std::min(H, width - window.x);
            window.y = std::max(0, seed.y - H);
            window.height = std::min(seed.y + H, height) - window.y;
        }
        const TXYWHRect next = m_pFinder->FindComponent(seed.x, seed.y, &window);
        if (SameCandidateBox(next, grown))
            break;
        grown = next;
        // The line pieces under the symbol belong to it: painted back, they
        // join its parts that the lines alone held together.
        std::vector<CStaveLineRuns::TRange> ranges;
        m_pLineRuns->RunsInRect(grown, ranges);
        if (ranges.empty())
            break;
        PaintRuns(ranges, 0);
    }
    return grown;
}

// Keeps m_grown sorted by x, then y, and free of duplicates, so pieces that grow into the same
// symbol are classified once. Boxes sharing a corner but differing in size are all kept, which is
// why every entry with an equal key is compared.
void CNetCandidates::InsertGrown(const TXYWHRect& box)
{
    const auto key = [](const TXYWHRect& r) { return std::tie(r.x, r.y); };
    auto at = std::lower_bound(m_grown.begin(), m_grown.end(), box,
                               [&](const TXYWHRect& a, const TXYWHRect& b) { return key(a) < key(b); });
    for (auto it = at; it != m_grown.end() && key(*it) == key(box); ++it)
        if (SameCandidateBox(*it, box))
            return;
    m_grown.insert(at, box);
}

bool CNetCandidates::HasSymbolSize(const TXYWHRect& box)
{
    int index = -1;
    const TStaveInfo* stave
        = m_pPage->GetNearestStave(CandidateRect(box), &index) != nullptr ? StaveInfo(index) : nullptr;
    // Without a stave the spacing is 0 and the upper limits reject every box. The limits are cut
    // to whole pixels: at spacing 15 the least width is 8 and the greatest 81. The all -1 box from
    // Grow fails here too and ends up in m_rejectedBySize.
    const float a = stave != nullptr ? static_cast<float>(stave->spacing) : 0.0f;
    return box.height > static_cast<int>(0.5f * a) && box.width > static_cast<int>(0.5f * a)
           && box.width < static_cast<int>(5.5f * a) && box.height < static_cast<int>(10.0f * a);
}

// A symbol found in previous is shared, not copied, and keeps its confident or doubtful side.
// Where there is no front or no answer from it, the box enters neither list.
void CNetCandidates::Classify(const TXYWHRect& box, const CNetCandidates* previous)
{
    if (previous != nullptr) {
        for (const auto* list : {&previous->m_confident, &previous->m_doubtful})
            for (const TSymbol& symbol : *list)
                if (SameCandidateBox(CandidateBox(*symbol), box)) {
                    (list == &previous->m_confident ? m_confident : m_doubtful).push_back(symbol);
                    return;
                }
    }
    if (m_pFront == nullptr)
        return;
    TSymbol symbol = m_pFront->ClassifyMusicalSymbol({box.x, box.y, box.width, box.height});
    if (!symbol)
        return;
    (symbol->margin >= kConfidentMargin ? m_confident : m_doubtful).push_back(std::move(symbol));
}

// All lists are cleared before the candidates are copied, so candidates must not be one of this
// object's own lists, and previous must be another object or it has nothing left to offer.
void CNetCandidates::Run(const std::vector<TXYWHRect>& candidates, const CNetCandidates* previous)
{
    for (auto* list : {&m_candidates, &m_insidePage, &m_toGrow, &m_grown, &m_hittingText, &m_rejectedBySize,
                       &m_toClassify, &m_candidatesHittingText})
        list->clear();
    for (auto* list : {&m_doubtful, &m_confident, &m_handed, &m_notUsed})
        list->clear();
    if (m_pPage == nullptr)
        return;
    m_candidates = candidates;
    for (const TXYWHRect& box : m_candidates)
        if (box.x >= 0 && box.y >= 0 && box.width > 0 && box.height > 0 && box.x + box.width <= m_pageWidth
            && box.y + box.height <= m_pageHeight)
            m_insidePage.push_back(box);
    for (const TXYWHRect& box : m_insidePage)
        (HitsText(box) ? m_candidatesHittingText : m_toGrow).push_back(box);

    // Without line runs or an erased page the boxes go on as given, neither sorted nor freed of
    // duplicates.
    if (m_pLineRuns != nullptr && !m_pLineRuns->IsEmpty() && m_pErased != nullptr && !m_pErased->IsEmpty()) {
        PrepareGrowImage();
        for (const TXYWHRect& box : m_toGrow)
            InsertGrown(Grow(box));
    } else {
        m_grown = m_toGrow;
    }
    // The text test is repeated because a grown box may now reach into a word that its first piece
    // did not touch.
    for (const TXYWHRect& box : m_grown) {
        if (HitsText(box))
            m_hittingText.push_back(box);
        else
            (HasSymbolSize(box) ? m_toClassify : m_rejectedBySize).push_back(box);
    }
    for (const TXYWHRect& box : m_toClassify)
        Classify(box, previous);
}

// Line numbers count from 0, so the block belongs between the second and third lines from the top.
// With lines at 520 and 540 and spacing 20, a block 24 wide on rows 521 to 530 is 1 below the
// upper line and 10 above the lower, giving 2; on rows 530 to 539 it gives 3.
int CNetCandidates::WholeOrHalfRestKind(const TXYWHRect& box, int stave) const
{
    const TStaveInfo* info = StaveInfo(stave);
    if (info == nullptr)
        return -1;
    const TCandidateLines at = CandidateLinesAt(*info, box.x + (box.width - 1) / 2);
    if (at.count != 5)
        return -1;
    const int a = info->spacing;
    const int b = at.lines.y[1], c = at.lines.y[2];
    const int bottom = box.y + box.height - 1;
    if (b >= c || box.height > a || box.width > 2 * a || box.width <= box.height)
        return -1;
    // Counts the block's rows between the two lines, both included. At least 70 percent must lie
    // there, so a block may overlap a line a little.
    const int inside = std::max(0, std::min(bottom, c) - std::max(box.y, b) + 1);
    if (inside < 0.7 * box.height)
        return -1;
    // The block hangs from line 1 or stands on line 2; a piece of a beam
    // floating in the space between them is neither.
    if (box.y - b > a / 4 && c - bottom > a / 4)
        return -1;
    // A block equally far from both lines counts as a half rest.
    return c - bottom <= box.y - b ? 3 : 2;
}

bool CNetCandidates::HandSymbol(const vantor::SymbolData& symbol)
{
    const TXYWHRect box = CandidateBox(symbol);
    const CRect rect = CandidateRect(box);
    int s = -1;
    if (m_pPage->GetNearestStave(rect, &s) == nullptr)
        return false;
    const TStaveInfo* info = StaveInfo(s);
    if (info == nullptr)
        return false;
    const double a = info->spacing;
    const int H = m_pPage->GetStaveHeight(s);
    const TCandidateLines at = CandidateLinesAt(*info, box.x + (box.width - 1) / 2);
    const int bottom = box.y + box.height - 1;
    // The margin widens the stave's band at both ends. Kinds 4 to 6 may stick out by half a
    // spacing; the later ones must stay within the outer lines.
    const auto inBand = [&](double margin) { return box.y >= at.top - margin && bottom <= at.bottom + margin; };
    const int code = symbol.code;
    int kind = -1;
    // On a thickened page a beam's short piece at its stem comes to rest on
    // the line below it, as a half rest's block stands.
    if (code == kNetWholeRestBlock || code == kNetHalfRestBlock)
        kind = StemBesideBlock(*m_pPage->StaveAt(s), box, info->spacing) ? -1 : WholeOrHalfRestKind(box, s);
    else if (code == kNetFirstRest)
        kind = box.height > 1.5 * a && box.width > a / 2 && inBand(a / 2) ? 4 : -1;
    else if (code == kNetFirstRest + 1)
        kind = box.height > 1.5 * a && inBand(a / 2) ? 5 : -1;
    else if (code == kNetFirstRest + 2)
        kind = box.height > 2 * a && inBand(a / 2) ? 6 : -1;
    else if (code > kNetFirstRest + 2 && code <= kNetLastRest)
        kind = box.height > 2 * a && inBand(0) ? code - kNetFirstRest + 4 : -1;
    // A rest code that failed its size or position test keeps kind -1 and falls through to the
    // pedal check, which turns it away, so the symbol counts as not used.
    if (kind >= 0) {
        m_pPage->rests.Add(s, rect, kind, code);
        return true;
    }
    if (code != kNetPed && code != kNetPedalStar)
        return false;
    // Pedal marks stand below the stave, smaller than it, taller than a
    // spacing. A glyph cut into pieces grows from each piece into a box of
    // its own, the window around each seed cutting it elsewhere: a box
    // crossing a stored mark is that mark again.
    if (!RecogOptionBool(kOptionPedals, false) || at.bottom >= box.y || box.width >= H || box.height >= H
        || box.height <= a)
        return false;
    // Both kinds are searched whatever the code, so a star crossing a stored pedal-down mark is
    // dropped as well, and the mark handed on first wins.
    CRect crossed = rect;
    if (m_pPage->dynamics.Of(EDynamicKind::PedalDown).FindIntersecting(crossed)
        || m_pPage->dynamics.Of(EDynamicKind::PedalUp).FindIntersecting(crossed))
        return false;
    m_pPage->dynamics.Of(code == kNetPed ? EDynamicKind::PedalDown : EDynamicKind::PedalUp).Add(s, rect);
    return true;
}

// Gives the sign to the note found level with its right edge. False means no stave record, a sign
// no wider than half a spacing, no note, or a note that already has an accidental.
bool CNetCandidates::HandAccidental(const vantor::SymbolData& symbol)
{
    const TXYWHRect box = CandidateBox(symbol);
    int s = -1;
    CLocStave* stave = m_pPage->GetNearestStave(CandidateRect(box), &s);
    const TStaveInfo* info = stave != nullptr ? StaveInfo(s) : nullptr;
    if (info == nullptr || box.width <= info->spacing / 2.0)
        return false;
    // A flat's head sits level with its bowl, low in the box; the others'
    // with their middle.
    const bool flat = symbol.code == kNetFlat || symbol.code == kNetDoubleFlat;
    // The point is on the box's last column. For a box at y 100 with height 30, a flat aims at row
    // 119, two thirds down, and the other signs at row 114.
    const CPoint point(box.x + box.width - 1,
                       flat ? box.y - 1 + 2 * box.height / 3 : (2 * box.y + box.height - 1) / 2);
    CLocNote* note = stave->FindNoteAt(point);
    // A grace note standing between the sign and that head is the one the
    // sign is drawn for.
    const int code = stave->Params().GetStaffPosition(CRect(point.x, point.y, point.x, point.y));
    // The search starts half a spacing left of the sign's edge and asks for the same staff
    // position. The grace note replaces the head found before only if it begins further left, or
    // if there was no such head.
    if (CLocNote* grace = m_pPage->graceNotes.FindHeadAfter(s, point.x - info->spacing / 2, code, 3 * info->spacing);
        grace != nullptr && (note == nullptr || grace->rect.left < note->rect.left))
        note = grace;
    if (note == nullptr || note->accidental != -1)
        return false;
    // Sharp is the default, and HandToManagers sends only the five accidental codes here, so only
    // kNetSharp is left to it.
    int kind = kNoteSharp;
    switch (symbol.code) {
    case kNetFlat: kind = kNoteFlat; break;
    case kNetNatural: kind = kNoteNatural; break;
    case kNetDoubleFlat: kind = kNoteDoubleFlat; break;
    case kNetDoubleSharp: kind = kNoteDoubleSharp; break;
    default: break;
    }
    note->accidental = kind;
    note->accidentalRect = CandidateRect(box);
    note->accidentalValue = 0;
    return true;
}

// Results are added to m_handed and m_notUsed, which only Run empties, so a second call adds to
// them. symbols must not be either of these lists, since they grow while it is being read.
void CNetCandidates::HandToManagers(const std::vector<TSymbol>& symbols)
{
    if (m_pPage == nullptr)
        return;
    // The accidentals go to their heads last, once every rest is known.
    std::vector<TSymbol> accidentals;
    for (const TSymbol& symbol : symbols) {
        if (symbol->code >= kNetSharp && symbol->code <= kNetDoubleSharp)
            accidentals.push_back(symbol);
        else
            (HandSymbol(*symbol) ? m_handed : m_notUsed).push_back(symbol);
    }
    for (const TSymbol& symbol : accidentals)
        (HandAccidental(*symbol) ? m_handed : m_notUsed).push_back(symbol);
}

} // namespace jx
