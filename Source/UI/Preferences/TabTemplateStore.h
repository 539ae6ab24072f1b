// The tablature templates: named string tunings, built in from the program's
// resources and the user's own in "tab_templates.dat" of the application-data
// folder. Dialogs keep a map of their own and fill it whenever they need the
// current set; faults in the files are never reported.
#pragma once

#include "CString.h"

#include <map>
#include <vector>

namespace jx {

struct TTabTemplate {
    CString m_strName;        // as stored, words joined by "_"
    int m_nStrings = 0;       // as read; a damaged record may hold fewer notes
    std::vector<int> m_notes; // MIDI notes, string 1 first
    bool m_bBuiltIn = false;  // read from the resource, never written back
};

// Keyed by display name, in byte order.
using CTabTemplateMap = std::map<CString, TTabTemplate>;

inline constexpr char kTabTemplateResource[] = ":/tab_templates.dat";
inline constexpr char kTabTemplateFileName[] = "tab_templates.dat";

// Reads records of name, string count and as many notes into the map; a
// record replaces the entry of the same display name. Reading ends at the
// first token that does not parse, after storing what that record held.
void ReadTabTemplateFile(CTabTemplateMap& map, const CString& path, bool builtIn);
// The built-in templates, then the user's, which replace built-in ones of
// the same name.
void LoadTabTemplates(CTabTemplateMap& map);
// Writes the user's templates, one line each; the built-in ones never.
void SaveTabTemplates(const CTabTemplateMap& map);

} // namespace jx
