// The drum-set templates: named percussion maps in "drumset_templates.dat" of
// the application-data folder. Without the file, or with a header it does not
// expect, the store offers the one template "<default>" holding the default
// map. Faults in the file are never reported.
#pragma once

#include "CString.h"
#include "Tables/CPercussionMap.h"

#include <map>

namespace jx {

struct TDrumSetTemplate {
    CString m_strName;   // as stored, words joined by "_"
    CPercussionMap m_map;
};

// Keyed by display name, in byte order.
using CDrumSetTemplateMap = std::map<CString, TDrumSetTemplate>;

inline constexpr char kDrumSetTemplateFileName[] = "drumset_templates.dat";
// "<default>", the name of the template of the default map.
inline constexpr UINT kDrumSetDefaultTemplateText = 50069;

// Header lines 0, 5 and 25, then per template a name and the 125 map bytes
// as raw characters. A record cut short by the end of the file keeps the
// default map's values for the bytes it lacks.
void ReadDrumSetTemplateFile(CDrumSetTemplateMap& map, const CString& path);
void LoadDrumSetTemplates(CDrumSetTemplateMap& map);
// Writes every template of the map.
void SaveDrumSetTemplates(const CDrumSetTemplateMap& map);
// The display name of the first template in map order whose map equals the
// given one; empty when none does.
CString FindDrumSetTemplateName(const CDrumSetTemplateMap& map, const CPercussionMap& percussion);

} // namespace jx
