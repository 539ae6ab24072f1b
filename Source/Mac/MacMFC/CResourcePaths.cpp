#include "CResourcePaths.h"

#include <QtCore/qglobal.h>

// The pictures are compiled into this library; a static library keeps them
// only when something names their initializer.
static void ResourcePathsInitPictures()
{
    Q_INIT_RESOURCE(melvane_pictures);
}

namespace jx {

namespace {

struct ResourcePathsRow {
    int map;   // 0 icon, 1 cursor
    std::int32_t id;
    const char* path;
};

constexpr ResourcePathsRow kResourcePathsRows[] = {
#include "pictures/ResourcePathsTable.inc"
};

const char* ResourcePathsFind(const std::map<std::int32_t, const char*>& map, std::int32_t id)
{
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

} // namespace

CResourcePaths::CResourcePaths()
{
    ResourcePathsInitPictures();
    for (const ResourcePathsRow& row : kResourcePathsRows)
        (row.map == 0 ? m_iconPaths : m_cursorPaths).emplace(row.id, row.path);
}

const char* CResourcePaths::GetIconPath(std::int32_t id) const { return ResourcePathsFind(m_iconPaths, id); }

const char* CResourcePaths::GetCursorPath(std::int32_t id) const { return ResourcePathsFind(m_cursorPaths, id); }

const CResourcePaths g_resourcePaths;

} // namespace jx
