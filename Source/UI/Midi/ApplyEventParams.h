// Writes the values of an event's open editors back into the event: each
// editor is read into its parameter and each parameter applied in the open
// step. A score-linked note is edited as one recorded step "Move note
// pitch/time": its time and length reach the score by rebuilding the score
// measures it touches, its voice, pitch and velocity through its score note.
#pragma once

#include <vector>

namespace jx {

class CMidiParam;
class CMidiTrackEvent;
class CWnd;

// The entries are indexed by column; null where a column has no parameter or
// no editor. Answers whether something changed that the views must show.
bool ApplyEventParams(CMidiTrackEvent* event, const std::vector<CMidiParam*>& params,
                      const std::vector<CWnd*>& editors);

} // namespace jx
