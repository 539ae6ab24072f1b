// Whether caps lock is on. Qt does not report the toggle, so the answer comes
// from a provider the platform layer (or a test) installs.
#pragma once

#include <functional>

namespace jx {

using CapsLockProvider = std::function<bool()>;

// Installs the provider; an empty one means the state is not known.
void SetCapsLockProvider(CapsLockProvider provider);

// The provider's answer; false when none is installed.
bool IsCapsLockOn();

} // namespace jx
