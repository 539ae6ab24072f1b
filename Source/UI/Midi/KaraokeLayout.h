// The karaoke view's lines: one per track with the syllables it sings in
// play order, each with its time and its place on the line, and the
// position on a line at a time. Kept apart from the window so that the
// layout can be built and measured without one.
#pragma once

#include "CString.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace jx {

class CMidiPart;
class CMidiTrack;
class CSystemSequence;

// One lyric syllable of one verse.
struct KaraokeSyllable {
    CString text;
    // '-' the word goes on, '_' an extender, ' ' the word ends.
    char continuation = ' ';
    int verse = 0;
    bool empty = false;
    // On the view's time axis.
    int tick = 0;
    // Ticks; 0 when the lyric gives none.
    int length = 0;
    int xStart = 0;
    int xEnd = 0;
    int Width() const { return xEnd - xStart; }
};

struct KaraokeLine {
    CMidiTrack* track = nullptr;
    std::vector<KaraokeSyllable> syllables;
    // The x after the last syllable.
    int width = 0;
    // The tallest text; 0 when the line has no lyric text (not drawn).
    int height = 0;
    // The syllable at the play position: -1 before the first, the count
    // after the last one ended.
    int current = 0;
    // The offset the line was drawn with last.
    int offset = -1;

    bool IsShown() const { return track != nullptr && height > 0; }
};

// Width and height of a text in the view's font.
using KaraokeTextMeasure = std::function<void(const CString& text, int& width, int& height)>;

// A measure without lyrics, or a column without a measure, keeps this gap.
constexpr int kKaraokePlaceholderWidth = 100;

// The text a syllable shows: "_" shows nothing; with dashes, its
// continuation mark follows unless it is an extender.
CString KaraokeDisplayText(const KaraokeSyllable& syllable, bool showDashes);

// The line's syllables from its track: over the play order when given, else
// over the part's columns.
void BuildKaraokeLine(KaraokeLine& line, const CSystemSequence* playOrder, bool showDashes,
                      const KaraokeTextMeasure& measure);

// All lines on one time axis: a syllable starts no earlier than any
// syllable of another line that sings before it ends.
void AlignKaraokeLines(std::vector<KaraokeLine>& lines);

// The x on the line at the tick, from the line's current syllable on; with
// remember the current syllable is kept for the next call.
int KaraokeXAtTick(KaraokeLine& line, int tick, bool remember);

} // namespace jx
