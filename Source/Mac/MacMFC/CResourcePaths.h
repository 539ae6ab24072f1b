// Icons, bitmaps and cursors by numeric resource id: the one table that turns
// such an id into the path of an image among the program's Qt resources.
// Filled before main runs and never changed afterwards, so lookups need no
// lock.
#pragma once

#include <cstdint>
#include <map>

namespace jx {

struct CResourcePaths {
    CResourcePaths();

    // The path of the id's row, or null when the map has none.
    const char* GetIconPath(std::int32_t id) const;
    const char* GetCursorPath(std::int32_t id) const;

    std::map<std::int32_t, const char*> m_iconPaths;     // icons and bitmaps
    std::map<std::int32_t, const char*> m_cursorPaths;   // ".cur" files
};

extern const CResourcePaths g_resourcePaths;

} // namespace jx
