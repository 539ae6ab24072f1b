// Undo steps on the values of one measure or one system, and the exchange
// of two measures. None of them refreshes the layout: the caller's step
// does that once at its end.
#pragma once

#include "Operations/COpScoreValue.h"
#include "Tables/CImageArea.h"

namespace jx {

class CMeasure;
class CStaff;
class CSystem;

// A numbered geometry parameter of the measure.
class COpMeasureParam : public COpScoreValue<COpMeasureParam, CMeasure, std::int32_t, valueAtMeasure> {
public:
    COpMeasureParam(IScorePathModel& score, CMeasure& measure, int index, std::int32_t value);
    static bool Set(CMeasure& measure, const std::int32_t& value, std::int32_t index);

private:
    friend class COpScoreValue<COpMeasureParam, CMeasure, std::int32_t, valueAtMeasure>;
    COpMeasureParam() = default;
};

// Whether the measure repeats the one before it; the MIDI rendition of the
// measure follows.
class COpMeasureMakeRepeatLast
    : public COpScoreValue<COpMeasureMakeRepeatLast, CMeasure, bool, valueAtMeasure> {
public:
    COpMeasureMakeRepeatLast(IScorePathModel& score, CMeasure& measure, bool repeat);
    static bool Set(CMeasure& measure, const bool& repeat, std::int32_t);

private:
    friend class COpScoreValue<COpMeasureMakeRepeatLast, CMeasure, bool, valueAtMeasure>;
    COpMeasureMakeRepeatLast() = default;
};

class COpHideMeasure : public COpScoreValue<COpHideMeasure, CMeasure, bool, valueAtMeasure> {
public:
    COpHideMeasure(IScorePathModel& score, CMeasure& measure, bool hidden);
    static bool Set(CMeasure& measure, const bool& hidden, std::int32_t);

private:
    friend class COpScoreValue<COpHideMeasure, CMeasure, bool, valueAtMeasure>;
    COpHideMeasure() = default;
};

// Where on a page image the measure was recognized.
class COpMeasureRecogRect : public COpScoreValue<COpMeasureRecogRect, CMeasure, CImageArea, valueAtMeasure> {
public:
    COpMeasureRecogRect(IScorePathModel& score, CMeasure& measure, const CImageArea& area);
    static bool Set(CMeasure& measure, const CImageArea& area, std::int32_t);

private:
    friend class COpScoreValue<COpMeasureRecogRect, CMeasure, CImageArea, valueAtMeasure>;
    COpMeasureRecogRect() = default;
};

// The measures of two cells of one part change places; its own inverse.
class COpSwapMeasures : public CScoreAtomOperation {
public:
    COpSwapMeasures(IScorePathModel& score, CStaff& firstStaff, CSystem& firstSystem, CStaff& secondStaff,
                    CSystem& secondSystem);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpSwapMeasures() = default;
    ScorePathIds m_secondIds{};
};

// A numbered layout parameter of the system.
class COpSystemFavSysParam
    : public COpScoreValue<COpSystemFavSysParam, CSystem, std::int32_t, valueAtSystem> {
public:
    COpSystemFavSysParam(IScorePathModel& score, CSystem& system, int index, std::int32_t value);
    static bool Set(CSystem& system, const std::int32_t& value, std::int32_t index);

private:
    friend class COpScoreValue<COpSystemFavSysParam, CSystem, std::int32_t, valueAtSystem>;
    COpSystemFavSysParam() = default;
};

// The multi-measure rest count; the part's measures are numbered again.
class COpSystemSetMultiRest
    : public COpScoreValue<COpSystemSetMultiRest, CSystem, std::int32_t, valueAtSystem> {
public:
    COpSystemSetMultiRest(IScorePathModel& score, CSystem& system, std::int32_t count);
    static bool Set(CSystem& system, const std::int32_t& count, std::int32_t);

private:
    friend class COpScoreValue<COpSystemSetMultiRest, CSystem, std::int32_t, valueAtSystem>;
    COpSystemSetMultiRest() = default;
};

} // namespace jx
