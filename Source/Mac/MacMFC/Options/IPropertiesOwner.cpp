/*
 * Builds, reads and changes an owner's two option sets, and passes the preferences set to an
 * installed dialog runner. Registration works through a cursor, the factory, which remembers the
 * current set, page, frame and item; each Add call works at that position and most move it, so
 * calls must run from set to page to frame to item to control. Getters and setters look an item up
 * by id and type code through OwnerFind and OwnerSet. Resetting and loading go through the items'
 * edit copies, which ExchangeAll(true) then turns into values. Two static slots hold the dialog
 * runner and the program-wide owner.
 */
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
    // The cast is unchecked, so the type code passed to Find must belong to T, such as 'b' with
    // CPropertyItem_bool.
    return set != nullptr ? static_cast<T*>(set->Find(id, type)) : nullptr;
}

// V is deduced from both the field and the value, so the two types must match exactly; this is why
// the bool setters cast to BYTE.
template <class T, class V>
void OwnerSet(const std::unique_ptr<CPropertySet>& set, UINT id, int type, V T::*field, const V& value)
{
    if (T* item = OwnerFind<T>(set, id, type)) {
        item->*field = value;
        // Called after the assignment, so the set sees the new value. There is no comparison with
        // the old one: setting an equal value also counts as a change.
        set->Changed(item);
    }
}

} // namespace

namespace {

// The one slot shared by SetPreferencesRunner and ShowPreferences; null until a runner is
// installed.
PreferencesRunner& OwnerPreferencesRunner()
{
    static PreferencesRunner runner = nullptr;
    return runner;
}

} // namespace

// A later runner replaces the earlier one, and null makes ShowPreferences answer IDCANCEL again.
void SetPreferencesRunner(PreferencesRunner runner) { OwnerPreferencesRunner() = runner; }

INT_PTR IPropertiesOwner::ShowPreferences(CWnd* view, bool document, int initialPage)
{
    if (m_pPrefSet == nullptr || OwnerPreferencesRunner() == nullptr)
        return IDCANCEL;
    // Refreshes the edit copies before the dialog opens, so that it starts from the present values
    // and not from what an earlier session left in the copies.
    m_pPrefSet->ExchangeAll(false);
    return OwnerPreferencesRunner()(*this, view, document, initialPage);
}

// Returns the address of the slot rather than the owner, so that the application can store itself
// through it. The slot does not own the object, and it holds null until then.
IPropertiesOwner** GetSettingsApp()
{
    static IPropertiesOwner* owner = nullptr;
    return &owner;
}

int GetProgramInt(UINT id, int fallback)
{
    const IPropertiesOwner* options = *GetSettingsApp();
    const CPropertySet* set = options ? options->GetMainSet() : nullptr;
    // Find decides whether the option exists, because GetInt answers -1 for a missing one. A
    // registered option whose value really is -1 is therefore returned as -1, not replaced by the
    // fallback.
    return set != nullptr && set->Find(id, 'i') != nullptr ? options->GetInt(id) : fallback;
}

bool GetProgramBool(UINT id, bool fallback)
{
    const IPropertiesOwner* options = *GetSettingsApp();
    const CPropertySet* set = options ? options->GetMainSet() : nullptr;
    // GetBool answers FALSE for a missing option as well, so only Find can tell the cases apart:
    // with fallback true, an unregistered id gives true and a registered false gives false.
    return set != nullptr && set->Find(id, 'b') != nullptr ? options->GetBool(id) != FALSE : fallback;
}

int GetProgramPrefInt(UINT id, int fallback)
{
    const IPropertiesOwner* options = *GetSettingsApp();
    const CPropertySet* set = options ? options->GetPrefSet() : nullptr;
    return set != nullptr && set->Find(id, 'i') != nullptr ? options->GetPrefInt(id) : fallback;
}

// The factory is created here and lives as long as the owner, so the registration methods use it
// without a null check; only its current set, page, frame and item can be null.
IPropertiesOwner::IPropertiesOwner() : m_lfDefault{}, m_pFactory(std::make_unique<CPropertyItemFactory>())
{
    m_lfDefault.lfHeight = 10;
    std::strcpy(m_lfDefault.lfFaceName, "Times New Roman");
}

IPropertiesOwner::~IPropertiesOwner()
{
    // Left to themselves, members are destroyed in reverse order of declaration, which would
    // delete the main set first. The explicit resets put the preferences set first.
    m_pPrefSet.reset();
    m_pMainSet.reset();
}

void IPropertiesOwner::CreateMainSet(bool saveImmediately)
{
    // Destroys any earlier main set with its items, so pointers obtained from it become invalid.
    // The assignment that follows also clears the factory's page, frame and item and restarts its
    // counter at 0.
    m_pMainSet = std::make_unique<CPropertySet>(saveImmediately);
    *m_pFactory = {m_pMainSet.get()};
}

void IPropertiesOwner::CreatePrefSet(bool saveImmediately)
{
    // As for the main set: the factory forgets its old position, so a page and frame must be
    // registered anew before items can belong to them.
    m_pPrefSet = std::make_unique<CPropertySet>(saveImmediately);
    *m_pFactory = {m_pPrefSet.get()};
}

// ---- Registration ---------------------------------------------------------------

void IPropertiesOwner::Register(std::unique_ptr<CPropertyItem> item, bool load)
{
    // Loading comes before Add, so the item enters the set with its starting value already in
    // place.
    if (load)
        item->Load(false);
    // May be null when no frame has been registered; the item is then kept by the set alone.
    CPropertyFrame* frame = m_pFactory->m_pCurrentFrame;
    item->m_pOwnerFrame = frame;
    // Without a set there is nowhere to keep the item.
    CPropertyItem* kept = m_pFactory->m_pCurrentSet != nullptr ? m_pFactory->m_pCurrentSet->Add(std::move(item))
                                                               : nullptr;
    // An id already present keeps its first item, in the frame as in the set.
    if (frame != nullptr && kept != nullptr)
        frame->m_items.try_emplace(kept->GetID(), kept);
    // For a repeated id this is the first item, so the controls that follow are added to that one.
    // Without a set it is null, and they are dropped.
    m_pFactory->m_pCurrentItem = kept;
}

// ---- Pages, frames and controls ---------------------------------------------------

void IPropertiesOwner::AddGroup(int titleTextId)
{
    CPropertySet* set = m_pFactory->m_pCurrentSet;
    if (set == nullptr)
        return;
    auto page = std::make_unique<CPropertyGroup>();
    page->m_pSet = set;
    page->m_nTitleId = titleTextId;
    // The plain pointer is taken before the move below, which leaves `page` empty.
    m_pFactory->m_pCurrentPage = page.get();
    // Pages and frames draw on the same counter: a page 0 with two frames 1 and 2 is followed by
    // page 3.
    set->m_pages.emplace(m_pFactory->m_nCounter++, std::move(page));
}

void IPropertiesOwner::AddFrame(int titleTextId, const CRect& rect)
{
    AddFrame(CString(), rect);
    // The frame is null here only when there is no set, in which case the call above created
    // nothing.
    if (m_pFactory->m_pCurrentFrame != nullptr)
        m_pFactory->m_pCurrentFrame->m_nTitleId = titleTextId;
}

void IPropertiesOwner::AddFrame(const CString& title, const CRect& rect)
{
    CPropertySet* set = m_pFactory->m_pCurrentSet;
    if (set == nullptr)
        return;
    auto frame = std::make_unique<CPropertyFrame>();
    frame->m_pPage = m_pFactory->m_pCurrentPage;
    frame->m_strTitle = title;
    frame->m_rect = rect;
    m_pFactory->m_pCurrentFrame = frame.get();
    // The number is used up even by a frame without a page, so AddControl can rely on the counter.
    const int ordinal = m_pFactory->m_nCounter++;
    if (CPropertyGroup* page = m_pFactory->m_pCurrentPage)
        page->m_frames.emplace(ordinal, std::move(frame));
    else
        set->m_looseFrames.push_back(std::move(frame));
}

// Creates the control inside the current item, which owns it, and returns a plain pointer for the
// caller to fill in the fields of its kind. The binding decides the control's id, and with it
// whether the control stands for the item itself.
CPropertyControl* IPropertiesOwner::AddControl(int kind, const CRect& rect, int binding, int index)
{
    CPropertyItem* item = m_pFactory->m_pCurrentItem;
    if (item == nullptr)
        return nullptr;
    auto control = std::make_unique<CPropertyControl>();
    control->m_nKind = kind;
    control->m_nIndex = index;
    control->m_rect = rect;
    // The number of the page or frame registered last: after page 0 and frame 1 the counter is 2,
    // so the control gets container 1. With neither registered it is -1.
    control->m_nContainer = m_pFactory->m_nCounter - 1;
    const int id = static_cast<int>(item->GetID());
    if (binding == kBindOwn) {
        // Radio buttons share one item and are told apart by index: item 8208 with index 2 gives
        // 8210. Ids that close to the item's must not be used by other controls.
        control->m_nControlID = kind == kPropRadioButton ? id + index : id;
        // If an item has several controls of its own, the one added last sets the main kind.
        item->m_nMainKind = kind;
    } else if (binding == kBindLinked && kind != kPropRadioButton) {
        // A linked radio button does not come here; it falls to the last branch and gets
        // kPropUnboundId.
        control->m_nControlID = id + kPropLinkedFlag;
    } else {
        control->m_nControlID = kind == kPropLabel ? 0 : kPropUnboundId;
    }
    item->m_controls.push_back(std::move(control));
    return item->m_controls.back().get();
}

namespace {

// Turns a text id into text at registration, so controls store the finished string and not the id.
CString OwnerText(UINT textId)
{
    CString text;
    if (textId != 0)
        text.LoadString(textId);
    return text;
}

} // namespace

void IPropertiesOwner::AddLabel(UINT textId, const CRect& rect, int binding, int value1, int value2)
{
    AddLabel(OwnerText(textId), rect, binding, value1, value2);
}

void IPropertiesOwner::AddLabel(const CString& text, const CRect& rect, int binding, int value1, int value2)
{
    if (CPropertyControl* control = AddControl(kPropLabel, rect, binding)) {
        control->m_texts.push_back(text);
        control->m_nLabelValue1 = value1;
        control->m_nLabelValue2 = value2;
    }
}

void IPropertiesOwner::AddButton(UINT textId, const CRect& rect, int binding)
{
    if (CPropertyControl* control = AddControl(kPropButton, rect, binding))
        control->m_texts.push_back(OwnerText(textId));
}

void IPropertiesOwner::AddCheckBox(UINT textId, const CRect& rect, int binding)
{
    AddCheckBox(OwnerText(textId), rect, binding);
}

void IPropertiesOwner::AddCheckBox(const CString& text, const CRect& rect, int binding)
{
    if (CPropertyControl* control = AddControl(kPropCheckBox, rect, binding))
        control->m_texts.push_back(text);
}

void IPropertiesOwner::AddRadioButton(UINT textId, const CRect& rect, int binding, int index)
{
    if (CPropertyControl* control = AddControl(kPropRadioButton, rect, binding, index))
        control->m_texts.push_back(OwnerText(textId));
}

void IPropertiesOwner::AddEdit(const CRect& rect, int binding, int style, int minimum, int maximum)
{
    if (CPropertyControl* control = AddControl(kPropEdit, rect, binding)) {
        control->m_nStyle = style;
        control->m_nMin = minimum;
        control->m_nMax = maximum;
    }
}

void IPropertiesOwner::AddEdit(const CRect& rect, int binding, int style, int minimum, int maximum,
                               const CRect& second, UINT labelTextId)
{
    AddEdit(rect, binding, style, minimum, maximum);
    if (CPropertyItem* item = m_pFactory->m_pCurrentItem) {
        // back() is the edit just added: with a current item, AddControl always appends one. The
        // same holds for the slider overloads below.
        item->m_controls.back()->m_rectSecond = second;
        item->m_controls.back()->m_texts.push_back(OwnerText(labelTextId));
    }
}

void IPropertiesOwner::AddSpin(const CRect& rect, int binding, int minimum, int maximum)
{
    if (CPropertyControl* control = AddControl(kPropSpin, rect, binding)) {
        control->m_nMin = minimum;
        control->m_nMax = maximum;
    }
}

void IPropertiesOwner::AddDoubleSpin(const CRect& rect, int binding, double minimum, double maximum)
{
    if (CPropertyControl* control = AddControl(kPropDoubleSpin, rect, binding)) {
        control->m_dMin = minimum;
        control->m_dMax = maximum;
    }
}

void IPropertiesOwner::AddComboBox(const std::vector<UINT>& textIds, const CRect& rect, int binding)
{
    // An id of 0 still adds an empty entry, so the positions of the later texts do not shift.
    if (CPropertyControl* control = AddControl(kPropComboBox, rect, binding))
        for (UINT textId : textIds)
            control->m_texts.push_back(OwnerText(textId));
}

void IPropertiesOwner::AddComboBox(const std::vector<CString>& texts, const CRect& rect, int binding, BYTE flag)
{
    if (CPropertyControl* control = AddControl(kPropComboBox, rect, binding)) {
        control->m_texts = texts;
        control->m_bFlag = flag;
    }
}

void IPropertiesOwner::AddSlider(const CRect& rect, int minimum, int maximum, int binding, int style)
{
    if (CPropertyControl* control = AddControl(kPropSlider, rect, binding)) {
        control->m_nMin = minimum;
        control->m_nMax = maximum;
        control->m_nStyle = style;
    }
}

void IPropertiesOwner::AddSlider(const CRect& rect, int minimum, int maximum, int binding, int style,
                                 const CRect& second)
{
    AddSlider(rect, minimum, maximum, binding, style);
    if (CPropertyItem* item = m_pFactory->m_pCurrentItem)
        item->m_controls.back()->m_rectSecond = second;
}

void IPropertiesOwner::AddSlider(const CRect& rect, int minimum, int maximum, int binding, int style,
                                 const CRect& second, const CString& format)
{
    AddSlider(rect, minimum, maximum, binding, style, second);
    // A slider receives no other text, so the format is the first entry of its m_texts.
    if (CPropertyItem* item = m_pFactory->m_pCurrentItem)
        item->m_controls.back()->m_texts.push_back(format);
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
    // Passes false for load, so the command number always comes from the caller.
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
    // Loads the item itself, because the check for an empty text has to come between loading and
    // registering. Register is then given false; loading again there would overwrite the default
    // just put in.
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
    // Static, so that the returned reference stays valid after the call. For an item that is
    // found, the reference is to its own value: it follows SetBinary and ends with the set.
    static const std::vector<BYTE> empty;
    const auto* item = OwnerFind<CPropertyItem_binary>(m_pMainSet, id, 'a');
    return item != nullptr ? item->m_value : empty;
}

BOOL IPropertiesOwner::GetBool(UINT id) const
{
    const auto* item = OwnerFind<CPropertyItem_bool>(m_pMainSet, id, 'b');
    // A missing set, an unknown id and a stored false all give FALSE here.
    return item != nullptr && item->m_bValue != 0;
}

DWORD IPropertiesOwner::GetDWord(UINT id) const
{
    const auto* item = OwnerFind<CPropertyItem_dword>(m_pMainSet, id, '2');
    return item != nullptr ? static_cast<DWORD>(item->m_value) : 0;
}

int IPropertiesOwner::GetInt(UINT id) const
{
    // Checked separately because a missing set answers 0, while an id not found in an existing set
    // answers -1.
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
    // The text "error" marks an id that is unknown or not a string item; callers must not take it
    // for a stored value.
    return item != nullptr ? item->m_value : CString("error");
}

BOOL IPropertiesOwner::GetPrefBool(UINT id) const
{
    const auto* item = OwnerFind<CPropertyItem_bool>(m_pPrefSet, id, 'b');
    return item != nullptr && item->m_bValue != 0;
}

double IPropertiesOwner::GetPrefDouble(UINT id) const
{
    // As in GetInt, no set gives 0.0 and an unknown id gives -1.0.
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
    // Stores exactly 1 or 0, in the BYTE type of the field.
    OwnerSet(m_pMainSet, id, 'b', &CPropertyItem_bool::m_bValue, static_cast<BYTE>(value ? 1 : 0));
}

void IPropertiesOwner::SetDWord(UINT id, DWORD value)
{
    // The value is kept as an int and cast back by GetDWord: 0xFFFFFFFF is stored as -1 and read
    // as 0xFFFFFFFF again.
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

void IPropertiesOwner::SetPrefString(UINT id, const CString& value)
{
    OwnerSet(m_pPrefSet, id, 's', &CPropertyItem_string::m_value, value);
}

void IPropertiesOwner::SetPrefTitle(const CString& title)
{
    // The title belongs to the set, so CreatePrefSet must come first; replacing the set afterwards
    // loses it.
    if (m_pPrefSet != nullptr)
        m_pPrefSet->m_strTitle = title;
}

// ---- The whole owner --------------------------------------------------------------------

void IPropertiesOwner::ResetToDefaults()
{
    // The list fixes the order, preferences set before main set, and a set not yet created is
    // skipped.
    for (CPropertySet* set : {m_pPrefSet.get(), m_pMainSet.get()}) {
        if (set == nullptr)
            continue;
        set->ResetEditCopies();
        // Resetting the edit copies alone would leave the getters answering the old values; this
        // step carries the defaults over.
        set->ExchangeAll(true);
    }
}

void IPropertiesOwner::LoadFromProfile()
{
    for (CPropertySet* set : {m_pPrefSet.get(), m_pMainSet.get()}) {
        if (set == nullptr)
            continue;
        // The same two steps as in ResetToDefaults, with the profile as the source of the edit
        // copies.
        set->LoadEditCopies();
        set->ExchangeAll(true);
    }
}

void IPropertiesOwner::WriteOptions(CScoreStreamWriter& stream) const
{
    // Nothing written here says which set a list belongs to, so this order must stay the same as
    // in ReadOptions.
    for (const CPropertySet* set : {m_pPrefSet.get(), m_pMainSet.get()})
        if (set != nullptr)
            set->Write(stream);
}

void IPropertiesOwner::ReadOptions(CScoreStreamReader& stream)
{
    // The owner must have the same sets as the one that wrote the stream. If only the main set
    // existed here, it would start reading at the list of the preferences set.
    for (CPropertySet* set : {m_pPrefSet.get(), m_pMainSet.get()})
        if (set != nullptr)
            set->Read(stream);
}

} // namespace jx
