// Whether a located stem is really the lower end of an arpeggio sign: a
// short arpeggio's straightest stretch passes the stem search, and the
// white between its tail and a neighbour's flag then reads as an open head
// beside it.
#pragma once

namespace jx {

class CLocStem;
class CPageRecognizer;

// True when the ink about the stem, a third of its first head's width to
// each side, passes the wavy vertical line test with the minimum period the
// symbol pass asks of arpeggios (a quarter of the stave height). A straight
// stem keeps one edge still and never passes; a stem without heads is left
// to the other checks.
bool StemIsWavyLine(const CPageRecognizer& recognizer, const CLocStem& stem, int staveHeight);

} // namespace jx
