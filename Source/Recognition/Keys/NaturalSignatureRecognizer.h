// The cancelling naturals of the key-signature recognizer family: rows of
// naturals at the places of a previous key's sharps or flats, tried for
// the keys of the treble, bass, tenor and alto clefs.
#pragma once

#include "Keys/KeySignatureRecognizer.h"

namespace jx {

class NaturalSignatureRecognizer : public KeySignatureRecognizer {
public:
    // The cancelled keys' orders, tried in this order.
    static constexpr int kConfigurations = 8;
    static const int kOrders[kConfigurations][7];

    using KeySignatureRecognizer::KeySignatureRecognizer;

    int RecognizeStave(CLocStave& stave, TKeySigCandidate* candidates, int n) override;

    // A natural's stroke template at p; one-sided leaves out the spaces
    // below (side 1) or above (side 0) it.
    static void BuildNaturalTemplate(int p, int side, bool oneSided, TSharpTemplate& t);
    // The first two naturals from x on; the x the row goes on from, or -1.
    int FindNaturalPair(CLocStave& stave, int x, TKeySigCandidate& candidate, int p0, int p1) const;
    void ExtendNaturals(CLocStave& stave, int x, const int* order, TKeySigCandidate& candidate) const;
    bool NaturalStrokesAligned(CLocStave& stave, const TStrokePair& a, const TStrokePair& b, int p0, int p1) const;
    TXYWHRect ConfirmNatural(CLocStave& stave, const TStrokePair& pair, int v) const;
    // Of the stave's candidates first .. count - 1, overlapping ones are
    // reduced to the one with more naturals (at equal counts the one with
    // the more even widths); the count left.
    static int RemoveOverlappingNaturals(TKeySigCandidate* candidates, int first, int count);
};

} // namespace jx
