/*
 * Reads and writes an option by id alone. Both functions take the application's owner, let
 * ProgramOptionKind find the set and the kind, and then switch to the matching typed accessor.
 * Without an owner or a match, reading gives the fallback and writing does nothing. Only switches,
 * numbers and bit words are searched for, so a text or double item, such as 49, counts as absent.
 */
#include "Options/ProgramOptions.h"

#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"

namespace jx {

namespace {

// The set holding the id and the item's kind letter; 0 when none does.
int ProgramOptionKind(const IPropertiesOwner& owner, UINT id, bool& pref)
{
    for (const bool inPref : {true, false}) {
        const CPropertySet* set = inPref ? owner.GetPrefSet() : owner.GetMainSet();
        if (set == nullptr)
            continue;
        for (const int kind : {'b', 'i', '2'})
            if (set->Find(id, kind) != nullptr) {
                // Written only on a match, so callers start it at false.
                pref = inPref;
                return kind;
            }
    }
    return 0;
}

} // namespace

int GetProgramOption(UINT id, int fallback)
{
    const IPropertiesOwner* owner = *GetSettingsApp();
    bool pref = false;
    switch (owner != nullptr ? ProgramOptionKind(*owner, id, pref) : 0) {
    case 'b': return (pref ? owner->GetPrefBool(id) : owner->GetBool(id)) ? 1 : 0;
    case 'i': return pref ? owner->GetPrefInt(id) : owner->GetInt(id);
    // A bit word with its top bit set reads as negative; SetProgramOption casts it back to the
    // same bits.
    case '2': return static_cast<int>(pref ? owner->GetPrefDWord(id) : owner->GetDWord(id));
    default: return fallback;
    }
}

void SetProgramOption(UINT id, int value)
{
    IPropertiesOwner* owner = *GetSettingsApp();
    bool pref = false;
    switch (owner != nullptr ? ProgramOptionKind(*owner, id, pref) : 0) {
    case 'b': pref ? owner->SetPrefBool(id, value != 0) : owner->SetBool(id, value != 0); break;
    case 'i': pref ? owner->SetPrefInt(id, value) : owner->SetInt(id, value); break;
    case '2':
        pref ? owner->SetPrefDWord(id, static_cast<DWORD>(value)) : owner->SetDWord(id, static_cast<DWORD>(value));
        break;
    default: break;
    }
}

} // namespace jx
