// The preferences dialog's side of the option sets: pages into the page list,
// controls found by id and configured from their descriptions, and values
// moved between controls and edit copies.
#include "CDataExchange.h"
#include "CWnd.h"
#include "ControlID.h"
#include "Controls/CButton.h"
#include "Controls/CComboBox.h"
#include "Controls/CDoubleSpinButtonCtrl.h"
#include "Controls/CListBox.h"
#include "Controls/CSliderCtrl.h"
#include "Controls/CSpinButtonCtrl.h"
#include "Controls/CStaticColor.h"
#include "Options/CPropertyItem.h"
#include "Options/CPropertySet.h"

#include <QStackedWidget>
#include <QWidget>

namespace jx {

namespace {

// The child as an object of the class, or null.
template <class T>
T* BindingChildAs(CWnd* child)
{
    // A null child gives null too, so a GetDlgItem result can be passed in untested.
    return dynamic_cast<T*>(child);
}

// The spin control that follows an edit box.
CSpinButtonCtrl* BindingSpinBuddy(CWnd* dialog, int editId)
{
    // Relies on the dialog numbering the spin control directly after its edit box: edit 1000 has
    // spin 1001. Null when that id is absent or is another kind of control.
    return BindingChildAs<CSpinButtonCtrl>(dialog->GetDlgItem(editId + 1));
}

} // namespace

// ---- Items ------------------------------------------------------------------------

void CPropertyItem::BindControls(CWnd* dialog)
{
    // Bound controls are appended in the order of m_controls, and the radio functions below count
    // in that order. Nothing is cleared first, so UnbindControls must come before a second
    // binding, or the controls would be listed twice.
    for (const auto& control : m_controls) {
        CWnd* child = dialog->GetDlgItem(control->m_nControlID);
        if (child == nullptr)
            continue;
        CSpinButtonCtrl* buddy = nullptr;
        switch (control->m_nKind) {
        case kPropEdit:
            if (control->m_nStyle == kPropEditWithSpin) {
                buddy = BindingSpinBuddy(dialog, control->m_nControlID);
                if (buddy != nullptr) {
                    buddy->SetRange32(control->m_nMin, control->m_nMax);
                    buddy->SetBuddy(child);
                }
            }
            break;
        case kPropSpin:
            // This range is 16-bit, so the limits must lie within -32768 to 32767; the spin beside
            // an edit box takes full int limits through SetRange32.
            if (auto* spin = BindingChildAs<CSpinButtonCtrl>(child))
                spin->SetRange(static_cast<short>(control->m_nMin), static_cast<short>(control->m_nMax));
            break;
        case kPropDoubleSpin:
            if (auto* spin = BindingChildAs<CDoubleSpinButtonCtrl>(child))
                spin->SetRange(control->m_dMin, control->m_dMax);
            break;
        case kPropComboBox:
            // For an int item the value is the selected index, so the order of m_texts gives the
            // stored numbers their meaning.
            if (auto* combo = BindingChildAs<CComboBox>(child))
                for (const CString& text : control->m_texts)
                    combo->AddString(text);
            break;
        case kPropSlider:
            if (auto* slider = BindingChildAs<CSliderCtrl>(child))
                slider->SetRange(control->m_nMin, control->m_nMax, FALSE);
            break;
        default:
            break;
        }
        // Kinds that need no setup are recorded as well; radio buttons reach m_boundControls this
        // way.
        m_boundControls.push_back(child);
        if (buddy != nullptr)
            m_boundControls.push_back(buddy);
    }
}

// n counts radio buttons only, passing over other bound controls: with a label and three buttons,
// 1 checks the second button. An n outside the group clears them all.
void CPropertyItem::SetRadioIndex(int n)
{
    int count = 0;
    for (CWnd* control : m_boundControls) {
        if (control->GetControlKind() != kKindRadioButton)
            continue;
        static_cast<CButton*>(control)->SetCheck(count == n ? 1 : 0);
        ++count;
    }
}

int CPropertyItem::GetRadioIndex() const
{
    int count = 0;
    for (CWnd* control : m_boundControls) {
        if (control->GetControlKind() != kKindRadioButton)
            continue;
        if (static_cast<CButton*>(control)->GetCheck() != 0)
            return count;
        ++count;
    }
    // With nothing checked the result is the number of buttons, one past the last index. Three
    // unchecked buttons give 3, and SetRadioIndex(3) again checks none.
    return count;
}

// The slider's first text is a format string, which must take one int. The result goes to the
// control numbered one above the slider, so slider 1200 writes to 1201.
void CPropertyItem::UpdateSliderText(CWnd* dialog, int position) const
{
    const int id = static_cast<int>(m_nID);
    for (const auto& control : m_controls) {
        if (control->m_nControlID != id)
            continue;
        if (control->m_nStyle == kPropSliderWithText && !control->m_texts.empty())
            if (CWnd* text = dialog->GetDlgItem(id + 1)) {
                CString shown;
                shown.Format(static_cast<const char*>(control->m_texts.front()), position);
                text->SetWindowText(shown);
            }
        return;
    }
}

// Moves one value between the item's main control, the one whose id is m_nID, and its edit copy.
// m_bSaveAndValidate gives the direction: TRUE reads the control, FALSE fills it. A dialog without
// that control leaves the item unchanged.
void CPropertyItem::ExchangeControl(CDataExchange* pDX)
{
    CWnd* dialog = pDX->m_pDlgWnd;
    const int id = static_cast<int>(m_nID);
    CWnd* control = dialog->GetDlgItem(id);
    if (control == nullptr)
        return;
    const bool save = pDX->m_bSaveAndValidate != FALSE;
    // The type letter decides the downcast, so it must agree with the object's real class. At most
    // one of the three pointers is set, and a pairing of control kind and type that the switch
    // does not cover moves nothing.
    auto* asInt = m_nType == 'i' ? static_cast<CPropertyItem_int*>(this) : nullptr;
    auto* asDouble = m_nType == 'd' ? static_cast<CPropertyItem_double*>(this) : nullptr;
    auto* asString = m_nType == 's' || m_nType == 'p' ? static_cast<CPropertyItem_string*>(this) : nullptr;

    switch (m_nMainKind) {
    case kPropCheckBox:
        if (m_nType == 'b')
            DDX_Check(pDX, id, static_cast<CPropertyItem_bool*>(this)->m_nEdit);
        else if (asInt != nullptr)
            DDX_Check(pDX, id, asInt->m_edit);
        break;
    case kPropRadioButton:
        if (asInt != nullptr) {
            // Both directions work on m_boundControls, so BindControls must have run; with nothing
            // bound, saving would store 0.
            if (save)
                asInt->m_edit = GetRadioIndex();
            else
                SetRadioIndex(asInt->m_edit);
        }
        break;
    case kPropEdit:
        if (asInt != nullptr) {
            DDX_Text(pDX, id, asInt->m_edit);
            // The spin is brought into line only when the dialog is filled, as saving takes the
            // number from the edit text. It is left alone when it already stands at the value.
            CSpinButtonCtrl* buddy = save ? nullptr : BindingSpinBuddy(dialog, id);
            if (buddy != nullptr && buddy->GetPos() != asInt->m_edit)
                buddy->SetPos(asInt->m_edit);
        } else if (asDouble != nullptr) {
            DDX_Text(pDX, id, asDouble->m_edit);
        } else if (asString != nullptr) {
            DDX_Text(pDX, id, asString->m_edit);
        }
        break;
    case kPropSpin:
        if (auto* spin = BindingChildAs<CSpinButtonCtrl>(control); spin != nullptr && asInt != nullptr) {
            if (save)
                asInt->m_edit = spin->GetPos();
            else
                spin->SetPos(asInt->m_edit);
        }
        break;
    case kPropDoubleSpin:
        if (auto* spin = BindingChildAs<CDoubleSpinButtonCtrl>(control); spin != nullptr && asDouble != nullptr) {
            if (save)
                asDouble->m_edit = spin->GetPos();
            else
                spin->SetPos(asDouble->m_edit);
        }
        break;
    case kPropComboBox:
        // An int item keeps the index of the selected entry, a string item the entry's text.
        if (asInt != nullptr) {
            DDX_CBIndex(pDX, id, asInt->m_edit);
        } else if (auto* combo = BindingChildAs<CComboBox>(control); combo != nullptr && asString != nullptr) {
            if (save) {
                // Nothing selected: the edit copy stays.
                if (const int selected = combo->GetCurSel(); selected >= 0)
                    combo->GetLBText(selected, asString->m_edit);
            } else {
                // A family the machine lacks selects nothing, so that saving
                // keeps it rather than the entry a filled box starts on.
                combo->SetCurSel(combo->FindStringExact(-1, asString->m_edit));   // CB_ERR: none
            }
        }
        break;
    case kPropSlider:
        if (asInt != nullptr) {
            DDX_Slider(pDX, id, asInt->m_edit);
            // DDX_Slider moves only the slider, so the text beside it is rewritten here when the
            // dialog is filled.
            if (!save)
                UpdateSliderText(dialog, asInt->m_edit);
        }
        break;
    default:
        break;
    }
}

// ---- Sets -------------------------------------------------------------------------

void CPropertySet::BuildPages(CListBox* list, QStackedWidget* pages, const std::map<int, QWidget*>& designed)
{
    // List row and stacked page are added in the same pass, so row n belongs to page n, provided
    // both start empty and the list does not sort. A title without a designed page gets an empty
    // widget; skipping it would shift the later pages against their rows. The stack takes
    // ownership of the widgets.
    for (const auto& [ordinal, page] : m_pages) {
        CString title;
        title.LoadString(static_cast<UINT>(page->m_nTitleId));
        list->AddString(title);
        const auto found = designed.find(page->m_nTitleId);
        pages->addWidget(found != designed.end() && found->second != nullptr ? found->second : new QWidget);
    }
}

void CPropertySet::RefreshLinkedControls(CWnd* dialog)
{
    for (const auto& [id, item] : m_items) {
        // The type test must come before the cast below, which is valid only for dword items.
        if (item->GetType() != '2')
            continue;
        const DWORD colour = static_cast<DWORD>(static_cast<CPropertyItem_dword*>(item.get())->m_edit);
        // The colour shown is the edit copy, so a change appears before it is committed. The flag
        // is a bit of the control id itself, and the lookup uses the id with that bit still set.
        for (const auto& control : item->m_controls)
            if ((control->m_nControlID & kPropLinkedFlag) != 0 && control->m_nKind == kPropLabel)
                if (auto* swatch = BindingChildAs<CStaticColor>(dialog->GetDlgItem(control->m_nControlID)))
                    swatch->SetColor(colour);
    }
}

// Drops the window pointers that items and frames hold without owning. Run it when the dialog's
// controls go away, since the radio functions would otherwise follow dead pointers.
void CPropertySet::UnbindControls()
{
    for (const auto& [ordinal, page] : m_pages)
        for (const auto& [frameOrdinal, frame] : page->m_frames) {
            for (const auto& [id, item] : frame->m_items)
                item->m_boundControls.clear();
            frame->m_attached.clear();
        }
}

// Items go in id order, and those with no control in this dialog are passed over by
// ExchangeControl, so a dialog may show only part of the set.
void CPropertySet::ExchangeControls(CDataExchange* pDX)
{
    for (const auto& [id, item] : m_items)
        item->ExchangeControl(pDX);
}

} // namespace jx
