// Where a repeated section opens, for the count MusicXML gives its closing
// sign and the score keeps on its opening barline.
#pragma once

namespace jx {

class CSystemManager;

// The system whose start barline opens the section a backward repeat at the
// end of system m closes: the nearest left repeat, else the first system;
// -1 when an earlier section closes first or a system has no barline.
int RepeatSectionStart(const CSystemManager& manager, int m);

} // namespace jx
