/*
 * Gives a run of systems its meter: the two stored numbers yield measure and beat durations, and
 * SetValues carries a change of them to each system of the run, first to the MIDI rendition and
 * then to the measures' times. A system and its time signature refer to each other, so AddSystem
 * and RemoveSystem keep both sides in step. The list is sorted by system index, because its first
 * entry tells where the run starts. Edits go through atoms where the transaction records and are
 * applied directly otherwise. RemoveSystem and ForgetSystem can delete the object, so nothing may
 * use it after they empty the list.
 */
#include "Items/CTimeSignatureChunk.h"

#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/IScoreDrawContext.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureChunk.h"
#include "Operations/COpTimeSignature.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <iterator>
#include <climits>
#include <utility>

namespace jx {

namespace {

// Length of a whole note in score time units; a quarter is 172032 / 4 = 43008. It is 64 bits wide
// so that the product with a 32-bit numerator cannot overflow before the division.
constexpr std::int64_t kTimeSignatureWhole = 172032;

CScore* TimeSignatureScoreOf(const CSystem& system)
{
    CPart* part = system.GetPart();
    return part ? part->GetScore() : nullptr;
}

IScoreMidiLink* TimeSignatureMidiLink(const CSystem& system)
{
    return ScoreMidiLink(TimeSignatureScoreOf(system));
}

// The score a system's atoms address: with a step open for atoms that join
// it, with a history for methods that open a step of their own; null where
// the change is applied directly.
IScorePathModel* TimeSignatureRecordingScore(const CEditTransaction& transaction, const CSystem& system,
                                             bool ownStep = false)
{
    // A method that opens its own step needs only a history, since no step need be open yet; an
    // atom that joins a step needs one open already.
    if (ownStep ? !transaction.GetHistory() : !transaction.IsStepOpen())
        return nullptr;
    return transaction.PathScore(TimeSignatureScoreOf(system));
}

bool IsTimeSignatureTool(int tool)
{
    // The range test relies on the palette ids from common time to 6/8 being consecutive (16474 to
    // 16481); the id for other meters, 16497, lies apart and is tested by itself.
    return (tool >= timeSignatureToolCommon && tool <= timeSignatureTool68) || tool == timeSignatureToolOther;
}

} // namespace

CTimeSignatureChunk::CTimeSignatureChunk(ScoreId id) : CChunk(kTag, id) {}

CTimeSignatureChunk::~CTimeSignatureChunk() = default;

bool CTimeSignatureChunk::AreValidValues(std::int32_t numerator, std::int32_t denominator)
{
    if (numerator < 1 || denominator < 0)
        return false;
    // The symbol form lasts one whole note whatever its numerator, so it needs no range check, and
    // testing 0 first also avoids the division by zero. Over a denominator of 4 the largest
    // numerator that passes is 49932, which gives 2147475456 units; 49933 would exceed an int.
    return denominator == 0 || numerator * kTimeSignatureWhole / denominator <= INT32_MAX;
}

// ---- Record -----------------------------------------------------------------------------------

void CTimeSignatureChunk::Read(CLnfReader& reader)
{
    CChunk::Read(reader);
    const std::uint32_t numerator = reader.ReadU32();
    const std::uint32_t denominator = reader.ReadU32();
    // The unsigned values are compared before the casts, which would turn large ones negative. The
    // members are assigned only after this check, so refused values never reach the duration
    // methods.
    if (numerator > INT32_MAX || denominator > INT32_MAX ||
        !AreValidValues(static_cast<std::int32_t>(numerator), static_cast<std::int32_t>(denominator))) {
        CString detail;
        detail.Format("time signature %u/%u", numerator, denominator);
        ThrowLnfFormatException(CLnfFormatException::badValue, detail);
    }
    m_nNumerator = static_cast<std::int32_t>(numerator);
    m_nDenominator = static_cast<std::int32_t>(denominator);
    m_bShowCourtesy = reader.ReadU8() != 0;
    SetHiddenFlag(reader.ReadU8() != 0);
}

void CTimeSignatureChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    // The fields must stay in the order and widths in which Read takes them.
    CChunk::WriteBody(writer, selectedOnly);
    writer.WriteU32(static_cast<std::uint32_t>(m_nNumerator));
    writer.WriteU32(static_cast<std::uint32_t>(m_nDenominator));
    writer.WriteU8(m_bShowCourtesy ? 1 : 0);
    writer.WriteU8(IsHidden() ? 1 : 0);
}

void CTimeSignatureChunk::AfterLoad()
{
    SortSystems();
}

// ---- Values -------------------------------------------------------------------------------------

void CTimeSignatureChunk::GetValues(std::int32_t& numerator, std::int32_t& second) const
{
    numerator = m_nNumerator;
    second = m_nDenominator != 0 ? m_nDenominator : m_nNumerator;
}

std::int32_t CTimeSignatureChunk::GetMeasureDuration() const
{
    // Both symbols fill a whole note: 4/0 and 2/0 give 172032, while 6/8 gives 6 * 172032 / 8 =
    // 129024.
    if (m_nDenominator == 0)
        return static_cast<std::int32_t>(kTimeSignatureWhole);
    return static_cast<std::int32_t>(m_nNumerator * kTimeSignatureWhole / m_nDenominator);
}

std::int32_t CTimeSignatureChunk::GetBeatDuration() const
{
    // For a symbol the numerator counts the beats of a whole note: 4/0 has beats of 43008, 2/0 of
    // 86016. A numerator of at least 1 keeps the divisor from being zero.
    return static_cast<std::int32_t>(kTimeSignatureWhole / (m_nDenominator != 0 ? m_nDenominator : m_nNumerator));
}

bool CTimeSignatureChunk::SetValues(std::int32_t numerator, std::int32_t denominator, bool courtesy)
{
    if (!AreValidValues(numerator, denominator))
        return false;
    // Groups add up to the old numerator and would be wrong for a new meter. A change of the
    // courtesy flag alone keeps them.
    if (numerator != m_nNumerator || denominator != m_nDenominator)
        m_beatGroups.clear();
    m_nNumerator = numerator;
    m_nDenominator = denominator;
    m_bShowCourtesy = courtesy;
    for (CSystem* system : m_systems)
        RetimeSystem(*system);
    return true;
}

bool CTimeSignatureChunk::SetBeatGroups(std::vector<std::int32_t> groups)
{
    // Summed in 64 bits so that large groups cannot wrap round to a matching total. For 5/8 the
    // groups 3 and 2 pass, while 3 and 3 or a single 5 are refused and the former groups stay.
    std::int64_t sum = 0;
    for (const std::int32_t group : groups) {
        if (group < 1)
            return false;
        sum += group;
    }
    if (groups.size() < 2 || m_nDenominator == 0 || sum != m_nNumerator)
        return false;
    m_beatGroups = std::move(groups);
    return true;
}

bool CTimeSignatureChunk::ChangeValues(CEditTransaction& transaction, std::int32_t numerator,
                                       std::int32_t denominator, bool courtesy)
{
    // The score is reached through the first system, so a time signature without systems has no
    // path for an atom and takes the values directly.
    CSystem* first = GetFirstSystem();
    IScorePathModel* score = first ? TimeSignatureRecordingScore(transaction, *first) : nullptr;
    if (!score)
        return SetValues(numerator, denominator, courtesy);
    return transaction.Execute(std::make_unique<COpTimeSignatureChg>(*score, *this, numerator, denominator, courtesy));
}

void CTimeSignatureChunk::SetHidden(CEditTransaction& transaction, bool hide)
{
    CSystem* first = GetFirstSystem();
    IScorePathModel* score = first ? TimeSignatureRecordingScore(transaction, *first, true) : nullptr;
    if (!score) {
        SetHiddenFlag(hide);
        return;
    }
    // The score is only non-null here when there is a history, so the atom gets a step of its own.
    transaction.Begin(kIdsChangeChunkVisibility);
    transaction.Execute(std::make_unique<COpHideTimeSignature>(*score, *this, hide));
    transaction.End();
}

// ---- The run of systems ---------------------------------------------------------------------------

void CTimeSignatureChunk::RetimeSystem(CSystem& system)
{
    if (IScoreMidiLink* link = TimeSignatureMidiLink(system)) {
        // A system under no time signature is given 4/4 in the MIDI rendition. RemoveSystem relies
        // on this, as it clears the system's reference before it calls here.
        std::int32_t numerator = 4, second = 4;
        if (system.GetTimeSignature())
            system.GetTimeSignature()->GetValues(numerator, second);
        link->SyncMeter(system, numerator, second);
    }
    system.RecalcTimes();
}

void CTimeSignatureChunk::SortSystems()
{
    // Each index is a search in the system manager: look each up once.
    std::vector<std::pair<int, CSystem*>> ordered;
    ordered.reserve(m_systems.size());
    for (CSystem* system : m_systems)
        ordered.emplace_back(system->GetIndex(), system);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < ordered.size(); ++i)
        m_systems[i] = ordered[i].second;
}

void CTimeSignatureChunk::AddSystem(CSystem& system, bool sort)
{
    // Three cases follow: a system new to the run is linked, listed and re-timed; one that names
    // this time signature but is not listed is listed and re-timed; one that is both is left
    // alone.
    const bool joins = system.GetTimeSignature() != this;
    if (joins)
        system.SetTimeSignature(this);
    // A system of the run names it: one that did not is not in the list,
    // which then needs no search.
    const bool listed = !joins && std::find(m_systems.begin(), m_systems.end(), &system) != m_systems.end();
    // The order is judged before the system is appended, against the last entry: after indices 3
    // and 4, a system with index 5 needs no sort, but one with index 2 does.
    if (!listed) {
        // A run grows at its end, mostly: then it stays in order as it is.
        const bool inOrder = m_systems.empty() || !sort || m_systems.back()->GetIndex() < system.GetIndex();
        m_systems.push_back(&system);
        if (!inOrder)
            SortSystems();
    }
    // A system that was in the run already keeps its meter and its times.
    if (joins || !listed)
        RetimeSystem(system);
}

void CTimeSignatureChunk::RemoveSystem(CSystem& system, bool deleteWhenEmpty)
{
    // A system that already names another time signature keeps that one and is then re-timed with
    // its meter.
    if (system.GetTimeSignature() == this)
        system.SetTimeSignature(nullptr);
    // Taking systems out keeps the others in order.
    m_systems.erase(std::remove(m_systems.begin(), m_systems.end(), &system), m_systems.end());
    RetimeSystem(system);
    // This must stay the last statement, since no member may be touched once the object is gone.
    if (deleteWhenEmpty && m_systems.empty())
        delete this;
}

void CTimeSignatureChunk::ForgetSystem(CSystem& system)
{
    // A score taken down forgets its systems from the last one.
    if (const auto at = std::find(m_systems.rbegin(), m_systems.rend(), &system); at != m_systems.rend())
        m_systems.erase(std::next(at).base());
    if (m_systems.empty())
        delete this;
}

CTimeSignatureChunk* CTimeSignatureChunk::Insert(CEditTransaction& transaction, CSystem& system, ScoreId id)
{
    // Either way the system refers to the result afterwards, so it is read back from there. The
    // return value is null if the system has no time signature then.
    if (IScorePathModel* score = TimeSignatureRecordingScore(transaction, system))
        transaction.Execute(std::make_unique<COpTimeSignatureIns>(*score, system, id));
    else
        COpTimeSignatureIns::Apply(system, id);
    return system.GetTimeSignature();
}

// ---- Layout, drawing, tools -----------------------------------------------------------------------

void CTimeSignatureChunk::Layout(CChunkBoxPool& pool, std::int32_t x, std::int32_t staffSpace,
                                 std::vector<int>& boxes)
{
    const int index = pool.Allocate();
    // Own staff, from the step below the bottom line to the step above the top line.
    pool.GetAt(index).SetGeometry(this, x, 0x087FFF00, x + 2 * staffSpace, 0x08800900, x);
    boxes.push_back(index);
}

void CTimeSignatureChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    // On a compressed staff it appears only when the strip flag is set and the context does not
    // skip such staves, and then drawn as hidden.
    const bool tablature = context.IsCompressedStaff(box.GetStrip());
    if (tablature && (context.SkipsCompressedStaves() || !(flags & chunkDrawOnStrip)))
        return;
    if (IsSelected())
        flags |= chunkDrawSelected;
    if (IsHidden() || tablature)
        flags |= chunkDrawHidden;
    context.BeginItemDraw(flags, -1);
    context.DrawTimeSignature((box.left + box.right) / 2, m_nNumerator, m_nDenominator, tablature);
    context.EndItemDraw();
}

bool CTimeSignatureChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    if (extra & 1u)
        return true;
    if ((mode & 0x10u) && IsTimeSignatureTool(tool))
        return true;
    if ((mode & 0x40u) && (tool == 0 || IsTimeSignatureTool(tool)))
        return true;
    if (mode & (0x100u | 0x100000u))
        return true;
    // Both mode bits must be set here; either one alone is not enough.
    return (mode & 0x10010u) == 0x10010u && tool == 0;
}

int CTimeSignatureChunk::GetToolId(CChunkBox*)
{
    struct Form {
        std::int32_t numerator, denominator;
        int tool;
    };
    static constexpr Form kForms[] = {
        {4, 0, timeSignatureToolCommon}, {2, 0, timeSignatureToolCut}, {2, 2, timeSignatureTool22},
        {2, 4, timeSignatureTool24},     {3, 4, timeSignatureTool34},  {4, 4, timeSignatureTool44},
        {3, 8, timeSignatureTool38},     {6, 8, timeSignatureTool68},
    };
    // Both numbers must match, so 4/0 and 4/4 give different tools, and a meter outside the table
    // such as 5/4 gives the general one.
    for (const Form& form : kForms)
        if (form.numerator == m_nNumerator && form.denominator == m_nDenominator)
            return form.tool;
    return timeSignatureToolOther;
}

// ---- Editing ----------------------------------------------------------------------------------------

bool CTimeSignatureChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    CSystem* first = GetFirstSystem();
    if (!first)
        return false;
    IScorePathModel* score = TimeSignatureRecordingScore(transaction, *first, true);
    if (!score)
        return COpTimeSignatureDel::Apply(*first);
    // The outer step holds all three atoms, so a single undo brings everything back. Undo runs
    // them in reverse: the time signature is made again first, then its visibility and its values
    // are restored, which is why the deletion has to come last.
    transaction.Begin(kIdsChangeTimeSignature);
    // Undo makes a default one anew; these give it back its values.
    transaction.Execute(std::make_unique<COpTimeSignatureChg>(*score, *this, m_nNumerator, m_nDenominator,
                                                              m_bShowCourtesy));
    transaction.Begin(kIdsChangeChunkVisibility);
    transaction.Execute(std::make_unique<COpHideTimeSignature>(*score, *this, false));
    transaction.End();
    const bool deleted = transaction.Execute(std::make_unique<COpTimeSignatureDel>(*score, *this));
    transaction.End();
    // After the deletion only locals and the transaction are used, because this object may no
    // longer exist.
    return deleted;
}

bool CTimeSignatureChunk::PasteInto(CSystem& target, CEditTransaction& transaction,
                                    CPasteAssociationsMap& associations)
{
    CTimeSignatureChunk* existing = target.GetTimeSignature();
    // A time signature that merely passes through the target must not be changed itself: if its
    // run covers systems 3 to 7 and the target is 5, changing it would alter 3 and 4 too. One that
    // starts at the target is reused.
    if (!existing || existing->GetSystems().empty() || !existing->StartsAt(target))
        Insert(transaction, target, transaction.NextId());
    CTimeSignatureChunk* pasted = target.GetTimeSignature();
    if (!pasted)
        return false;
    associations.Add(GetObjectId(), pasted);
    return pasted->ChangeValues(transaction, m_nNumerator, m_nDenominator, m_bShowCourtesy);
}

} // namespace jx
