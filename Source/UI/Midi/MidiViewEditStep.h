// The undo step around a clipboard or scaling command of a MIDI view: the
// operation runs inside one step of the name on the document's edit
// transaction; false from it cancels the step, so the document stays as it
// was; otherwise the change is committed (score measures rebuilt, or
// instruments re-assigned), the step ends and every view redraws.
#pragma once

#include <functional>

namespace jx {

class CEditTransaction;
class CMidiPart;
class CMidiTrack;

// track: the command works on that track of the part, else on the part.
// commit: what follows a successful operation inside the step.
bool RunMidiEditStep(CMidiPart& part, unsigned name, const std::function<bool(CEditTransaction&)>& operation,
                     const std::function<void(CEditTransaction&)>& commit);

} // namespace jx
