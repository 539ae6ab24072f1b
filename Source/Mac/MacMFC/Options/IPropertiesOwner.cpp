#include "Options/IPropertiesOwner.h"

#include "Options/CPropertyItem.h"
#include "Options/CPropertySet.h"

#include <cstring>

namespace jx {

namespace {

// The item of the id in the set when it is of the kind T, else null.
template <class T>
T* OwnerFind(const std::unique_ptr<CPropertySet>& set, UINT id, int type)
{
    return set != nullptr ? static_cast<T*>(set->Find(id, type)) : nullptr;
}

template <class T, class V>
void OwnerSet(const std::unique_ptr<CPropertySet>& set, UINT id, int type, V T::*field, const V& value)
{
    if (T* item = OwnerFind<T>(set, id, type)) {
        item->*field = value;
        set->Changed(item);
    }
}

} // namespace

IPropertiesOwner** GetSettingsApp()
{
    static IPropertiesOwner* owner = nullptr;
    return &owner;
}

IPropertiesOwner::IPropertiesOwner() : m_lfDefault{}, m_pFactory(std::make_unique<CPropertyItemFactory>())
{
    m_lfDefault.lfHeight = 10;
    std::strcpy(m_lfDefault.lfFaceName, "Times New Roman");
}

IPropertiesOwner::~IPropertiesOwner()
{
    m_pPrefSet.reset();
    m_pMainSet.reset();
}

void IPropertiesOwner::CreateMainSet(bool saveImmediately)
{
    m_pMainSet = std::make_unique<CPropertySet>(saveImmediately);
    *m_pFactory = {m_pMainSet.get(), nullptr};
}

void IPropertiesOwner::CreatePrefSet(bool saveImmediately)
{
    m_pPrefSet = std::make_unique<CPropertySet>(saveImmediately);
    *m_pFactory = {m_pPrefSet.get(), nullptr};
}

// ---- Registration ---------------------------------------------------------------

void IPropertiesOwner::Register(std::unique_ptr<CPropertyItem> item, bool load)
{
    if (load)
        item->Load(false);
    // Without a set there is nowhere to keep the item.
    m_pFactory->m_pCurrentItem = m_pFactory->m_pCurrentSet != nullptr ? m_pFactory->m_pCurrentSet->Add(std::move(item))
                                                                       : nullptr;
}

void IPropertiesOwner::AddBinary(UINT id, bool load, const std::vector<BYTE>& defaultValue)
{
    Register(std::make_unique<CPropertyItem_binary>(id, defaultValue), load);
}

void IPropertiesOwner::AddBool(UINT id, bool load, bool defaultValue)
{
    Register(std::make_unique<CPropertyItem_bool>(id, defaultValue), load);
}

void IPropertiesOwner::AddCommand(UINT id, int command)
{
    Register(std::make_unique<CPropertyItem_command>(id, command), false);
}

void IPropertiesOwner::AddDouble(UINT id, bool load, double defaultValue)
{
    Register(std::make_unique<CPropertyItem_double>(id, defaultValue), load);
}

void IPropertiesOwner::AddDWord(UINT id, bool load, DWORD defaultValue)
{
    Register(std::make_unique<CPropertyItem_dword>(id, defaultValue), load);
}

void IPropertiesOwner::AddInt(UINT id, bool load, int defaultValue)
{
    Register(std::make_unique<CPropertyItem_int>(id, defaultValue), load);
}

void IPropertiesOwner::AddString(UINT id, bool load, const CString& defaultValue, bool emptyMeansDefault)
{
    auto item = std::make_unique<CPropertyItem_string>(id, defaultValue);
    if (load) {
        item->Load(false);
        if (emptyMeansDefault && item->m_value.IsEmpty())
            item->m_value = defaultValue;
    }
    Register(std::move(item), false);
}

// ---- Reading ----------------------------------------------------------------------

const std::vector<BYTE>& IPropertiesOwner::GetBinary(UINT id) const
{
    static const std::vector<BYTE> empty;
    const auto* item = OwnerFind<CPropertyItem_binary>(m_pMainSet, id, 'a');
    return item != nullptr ? item->m_value : empty;
}

BOOL IPropertiesOwner::GetBool(UINT id) const
{
    const auto* item = OwnerFind<CPropertyItem_bool>(m_pMainSet, id, 'b');
    return item != nullptr && item->m_bValue != 0;
}

DWORD IPropertiesOwner::GetDWord(UINT id) const
{
    const auto* item = OwnerFind<CPropertyItem_dword>(m_pMainSet, id, '2');
    return item != nullptr ? static_cast<DWORD>(item->m_value) : 0;
}

int IPropertiesOwner::GetInt(UINT id) const
{
    if (m_pMainSet == nullptr)
        return 0;
    const auto* item = OwnerFind<CPropertyItem_int>(m_pMainSet, id, 'i');
    return item != nullptr ? item->m_value : -1;
}

CString IPropertiesOwner::GetString(UINT id) const
{
    if (m_pMainSet == nullptr)
        return CString();
    const auto* item = OwnerFind<CPropertyItem_string>(m_pMainSet, id, 's');
    return item != nullptr ? item->m_value : CString("error");
}

BOOL IPropertiesOwner::GetPrefBool(UINT id) const
{
    const auto* item = OwnerFind<CPropertyItem_bool>(m_pPrefSet, id, 'b');
    return item != nullptr && item->m_bValue != 0;
}

double IPropertiesOwner::GetPrefDouble(UINT id) const
{
    if (m_pPrefSet == nullptr)
        return 0.0;
    const auto* item = OwnerFind<CPropertyItem_double>(m_pPrefSet, id, 'd');
    return item != nullptr ? item->m_value : -1.0;
}

DWORD IPropertiesOwner::GetPrefDWord(UINT id) const
{
    const auto* item = OwnerFind<CPropertyItem_dword>(m_pPrefSet, id, '2');
    return item != nullptr ? static_cast<DWORD>(item->m_value) : 0;
}

int IPropertiesOwner::GetPrefInt(UINT id) const
{
    if (m_pPrefSet == nullptr)
        return 0;
    const auto* item = OwnerFind<CPropertyItem_int>(m_pPrefSet, id, 'i');
    return item != nullptr ? item->m_value : -1;
}

CString IPropertiesOwner::GetPrefString(UINT id) const
{
    if (m_pPrefSet == nullptr)
        return CString();
    const auto* item = OwnerFind<CPropertyItem_string>(m_pPrefSet, id, 's');
    return item != nullptr ? item->m_value : CString("error");
}

// ---- Changing values -----------------------------------------------------------------

void IPropertiesOwner::SetBinary(UINT id, const std::vector<BYTE>& value)
{
    OwnerSet(m_pMainSet, id, 'a', &CPropertyItem_binary::m_value, value);
}

void IPropertiesOwner::SetBool(UINT id, bool value)
{
    OwnerSet(m_pMainSet, id, 'b', &CPropertyItem_bool::m_bValue, static_cast<BYTE>(value ? 1 : 0));
}

void IPropertiesOwner::SetDWord(UINT id, DWORD value)
{
    OwnerSet<CPropertyItem_int>(m_pMainSet, id, '2', &CPropertyItem_int::m_value, static_cast<int>(value));
}

void IPropertiesOwner::SetInt(UINT id, int value)
{
    OwnerSet(m_pMainSet, id, 'i', &CPropertyItem_int::m_value, value);
}

void IPropertiesOwner::SetString(UINT id, const CString& value)
{
    OwnerSet(m_pMainSet, id, 's', &CPropertyItem_string::m_value, value);
}

void IPropertiesOwner::SetPrefBool(UINT id, bool value)
{
    OwnerSet(m_pPrefSet, id, 'b', &CPropertyItem_bool::m_bValue, static_cast<BYTE>(value ? 1 : 0));
}

void IPropertiesOwner::SetPrefDWord(UINT id, DWORD value)
{
    OwnerSet<CPropertyItem_int>(m_pPrefSet, id, '2', &CPropertyItem_int::m_value, static_cast<int>(value));
}

void IPropertiesOwner::SetPrefInt(UINT id, int value)
{
    OwnerSet(m_pPrefSet, id, 'i', &CPropertyItem_int::m_value, value);
}

void IPropertiesOwner::SetPrefTitle(const CString& title)
{
    if (m_pPrefSet != nullptr)
        m_pPrefSet->m_strTitle = title;
}

// ---- The whole owner --------------------------------------------------------------------

void IPropertiesOwner::ResetToDefaults()
{
    for (CPropertySet* set : {m_pPrefSet.get(), m_pMainSet.get()}) {
        if (set == nullptr)
            continue;
        set->ResetEditCopies();
        set->ExchangeAll(true);
    }
}

void IPropertiesOwner::LoadFromProfile()
{
    for (CPropertySet* set : {m_pPrefSet.get(), m_pMainSet.get()}) {
        if (set == nullptr)
            continue;
        set->LoadEditCopies();
        set->ExchangeAll(true);
    }
}

void IPropertiesOwner::WriteOptions(CScoreStreamWriter& stream) const
{
    for (const CPropertySet* set : {m_pPrefSet.get(), m_pMainSet.get()})
        if (set != nullptr)
            set->Write(stream);
}

void IPropertiesOwner::ReadOptions(CScoreStreamReader& stream)
{
    for (CPropertySet* set : {m_pPrefSet.get(), m_pMainSet.get()})
        if (set != nullptr)
            set->Read(stream);
}

} // namespace jx
