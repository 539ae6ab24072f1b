#include "TextTable.h"

#include "CString.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace jx {

namespace {

struct TextTableEntry {
    UINT id;
    const char* text;
    bool translate; // false only for names that must stay exactly as stored
};

constexpr TextTableEntry kTextTable[] = {
#include "TextTableEntries.inc"
};

constexpr bool ById(const TextTableEntry& a, const TextTableEntry& b) { return a.id < b.id; }
static_assert(std::is_sorted(std::begin(kTextTable), std::end(kTextTable), ById));

const TextTableEntry* FindEntry(UINT id)
{
    const TextTableEntry* it = std::lower_bound(std::begin(kTextTable), std::end(kTextTable),
                                                TextTableEntry{id, nullptr, false}, ById);
    return it != std::end(kTextTable) && it->id == id ? it : nullptr;
}

} // namespace

const char* GetTextTableSource(UINT id)
{
    const TextTableEntry* entry = FindEntry(id);
    return entry ? entry->text : nullptr;
}

CString GetTextTableEntry(UINT id)
{
    const TextTableEntry* entry = FindEntry(id);
    if (entry == nullptr)
        return CString();
    if (!entry->translate)
        return CString(entry->text);
    // Looked up anew each time, so the text follows whatever translator is installed.
    return CString(QCoreApplication::translate("QObject", entry->text));
}

} // namespace jx
