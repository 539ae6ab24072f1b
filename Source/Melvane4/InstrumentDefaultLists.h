// The instruments the preferences offer for the staves of new parts: the
// names of the built-in voice table, in its order, so that an option's
// index names the same instrument in every interface language.
#pragma once

namespace jx {

class IPropertiesOwner;

// Gives the lists of the ten instrument options of the program's
// preferences their entries; built once, at start-up.
void FillInstrumentDefaultLists(IPropertiesOwner& owner);

} // namespace jx
