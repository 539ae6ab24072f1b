/*
 * Supplies the two ends of each value atom: a constructor that reads the mark's present value as
 * the old one and takes the new one, and a static Set that writes a value into the chunk. An atom
 * therefore has to be built before the mark is altered, or undo would restore the wrong value.
 */
#include "Operations/COpDynamicsTempo.h"

#include "Items/CDynaSymbolChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoRubatoChunk.h"
#include "Items/CTempoSymbolChunk.h"

namespace jx {

COpDynamicsSymbolVolume::COpDynamicsSymbolVolume(IScorePathModel& score, CDynaSymbolChunk& mark, int volume)
    : COpMeasureChunkValue(score, mark, mark.GetVolume(), volume)
{
}

bool COpDynamicsSymbolVolume::Set(CMeasureChunk& chunk, const int& volume)
{
    // The chunk arrives as its base class, so another kind of chunk fails the cast and is left
    // unchanged.
    auto* mark = dynamic_cast<CDynaSymbolChunk*>(&chunk);
    if (!mark)
        return false;
    mark->SetVolume(volume);
    return true;
}

COpChangeTempo::COpChangeTempo(IScorePathModel& score, CTempoSymbolChunk& word, int tempo)
    : COpMeasureChunkValue(score, word, word.GetTempo(), tempo)
{
}

bool COpChangeTempo::Set(CMeasureChunk& chunk, const int& tempo)
{
    auto* word = dynamic_cast<CTempoSymbolChunk*>(&chunk);
    // Unlike volume and rubato, a tempo can be refused by the word itself, and that refusal is
    // passed on.
    return word && word->SetTempo(tempo);
}

COpTempoMarkData::COpTempoMarkData(IScorePathModel& score, CTempoMarkChunk& mark, const TempoMarkValues& values)
    : COpMeasureChunkValue(score, mark, mark.GetValues(), values)
{
}

bool COpTempoMarkData::Set(CMeasureChunk& chunk, const TempoMarkValues& values)
{
    auto* mark = dynamic_cast<CTempoMarkChunk*>(&chunk);
    return mark && mark->SetTempo(values.beatUnit, values.dots, values.beatsPerMinute, values.shown);
}

COpTempoRubatoData::COpTempoRubatoData(IScorePathModel& score, CTempoRubatoChunk& mark, int perMille)
    : COpMeasureChunkValue(score, mark, mark.GetRubato(), perMille)
{
}

bool COpTempoRubatoData::Set(CMeasureChunk& chunk, const int& perMille)
{
    auto* mark = dynamic_cast<CTempoRubatoChunk*>(&chunk);
    if (!mark)
        return false;
    mark->SetRubato(perMille);
    return true;
}

} // namespace jx
