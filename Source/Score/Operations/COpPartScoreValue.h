// Undo steps on the values of a part (name, numbered parameters, page
// formats) and of the score as a whole (default tempo, the spacing flag,
// the text styles and the voice table). The score atoms keep their score
// by pointer: they have no path.
#pragma once

#include "CString.h"
#include "Operations/COpScoreValue.h"
#include "Tables/CPageFormat.h"
#include "Tables/CScoreVoiceTable.h"
#include "Tables/ETextStyle.h"

#include <array>

namespace jx {

class CPart;
class CScore;

class COpPartName : public COpScoreValue<COpPartName, CPart, CString, valueAtPart> {
public:
    COpPartName(IScorePathModel& score, CPart& part, const CString& name);
    static bool Set(CPart& part, const CString& name, std::int32_t);

private:
    friend class COpScoreValue<COpPartName, CPart, CString, valueAtPart>;
    COpPartName() = default;
};

// Parameters 0 and 1 are flags (stored as value != 0), 2 and 3 values.
class COpPartParam : public COpScoreValue<COpPartParam, CPart, std::int32_t, valueAtPart> {
public:
    COpPartParam(IScorePathModel& score, CPart& part, int index, std::int32_t value);
    static bool Set(CPart& part, const std::int32_t& value, std::int32_t index);

private:
    friend class COpScoreValue<COpPartParam, CPart, std::int32_t, valueAtPart>;
    COpPartParam() = default;
};

// The whole page-format list, copied.
class COpPartPageTemplates : public COpScoreValue<COpPartPageTemplates, CPart, CPageFormatList, valueAtPart> {
public:
    COpPartPageTemplates(IScorePathModel& score, CPart& part, const CPageFormatList& formats);
    static bool Set(CPart& part, const CPageFormatList& formats, std::int32_t);

private:
    friend class COpScoreValue<COpPartPageTemplates, CPart, CPageFormatList, valueAtPart>;
    COpPartPageTemplates() = default;
};

// Beat unit, dots and beats per minute.
using ScoreTempoValues = std::array<std::int32_t, 3>;

class COpScoreDefaultTempo
    : public COpScoreValue<COpScoreDefaultTempo, CScore, ScoreTempoValues, valueAtScore> {
public:
    COpScoreDefaultTempo(CScore& score, std::int32_t beatUnit, std::int32_t dots, std::int32_t rate);
    static bool Set(CScore& score, const ScoreTempoValues& tempo, std::int32_t);

private:
    friend class COpScoreValue<COpScoreDefaultTempo, CScore, ScoreTempoValues, valueAtScore>;
    COpScoreDefaultTempo() = default;
    static ScoreTempoValues Current(const CScore& score);
};

// Parameter 0 is the spacing flag; other numbers change nothing.
class COpScoreParam : public COpScoreValue<COpScoreParam, CScore, std::int32_t, valueAtScore> {
public:
    COpScoreParam(CScore& score, int index, std::int32_t value);
    static bool Set(CScore& score, const std::int32_t& value, std::int32_t index);

private:
    friend class COpScoreValue<COpScoreParam, CScore, std::int32_t, valueAtScore>;
    COpScoreParam() = default;
};

// The whole text-style array, copied.
class COpScoreTextStylesChange
    : public COpScoreValue<COpScoreTextStylesChange, CScore, CETextStyleMgr, valueAtScore> {
public:
    COpScoreTextStylesChange(CScore& score, const CETextStyleMgr& styles);
    static bool Set(CScore& score, const CETextStyleMgr& styles, std::int32_t);

private:
    friend class COpScoreValue<COpScoreTextStylesChange, CScore, CETextStyleMgr, valueAtScore>;
    COpScoreTextStylesChange() = default;
};

// The whole voice table, copied.
class COpScoreVoicesChange : public COpScoreValue<COpScoreVoicesChange, CScore, CScoreVoiceTable, valueAtScore> {
public:
    COpScoreVoicesChange(CScore& score, const CScoreVoiceTable& voices);
    static bool Set(CScore& score, const CScoreVoiceTable& voices, std::int32_t);

private:
    friend class COpScoreValue<COpScoreVoicesChange, CScore, CScoreVoiceTable, valueAtScore>;
    COpScoreVoicesChange() = default;
};

} // namespace jx
