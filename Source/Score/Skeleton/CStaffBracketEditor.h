// A working copy of the bracketing flags of a part's staves: made
// consistent or taught about a new staff in memory, then applied to the
// staves as one undo step.
#pragma once

#include "CString.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace jx {

class CEditTransaction;
class CPart;
class CStaff;

// Member, start and end bit of each of the three group kinds: barline
// groups, brace groups and grand-staff groups.
struct StaffBracketBits {
    std::uint32_t member;
    std::uint32_t start;
    std::uint32_t end;
};
constexpr StaffBracketBits kStaffBracketKinds[3] = {{1, 2, 4}, {16, 32, 64}, {256, 512, 1024}};

class CStaffBracketEditor {
public:
    // One pair per staff of the part, in staff order, with its current flags.
    explicit CStaffBracketEditor(CPart& part);

    std::size_t GetCount() const { return m_pairs.size(); }
    CStaff* GetStaff(std::size_t index) const { return m_pairs[index].first; }
    std::uint32_t GetFlags(std::size_t index) const { return m_pairs[index].second; }
    void SetFlags(std::size_t index, std::uint32_t flags) { m_pairs[index].second = flags; }
    // Start and end bits added where a group of members lacks them; no bit
    // is ever cleared.
    void Normalize();
    void NormalizeKind(const StaffBracketBits& bits);
    // The new staff's pair at the index; with a reference staff it joins the
    // groups of the staff next to it on the reference's side.
    void InsertStaff(std::size_t index, CStaff& staff, const CStaff* reference);
    void InsertPair(std::size_t index, CStaff& staff);
    // The pair at the index joins the group of the pair before (after) it.
    void JoinPrevious(std::size_t index, const StaffBracketBits& bits);
    void JoinNext(std::size_t index, const StaffBracketBits& bits);
    // The step "Change bracketing": every staff whose flags changed; then
    // the pedal marks of the part are refreshed.
    void Apply(CEditTransaction& transaction);
    // What the bracketing dialog lists for the pair: the staff's shown name.
    CString GetStaffName(std::size_t index) const;

private:
    std::vector<std::pair<CStaff*, std::uint32_t>> m_pairs;
};

} // namespace jx
