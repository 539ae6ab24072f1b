// The profile side of the option items: every item reads and writes the
// application's profile, section "Settings", entry = its id in hexadecimal.
#include "Options/CPropertyItem.h"

#include "AfxState.h"
#include "CWinApp.h"
#include "Options/OptionValues.h"

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

// Moves option values between the items and the application's profile, and between an item's live
// value and its edit copy. Save turns the live value into a profile entry named by GetEntryName;
// Load reads that entry, or the default when it is absent, into whichever copy toEdit selects.
// Exchange copies between the two in memory and leaves the profile alone, so an edit reaches it
// only through a later Save. Without an application object, Save writes nothing and Load yields
// the default.
constexpr const char* kOptionProfileSection = "Settings";

int OptionProfileInt(const CString& entry, int defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->GetProfileInt(kOptionProfileSection, entry, defaultValue) : defaultValue;
}

void OptionProfileWriteInt(const CString& entry, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kOptionProfileSection, entry, value);
}

// The stored bytes; FALSE when there are none.
BOOL OptionProfileBinary(const CString& entry, std::vector<BYTE>& bytes)
{
    CWinApp* app = AfxGetApp();
    BYTE* data = nullptr;
    UINT count = 0;
    if (app == nullptr || !app->GetProfileBinary(kOptionProfileSection, entry, &data, &count))
        return FALSE;
    // On success GetProfileBinary hands over a buffer made with new[], so the bytes are copied out
    // before it is freed here. A null buffer counts as zero bytes and still answers TRUE, so the
    // caller does not fall back to its default.
    bytes.assign(data, data + (data != nullptr ? count : 0));
    delete[] data;
    return TRUE;
}

void OptionProfileWriteBinary(const CString& entry, const void* data, UINT count)
{
    // The const_cast is needed because WriteProfileBinary takes a non-const BYTE pointer.
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileBinary(kOptionProfileSection, entry, static_cast<BYTE*>(const_cast<void*>(data)), count);
}

} // namespace

CString CPropertyItem::GetEntryName() const
{
    CString entry;
    // No padding: id 255 gives "ff" and id 4096 gives "1000". Another format would no longer find
    // the entries already stored.
    entry.Format("%x", m_nID);
    return entry;
}

// ---- binary ------------------------------------------------------------------

CPropertyItem_binary::CPropertyItem_binary(UINT id, std::vector<BYTE> defaultValue)
    : CPropertyItem(id, 'a'), m_value(defaultValue), m_default(std::move(defaultValue))
{
}

void CPropertyItem_binary::Save()
{
    // An empty value stores nothing: the previous bytes stay.
    OptionProfileWriteBinary(GetEntryName(), m_value.data(), static_cast<UINT>(m_value.size()));
}

void CPropertyItem_binary::Exchange(bool toValue)
{
    if (toValue)
        m_value = m_edit;
    else
        m_edit = m_value;
}

void CPropertyItem_binary::Load(bool toEdit)
{
    std::vector<BYTE>& target = toEdit ? m_edit : m_value;
    // A failed read leaves target untouched, so the default has to be assigned here.
    if (!OptionProfileBinary(GetEntryName(), target))
        target = m_default;
}

// ---- bool --------------------------------------------------------------------

CPropertyItem_bool::CPropertyItem_bool(UINT id, bool defaultValue)
    : CPropertyItem(id, 'b'), m_bValue(defaultValue ? 1 : 0), m_bDefault(defaultValue ? 1 : 0)
{
}

void CPropertyItem_bool::Save() { OptionProfileWriteInt(GetEntryName(), m_bValue != 0 ? 1 : 0); }

void CPropertyItem_bool::Exchange(bool toValue)
{
    // Both directions reduce to 0 or 1, so an edit copy of 2 arrives in the value as 1.
    if (toValue)
        m_bValue = m_nEdit != 0 ? 1 : 0;
    else
        m_nEdit = m_bValue != 0 ? 1 : 0;
}

void CPropertyItem_bool::Load(bool toEdit)
{
    // Any non-zero entry, say 5, reads as true.
    const bool stored = OptionProfileInt(GetEntryName(), m_bDefault != 0 ? 1 : 0) != 0;
    if (toEdit)
        m_nEdit = stored ? 1 : 0;
    else
        m_bValue = stored ? 1 : 0;
}

// ---- double ------------------------------------------------------------------

CPropertyItem_double::CPropertyItem_double(UINT id, double defaultValue)
    : CPropertyItem(id, 'd'), m_value(defaultValue), m_default(defaultValue)
{
}

// The profile holds an int, so 1.25 is stored as 125 and finer digits are lost.
void CPropertyItem_double::Save() { OptionProfileWriteInt(GetEntryName(), OptionHundredths(m_value)); }

void CPropertyItem_double::Exchange(bool toValue)
{
    if (toValue)
        m_value = m_edit;
    else
        m_edit = m_value;
}

void CPropertyItem_double::Load(bool toEdit)
{
    // The default passes through hundredths too, so an absent entry and a saved default load as
    // the same number.
    const double stored = OptionFromHundredths(OptionProfileInt(GetEntryName(), OptionHundredths(m_default)));
    (toEdit ? m_edit : m_value) = stored;
}

// ---- int and dword -------------------------------------------------------------

CPropertyItem_int::CPropertyItem_int(UINT id, int defaultValue, int type)
    : CPropertyItem(id, type), m_value(defaultValue), m_default(defaultValue)
{
}

// Also serves the dword item, whose unsigned value sits in the same int: 0xFFFFFFFF is held as -1.
void CPropertyItem_int::Save() { OptionProfileWriteInt(GetEntryName(), m_value); }

void CPropertyItem_int::Exchange(bool toValue)
{
    if (toValue)
        m_value = m_edit;
    else
        m_edit = m_value;
}

void CPropertyItem_int::Load(bool toEdit)
{
    (toEdit ? m_edit : m_value) = OptionProfileInt(GetEntryName(), m_default);
}

// ---- string and file path --------------------------------------------------------

CPropertyItem_string::CPropertyItem_string(UINT id, const CString& defaultValue, int type)
    : CPropertyItem(id, type), m_value(defaultValue), m_default(defaultValue)
{
}

void CPropertyItem_string::Save()
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kOptionProfileSection, GetEntryName(), m_value);
}

void CPropertyItem_string::Exchange(bool toValue)
{
    if (toValue)
        m_value = m_edit;
    else
        m_edit = m_value;
}

void CPropertyItem_string::Load(bool toEdit)
{
    CWinApp* app = AfxGetApp();
    (toEdit ? m_edit : m_value) =
        app != nullptr ? app->GetProfileString(kOptionProfileSection, GetEntryName(), m_default) : m_default;
}

// ---- font --------------------------------------------------------------------------

CPropertyItem_font::CPropertyItem_font(UINT id, const LOGFONT& defaultValue)
    : CPropertyItem(id, 'f'), m_value(defaultValue), m_edit(defaultValue), m_default(defaultValue)
{
    // CPropertyItem_font::Write passes the face name on as a C string, so a default that fills the
    // whole array gives up its last character to the terminator.
    m_value.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_default.lfFaceName[LF_FACESIZE - 1] = '\0';
}

void CPropertyItem_font::Save() { OptionProfileWriteBinary(GetEntryName(), &m_value, sizeof(LOGFONT)); }

void CPropertyItem_font::Exchange(bool toValue)
{
    if (toValue)
        m_value = m_edit;
    else
        m_edit = m_value;
}

void CPropertyItem_font::Load(bool toEdit)
{
    LOGFONT& target = toEdit ? m_edit : m_value;
    std::vector<BYTE> stored;
    if (!OptionProfileBinary(GetEntryName(), stored)) {
        target = m_default;
        return;
    }
    // Capped at the size of LOGFONT, so a longer entry cannot run past target. A shorter one fills
    // only the leading bytes, and the rest of target keeps what it held.
    std::memcpy(&target, stored.data(), std::min(stored.size(), sizeof(LOGFONT)));
    // Has to follow the copy, which may have put a non-zero byte here.
    target.lfFaceName[LF_FACESIZE - 1] = '\0';
}

} // namespace jx
