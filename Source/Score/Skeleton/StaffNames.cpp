// The names of a staff, its voice-table entry, the programs of its voices,
// the track-name event that carries its name to the MIDI rendition, and its
// place in a grand-staff group.
#include "Items/CMidiChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpStaffValue.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CStaffBracketEditor.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/InstrumentNameSets.h"

namespace jx {

namespace {

// Resolves a staff's names and voice programs by layering: the staff's own value wins, and an
// unset one is read through to the voice-table entry its index selects. The undoable setters turn
// a value equal to the entry's back into "unset", so the staff keeps following the entry when that
// changes. Names, template and instrument changes become operations when a score can be reached
// through the part. SetNames and SetTemplate end in UpdateTrackName, which copies the resolved
// name into the track-name event. The grand-staff test stands apart and reads bracket flags only.
const ScoreVoiceEntry* StaffNamesVoiceEntry(const CStaff& staff)
{
    const CPart* part = staff.GetPart();
    CScore* score = part ? part->GetScore() : nullptr;
    if (!score)
        return nullptr;
    const CScoreVoiceTable& table = score->GetVoiceTable();
    const int index = staff.GetVoiceTableIndex();
    // A negative index or one past the table gives null, which callers take as having no defaults
    // to fall back on.
    return index >= 0 && index < table.GetCount() ? &table.GetEntry(index) : nullptr;
}

CScore* StaffNamesScore(const CStaff& staff)
{
    // Null for a staff without a part; SetNames and SetVoiceInstrument then write the fields
    // directly, while SetTemplate changes no index.
    CPart* part = staff.GetPart();
    return part ? part->GetScore() : nullptr;
}

} // namespace

CString CStaff::GetName() const
{
    // The ossia labels come before everything else, so a name stored on an ossia staff does not
    // show.
    if (m_nOssiaKind == ossiaAbove)
        return CString("Ossia (top)");
    if (m_nOssiaKind != ossiaNone)
        return CString("Ossia (bottom)");
    if (!m_strName.IsEmpty())
        return m_strName;
    const ScoreVoiceEntry* entry = StaffNamesVoiceEntry(*this);
    return entry ? entry->GetName() : CString();
}

CString CStaff::GetShortName() const
{
    // Only a regular staff has a short name; an ossia gets an empty one even if its table entry
    // has one.
    if (!IsRegular())
        return CString();
    if (!m_strShortName.IsEmpty())
        return m_strShortName;
    const ScoreVoiceEntry* entry = StaffNamesVoiceEntry(*this);
    return entry ? entry->GetShortName() : CString();
}

void CStaff::SetNames(CEditTransaction& transaction, const CString& name, const CString& shortName)
{
    const ScoreVoiceEntry* entry = StaffNamesVoiceEntry(*this);
    // A name equal to the entry's is stored as empty. With an entry named "Flute", setting "Flute"
    // stores nothing and GetName still answers "Flute", but follows the entry from then on; "Oboe"
    // is stored as it is.
    const CString ownName = entry && name == entry->GetName() ? CString() : name;
    const CString ownShort = entry && shortName == entry->GetShortName() ? CString() : shortName;
    if (CScore* score = StaffNamesScore(*this)) {
        transaction.ExecuteOrApply(std::make_unique<COpStaffNameAbbr>(*score, *this, ownName, ownShort));
    } else {
        m_strName = ownName;
        m_strShortName = ownShort;
    }
    // Has to come after the names are stored, because it reads them back through GetName.
    UpdateTrackName(&transaction);
}

void CStaff::SetVoiceTableIndex(std::int32_t index)
{
    CScore* score = StaffNamesScore(*this);
    // Without a score, or with an index outside the table, the old index stays. The track name is
    // not refreshed here, unlike in SetTemplate.
    if (score && index >= 0 && index < score->GetVoiceTable().GetCount())
        m_nVoiceTableIndex = index;
}

void CStaff::SetTemplate(CEditTransaction& transaction, std::int32_t index)
{
    if (CScore* score = StaffNamesScore(*this))
        transaction.ExecuteOrApply(std::make_unique<COpStaffTemplate>(*score, *this, index));
    // A staff without a name of its own shows the entry's, so a new entry can change the track
    // name too.
    UpdateTrackName(&transaction);
}

// Keeps one event in step with GetName: it is rewritten, inserted if absent, or removed for an
// ossia staff. A null transaction makes the same change directly, outside the history. Returns the
// event, or null if there is none afterwards.
CMetaEvChunk* CStaff::UpdateTrackName(CEditTransaction* transaction)
{
    CMetaEvChunk* trackName = nullptr;
    for (CMeasure* measure : m_measures) {
        for (std::size_t i = 0; measure && !trackName && i < measure->GetChunkCount(); ++i) {
            CMeasureChunk* chunk = measure->GetChunk(i);
            if (chunk->GetTag() == CMetaEvChunk::kTag &&
                static_cast<CMetaEvChunk*>(chunk)->GetType() == kMidiMetaTrackName)
                trackName = static_cast<CMetaEvChunk*>(chunk);
        }
        // The first track-name event in staff order is the one kept up to date; the search goes no
        // further.
        if (trackName)
            break;
    }
    if (!IsRegular()) {
        if (trackName) {
            if (transaction)
                trackName->Delete(*transaction, nullptr);
            else if (CMeasure* measure = trackName->GetMeasure())
                measure->RemoveChunk(*trackName, true, nullptr);
        }
        return nullptr;
    }
    const CString name = GetName();
    if (trackName) {
        // Equal text is left alone, so an unchanged name records no edit.
        if (trackName->GetText() != name) {
            if (transaction)
                trackName->SetText(*transaction, name);
            else
                trackName->SetTextRaw(name);
        }
        return trackName;
    }
    CMeasure* first = GetMeasure(0);
    // The new event goes into the first measure, so that must exist. Its id comes from the
    // transaction or else from the manager, hence one of the two is needed.
    if (!first || (!transaction && !m_pManager))
        return nullptr;
    const ScoreId id = transaction ? transaction->NextId() : m_pManager->NextId();
    return CMetaEvChunk::InsertText(transaction, *first, id, kMidiMetaTrackName, 0, name);
}

int CStaff::GetVoiceProgram(int voice) const
{
    const int program = m_instruments[voice].m_nProgram;
    // The marker value means that the voice plays the staff's own program, which is the entry's,
    // or 0 without an entry.
    if (program != CMidiInstrument::kProgramAsStaff)
        return program;
    const ScoreVoiceEntry* entry = StaffNamesVoiceEntry(*this);
    return entry ? entry->program : 0;
}

bool CStaff::UsesDefaultProgram(int voice) const
{
    return m_instruments[voice].m_nProgram == CMidiInstrument::kProgramAsStaff;
}

CString CStaff::GetVoiceInstrumentName(int voice) const
{
    return GetMidiProgramName(GetVoiceProgram(voice), kNameSetGeneralMidi);
}

CMidiInstrument& CStaff::SetVoiceProgram(int voice, int program)
{
    // Stores the program as given, without comparing it to the entry and outside the history. The
    // voice must be a valid index, and the cast keeps the low eight bits.
    m_instruments[voice].m_nProgram = static_cast<std::uint8_t>(program);
    return m_instruments[voice];
}

void CStaff::SetVoiceInstrument(CEditTransaction& transaction, int voice, int program)
{
    if (voice < 0 || voice >= kVoiceCount)
        return;
    const ScoreVoiceEntry* entry = StaffNamesVoiceEntry(*this);
    // With an entry of program 40, choosing 40 stores the marker and choosing 41 stores 41, so a
    // voice left on the default follows a later change of template.
    const int stored = entry && program == entry->program ? CMidiInstrument::kProgramAsStaff : program;
    if (CScore* score = StaffNamesScore(*this))
        transaction.ExecuteOrApply(
            std::make_unique<COpStaffVoiceInstr>(*score, *this, voice, static_cast<std::uint8_t>(stored)));
    else
        m_instruments[voice].m_nProgram = static_cast<std::uint8_t>(stored);
}

bool CStaff::IsInGrandStaffWith(const CStaff& other) const
{
    const StaffBracketBits& grand = kStaffBracketKinds[2];
    if (!(m_nBracketing & (grand.member | grand.start | grand.end)))
        return false;
    // Asked about itself, a staff needs the member flag; a start or end flag alone is not enough.
    if (&other == this)
        return (m_nBracketing & grand.member) != 0;
    const int from = GetIndex();
    const int to = other.GetIndex();
    // Indexes can be compared only within one manager, so both staves must belong to the same one.
    if (!m_pManager || from == kNotFound || to == kNotFound || other.GetSystemManager() != m_pManager)
        return false;
    // Below: this staff must not end the group; above: not start it. Every
    // staff strictly between is a member that neither starts nor ends it
    // on that side.
    const bool below = to > from;
    if (m_nBracketing & (below ? grand.end : grand.start))
        return false;
    const std::uint32_t closing = below ? grand.end : grand.start;
    const int stepBy = below ? 1 : -1;
    // From staff 1 to staff 4 this looks at 2 and 3, from 4 to 1 at 3 and 2. Neighbours have
    // nothing between them and pass at once.
    for (int index = from + stepBy; index != to; index += stepBy) {
        const std::uint32_t flags = m_pManager->GetStaff(index)->GetBracketing();
        if (!(flags & grand.member) || (flags & closing))
            return false;
    }
    return true;
}

} // namespace jx
