// The sharp members of the key-signature recognizer family: a template
// search for the first two sharps of a clef's key order, extended sharp by
// sharp, for the treble and bass clefs, and a stroke-pair search for the
// C clefs that tries each C clef's order in turn.
#pragma once

#include "Keys/KeySignatureRecognizer.h"

namespace jx {

class SharpSignatureRecognizer : public KeySignatureRecognizer {
public:
    using KeySignatureRecognizer::KeySignatureRecognizer;

    int RecognizeStave(CLocStave& stave, TKeySigCandidate* candidates, int n) override;
    virtual void BuildTemplates(TSharpTemplate* /*templates*/) {}
    virtual void GetPositions(int* /*positions*/) {}
    virtual bool CheckPair(CLocStave& /*stave*/, const TStrokePair& /*a*/, const TStrokePair& /*b*/) { return true; }

    // Whether a second sharp whose left stroke stands at column second may
    // follow a first one at column first on a stave of line spacing sp:
    // from three quarters of a spacing to one and a half spacings on.
    static bool SecondSharpInReach(int first, int second, int sp);

    // Sharps 3 to 7 after the confirmed pair a, b, each within 3/2 of the
    // mean spacing of those before it.
    void ExtendSharps(CLocStave& stave, const TStrokePair& a, const TStrokePair& b, TKeySigCandidate& candidate,
                      const TSharpTemplate* templates, const int* positions);
};

class TrebleSharpSignatureRecognizer : public SharpSignatureRecognizer {
public:
    using SharpSignatureRecognizer::SharpSignatureRecognizer;
    void InitCandidate(TKeySigCandidate& candidate) override;
    void BuildTemplates(TSharpTemplate* templates) override;
    void GetPositions(int* positions) override;
    bool CheckPair(CLocStave& stave, const TStrokePair& a, const TStrokePair& b) override;
};

class BassSharpSignatureRecognizer : public SharpSignatureRecognizer {
public:
    using SharpSignatureRecognizer::SharpSignatureRecognizer;
    void InitCandidate(TKeySigCandidate& candidate) override;
    void BuildTemplates(TSharpTemplate* templates) override;
    void GetPositions(int* positions) override;
    bool CheckPair(CLocStave& stave, const TStrokePair& a, const TStrokePair& b) override;
};

class CClefSharpSignatureRecognizer : public SharpSignatureRecognizer {
public:
    using SharpSignatureRecognizer::SharpSignatureRecognizer;
    // Tries the tenor, alto, (keyless) and soprano orders over the stave.
    int RecognizeStave(CLocStave& stave, TKeySigCandidate* candidates, int n) override;
    int FindFirstPair(CLocStave& stave, int x, TKeySigCandidate& candidate) override;
    void ExtendCandidate(CLocStave& stave, TKeySigCandidate& candidate) override;
    bool CheckPair(CLocStave& stave, const TStrokePair& a, const TStrokePair& b) override;
    // Whether the pairs' strokes hold more ink at their positions q0, q1
    // than half a space higher or lower.
    bool StrokesAligned(CLocStave& stave, const TStrokePair& a, const TStrokePair& b, int q0, int q1) const;

private:
    const int* m_pOrder = nullptr;
};

} // namespace jx
