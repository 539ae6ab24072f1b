// The System Manager's working copy of a part's staves: one row per staff
// with its names, voice-table entry and the programs of its four voices,
// and the staff's measure in the current system when it has one. Edits go
// into the rows; the lists never change the score.
#pragma once

#include "CString.h"

#include <array>
#include <cstdint>
#include <vector>

namespace jx {

class CMeasure;
class CPart;
class CPageLine;
class CScoreVoiceTable;
class CStaff;

struct CSystemRow {
    static constexpr int kVoiceCount = 4;

    CStaff* staff = nullptr;
    CMeasure* measure = nullptr;
    CString name;
    CString abbreviation;
    std::int32_t templateIndex = 0;
    std::array<std::int32_t, kVoiceCount> programs{};
    std::uint8_t present = 0;
    std::uint8_t ossia = 0;

    // Names by the staff's own rule, programs through its voice
    // instruments (one left to the staff plays the voice-table entry's).
    static CSystemRow FromStaff(CStaff& staff);
    static CSystemRow FromMeasure(CMeasure& measure);

    // The staff's place among the part's regular staves; -1 for an ossia.
    int GetStaffNumber() const;
    CPart* GetPart() const;
    void SetMeasure(CMeasure* link)
    {
        measure = link;
        present = 1;
    }
};

class CSystemRowList {
public:
    // Row and voice indexes are not checked: callers pass valid ones.
    void BuildFromPart(CPart& part);
    // One row per measure of the line's first system on a regular staff.
    void BuildFromSystem(const CPageLine& line);
    // The part's regular staves, each present with its measure where the
    // other list has a row for it.
    void RebuildFromPartOf(const CSystemRowList& other);
    void Assign(const CSystemRowList& other, int first, int last);
    void CopyRow(int dst, int src);
    void SetFromTemplate(int row, int entry, const CScoreVoiceTable& table);
    void SetNames(int row, const CString& abbreviation, const CString& name);
    void SetAbbreviation(int row, const CString& text);
    int GetVoiceProgram(int row, int voice) const;
    void SetVoiceProgram(int row, int voice, int value);
    CStaff* GetStaff(int row) const;
    bool IsStaffVisible(int row) const;
    void SetPresent(int row);
    void ClearPresent(int row);
    // The row of that staff number, inserted in staff order when missing.
    int FindOrInsert(int staffNumber);
    // The part's staff list, ossia staves counted, has fewer than two entries.
    bool CanInsertStaff() const;
    bool CanRemoveStaff() const;

    int GetCount() const { return static_cast<int>(m_rows.size()); }
    const CSystemRow& GetRow(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    CSystemRow& Row(int row) { return m_rows[static_cast<std::size_t>(row)]; }
    CPart* GetPart() const { return m_pPart; }
    void Clear() { m_rows.clear(); }

private:
    int StaffCount() const;

    std::vector<CSystemRow> m_rows;
    CPart* m_pPart = nullptr;
};

} // namespace jx
