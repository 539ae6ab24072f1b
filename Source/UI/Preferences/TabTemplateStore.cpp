/*
 * Moves named tunings between text files and a map keyed by display name. Loading reads the
 * built-in resource first and the user's file second, so a later record overwrites an earlier one
 * under the same key; saving walks the map and writes just the entries not marked built-in.
 */
#include "TabTemplateStore.h"

#include "AppFolders.h"
#include "TemplateFileText.h"

#include <QByteArray>

#include <algorithm>

// Outside the namespace: the resource initialiser is a global function.
static void TabTemplatesInitResources()
{
    Q_INIT_RESOURCE(TabTemplates);
}

namespace jx {

void ReadTabTemplateFile(CTabTemplateMap& map, const CString& path, bool builtIn)
{
    CTemplateTextStream stream(ReadTemplateFileBytes(path));
    while (!stream.Failed()) {
        TTabTemplate entry;
        if (!stream.ReadToken(entry.m_strName))
            break;
        // An unreadable count comes back as 0 and fails the stream, so the record is stored
        // without notes and the outer loop stops.
        stream.ReadInt(entry.m_nStrings);
        // A damaged count must not make up notes: the notes end at the first
        // number that fails, which also ends the file.
        for (int i = 0; i < entry.m_nStrings; ++i) {
            int note = 0;
            if (!stream.ReadInt(note))
                break;
            entry.m_notes.push_back(note);
        }
        entry.m_bBuiltIn = builtIn;
        map[TemplateDisplayName(entry.m_strName)] = std::move(entry);
    }
}

void LoadTabTemplates(CTabTemplateMap& map)
{
    // The resource has to be registered before the first read from its ":/" path.
    TabTemplatesInitResources();
    map.clear();
    ReadTabTemplateFile(map, kTabTemplateResource, true);
    ReadTabTemplateFile(map, GetAppDataPath(kTabTemplateFileName), false);
}

void SaveTabTemplates(const CTabTemplateMap& map)
{
    QByteArray text;
    for (const auto& [displayName, entry] : map) {
        if (entry.m_bBuiltIn)
            continue;
        text += QByteArray(static_cast<const char*>(entry.m_strName), entry.m_strName.GetLength());
        text += ' ';
        text += QByteArray::number(entry.m_nStrings);
        // A negative count becomes 0 first, since the cast to size_t would turn it into a huge
        // number.
        const std::size_t written = std::min(entry.m_notes.size(), static_cast<std::size_t>(std::max(entry.m_nStrings, 0)));
        for (std::size_t i = 0; i < written; ++i) {
            text += ' ';
            text += QByteArray::number(entry.m_notes[i]);
        }
        text += "\r\n";
    }
    WriteTemplateFileBytes(GetAppDataPath(kTabTemplateFileName), text);
}

} // namespace jx
