// One run of the transposition over a range of measures: in clef mode the
// music is rewritten for another clef, in key mode it moves to another key
// (or only the key signatures change), in pitch mode it moves by half
// steps. Every change is an operation of the document's transaction; the
// caller wraps the run in one undo step. The run works on the progress
// runner's worker while the modal progress dialog keeps the user away.
#pragma once

#include "TPitchContext.h"

#include <vector>

namespace jx {

class CDurationChunk;
class CEditTransaction;
class CGuitarChordChunk;
class CMeasure;
class CProgressInterface;
class CScoreSelection;
class CStemChunk;
class CTieChunkData;
class CVerticalEventChunk;

class CTransposeTask {
public:
    // The range's measures in the range's order. Voice -1 takes all voices.
    CTransposeTask(const CScoreSelection& range, int voice, bool adjustStems, bool transposeChordSymbols, int mode,
                   int strategy, bool moveRests);

    // Clef mode: the interval is the chosen clef kind and the direction the
    // octaves; key mode: the fifths between the keys and the direction (2
    // closest, 1 up, -1 down, 0 notes kept); pitch mode: the half steps.
    void SetRunParameters(CEditTransaction& transaction, int interval, int direction, bool askForNewChord);
    bool IsReady() const { return m_bReady; }
    // Kept for the chord symbols' follow-up; nothing asks for a new chord yet.
    bool AsksForNewChord() const { return m_bAskForNewChord; }

    // The transposition; false (and the runner cancelled) before the run
    // parameters are set. Cancel during a run has no effect.
    bool Run(CProgressInterface* progress);
    // The runner's work function with the task as its context.
    static bool RunTask(CProgressInterface* progress, void* task);

    // A chord symbol's note byte (letter 1 to 7 in the low bits, 0x40 sharp,
    // 0x80 flat) moved by the half steps and spelled with sharps, or with
    // flats for a key below 0.
    static std::uint8_t TransposeChordNote(std::uint8_t note, int halfSteps, int key);

    const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }

private:
    void TransposeMeasure(CMeasure& measure, TPitchContext& source, TPitchContext& target);
    void TransposeEvent(CMeasure& measure, CVerticalEventChunk& event, TPitchContext& source, TPitchContext& target);
    void TransposeChord(CMeasure& measure, CStemChunk& chord, TPitchContext& source, TPitchContext& target);
    void TransposeChordSymbol(CGuitarChordChunk& symbol, const TPitchContext& target);
    void AdjustStem(CStemChunk& chord);
    bool PassesVoiceFilter(const CDurationChunk& chunk) const;
    void WriteSignatures(CProgressInterface* progress);
    void RepairTies();

    std::vector<CMeasure*> m_measures;
    std::vector<CTieChunkData*> m_ties;
    int m_nVoice;
    bool m_bAdjustStems;
    bool m_bTransposeChordSymbols;
    int m_nMode;
    int m_nStrategy;
    bool m_bMoveRests;
    CEditTransaction* m_pTransaction = nullptr;
    int m_nInterval = 0;
    int m_nDirection = 0;
    // Clef mode: the clef every measure of the range gets.
    int m_nTargetClef = 1;
    bool m_bAskForNewChord = false;
    bool m_bReady = false;
};

// Runs the task behind the progress dialog; the task's result.
bool TransposeSelection(CTransposeTask& task);

} // namespace jx
