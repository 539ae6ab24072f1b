// The stave measures the beam searches work in, read once from the stave's
// parameter block.
#pragma once

namespace jx {

class CStaveParams;

struct TBeamUnits {
    int S = 0;    // line spacing
    int H = 0;    // stave height
    int W = 0;    // line weight
    int nf = 0;   // lines of the first measurement column
    int E = 0;    // running beam-thickness estimate

    explicit TBeamUnits(const CStaveParams& params);
    // The thinnest run that still counts as a beam line; staves with fewer
    // than fewLines lines take a quarter spacing as the line's share.
    int MinLineHeight(int fewLines) const;
};

} // namespace jx
