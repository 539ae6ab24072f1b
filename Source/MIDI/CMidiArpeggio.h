// An arpeggio sign: the notes of its chord (and of the chords of the signs
// connected to it on the staves below) enter one pitch after another over a
// share of the chord's length, lowest first or, with direction 1, highest
// first. Only the first sign of a chain plays the chain.
#pragma once

#include "CMidiNoteGroup.h"

namespace jx {

class CMidiNote;

class CMidiArpeggio : public CMidiNoteGroup {
public:
    // Program option default of the spread, in 128ths of the chord's length.
    static constexpr int kDefaultSpread = 32;

    CMidiArpeggio() : CMidiNoteGroup(midiGroupArpeggio) {}
    ~CMidiArpeggio() override;

    int GetSpread() const { return m_nSpread; }
    void SetSpread(int spread) { m_nSpread = spread; }
    int GetDirection() const { return m_nDirection; }
    void SetDirection(int direction) { m_nDirection = direction; }

    // The sign of the staff below joins the chain (null: the chain ends here).
    void SetNextInChain(CMidiArpeggio* next);
    CMidiArpeggio* GetNextInChain() const { return m_pNext; }
    CMidiArpeggio* GetPrevInChain() const { return m_pPrev; }
    // The members of every sign of the chain, from its first sign on.
    std::vector<CMidiNote*> GetChainNotes() const;

    void CollectMeasures(std::vector<CMidiMeasure*>& measures) const override;
    void OnMeasureChanged(CMidiMeasure& measure) override;
    void Render(CMidiMeasure& measure) override;

private:
    int m_nSpread = kDefaultSpread;
    int m_nDirection = 0;
    CMidiArpeggio* m_pNext = nullptr;
    CMidiArpeggio* m_pPrev = nullptr;
};

} // namespace jx
