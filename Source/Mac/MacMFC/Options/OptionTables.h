// Registration of the numbered options with their kinds and defaults: the
// program's two sets (at start-up, on the application) and a score
// document's sets (when the document is made). The document's shared pages
// are registered into the program's preferences too, so that the program's
// stored values start every new document.
#pragma once

#include "WinTypes.h"

#include <functional>

namespace jx {

class IPropertiesOwner;

// Registrations of options whose defaults the layers above the class
// library know (the theme's karaoke colours).
using OptionRegistration = std::function<void(IPropertiesOwner&)>;

// The program's preferences set with the document pages both share, then
// the main set; every item of the preferences set is loaded from the
// profile.
// The extra registrations go into the preferences set first, on no page.
void RegisterProgramOptions(IPropertiesOwner& owner, const OptionRegistration& extra = {});

// The document's preferences set ("Text symbols", the shared pages,
// "Playback") and its main set; only the shared pages load from the profile.
void RegisterDocumentOptions(IPropertiesOwner& owner);

// The pages "Systems", "Score symbols" and "Page numbers", into the current
// set of the owner, each item loaded from the profile.
void RegisterSharedDocumentPages(IPropertiesOwner& owner);

// Every item of the document's preferences set, into the owner's current
// set: the document's own registration and the program's use it.
void RegisterDocumentOptionItems(IPropertiesOwner& owner);

// Options read by id across the program.
enum ProgramOption : UINT {
    optionVoiceColours = 160,
    optionPrintColors = 1539,
    optionVstPluginsInUse = 1824,
    optionVstPluginLibrary = 8374,
};

enum DocumentOption : UINT {
    optionPartNames = 8240,
    optionMeasureNumberAppearance = 8243,
    optionSwing = 8322,
    optionRandomizer = 8323,
    optionRandomStart = 8324,
    optionRandomVelocity = 8326,
    optionMeasureNumbersWhileOff = 8299,
};

} // namespace jx
