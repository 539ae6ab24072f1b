#include "DdeAtoms.h"

#include "PathNames.h"
#include "base/Logging.h"

#include <QCoreApplication>

#include <map>
#include <string>

namespace jx {

namespace {

// String atoms are numbered from 0xC000 up, as the system numbers them; an
// atom added again is counted and lives until deleted as often.
struct AtomEntry {
    std::string name;
    int references = 0;
};

constexpr ATOM kFirstAtom = 0xC000;

std::map<ATOM, AtomEntry>& AtomTable()
{
    static std::map<ATOM, AtomEntry> table;
    return table;
}

ATOM AddAtom(const std::string& name)
{
    std::map<ATOM, AtomEntry>& table = AtomTable();
    for (auto& [atom, entry] : table) {
        if (entry.name == name) {
            ++entry.references;
            return atom;
        }
    }
    ATOM atom = kFirstAtom;
    while (table.count(atom) != 0) {
        if (atom == 0xFFFF)
            return 0;
        ++atom;
    }
    table[atom] = AtomEntry {name, 1};
    return atom;
}

void DeleteAtom(ATOM atom)
{
    auto found = AtomTable().find(atom);
    if (found != AtomTable().end() && --found->second.references == 0)
        AtomTable().erase(found);
}

// Replaces the atom held in `slot` by a new one for `name`: the new one is
// added before the old one goes, as the system does it.
void ReplaceAtom(ATOM& slot, const std::string& name)
{
    ATOM added = AddAtom(name);
    if (slot != 0)
        DeleteAtom(slot);
    slot = added;
}

} // namespace

CString DdeAtoms::AppNameFromPath(const CString& path)
{
    return GetPathTitle(path);
}

CString DdeAtoms::GetAtomName(ATOM atom)
{
    auto found = AtomTable().find(atom);
    return found == AtomTable().end() ? CString() : CString(found->second.name);
}

void DdeAtoms::Register(CWnd* mainFrame)
{
    m_mainFrame = mainFrame;
    const CString appName = AppNameFromPath(CString(QCoreApplication::applicationFilePath()));
    ReplaceAtom(m_appAtom, appName.ToStdString());
    ReplaceAtom(m_systemTopicAtom, "system");
    if (ShouldLog(LOGGING_INFO)) {
        LogRecord("DynamicDataExchange", 64, LOGGING_INFO).stream()
            << "DDEEnable atom app: " << m_appAtom << " (" << appName << ")"
            << ", atom system topic: " << m_systemTopicAtom << " (system)";
    }
}

void DdeAtoms::Release()
{
    if (m_systemTopicAtom != 0)
        DeleteAtom(m_systemTopicAtom);
    m_systemTopicAtom = 0;
    if (m_appAtom != 0)
        DeleteAtom(m_appAtom);
    m_appAtom = 0;
}

} // namespace jx
