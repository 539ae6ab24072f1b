// Unfolds a part's written systems into the order in which they sound:
// repeated sections with their endings, then the jumps (Da Capo, Dal Segno,
// Fine, Coda, To Coda) that the barlines carry. It only reads the score.
#pragma once

#include "Skeleton/CSystemSequence.h"

#include <cstdint>
#include <vector>

namespace jx {

class CBarlineChunk;
class CPart;
class CSystemManager;

class CPlaybackOrderBuilder {
public:
    // A pass bitmap has one bit per pass, so no region plays more often.
    static constexpr int kMaxPasses = 32;

    explicit CPlaybackOrderBuilder(CPart& part);

    void Build(CSystemSequence& sequence);

private:
    struct PassRecord {
        std::uint32_t mask = ~0u;
        std::uint32_t bracketBits = 0;
        int bracketPassCount = 0;
    };

    CBarlineChunk* StartBarline(int index) const;
    CBarlineChunk* EndBarline(int index) const;
    static bool HasMark(const CBarlineChunk* barline, int kind);
    int FirstSystemEndingWith(int kind) const;
    // The first system whose start barline has the mark; n when only the
    // last end barline has it; -1 when none.
    int FindMarkedSystem(int kind) const;
    bool CodaConditionHolds() const;

    void Prescan();
    void PlaySystem(int index);
    void PlayRange(int index, int last);
    int PlayRepeatRegion(int start, int last);

    // Each returns the system its replay ended at, or -1.
    int DaCapoAlCoda();
    int DalSegnoAlCoda();
    void DaCapoAlFine();
    void DalSegnoAlFine();
    void DaCapoAlSegno();
    void DalSegno();
    void ToCoda();

    CPart& m_part;
    CSystemManager* m_pManager = nullptr;
    CSystemSequence* m_pSequence = nullptr;
    int m_nSystems = 0;
    std::vector<int> m_visits;

    bool m_bDoneDaCapoAlCoda = false;
    bool m_bDoneDalSegnoAlCoda = false;
    bool m_bDoneDaCapoAlFine = false;
    bool m_bDoneDaCapoAlSegno = false;
    bool m_bDoneDalSegnoAlFine = false;
    bool m_bDoneToCoda = false;
    bool m_bDoneDaCapo = false;
    bool m_bDoneDalSegno = false;
    bool m_bHasDaCapoAlCoda = false;
    bool m_bHasDalSegnoAlCoda = false;
    bool m_bSeekingCoda = false;
    bool m_bSeekingFine = false;
    bool m_bDaCapoReplay = false;
    bool m_bJumpInsideRepeat = false;
};

} // namespace jx
