/*
 * Fills and edits rows that stand for staves, so that names and programs can change without
 * touching the staves. A list is built from a part's system manager or from the measures of one
 * system, and m_pPart remembers the part for later look-ups: FindOrInsert and the two Can tests
 * ask its manager afresh. RebuildFromPartOf joins both sources, taking the staves from the part
 * and the measures from another list.
 */
#include "CSystemRowList.h"

#include "CPageLine.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CScoreVoiceTable.h"

namespace jx {

// Leaves present at 0; SetMeasure or SetPresent turns it on. The mask keeps the low byte of a
// program, so 300 would be stored as 44.
CSystemRow CSystemRow::FromStaff(CStaff& staff)
{
    CSystemRow row;
    row.staff = &staff;
    row.name = staff.GetName();
    row.abbreviation = staff.GetShortName();
    row.templateIndex = staff.GetVoiceTableIndex();
    for (int voice = 0; voice < kVoiceCount; ++voice)
        row.programs[static_cast<std::size_t>(voice)] = staff.GetVoiceProgram(voice) & 0xFF;
    row.ossia = staff.IsRegular() ? 0 : 1;
    return row;
}

// The measure must have a staff, which BuildFromSystem tests before it calls this.
CSystemRow CSystemRow::FromMeasure(CMeasure& measure)
{
    CSystemRow row = FromStaff(*measure.GetStaff());
    row.SetMeasure(&measure);
    return row;
}

int CSystemRow::GetStaffNumber() const { return staff != nullptr ? staff->GetNumber() : -1; }

CPart* CSystemRow::GetPart() const { return staff != nullptr ? staff->GetPart() : nullptr; }

void CSystemRowList::BuildFromPart(CPart& part)
{
    m_rows.clear();
    m_pPart = &part;
    // A part without a manager ends the loop at once, which gives an empty list that still knows
    // its part.
    const CSystemManager* manager = part.GetSystemManager();
    for (int s = 0; manager != nullptr && s < static_cast<int>(manager->GetStaffCount()); ++s)
        if (CStaff* staff = manager->GetStaff(s); staff != nullptr && staff->IsRegular())
            m_rows.push_back(CSystemRow::FromStaff(*staff));
}

void CSystemRowList::BuildFromSystem(const CPageLine& line)
{
    m_rows.clear();
    const CSystem* system = line.GetSystem();
    for (std::size_t slot = 0; system != nullptr && slot < system->GetSlotCount(); ++slot) {
        CMeasure* measure = system->GetMeasure(slot);
        if (measure != nullptr && measure->GetStaff() != nullptr && measure->GetStaff()->IsRegular())
            m_rows.push_back(CSystemRow::FromMeasure(*measure));
    }
    // The part is taken from the first row's staff. With no rows, the part of an earlier build
    // stays set.
    if (!m_rows.empty())
        m_pPart = m_rows.front().GetPart();
}

void CSystemRowList::RebuildFromPartOf(const CSystemRowList& other)
{
    if (other.m_pPart == nullptr) {
        m_rows.clear();
        m_pPart = nullptr;
        return;
    }
    BuildFromPart(*other.m_pPart);
    for (const CSystemRow& source : other.m_rows) {
        // After BuildFromPart a row's index equals its staff number, because regular staves alone
        // were added, in order. The number can therefore index the new rows directly; an ossia's
        // -1 or a number past the end is skipped.
        const int number = source.GetStaffNumber();
        if (number >= 0 && number < GetCount())
            Row(number).SetMeasure(source.measure);
    }
}

// Both ends are included: first 1 and last 3 copy three rows. m_pPart is not copied, so look-ups
// go on using this list's own part.
void CSystemRowList::Assign(const CSystemRowList& other, int first, int last)
{
    m_rows.assign(other.m_rows.begin() + first, other.m_rows.begin() + last + 1);
}

// Copies what the user can edit. The target keeps its staff, measure, present and ossia, so it
// still stands for the same staff.
void CSystemRowList::CopyRow(int dst, int src)
{
    const CSystemRow source = GetRow(src);
    CSystemRow& target = Row(dst);
    target.name = source.name;
    target.abbreviation = source.abbreviation;
    target.templateIndex = source.templateIndex;
    target.programs = source.programs;
}

void CSystemRowList::SetFromTemplate(int row, int entry, const CScoreVoiceTable& table)
{
    const ScoreVoiceEntry& voice = table.GetEntry(entry);
    CSystemRow& target = Row(row);
    target.name = voice.GetName();
    target.abbreviation = voice.GetShortName();
    target.templateIndex = entry;
    target.programs.fill(voice.program);
}

void CSystemRowList::SetNames(int row, const CString& abbreviation, const CString& name)
{
    Row(row).abbreviation = abbreviation;
    Row(row).name = name;
}

void CSystemRowList::SetAbbreviation(int row, const CString& text) { Row(row).abbreviation = text; }

int CSystemRowList::GetVoiceProgram(int row, int voice) const
{
    return GetRow(row).programs[static_cast<std::size_t>(voice)];
}

void CSystemRowList::SetVoiceProgram(int row, int voice, int value)
{
    Row(row).programs[static_cast<std::size_t>(voice)] = value;
}

CStaff* CSystemRowList::GetStaff(int row) const { return GetRow(row).staff; }

bool CSystemRowList::IsStaffVisible(int row) const
{
    const CStaff* staff = GetStaff(row);
    return staff != nullptr && staff->IsAnyMeasureShown();
}

void CSystemRowList::SetPresent(int row) { Row(row).present = 1; }

void CSystemRowList::ClearPresent(int row) { Row(row).present = 0; }

// The early stop relies on rows in ascending staff order. With rows for staves 0, 1 and 3, asking
// for 2 stops at index 2 and inserts there, before staff 3; asking for 1 just returns 1.
int CSystemRowList::FindOrInsert(int staffNumber)
{
    std::size_t at = 0;
    for (; at < m_rows.size(); ++at) {
        const int number = m_rows[at].GetStaffNumber();
        if (number == staffNumber)
            return static_cast<int>(at);
        if (number > staffNumber)
            break;
    }
    CSystemManager* manager = m_pPart != nullptr ? m_pPart->GetSystemManager() : nullptr;
    CStaff* staff = manager != nullptr ? manager->GetRegularStaff(staffNumber) : nullptr;
    if (staff == nullptr)
        return -1;
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), CSystemRow::FromStaff(*staff));
    return static_cast<int>(at);
}

int CSystemRowList::StaffCount() const
{
    const CSystemManager* manager = m_pPart != nullptr ? m_pPart->GetSystemManager() : nullptr;
    return manager != nullptr ? static_cast<int>(manager->GetStaffCount()) : 0;
}

// Without a part or manager the count is 0, so inserting is allowed and removing is not.
bool CSystemRowList::CanInsertStaff() const { return StaffCount() < 2; }

bool CSystemRowList::CanRemoveStaff() const { return StaffCount() > 1; }

} // namespace jx
