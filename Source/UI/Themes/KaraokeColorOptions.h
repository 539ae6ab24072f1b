// The karaoke view's three colours are preferences of the program, one
// option per colour and theme (CTheme::GetKaraokeColorOptionId).
#pragma once

namespace jx {

class IPropertiesOwner;

// Registers the options of both themes into the owner's current set, loaded
// from the profile. Until the user picks colours each theme reads its
// background (white in the light theme), the current line in the blue of
// checked buttons and the other lines in its text colour.
void RegisterKaraokeColorOptions(IPropertiesOwner& owner);

} // namespace jx
