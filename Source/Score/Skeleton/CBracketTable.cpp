/*
 * Edits brace, grand-staff and barline groups as member, start and end bits packed into each row's
 * flag word, read through GetFlags and written through SetFlags. ApplyGroup changes the listed
 * rows alone, so a group it cuts stays cut until CheckGroups with repair (brace, grand staff) or
 * NormalizeBarlineGroups (barlines) runs. BreakBarlinesByBrackets derives the barline bits from
 * the other two fields, so it belongs after the bracket edits.
 */
#include "Skeleton/CBracketTable.h"

namespace jx {

namespace {

constexpr std::uint32_t kBracketFieldMask = 0x7;
// The barline bits 0x7 lie outside this mask, so clearing the brackets keeps the barline groups.
constexpr std::uint32_t kBracketClearMask = 0x770;
constexpr std::uint32_t kBracketStartsMask = 0x220;

// Any other kind falls to the barline entry, so groupClearBrackets has to be dealt with before
// this is called.
const StaffBracketBits& BracketKindBits(int kind)
{
    return kind == CBracketTable::groupGrandStaff ? kStaffBracketKinds[2]
           : kind == CBracketTable::groupBrace    ? kStaffBracketKinds[1]
                                                  : kStaffBracketKinds[0];
}

std::uint32_t BracketField(const StaffBracketBits& bits)
{
    return bits.member | bits.start | bits.end;
}

} // namespace

std::vector<int> CBracketTable::AllRows() const
{
    std::vector<int> rows(GetCount());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    return rows;
}

int CBracketTable::ApplyGroup(int kind, const std::vector<int>& rows, bool set)
{
    if (rows.empty())
        return 0;
    const auto row = [&](std::size_t n) { return static_cast<std::size_t>(rows[n]); };
    // For this kind the set argument has no effect.
    if (kind == groupClearBrackets) {
        for (std::size_t n = 0; n < rows.size(); ++n)
            SetFlags(row(n), GetFlags(row(n)) & ~kBracketClearMask);
        return static_cast<int>(rows.size());
    }
    const StaffBracketBits& bits = BracketKindBits(kind);
    const std::uint32_t field = BracketField(bits);
    if (set) {
        for (std::size_t n = 0; n < rows.size(); ++n) {
            // Old start and end marks go first, or a row inside the new group could keep one that
            // splits it. Rows 2, 3, 4 become start, plain member and end; a single row gets all
            // three bits.
            std::uint32_t flags = (GetFlags(row(n)) & ~(bits.start | bits.end)) | bits.member;
            if (n == 0)
                flags |= bits.start;
            if (n + 1 == rows.size())
                flags |= bits.end;
            SetFlags(row(n), flags);
        }
        return static_cast<int>(rows.size());
    }
    for (std::size_t n = 0; n < rows.size(); ++n)
        SetFlags(row(n), GetFlags(row(n)) & ~field);
    if (kind == groupBarline) {
        // The edges stay joined to the staves outside the cleared rows.
        SetFlags(row(0), GetFlags(row(0)) | bits.member | bits.end);
        const std::size_t last = row(rows.size() - 1);
        // With rows 2, 3, 4 cleared, row 2 closes the group above, row 3 is bare and row 4 opens
        // the group below. With one row listed this is the same row again: it loses the end bit
        // just set and keeps member and start.
        SetFlags(last, (GetFlags(last) & ~bits.end) | bits.member | bits.start);
    }
    return static_cast<int>(rows.size());
}

// One walk carries an open state for each of the two fields; a repair touches only the current row
// and the one above it.
int CBracketTable::CheckGroups(bool repair)
{
    int found = -1;
    bool open[2] = {false, false};
    // One field of the row against its group state; true on a fault.
    const auto checkField = [&](std::size_t i, const StaffBracketBits& bits, bool& isOpen) {
        const std::uint32_t value = GetFlags(i) & BracketField(bits);
        const auto closeAbove = [&] {
            if (repair && i > 0)
                SetFlags(i - 1, GetFlags(i - 1) | bits.end);
        };
        // A plain member is right only inside an open group; elsewhere it is made the start of
        // one.
        if (value == bits.member) {
            if (isOpen)
                return false;
            if (repair)
                SetFlags(i, GetFlags(i) | bits.start);
            isOpen = true;
            return true;
        }
        // A start inside an open group closes the old group on the row above, and the state stays
        // open for the new one.
        if (value == (bits.member | bits.start)) {
            if (!isOpen) {
                isOpen = true;
                return false;
            }
            closeAbove();
            return true;
        }
        if (value == (bits.member | bits.end)) {
            if (isOpen) {
                isOpen = false;
                return false;
            }
            // A group of its own, closed with this row.
            if (repair)
                SetFlags(i, GetFlags(i) | bits.start);
            return true;
        }
        // Left over are rows such as an empty field or a one-row group with all three bits; a
        // group still open must end above them.
        if (!isOpen)
            return false;
        closeAbove();
        isOpen = false;
        return true;
    };
    const StaffBracketBits& brace = kStaffBracketKinds[1];
    const StaffBracketBits& grand = kStaffBracketKinds[2];
    for (std::size_t i = 0; i < GetCount(); ++i) {
        bool fault = checkField(i, brace, open[0]);
        // A grand-staff group starts and ends where a brace group over it does.
        const std::uint32_t flags = GetFlags(i);
        // The flags were read after the brace check, so a brace start just repaired in this row
        // carries over to the grand-staff field.
        if ((flags & grand.member) != 0) {
            std::uint32_t added = 0;
            if ((flags & brace.start) != 0 && (flags & grand.start) == 0)
                added |= grand.start;
            if ((flags & brace.end) != 0 && (flags & grand.end) == 0)
                added |= grand.end;
            if (added != 0) {
                fault = true;
                if (repair)
                    SetFlags(i, flags | added);
            }
        }
        // The check stands before the || so that it runs even when a fault is known; skipping it
        // would leave the grand-staff open state behind.
        fault = checkField(i, grand, open[1]) || fault;
        if (fault) {
            found = static_cast<int>(i);
            if (!repair)
                return found;
        }
    }
    return found;
}

void CBracketTable::BreakBarlinesByBrackets()
{
    const std::size_t count = GetCount();
    const std::uint32_t pairMask = kStaffBracketKinds[1].member | kStaffBracketKinds[2].member;
    // The starts are settled first because a row's end depends on whether the next row starts.
    // With a brace over rows 0 and 1 of four, rows 0 and 2 start and rows 1 and 3 end.
    std::vector<bool> starts(count, false);
    for (std::size_t i = 0; i < count; ++i)
        starts[i] = i == 0 || (GetFlags(i) & pairMask) != (GetFlags(i - 1) & pairMask) ||
                    (GetFlags(i) & kBracketStartsMask) != 0;
    const StaffBracketBits& bits = kStaffBracketKinds[0];
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t field = bits.member;
        if (starts[i])
            field |= bits.start;
        if (i + 1 == count || starts[i + 1])
            field |= bits.end;
        SetFlags(i, (GetFlags(i) & ~kBracketFieldMask) | field);
    }
}

void CBracketTable::NormalizeBarlineGroups()
{
    const StaffBracketBits& bits = kStaffBracketKinds[0];
    int runStart = -1;
    // Marks the run's edges and forgets it; does nothing while no run is open.
    const auto close = [&](int last) {
        if (runStart < 0 || last < runStart)
            return;
        for (int r = runStart; r <= last; ++r)
            SetFlags(static_cast<std::size_t>(r), GetFlags(static_cast<std::size_t>(r)) | bits.member);
        SetFlags(static_cast<std::size_t>(runStart), GetFlags(static_cast<std::size_t>(runStart)) | bits.start);
        SetFlags(static_cast<std::size_t>(last), GetFlags(static_cast<std::size_t>(last)) | bits.end);
        runStart = -1;
    };
    const int count = static_cast<int>(GetCount());
    for (int i = 0; i < count; ++i) {
        const std::uint32_t flags = GetFlags(static_cast<std::size_t>(i));
        if ((flags & bits.member) == 0) {
            close(i - 1);
            SetFlags(static_cast<std::size_t>(i), flags | kBracketFieldMask);
            continue;
        }
        // A start mark ends the run before it even when that run has no end mark.
        if ((flags & bits.start) != 0)
            close(i - 1);
        if (runStart < 0)
            runStart = i;
        if ((flags & bits.end) != 0)
            close(i);
    }
    // The final run may reach the last row without an end mark.
    close(count - 1);
}

void CBracketTable::BreakAllByStaff()
{
    for (std::size_t i = 0; i < GetCount(); ++i)
        SetFlags(i, GetFlags(i) | kBracketFieldMask);
}

} // namespace jx
