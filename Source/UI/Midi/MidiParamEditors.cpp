/*
 * Builds the editor windows for parameters and carries what the user does in them back to the
 * parameter. The factory creates a window, fills it and then has WatchEditor hook its widget; from
 * there key, focus and selection events go to the editor's virtual handlers, which share the free
 * functions KillFocus, SelChange and ComboKey. These have the parameter read the editor and, for
 * the lists, tell the parent. The parameter is held by plain pointer, so it must outlive its
 * editor's events.
 */
#include "MidiParamEditors.h"

#include "CMidiListParams.h"
#include "CMidiParam.h"
#include "Controls/ControlStyles.h"
#include "Controls/LambdaEventFilter.h"
#include "Geometry.h"
#include "IMidiParamEditors.h"
#include "WinApi/WinApiWindows.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace jx {

IMPLEMENT_DYNAMIC(CMidiParamCombo, CComboBox)
IMPLEMENT_DYNAMIC(CMidiColorParamCombo, CColorCombo)
IMPLEMENT_DYNAMIC(CMidiParamEdit, CEdit)

namespace {

// Window styles: a drop-down list, an edit field that scrolls sideways.
constexpr DWORD kStyleDropDownList = 0x0003;
constexpr DWORD kStyleAutoHScroll = 0x0080;

void NotifyOwner(CWnd& editor, CMidiParam* param)
{
    // Called directly, not posted, so the parent has dealt with the message when this returns.
    if (CWnd* parent = editor.GetParent())
        parent->WindowProc(kMsgMidiParamChanged, 0, reinterpret_cast<LPARAM>(param));
}

// The beep, and the focus back once the focus change under way is done.
void KeepFocus(CWnd& editor)
{
    MessageBeep(MB_ICONHAND);
    QPointer<QWidget> widget = editor.HandleWidget();
    // The widget is also the timer's context, so the call is dropped if the widget is deleted
    // before the event loop reaches it.
    if (widget)
        QTimer::singleShot(0, widget, [widget] { widget->setFocus(Qt::OtherFocusReason); });
}

// A failed read holds the focus and reports nothing, whatever report says. With report false the
// value reaches the parameter but the parent is not told.
void KillFocus(CWnd& editor, CMidiParam* param, bool report)
{
    if (!param)
        return;
    if (!param->ReadFromEditor(editor))
        KeepFocus(editor);
    else if (report)
        NotifyOwner(editor, param);
}

void SelChange(CWnd& editor, CMidiParam* param)
{
    // Unlike the loss of the focus, a choice that cannot be read causes no beep and no return of
    // the focus.
    if (param && param->ReadFromEditor(editor))
        NotifyOwner(editor, param);
}

BOOL ComboKey(CWnd& editor, CMidiParam* param, const MSG* msg)
{
    if (!param || !msg || msg->message < WM_KEYDOWN || msg->message > WM_CHAR)
        return FALSE;
    if (msg->wParam == VK_RETURN) {
        if (param->ReadFromEditor(editor))
            NotifyOwner(editor, param);
        // Enter is used up even when the value was not taken.
        return TRUE;
    }
    if (msg->wParam == VK_ESCAPE) {
        param->Reload();
        return TRUE;
    }
    return FALSE;
}

// The editor window of a widget, or null once the window is gone (its
// widget may outlive it until Qt deletes it).
CWnd* EditorOf(QObject* widget)
{
    return CWnd::FromHandle(widget);
}

// Typing, Enter and Escape, and the loss of the focus reach the editor's
// handlers; a refused character goes no further.
void WatchEditor(CWnd& editor, CMidiParam* param)
{
    QWidget* widget = editor.HandleWidget();
    if (!widget)
        return;
    auto* filter = new LambdaEventFilter(widget);
    filter->AddHandler(QEvent::KeyPress, [param](QObject* object, QEvent* event) {
        // Looked up at each event instead of captured, since the editor may be gone while its
        // widget still gets events.
        CWnd* owner = EditorOf(object);
        if (!owner)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        if (code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Escape) {
            MSG msg{};
            msg.hwnd = object;
            msg.message = WM_KEYDOWN;
            msg.wParam = code == Qt::Key_Escape ? VK_ESCAPE : VK_RETURN;
            // The key goes on to Qt only if the editor does not use it. The two lists end up in
            // ComboKey; the edit field has no override of its own here.
            return owner->PreTranslateMessage(&msg) != FALSE;
        }
        const QString text = key->text();
        // Keys that give no single character, such as the arrows, pass without a check.
        if (text.size() != 1 || !param)
            return false;
        const QChar typed = text.front();
        // Only printable ASCII is put to the parameter: 'A' (65) is asked about, while a tab (9)
        // or an accented letter (233) passes unasked.
        if (typed.unicode() < 32 || typed.unicode() > 126 || param->AcceptsChar(static_cast<char>(typed.unicode())))
            return false;
        MessageBeep(MB_ICONHAND);
        return true;
    });
    filter->AddHandler(QEvent::FocusOut, [](QObject* object, QEvent*) {
        if (CWnd* owner = EditorOf(object))
            owner->OnKillFocus(nullptr);
        // False, so that Qt still finishes its own handling of the lost focus.
        return false;
    });
    widget->installEventFilter(filter);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // A choice made in the drop-down list, by mouse or keys.
        QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [combo] {
            // Each list class declares its own OnSelChange, so both types are tried.
            CWnd* owner = EditorOf(combo);
            if (auto* list = dynamic_cast<CMidiParamCombo*>(owner))
                list->OnSelChange();
            else if (auto* colours = dynamic_cast<CMidiColorParamCombo*>(owner))
                colours->OnSelChange();
        });
    }
}

// The editor gets its widget, the parent's font and its first place.
template <class Editor>
Editor* Made(Editor* editor, const CRect& rect, CWnd* parent, UINT id, DWORD style)
{
    // Takes charge of the new editor: without a parent, or when Create fails, it is deleted here
    // and the caller has only to test for null.
    if (!parent || !editor->Create(style | WS_VISIBLE | WS_TABSTOP, rect, parent, id)) {
        delete editor;
        return nullptr;
    }
    if (CFont* font = parent->GetFont())
        editor->SetFont(font, FALSE);
    return editor;
}

class CMidiParamEditorFactory final : public IMidiParamEditorFactory {
public:
    CWnd* CreateEdit(CMidiParam& param, const CRect& rect, CWnd* parent, UINT id) override
    {
        CMidiParamEdit* edit = Made(new CMidiParamEdit(&param), rect, parent, id, kStyleAutoHScroll);
        if (!edit)
            return nullptr;
        edit->SetWindowText(param.GetText());
        WatchEditor(*edit, &param);
        return edit;
    }

    CWnd* CreateList(CMidiParam& param, const CRect& rect, CWnd* parent, UINT id,
                     const std::vector<CString>& entries, int selection) override
    {
        // A parameter of another type leaves the list with a null one; its handlers then do
        // nothing and its keys go unused.
        CMidiParamCombo* combo = Made(new CMidiParamCombo(dynamic_cast<CMidiNumericBoundParam*>(&param)), rect,
                                      parent, id, kStyleDropDownList | WS_VSCROLL);
        if (!combo)
            return nullptr;
        for (const CString& entry : entries)
            combo->AddString(entry);
        // Selected before the handlers are attached, so that the first selection is not reported
        // as a choice.
        combo->SetCurSel(selection);
        WatchEditor(*combo, combo->GetParam());
        return combo;
    }

    CWnd* CreateColorList(CMidiParam& param, const CRect& rect, CWnd* parent, UINT id,
                          const std::vector<MidiParamColorEntry>& entries, int selection, int itemHeight) override
    {
        CMidiColorParamCombo* combo = Made(new CMidiColorParamCombo(dynamic_cast<CMidiChannelParam*>(&param)), rect,
                                           parent, id, kStyleDropDownList | WS_VSCROLL);
        if (!combo)
            return nullptr;
        for (const MidiParamColorEntry& entry : entries)
            combo->AddColor(entry.color, entry.text);
        combo->SetCurSel(selection);
        if (auto* widget = qobject_cast<QComboBox*>(combo->HandleWidget()))
            widget->setIconSize(QSize(itemHeight, itemHeight));
        // The list's own pointer is passed, so a failed cast also switches off the character
        // check.
        WatchEditor(*combo, combo->GetParam());
        return combo;
    }

    bool IsList(const CWnd& control) const override { return dynamic_cast<const CComboBox*>(&control) != nullptr; }

    int GetSelection(const CWnd& control) const override
    {
        const auto* combo = dynamic_cast<const CComboBox*>(&control);
        // -1 also answers for a control that is no combo box.
        return combo ? combo->GetCurSel() : -1;
    }

    CString GetText(const CWnd& control) const override
    {
        CString text;
        control.GetWindowText(text);
        return text;
    }
};

} // namespace

void CMidiParamCombo::OnKillFocus(CWnd* /*newWindow*/)
{
    // The parent is told after each successful read, even if the value is the same as before.
    KillFocus(*this, m_pParam, true);
}

void CMidiParamCombo::OnSelChange()
{
    SelChange(*this, m_pParam);
}

BOOL CMidiParamCombo::PreTranslateMessage(MSG* msg)
{
    return ComboKey(*this, m_pParam, msg);
}

void CMidiColorParamCombo::OnKillFocus(CWnd* /*newWindow*/)
{
    KillFocus(*this, m_pParam, true);
}

void CMidiColorParamCombo::OnSelChange()
{
    SelChange(*this, m_pParam);
}

BOOL CMidiColorParamCombo::PreTranslateMessage(MSG* msg)
{
    return ComboKey(*this, m_pParam, msg);
}

void CMidiParamEdit::OnKillFocus(CWnd* /*newWindow*/)
{
    // No message to the parent here, unlike the lists: the value only goes into the parameter.
    KillFocus(*this, m_pParam, false);
}

void InstallMidiParamEditors()
{
    // Static, because the registered pointer must stay valid after the return; calling again sets
    // the same object.
    static CMidiParamEditorFactory factory;
    SetMidiParamEditorFactory(&factory);
}

} // namespace jx
