/*
 * Holds a clef's kind and string pitches, turns staff steps into notes and back, and edits, draws
 * and copies the clef. One table row per kind gives the step of middle C, the glyph and the tool.
 * Measures and events keep plain pointers to the clef and it lists them in return, so both sides
 * are undone before the clef changes measure or dies. Edits run as operations when the transaction
 * records history and change the clef directly otherwise; in the direct case the staff's clefs are
 * propagated separately, as Delete and PasteInto do.
 */
#include "Items/CClefChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CLayoutRecordPool.h"
#include "Items/CVeBaseChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpClef.h"
#include "Operations/COpMeasureChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Operations/PasteOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <memory>

namespace jx {

namespace {

struct ClefKindRow {
    // A pitch word: 32768 (0x8000) is the bottom staff line and each line or space counts one, so
    // treble's 32766 puts middle C two steps below the staff.
    std::int32_t middleCStep;
    int glyph;
    std::int32_t glyphStep;
    int tool;
};

// Indexed by kind; row 0 stands for any kind out of range, drawn as treble.
constexpr ClefKindRow kClefKindRows[] = {
    {32766, 1, 0x8002, 16447}, {32766, 1, 0x8002, 16447}, {32778, 2, 0x8006, 16448}, {32770, 4, 0x8002, 16449},
    {32772, 4, 0x8004, 16450}, {32774, 4, 0x8006, 16451}, {32759, 6, 0x8002, 16452}, {32773, 7, 0x8002, 16453},
    {32771, 8, 0x8006, 16454}, {32785, 9, 0x8006, 16455}, {0, 10, 0x8004, 16553},    {0, 11, 0x8006, 16447},
    {32768, 4, 0x8000, 16578},
};

const ClefKindRow& ClefRowOf(int kind)
{
    return kClefKindRows[CClefChunk::IsValidKind(kind) ? kind : 0];
}

constexpr std::int32_t kClefDefaultStrings[] = {52, 57, 62, 67, 71, 76};

bool IsClefTool(int tool)
{
    return (tool >= 16447 && tool <= 16455) || tool == 16578;
}

// The letter of a MIDI key, with "#" for the five black keys.
const char* ClefMidiKeyName(std::int32_t key)
{
    static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // Adding 12 keeps negative keys inside the table: 61 gives 1, C#, and -1 gives -1 + 12 = 11,
    // B.
    return kNames[((key % 12) + 12) % 12];
}

bool ClefMeasureBefore(const CMeasure* measure, int systemIndex)
{
    return measure->GetSystemIndex() < systemIndex;
}

void EraseClefMeasure(std::vector<CMeasure*>& list, const CMeasure& measure)
{
    // The list is in system order: the measure's place is found by its
    // index, and only a list that lost that order is searched through. A
    // staff taken down or re-chained lets go from its last measure, which
    // is found at once even when its staff no longer tells its index.
    if (!list.empty() && list.back() == &measure) {
        list.pop_back();
        return;
    }
    const auto at = std::lower_bound(list.begin(), list.end(), measure.GetSystemIndex(), ClefMeasureBefore);
    if (at != list.end() && *at == &measure) {
        list.erase(at);
        return;
    }
    list.erase(std::remove(list.begin(), list.end(), &measure), list.end());
}

} // namespace

CClefChunk::CClefChunk(ScoreId id) : CMeasureChunk(id, kTag) {}

CClefChunk::~CClefChunk()
{
    // Measures and events hold plain pointers to this clef; without these calls they would keep
    // links to a destroyed object.
    ForgetMeasures();
    ForgetEvents();
}

void CClefChunk::ForgetMeasures()
{
    // The lists are emptied first, so that each measure, which takes itself
    // out of the list it is dropped from, finds nothing to search.
    const std::vector<CMeasure*> starts = std::move(m_startMeasures);
    const std::vector<CMeasure*> ends = std::move(m_endMeasures);
    m_startMeasures.clear();
    m_endMeasures.clear();
    // A measure may already name another clef; that link is left in place.
    for (CMeasure* measure : starts)
        if (measure->GetStartClef() == this)
            measure->SetStartClefLink(nullptr);
    for (CMeasure* measure : ends)
        if (measure->GetEndClef() == this)
            measure->SetEndClefLink(nullptr);
}

void CClefChunk::ForgetEvents()
{
    // Each event takes itself out of the list as it lets go.
    for (CVeBaseChunk* event : std::vector<CVeBaseChunk*>(m_events))
        if (event->GetClefLink() == this)
            event->SetClef(nullptr);
    // Entries whose event now names another clef did not remove themselves, so they are dropped
    // here.
    m_events.clear();
}

// ---- Record ------------------------------------------------------------------------------

void CClefChunk::Read(CLnfReader& reader)
{
    // Base fields, kind, hidden, strings: the order is that of WriteBody and cannot change on one
    // side alone.
    CMeasureChunk::Read(reader);
    m_nKind = reader.ReadU8();
    SetHiddenFlag(reader.ReadU8() != 0);
    m_stringPitches.clear();
    // Records of older versions have no string table; it stays empty and GetStringPitch answers
    // with the defaults.
    if (reader.GetVersion() >= kLnfVersionClefStrings) {
        const int count = reader.ReadU8();
        for (int i = 0; i < count; ++i)
            m_stringPitches.push_back(reader.ReadU8());
    }
}

void CClefChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CMeasureChunk::WriteBody(writer, selectedOnly);
    writer.WriteU8(static_cast<std::uint8_t>(m_nKind));
    writer.WriteU8(IsHidden() ? 1 : 0);
    // A byte counts them: a longer table (never made by editing) is cut there.
    const std::size_t count = std::min<std::size_t>(m_stringPitches.size(), 255);
    writer.WriteU8(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        writer.WriteU8(static_cast<std::uint8_t>(m_stringPitches[i]));
}

bool CClefChunk::MarkCopyFromSelection()
{
    // The mark is set whether or not the clef is selected, so WriteChild lets it through in
    // selected-only mode; the result tells only about the selection.
    SetCopyMark(true);
    return IsSelected();
}

// ---- Kind and pitch mapping --------------------------------------------------------------------

void CClefChunk::SetKind(CEditTransaction& transaction, int kind)
{
    IScorePathModel* score = RecordsHistory(&transaction) ? GetPathModel(transaction) : nullptr;
    if (!score) {
        m_nKind = kind;
        return;
    }
    transaction.Execute(std::make_unique<COpClefChg>(*score, *this, kind));
}

std::int32_t CClefChunk::GetMiddleCStep(int kind)
{
    return ClefRowOf(kind).middleCStep;
}

// Counts letters from C in sevens, with middle C as 35, letter 0 of octave 5. The bottom line
// under treble gives 32768 - 32766 + 35 = 37 = 5 * 7 + 2, an E.
std::int32_t CClefChunk::StepToNote(std::int32_t step) const
{
    return step - GetMiddleCStep() + 35;
}

// The inverse of StepToNote: letter 2, octave 5 under treble gives 32766 + 2 + 35 - 35 = 32768. A
// letter above 6 wraps without raising the octave.
std::int32_t CClefChunk::NoteToStep(int letter, int octave) const
{
    return GetMiddleCStep() + letter % 7 + 7 * octave - 35;
}

// Returns seven places in the order accidentals are added, F C G D A E B for sharps and the
// reverse for flats. The rows are static, so the pointer stays valid after the call.
const std::int32_t* CClefChunk::GetKeySignatureSteps(int kind, bool flats)
{
    struct Row {
        std::int32_t sharps[7];
        std::int32_t flats[7];
    };
    static constexpr std::int32_t B = 0x8000;
    static constexpr Row kTreble = {{B + 8, B + 5, B + 9, B + 6, B + 3, B + 7, B + 4},
                                    {B + 4, B + 7, B + 3, B + 6, B + 2, B + 5, B + 1}};
    static constexpr Row kBass = {{B + 6, B + 3, B + 7, B + 4, B + 1, B + 5, B + 2},
                                  {B + 2, B + 5, B + 1, B + 4, B + 0, B + 3, B - 1}};
    static constexpr Row kMezzo = {{B + 5, B + 2, B + 6, B + 3, B + 7, B + 4, B + 8},
                                   {B + 8, B + 4, B + 7, B + 3, B + 6, B + 2, B + 5}};
    static constexpr Row kAlto = {{B + 7, B + 4, B + 8, B + 5, B + 9, B + 6, B + 3},
                                  {B + 3, B + 6, B + 2, B + 5, B + 1, B + 4, B + 0}};
    static constexpr Row kTenor = {{B + 2, B + 6, B + 3, B + 7, B + 4, B + 8, B + 5},
                                   {B + 5, B + 8, B + 4, B + 7, B + 3, B + 6, B + 2}};
    static constexpr Row kSoprano = {{B + 3, B + 0, B + 4, B + 1, B + 5, B + 2, B + 6},
                                     {B + 6, B + 2, B + 5, B + 1, B + 4, B + 0, B + 3}};
    // Kinds without key signature places get zeros rather than null, so the caller can still read
    // seven entries.
    static constexpr Row kNone = {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}};
    const Row* row = &kTreble;
    switch (kind) {
    case clefBass: case clefBassOttavaAlta: case clefBassOttavaBassa: row = &kBass; break;
    case clefMezzoSoprano: row = &kMezzo; break;
    case clefAlto: row = &kAlto; break;
    case clefTenor: row = &kTenor; break;
    case clefPercussion: case clefTablature: row = &kNone; break;
    case clefSoprano: row = &kSoprano; break;
    // Kinds not listed keep the treble row, out-of-range ones included. Octave clefs share the row
    // of their plain clef, because seven steps change the octave but not the letter on a line.
    default: break;
    }
    return flats ? row->flats : row->sharps;
}

std::int32_t CClefChunk::GetWidth(std::int32_t staffSpace, bool small)
{
    // Multiplied before dividing to keep the fraction: a staff space of 10 gives 35, or 17 when
    // small, where 7 / 4 * 10 would give 10.
    return small ? 7 * staffSpace / 4 : 7 * staffSpace / 2;
}

// ---- Tablature strings ---------------------------------------------------------------------------

std::int32_t CClefChunk::GetDefaultStringPitch(int lineCount, int index)
{
    if (index < 0 || index >= 6)
        return 0;
    // String 0 is 52 on a six-line staff and 52 - 12 = 40 with any other line count.
    return kClefDefaultStrings[index] - (lineCount == 6 ? 0 : 12);
}

std::int32_t CClefChunk::GetStringPitch(int index) const
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_stringPitches.size())
        return m_stringPitches[static_cast<std::size_t>(index)];
    const CMeasure* measure = GetMeasure();
    // A clef outside a measure counts as having five lines, which selects the lower octave.
    return GetDefaultStringPitch(measure ? measure->GetParam(measureParamLineCount) : 5, index);
}

void CClefChunk::SetStringPitchRaw(int index, std::int32_t key)
{
    if (index < 0)
        return;
    // Strings skipped over become 0 and count as set: storing index 3 in an empty table makes
    // GetStringPitch(0) answer 0, not the default.
    if (m_stringPitches.size() <= static_cast<std::size_t>(index))
        m_stringPitches.resize(static_cast<std::size_t>(index) + 1, 0);
    m_stringPitches[static_cast<std::size_t>(index)] = key;
}

void CClefChunk::SetStringPitch(CEditTransaction& transaction, int index, std::int32_t key)
{
    IScorePathModel* score = RecordsHistory(&transaction) ? GetPathModel(transaction) : nullptr;
    if (!score) {
        SetStringPitchRaw(index, key);
        return;
    }
    transaction.Execute(std::make_unique<COpClefTabStringPitch>(*score, *this, index, key));
}

// ---- Measures that name it -------------------------------------------------------------------------

void CClefChunk::AddMeasure(CMeasure& measure, int which)
{
    std::vector<CMeasure*>& list = which == kStartMeasures ? m_startMeasures : m_endMeasures;
    // The chain adds measures in system order: a measure after the last one
    // of the list cannot be in it yet, and the list stays ordered as it is.
    if (list.empty() || list.back()->GetSystemIndex() < measure.GetSystemIndex()) {
        list.push_back(&measure);
        return;
    }
    if (std::find(list.begin(), list.end(), &measure) != list.end())
        return;
    list.push_back(&measure);
    // Measures with equal indices keep the order they were added in; EraseClefMeasure relies on
    // the sorted list for its binary search.
    std::stable_sort(list.begin(), list.end(),
                     [](CMeasure* a, CMeasure* b) { return a->GetSystemIndex() < b->GetSystemIndex(); });
}

void CClefChunk::RemoveMeasure(CMeasure& measure, int which)
{
    EraseClefMeasure(which == kStartMeasures ? m_startMeasures : m_endMeasures, measure);
}

// ---- Events read under it ------------------------------------------------------------------------

void CClefChunk::AddEvent(CVeBaseChunk& event)
{
    if (std::find(m_events.begin(), m_events.end(), &event) == m_events.end())
        m_events.push_back(&event);
}

void CClefChunk::RemoveEvent(CVeBaseChunk& event)
{
    m_events.erase(std::remove(m_events.begin(), m_events.end(), &event), m_events.end());
}

CClefChunk& CClefChunk::GetDefaultClef()
{
    static CClefChunk defaultClef(kNoScoreId);
    return defaultClef;
}

// ---- In the measure --------------------------------------------------------------------------------

bool CClefChunk::AttachToMeasure(CMeasure* measure)
{
    // The measures and events that named it forget it too, so that none
    // keeps a link the clef no longer knows of.
    ForgetMeasures();
    ForgetEvents();
    return CMeasureChunk::AttachToMeasure(measure);
}

bool CClefChunk::SetPosition(CEditTransaction* transaction, std::int32_t position)
{
    // Position 0 is kept for a clef that already stands there: one at 500 moved to -20 lands on 1,
    // while one at 0 may stay at 0.
    if (GetPosition() != 0 && position <= 0)
        position = 1;
    return CMeasureChunk::SetPosition(transaction, position);
}

bool CClefChunk::AdjustPosition(std::int32_t position, std::int32_t* out, std::int32_t)
{
    const CMeasure* measure = GetMeasure();
    const std::int32_t current = GetPosition();
    if (!measure || position == current)
        return true;
    // The clear space is a notehead and a quarter: width 100 gives 125, so with the next event at
    // 1000 a move right to 900 is refused and out gets 875, while 875 itself is allowed.
    const std::int32_t gap = measure->GetNoteheadWidth() + measure->GetNoteheadWidth() / 4;
    const CMeasureChunk* neighbours[2] = {};
    if (position > current) {
        neighbours[0] = measure->FindNextEvent(this);
        neighbours[1] = measure->FindNextChunk(this, kTag);
        for (const CMeasureChunk* next : neighbours)
            if (next && next->GetPosition() - gap < position) {
                if (out)
                    *out = next->GetPosition() - gap;
                return false;
            }
        return true;
    }
    neighbours[0] = measure->FindPrevChunk(this, kVerticalEventTag);
    neighbours[1] = measure->FindPrevChunk(this, kTag);
    for (const CMeasureChunk* previous : neighbours)
        if (previous && previous->GetPosition() + gap > position) {
            if (out)
                *out = previous->GetPosition() + gap;
            return false;
        }
    return true;
}

CClefChunk* CClefChunk::Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position, ScoreId id)
{
    IScorePathModel* score = transaction.PathScore(measure.GetScore());
    if (RecordsHistory(&transaction) && score)
        transaction.Execute(std::make_unique<COpClefIns>(*score, measure, position, id));
    else
        COpClefIns::Apply(measure, position, id);
    // Both paths work on the measure, so the new clef is fetched from it by id; the result is null
    // when no chunk has that id or the chunk is not a clef.
    return dynamic_cast<CClefChunk*>(measure.FindChunkById(id));
}

// ---- Layout, drawing, tools --------------------------------------------------------------------------

void CClefChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const std::int32_t flags = args.parameter;
    std::int32_t x = args.xOffset;
    const CMeasure* measure = GetMeasure();
    // Bit 1 marks the clef at the start of a line, which stands at the given x itself; others are
    // placed by their position in the measure. Bit 2 leaves out clefs at position 0.
    if (!(flags & 1)) {
        if ((flags & 2) && GetPosition() == 0)
            return;
        // Scales the position to the inner width: half of kMeasureRightEdge in a width of 2000
        // adds 1000 to the indent. The double keeps width times position from overflowing 32 bits.
        if (measure)
            x += GetMeasureIndent(*measure) +
                 static_cast<std::int32_t>(static_cast<double>(GetMeasureInnerWidth(*measure)) * GetPosition() /
                                           kMeasureRightEdge);
    }
    const int index = pool.Allocate();
    if (index < 0)
        return;
    CChunkBox& box = pool.GetAt(index);
    box.SetGeometry(this, x, 0x08800900, x + GetWidth(args.staffSpace, !(flags & 1)), 0x087FFF00, x);
    // Kept on the box because BuildHandles and Draw need to know later whether it is the
    // line-start form.
    box.partFlags = flags;
    boxes.push_back(index);
}

void CClefChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    if (box.partFlags & 1)
        return;   // a line-start clef is not dragged
    const int index = pool.Allocate();
    if (index < 0)
        return;
    pool.GetAt(index).Set(box.anchorX, 0x00800400, 2, this, kHandleRolePosition);
    handles.push_back(index);
}

void CClefChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    context.BeginItemDraw(flags, -1);
    const CMeasure* measure = GetMeasure();
    // A tablature clef with its own tuning is drawn as letters, one per staff line; without one,
    // or outside a measure, the table's glyph is used.
    if (m_nKind == clefTablature && !m_stringPitches.empty() && measure) {
        const std::int32_t firstLine = measure->GetParam(measureParamFirstLineStep);
        const int lines = measure->GetParam(measureParamLineCount);
        for (int i = 0; i < lines; ++i)
            context.DrawClefText(box.left, firstLine + 2 * i, ClefMidiKeyName(GetStringPitch(i)));
    } else {
        const ClefKindRow& row = ClefRowOf(m_nKind);
        // The last argument is true for a clef not at a line start, matching the small width
        // Layout gave the box.
        context.DrawClef(row.glyph, box.left, row.glyphStep, (box.partFlags & 1) == 0);
    }
    context.EndItemDraw();
}

bool CClefChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    if (m_nKind == clefPercussion || m_nKind == clefTablature)
        return false;
    if (extra & 1u)
        return true;
    if ((mode & 0x10u) && IsClefTool(tool))
        return true;
    if ((mode & 0x40u) && (tool == 0 || IsClefTool(tool)))
        return true;
    if (mode & 0x100u)
        return true;
    // Both bits are needed here: mode 0x10010 with tool 0 is accepted, while 0x10 alone with tool
    // 0 passes none of the mode tests.
    return (mode & 0x10010u) == 0x10010u && tool == 0;
}

int CClefChunk::GetToolId(CChunkBox*)
{
    return ClefRowOf(m_nKind).tool;
}

// ---- Editing -------------------------------------------------------------------------------------------

bool CClefChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    CMeasure* measure = GetMeasure();
    if (!measure)
        return false;
    IScorePathModel* score = transaction.GetHistory() ? GetPathModel(transaction) : nullptr;
    if (!score) {
        // The staff is fetched before the removal, after which nothing here touches the clef
        // itself any more.
        CStaff* staff = measure->GetStaff();
        measure->RemoveChunk(*this, true, nullptr);
        if (staff)
            staff->PropagateClefs();
        return true;
    }
    transaction.Begin(kIdsDeleteClef);
    // Undo makes a default clef anew; these give it back what it was.
    transaction.Execute(std::make_unique<COpClefChg>(*score, *this, clefTreble));
    CMeasureChunk::SetHidden(transaction, false);
    // Each step stores the value the string already has. Undo runs backwards, so the clef exists
    // again before these pitches return, and its kind comes last.
    for (std::size_t i = 0; i < m_stringPitches.size(); ++i)
        transaction.Execute(
            std::make_unique<COpClefTabStringPitch>(*score, *this, static_cast<int>(i), m_stringPitches[i]));
    const bool deleted = transaction.Execute(std::make_unique<COpClefDel>(*score, *this));
    transaction.End();
    return deleted;
}

void CClefChunk::PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                           const PasteOptions* options, std::int32_t offset)
{
    // Into existing bars the copied clef would stand in mid-measure: the
    // target keeps the clefs it has.
    if (!PasteOptions::PastesMeasureAttributes(options))
        return;
    const ScoreId id = transaction.NextId();
    CMeasure* measure = &target;
    // Summed in 64 bits, since a large offset could overflow the 32-bit position.
    std::int64_t position = static_cast<std::int64_t>(offset) + GetPosition();
    // Carries the position into later measures: the edge plus 500 becomes 500 in the next one,
    // while exactly the edge stays where it is.
    while (position > kMeasureRightEdge) {
        measure = measure->GetNextSystemMeasure();
        if (!measure)
            return;   // past the staff's last measure
        position -= kMeasureRightEdge;
    }
    CClefChunk* pasted = Insert(transaction, *measure, static_cast<std::int32_t>(position), id);
    if (!pasted)
        return;
    associations.Add(GetObjectId(), pasted);
    // Insert takes no kind or strings, so both are set on the new clef, with or without undo as
    // the transaction decides.
    pasted->SetKind(transaction, m_nKind);
    for (std::size_t i = 0; i < m_stringPitches.size(); ++i)
        pasted->SetStringPitch(transaction, static_cast<int>(i), m_stringPitches[i]);
    // Without history the kind was only stored.
    if (!RecordsHistory(&transaction))
        if (CStaff* staff = pasted->GetStaff())
            staff->PropagateClefs();
}

} // namespace jx
