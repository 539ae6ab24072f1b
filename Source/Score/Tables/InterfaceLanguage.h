// The interface language as far as the score model cares: whether built-in
// instrument names come in German. The application sets it once at start-up,
// before any score is made or loaded; worker threads only read it.
#pragma once

namespace jx {

enum class InterfaceLanguage { other, german };

void SetInterfaceLanguage(InterfaceLanguage language);
InterfaceLanguage GetInterfaceLanguage();

} // namespace jx
