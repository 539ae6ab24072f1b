// Part operations that shape the part's pages: empty pages appended, the
// systems of a line given equal widths, a new part built from the
// new-score settings, and the page formats changed.
#include "Threads/CMacProgressThread.h"
#include "Items/CKeySignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpPartScoreValue.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CNewPartLayout.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/IScorePageLayout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

// Wide enough that pagination starts a new line with the system.
constexpr std::int32_t kPartLayoutOversizedWidth = 429496729;
// System values of a new part: the first system's left indent, every
// system's label position.
constexpr std::int32_t kPartLayoutFirstIndent = 6705;
constexpr std::int32_t kPartLayoutLabelPosition = -4572;
// Page units per point; the new-score values are in tenths of a point.
constexpr double kPartLayoutUnitsPerPoint = 127.0;

// One line as ForEachLine reports it, copied so that it can be indexed after the callback has
// returned. The systems are only pointed to, not owned.
struct PartLayoutLine {
    std::vector<CSystem*> systems;
    std::int32_t width = 0;
};

std::vector<PartLayoutLine> PartLayoutLines(const IScorePageLayout& layout)
{
    std::vector<PartLayoutLine> lines;
    layout.ForEachLine([&](const std::vector<CSystem*>& systems, std::int32_t width) {
        lines.push_back({systems, width});
    });
    return lines;
}

// The system takes the layout parameters of the model and shows its measures.
void PartLayoutFollow(CEditTransaction& transaction, CSystem& system, const CSystem& model)
{
    // The loop runs over consecutive enum values, so a parameter inserted between these two is
    // copied as well. Equal values are skipped, so that only real differences reach the
    // transaction.
    for (int number = systemParamLineSpacing; number <= systemParamTopOffset; ++number)
        if (system.GetParam(number) != model.GetParam(number))
            system.SetFavSysParam(transaction, number, model.GetParam(number));
    for (std::size_t s = 0; s < system.GetSlotCount(); ++s)
        if (CMeasure* measure = system.GetMeasure(s); measure && !measure->IsShown())
            measure->SetVisible(transaction, true);
}

// The format of page 0 stands for the whole part here. A width of 10000 with margins of 1000 and
// 1500 leaves 7500.
std::int32_t PartLayoutUsableWidth(const CPageFormatList& formats)
{
    const CPageFormat format = formats.GetFormatForPage(0);
    return format.m_nWidth - format.m_nLeftMargin - format.m_nRightMargin;
}

} // namespace

// Appends lines of empty systems after the last one. The first system of a line is made far too
// wide, so that pagination gives it a line of its own; its display width then shows how much room
// there is to share out. An existing system is needed as the model.
void CPart::AddEmptyPages(CEditTransaction& transaction, IScorePageLayout& layout, int lines, int measuresPerLine)
{
    if (!m_pManager || !m_pManager->GetLastSystem())
        return;
    const int perLine = std::max(measuresPerLine, 1);
    for (int line = 0; line < lines; ++line) {
        // Taken before CreateSystem, after which the last system would be the new one itself. From
        // the second line on, the model is the last system of the line just made.
        const CSystem& model = *m_pManager->GetLastSystem();
        CSystem* first = m_pManager->CreateSystem(transaction, m_pManager->GetSystemCount(), false);
        if (!first)
            return;
        first->Resize(&transaction, kPartLayoutOversizedWidth);
        PartLayoutFollow(transaction, *first, model);
        Paginate(layout, false);
        // The display width is read after the pagination above has placed the system. A line of
        // 12000 with 4 systems gives 3000 each, and the lower limit of 1 guards against a division
        // that comes out as 0.
        const std::int32_t width = std::max(first->GetDisplayWidth() / perLine, 1);
        first->Resize(&transaction, width);
        for (int k = 1; k < perLine; ++k) {
            // Again taken before the creation, so that the new system follows its left neighbour.
            const CSystem& last = *m_pManager->GetLastSystem();
            CSystem* next = m_pManager->CreateSystem(transaction, m_pManager->GetSystemCount(), false);
            // A failure here ends only this line, which is still paginated. A failed first system
            // ends the whole call.
            if (!next)
                break;
            next->Resize(&transaction, width);
            PartLayoutFollow(transaction, *next, last);
        }
        Paginate(layout, false);
    }
}

// Gives the systems a width of their line divided by systemsPerLine, so that this many fill a
// line. The indices first and last are both included, and a count below 1 is taken as 1.
void CPart::SetLineSystemWidths(CEditTransaction& transaction, IScorePageLayout& layout, int first, int last,
                                int systemsPerLine)
{
    if (!m_pManager)
        return;
    const int perLine = std::max(systemsPerLine, 1);
    Paginate(layout, false);
    // Each line is read again after the one before it changed the layout.
    for (std::size_t n = 0;; ++n) {
        const std::vector<PartLayoutLine> lines = PartLayoutLines(layout);
        if (n >= lines.size())
            break;
        const PartLayoutLine& line = lines[n];
        if (line.systems.empty())
            continue;
        const int start = m_pManager->GetSystemIndex(line.systems.front());
        const int end = m_pManager->GetSystemIndex(line.systems.back());
        // Lines are expected in system order. One that starts beyond last therefore ends the pass,
        // while one that ends before first is only skipped.
        if (start > last)
            break;
        if (end < first)
            continue;
        const std::int32_t width = std::max(line.width / perLine, 1);
        // Counts perLine systems from the start of the line, not just those standing on it now.
        // With 4 per line and systems 0 to 2 on the line, system 3 is narrowed too, so the next
        // pagination can draw it up.
        for (int k = start; k < start + perLine && k <= last; ++k)
            if (CSystem* system = m_pManager->GetSystem(static_cast<std::size_t>(k)))
                system->Resize(&transaction, width);
        Paginate(layout, false);
    }
}

// Builds the grid of systems and staves that the settings ask for out of a part that has at least
// one of each. Systems are created before the staves are given their measures, clefs and keys come
// after that, and the widths are set last because they are measured by paginating.
void CPart::ApplyNewPartLayout(CEditTransaction& transaction, const CNewPartLayout& settings,
                               const CPageFormatList& formats, IScorePageLayout& layout)
{
    if (!m_pScore || !m_pManager || !m_pManager->GetFirstSystem() || m_pManager->GetStaffCount() == 0)
        return;
    ChangeParam(transaction, partParamTitleShown, settings.titleShown ? 1 : 0);
    ChangeParam(transaction, partParamComposerShown, settings.composerShown ? 1 : 0);
    ChangeName(transaction, settings.name);

    const int perLine = std::max(settings.measuresPerLine, 1);
    // For 8 lines of 4 measures this is 32. The first system exists already, so the loop below
    // starts at 1, and each new system goes in directly behind it.
    const int systems = std::max(settings.lines, 1) * perLine;
    m_pManager->GetFirstSystem()->SetFavSysParam(transaction, systemParamLeftIndent, kPartLayoutFirstIndent);
    for (int k = 1; k < systems; ++k)
        if (CSystem* system = m_pManager->CreateSystem(transaction, 1, true))
            system->SetFavSysParam(transaction, systemParamLeftIndent, 0);
    // The product is formed in 64 bits before it is halved, so it does not overflow there. A
    // difference of 10 gives 635; a difference of 5 gives 317, as the fraction is cut off.
    const auto lineSpacing =
        static_cast<std::int32_t>(std::int64_t{settings.rightValue - settings.leftValue} * 127 / 2);
    for (std::size_t k = 0; k < m_pManager->GetSystemCount(); ++k) {
        CSystem& system = *m_pManager->GetSystem(k);
        system.SetFavSysParam(transaction, systemParamLabelPosition, kPartLayoutLabelPosition);
        system.SetFavSysParam(transaction, systemParamLineSpacing, lineSpacing);
    }

    // Staves already present are reused by index and only the lacking ones are appended: three
    // entries on a part with one staff create two. Staves beyond the entries are not removed.
    for (std::size_t n = 0; n < settings.staves.size(); ++n) {
        CStaff* staff = n < m_pManager->GetStaffCount()
            ? m_pManager->GetStaff(static_cast<int>(n))
            : m_pManager->CreateStaff(transaction, ossiaNone, m_pManager->GetStaffCount());
        if (!staff)
            return;
        m_pManager->CreateStaffMeasures(transaction, staff->GetObjectId(), nullptr);
        staff->ShowAll(transaction);
        staff->SetBracketing(transaction, settings.staves[n].bracketing);
        staff->SetTemplate(transaction, settings.staves[n].voiceIndex);
    }
    m_pManager->GetFirstSystem()->SetTimeSignatureValues(transaction, 4, 4);

    const bool singleClef = settings.scoreType == CNewPartLayout::kScoreTypeSingleClef;
    for (std::size_t n = 0; n < m_pManager->GetStaffCount(); ++n) {
        CStaff& staff = *m_pManager->GetStaff(static_cast<int>(n));
        if (n < settings.staves.size()) {
            const CNewPartLayout::Staff& entry = settings.staves[n];
            // Half the distance is passed twice. A distance of 80 gives 80 * 0.5 / 10 * 127 = 508
            // for each, and a size of 70 gives 889.
            const auto space = static_cast<std::int32_t>(entry.distance * 0.5 / 10 * kPartLayoutUnitsPerPoint);
            const auto lineSpace = static_cast<std::int32_t>(entry.size / 10.0 * kPartLayoutUnitsPerPoint);
            staff.SetGeometryAll(transaction, space, space, lineSpace);
        }
        CMeasure* first = staff.GetMeasure(0);
        // For the single-clef type each staff takes the clef of entry 1, or of entry 0 when there
        // is just one. Without entries, size() - 1 wraps to a huge number, the minimum is 1, and
        // the test against size() then rejects it.
        const std::size_t entry = singleClef ? std::min<std::size_t>(1, settings.staves.size() - 1) : n;
        if (first && settings.withClefs && entry < settings.staves.size())
            first->SetStartClefKind(transaction, settings.staves[entry].clefKind);
        if (first && !singleClef && n < settings.staves.size()) {
            // The sign chooses the accidentals and the amount their number: -3 is three flats, 2
            // is two sharps. A key of 0 goes in as zero flats.
            const int key = settings.staves[n].key;
            first->SetKeySignature(transaction, std::abs(key), key <= 0 ? keyFlats : keySharps, false);
        }
        // These passes work along the whole staff, so they have to follow the changes to its first
        // measure.
        staff.PropagateKeySignatures();
        staff.UpdateClefChain();
        staff.UpdateDynamicsChain();
        staff.UpdateTrackName(&transaction);
    }
    transaction.ExecuteOrApply(std::make_unique<COpPartPageTemplates>(*m_pScore, *this, formats));

    SetLineSystemWidths(transaction, layout, 0, static_cast<int>(m_pManager->GetSystemCount()) - 1, perLine);
    // A piano part sounds its upper staff right of the middle and its lower
    // one left, as every other piano pair does.
    if (settings.scoreType == CNewPartLayout::kScoreTypePiano && m_pManager->GetRegularStaffCount() == 2)
        m_pManager->PanGrandStaff(transaction, *m_pManager->GetRegularStaff(0), *m_pManager->GetRegularStaff(1));
}

// The systems can keep their proportion of the line when the usable width changes. The progress
// object may be null. A part without a score returns before the range is begun, so BeginRange and
// EndRange stay paired.
void CPart::SetPageFormats(CEditTransaction& transaction, const CPageFormatList& formats, bool keepWidths,
                           CProgressInterface* progress)
{
    if (!m_pScore)
        return;
    if (progress)
        progress->BeginRange(2);
    // Read before the operation replaces m_pageFormats, as the old width is gone afterwards.
    const std::int32_t before = PartLayoutUsableWidth(m_pageFormats);
    transaction.ExecuteOrApply(std::make_unique<COpPartPageTemplates>(*m_pScore, *this, formats));
    if (progress)
        progress->Step(1);
    // The systems keep their share of the line when the page narrows or widens.
    const std::int32_t after = PartLayoutUsableWidth(m_pageFormats);
    if (keepWidths && m_pManager && before > 0 && after > 0 && before != after)
        for (std::size_t k = 0; k < m_pManager->GetSystemCount(); ++k) {
            CSystem& system = *m_pManager->GetSystem(k);
            // With 10000 before and 8000 after, a system of 3000 becomes 2400. The product is 64
            // bits wide because two such widths can exceed 32 bits, and the test above keeps the
            // divisor over 0.
            system.Resize(&transaction,
                          static_cast<std::int32_t>(std::int64_t{system.GetWidth()} * after / before));
        }
    if (progress) {
        progress->Step(1);
        progress->EndRange();
    }
}

void CPart::ChangePageFormats(CEditTransaction& transaction, int percent)
{
    if (!m_pScore || !m_pManager)
        return;
    for (std::size_t k = 0; k < m_pManager->GetSystemCount(); ++k)
        m_pManager->GetSystem(k)->ScaleLayout(transaction, percent);
    // The scaling is done on a copy, so the part still holds its old formats when the operation is
    // built.
    CPageFormatList scaled = m_pageFormats;
    scaled.Scale(percent);
    if (transaction.IsStepOpen())
        transaction.Execute(std::make_unique<COpPartPageTemplates>(*m_pScore, *this, scaled));
}

void CScore::ApplyPageFormats(CEditTransaction& transaction, const CPageFormatList& formats, bool keepWidths,
                              CProgressInterface* progress)
{
    // At least 1, so that a score without parts does not open an empty range.
    if (progress)
        progress->BeginRange(static_cast<int>(std::max<std::size_t>(m_parts.size(), 1)));
    for (auto& part : m_parts) {
        // Each part starts from its own formats and takes over only what AdoptSharedSettings
        // copies. The parts get no progress object, since one step per part is counted here.
        CPageFormatList own = part->PageFormats();
        own.AdoptSharedSettings(formats);
        part->SetPageFormats(transaction, own, keepWidths, nullptr);
        if (progress)
            progress->Step(1);
    }
    if (progress)
        progress->EndRange();
}

} // namespace jx
