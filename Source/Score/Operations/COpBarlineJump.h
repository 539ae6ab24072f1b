// Undo steps on a barline's alternative endings and on the jump signs it
// holds. The path holds the barline's part; the barline's id stands at the
// chunk level and a sign's id below it, both looked up through the part.
#pragma once

#include "Operations/COpScoreValue.h"

#include <utility>

namespace jx {

class CBarlineChunk;
class CJumpChunk;

// Whether an alternative ending ends at the barline; measures are numbered again.
class COpBarlineAltRepeatEnd
    : public COpScoreValue<COpBarlineAltRepeatEnd, CBarlineChunk, bool, valueAtBarline> {
public:
    COpBarlineAltRepeatEnd(IScorePathModel& score, CBarlineChunk& barline, bool ends);
    static bool Set(CBarlineChunk& barline, const bool& ends, std::int32_t);

private:
    friend class COpScoreValue<COpBarlineAltRepeatEnd, CBarlineChunk, bool, valueAtBarline>;
    COpBarlineAltRepeatEnd() = default;
};

// The bit mask of the alternative endings that start at the barline.
class COpBarlineAltRepeatNum
    : public COpScoreValue<COpBarlineAltRepeatNum, CBarlineChunk, std::uint32_t, valueAtBarline> {
public:
    COpBarlineAltRepeatNum(IScorePathModel& score, CBarlineChunk& barline, std::uint32_t numbers);
    static bool Set(CBarlineChunk& barline, const std::uint32_t& numbers, std::int32_t);

private:
    friend class COpScoreValue<COpBarlineAltRepeatNum, CBarlineChunk, std::uint32_t, valueAtBarline>;
    COpBarlineAltRepeatNum() = default;
};

// The sign's pitch word and horizontal offset; moves of one drag merge.
class COpJumpSymbolPos
    : public COpScoreValue<COpJumpSymbolPos, CJumpChunk, std::pair<std::int32_t, std::int32_t>, valueAtJump> {
public:
    COpJumpSymbolPos(IScorePathModel& score, CJumpChunk& jump, std::int32_t pitch, std::int32_t offsetX);
    static bool Set(CJumpChunk& jump, const std::pair<std::int32_t, std::int32_t>& place, std::int32_t);
    bool CanMerge(const COperation& next) const override;
    bool Merge(std::unique_ptr<COperation> next) override;

private:
    friend class COpScoreValue<COpJumpSymbolPos, CJumpChunk, std::pair<std::int32_t, std::int32_t>, valueAtJump>;
    COpJumpSymbolPos() = default;
};

class COpHideJumpSymbol : public COpScoreValue<COpHideJumpSymbol, CJumpChunk, bool, valueAtJump> {
public:
    COpHideJumpSymbol(IScorePathModel& score, CJumpChunk& jump, bool hidden);
    static bool Set(CJumpChunk& jump, const bool& hidden, std::int32_t);

private:
    friend class COpScoreValue<COpHideJumpSymbol, CJumpChunk, bool, valueAtJump>;
    COpHideJumpSymbol() = default;
};

// A new sign of the given id and kind at the barline, or (deleting) the
// sign of that id taken from it and deleted. A deleted sign comes back at
// its place among the barline's signs; its placement and hidden flag are
// for the caller to record first.
class COpJumpSymbolIns : public COpScoreValueBase {
public:
    COpJumpSymbolIns(IScorePathModel& score, CBarlineChunk& barline, ScoreId id, std::int32_t kind);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

protected:
    COpJumpSymbolIns() = default;
    std::int32_t m_nKind = 0;
    // The place among the barline's signs; -1 appends.
    std::int32_t m_nIndex = -1;
    bool m_bInsert = true;
};

class COpJumpSymbolDel : public COpJumpSymbolIns {
public:
    COpJumpSymbolDel(IScorePathModel& score, CJumpChunk& jump);
};

} // namespace jx
