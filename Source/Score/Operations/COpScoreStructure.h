// The undo steps that change the structure of a part or of the score:
// measures, systems and staves created and deleted, a system resized, and
// parts inserted and deleted. Each inverse re-creates or removes its target
// under the same ids, so that undo and redo give back the same model.
#pragma once

#include "Operations/CScoreAtomOperation.h"
#include "Tables/CMidiInstrument.h"

#include <array>
#include <memory>

namespace jx {

class CMeasure;
class CPageImageList;
class CPart;
class CScore;
class CStaff;
class CSystem;

// A new measure of the given id in the cell of a staff and a system; the
// measure is shown as given.
class COpMeasureCreate : public CScoreAtomOperation {
public:
    COpMeasureCreate(IScorePathModel& score, CStaff& staff, CSystem& system, ScoreId measureId, bool shown);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpMeasureDel;   // builds it as its inverse
    COpMeasureCreate() = default;
    ScoreId m_nMeasureId = kNoScoreId;
    bool m_bShown = true;
};

// The measure leaves its cell and is deleted with what it holds.
class COpMeasureDel : public CScoreAtomOperation {
public:
    COpMeasureDel(IScorePathModel& score, CMeasure& measure);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpMeasureCreate;   // builds it as its inverse
    COpMeasureDel() = default;
    bool m_bShown = true;
};

// A system of the given id with empty slots at the index, with a new barline
// of the given id before it (or after it).
class COpSystemIns : public CScoreAtomOperation {
public:
    COpSystemIns(IScorePathModel& score, CPart& part, ScoreId systemId, ScoreId barlineId, std::size_t index,
                 bool barlineBefore);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpSystemDel;   // builds it as its inverse
    COpSystemIns() = default;
    ScoreId m_nBarlineId = kNoScoreId;
    std::int32_t m_nIndex = 0;
    bool m_bBarlineBefore = true;
};

// The system leaves the part, dropping its start barline (or its end
// barline); its measures must have been deleted before.
class COpSystemDel : public CScoreAtomOperation {
public:
    COpSystemDel(IScorePathModel& score, CSystem& system, bool dropStartBarline);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpSystemIns;   // builds it as its inverse
    COpSystemDel() = default;
    ScoreId m_nBarlineId = kNoScoreId;
    std::int32_t m_nIndex = 0;
    bool m_bDropStartBarline = true;
};

// The system's width (at least 1); the resizes of one drag merge.
class COpSystemResize : public CScoreAtomOperation {
public:
    COpSystemResize(IScorePathModel& score, CSystem& system, std::int32_t width);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;
    bool CanMerge(const COperation& next) const override;
    bool Merge(std::unique_ptr<COperation> next) override;

private:
    COpSystemResize() = default;
    std::int32_t m_nOldWidth = 0;
    std::int32_t m_nNewWidth = 0;
};

// The instruments of a staff's four voices, which a deleted staff's
// re-creation gives back.
using StaffVoiceInstruments = std::array<CMidiInstrument, 4>;

// A staff of the given id and ossia kind at the index; every system gets an
// empty slot for it. As the inverse of a deletion it also takes back the
// deleted staff's voice instruments.
class COpStaffIns : public CScoreAtomOperation {
public:
    COpStaffIns(IScorePathModel& score, CPart& part, std::size_t index, ScoreId staffId, std::int32_t ossiaKind);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpStaffDel;   // builds it as its inverse
    COpStaffIns() = default;
    std::int32_t m_nIndex = 0;
    std::int32_t m_nOssiaKind = 0;
    bool m_bInstruments = false;
    StaffVoiceInstruments m_instruments{};
};

// The staff leaves the part; its measures must have been deleted before.
class COpStaffDel : public CScoreAtomOperation {
public:
    COpStaffDel(IScorePathModel& score, CStaff& staff);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpStaffIns;   // builds it as its inverse
    COpStaffDel() = default;
    std::int32_t m_nIndex = 0;
    std::int32_t m_nOssiaKind = 0;
    StaffVoiceInstruments m_instruments{};
};

// A part of one staff, one system, one measure and two barlines, all of the
// ids the path levels hold (part, staff, system, measure, start barline,
// end barline), at the index of the part order; or that part deleted. The
// deletion keeps the voice instruments of the part's one staff for the
// re-creation, and its page images, which the deletion and the
// re-creation hand to each other.
class COpPartIns : public CScoreAtomOperation {
public:
    COpPartIns(CScore& score, std::size_t index, const ScorePathIds& ids, bool insert);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpPartIns() = default;
    std::int32_t m_nIndex = 0;
    bool m_bInsert = true;
    bool m_bInstruments = false;
    StaffVoiceInstruments m_instruments{};
    std::shared_ptr<CPageImageList> m_pImages;
};

// The deleting form of COpPartIns.
class COpPartDel : public COpPartIns {
public:
    COpPartDel(CScore& score, std::size_t index, const ScorePathIds& ids) : COpPartIns(score, index, ids, false) {}
};

} // namespace jx
