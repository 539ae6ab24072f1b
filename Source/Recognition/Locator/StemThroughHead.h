// Whether a short stem is a mark under or over a head plus the head's own
// middle: a staccatissimo wedge that a thickened scan joins to its head
// reads as one upright from the head's far edge to the wedge's tip, and the
// head check then fits the head beside it. A stem of its own stands at the
// head's edge, so the head's rows hold no ink past it on the side away
// from the head; this one stands inside the head, with ink on both sides.
#pragma once

namespace jx {

class CLocStem;
class CRleImage;

// True for a stem with one head at least kMinHeadWidth wide, shorter than
// three quarters of the stave height, where most rows of the head's middle half hold a black run
// through the stem that reaches more than a quarter of the head's width
// past the stem on the side away from the head.
bool StemRunsThroughHead(const CRleImage& image, const CLocStem& stem, int staveHeight);

} // namespace jx
