// The names the program goes by: settings, window titles and menus use them.
#pragma once

namespace jx {

inline constexpr const char* kProductTitle = "Melvane";
inline constexpr const char* kOrganisationName = "Halvorn";
inline constexpr const char* kOrganisationDomain = "halvorn.example";

} // namespace jx
