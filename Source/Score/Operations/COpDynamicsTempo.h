// Undo steps on the values of dynamic marks and tempo items: a mark's
// volume, a tempo word's tempo, a metronome mark's four values and a rubato
// mark's deviation. Each keeps the old and the new value; the inverse
// swaps them.
#pragma once

#include "Operations/COpMeasureChunk.h"

namespace jx {

class CDynaSymbolChunk;
class CTempoMarkChunk;
class CTempoRubatoChunk;
class CTempoSymbolChunk;

class COpDynamicsSymbolVolume : public COpMeasureChunkValue<COpDynamicsSymbolVolume, int> {
public:
    COpDynamicsSymbolVolume(IScorePathModel& score, CDynaSymbolChunk& mark, int volume);
    static bool Set(CMeasureChunk& chunk, const int& volume);

private:
    friend class COpMeasureChunkValue<COpDynamicsSymbolVolume, int>;
    COpDynamicsSymbolVolume() = default;
};

// The tempo of a tempo word (0: the score's default).
class COpChangeTempo : public COpMeasureChunkValue<COpChangeTempo, int> {
public:
    COpChangeTempo(IScorePathModel& score, CTempoSymbolChunk& word, int tempo);
    static bool Set(CMeasureChunk& chunk, const int& tempo);

private:
    friend class COpMeasureChunkValue<COpChangeTempo, int>;
    COpChangeTempo() = default;
};

// The values of CTempoMarkChunk::SetTempo.
struct TempoMarkValues {
    int beatUnit = 4;
    int dots = 0;
    int beatsPerMinute = 120;
    bool shown = true;
    bool operator==(const TempoMarkValues&) const = default;
};

class COpTempoMarkData : public COpMeasureChunkValue<COpTempoMarkData, TempoMarkValues> {
public:
    COpTempoMarkData(IScorePathModel& score, CTempoMarkChunk& mark, const TempoMarkValues& values);
    // False, nothing changed, for values the mark refuses.
    static bool Set(CMeasureChunk& chunk, const TempoMarkValues& values);

private:
    friend class COpMeasureChunkValue<COpTempoMarkData, TempoMarkValues>;
    COpTempoMarkData() = default;
};

// A rubato mark's deviation in per mille.
class COpTempoRubatoData : public COpMeasureChunkValue<COpTempoRubatoData, int> {
public:
    COpTempoRubatoData(IScorePathModel& score, CTempoRubatoChunk& mark, int perMille);
    static bool Set(CMeasureChunk& chunk, const int& perMille);

private:
    friend class COpMeasureChunkValue<COpTempoRubatoData, int>;
    COpTempoRubatoData() = default;
};

} // namespace jx
