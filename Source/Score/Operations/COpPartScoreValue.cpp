/*
 * Makes values of a part or of the whole score undoable, from a single number up to a complete
 * table. Each constructor captures the current value next to the new one, and Set writes either
 * kind back through the owner. Score atoms pass the same score twice, once as the path model and
 * once as the target.
 */
#include "Operations/COpPartScoreValue.h"

#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

namespace jx {

// ---- Part ---------------------------------------------------------------------------

COpPartName::COpPartName(IScorePathModel& score, CPart& part, const CString& name)
    : COpScoreValue(score, part, 0, part.GetName(), name)
{
}

bool COpPartName::Set(CPart& part, const CString& name, std::int32_t)
{
    part.SetName(name);
    return true;
}

COpPartParam::COpPartParam(IScorePathModel& score, CPart& part, int index, std::int32_t value)
    : COpScoreValue(score, part, index, part.GetParam(index), value)
{
}

bool COpPartParam::Set(CPart& part, const std::int32_t& value, std::int32_t index)
{
    part.SetParam(index, value);
    return true;
}

COpPartPageTemplates::COpPartPageTemplates(IScorePathModel& score, CPart& part, const CPageFormatList& formats)
    : COpScoreValue(score, part, 0, part.PageFormats(), formats)
{
}

bool COpPartPageTemplates::Set(CPart& part, const CPageFormatList& formats, std::int32_t)
{
    // Assigning through the reference replaces the entire list, so one copy restores added,
    // removed and edited formats alike.
    part.PageFormats() = formats;
    return true;
}

// ---- Score --------------------------------------------------------------------------

ScoreTempoValues COpScoreDefaultTempo::Current(const CScore& score)
{
    // The slots are beat unit, dots and rate in that order, which the constructor's braces and Set
    // must share: 4, 1 and 120 sit at 0, 1 and 2.
    ScoreTempoValues tempo{};
    score.GetDefaultTempo(tempo[0], tempo[1], tempo[2]);
    return tempo;
}

COpScoreDefaultTempo::COpScoreDefaultTempo(CScore& score, std::int32_t beatUnit, std::int32_t dots,
                                           std::int32_t rate)
    : COpScoreValue(score, score, 0, Current(score), {beatUnit, dots, rate})
{
}

bool COpScoreDefaultTempo::Set(CScore& score, const ScoreTempoValues& tempo, std::int32_t)
{
    score.ApplyDefaultTempo(tempo[0], tempo[1], tempo[2]);
    return true;
}

COpScoreParam::COpScoreParam(CScore& score, int index, std::int32_t value)
    : COpScoreValue(score, score, index, score.GetParam(index), value)
{
}

bool COpScoreParam::Set(CScore& score, const std::int32_t& value, std::int32_t index)
{
    // Success is reported whatever the index, so a number that changes nothing still counts as
    // done.
    score.ApplyParam(index, value);
    return true;
}

COpScoreTextStylesChange::COpScoreTextStylesChange(CScore& score, const CETextStyleMgr& styles)
    : COpScoreValue(score, score, 0, score.GetTextStyles(), styles)
{
}

bool COpScoreTextStylesChange::Set(CScore& score, const CETextStyleMgr& styles, std::int32_t)
{
    // The manager object stays in place and only its contents are overwritten.
    score.GetTextStyles() = styles;
    return true;
}

COpScoreVoicesChange::COpScoreVoicesChange(CScore& score, const CScoreVoiceTable& voices)
    : COpScoreValue(score, score, 0, score.GetVoiceTable(), voices)
{
}

bool COpScoreVoicesChange::Set(CScore& score, const CScoreVoiceTable& voices, std::int32_t)
{
    score.GetVoiceTable() = voices;
    return true;
}

} // namespace jx
