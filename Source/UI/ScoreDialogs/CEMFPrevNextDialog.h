// The base of the score dialogs that step through the score without
// closing: a row of six buttons moves the editing controller to the
// previous or next part, page or system, after the derived dialog has
// applied or dropped its pending changes. It also lays in-place editors over
// list cells and posts calls to itself that are dropped once it is gone.
#pragma once

#include "Controls/CDialog.h"
#include "Geometry.h"
#include "JXQtTaskEvent.h"

#include <QPointer>

#include <array>

class QPushButton;
class QWidget;

namespace jx {

class CListBox;
class CScoreContext;

class CEMFPrevNextDialog : public CDialog {
    DECLARE_DYNAMIC(CEMFPrevNextDialog)

public:
    static constexpr int kPrevPartId = 1029;
    static constexpr int kPrevPageId = 1030;
    static constexpr int kPrevSystemId = 1031;
    static constexpr int kNextSystemId = 1032;
    static constexpr int kNextPageId = 1033;
    static constexpr int kNextPartId = 1034;
    // "When any 'prev' or 'next' button is selected": ask, apply or discard.
    static constexpr UINT kOptionPendingChanges = 769;
    enum PendingChanges { kAskForChanges = 0, kApplyChanges = 1, kDiscardChanges = 2 };

    CEMFPrevNextDialog(UINT templateId, CWnd* parent);
    ~CEMFPrevNextDialog() override;

    BOOL OnInitDialog() override;

    // In-place editing of a list cell; the rectangle is in the list's client
    // coordinates.
    virtual void ShowCellEditor(CListBox* list, int id, CRect rect);
    virtual void EndCellEdit(CListBox* list, int id, int row);
    // The row's text after an edit.
    virtual CString GetCellText(int row);

    virtual void OnPrevPart();
    virtual void OnPrevPage();
    virtual void OnPrevSystem();
    virtual void OnNextSystem();
    virtual void OnNextPage();
    virtual void OnNextPart();
    // Whether the current system, page or part may be left.
    virtual bool CanLeave(bool flag);
    // The pending-change prompt: true to go on.
    virtual bool AskApplyChanges();
    // Reloads the dialog for the controller's new position.
    virtual void LoadCurrent();
    virtual void ApplyChanges();

    void SetController(CScoreContext* controller) { m_pController = controller; }
    CScoreContext* GetController() const { return m_pController; }
    // With true each button follows its controller test; with false all are
    // disabled.
    void UpdateNavButtons(bool enable);
    void RefreshView();
    QWidget* GetNavWidget() const { return m_pNavWidget; }
    QPushButton* GetNavButton(int id) const;

    // The column of the current row: the one under the mouse cursor with
    // `byPoint` (the last when none is; written to `column`), else `column`.
    // `rect` receives it in the dialog's client coordinates.
    int HitTestColumn(CListBox* list, const int* tabStops, int& column, CRect& rect, bool byPoint);

    // Calls the member later on the user-interface thread, unless the dialog
    // is gone by then.
    template <class Dialog, class Arg>
    void PostDeferred(void (Dialog::*member)(Arg*), Arg* arg)
    {
        jx::PostTask([guard = QPointer<QObject>(this), self = static_cast<Dialog*>(this), member, arg] {
            if (guard)
                (self->*member)(arg);
        });
    }
    template <class Dialog, class Arg>
    void PostDeferred(void (Dialog::*member)(Arg*, int, int), Arg* arg, int first, int second)
    {
        jx::PostTask([guard = QPointer<QObject>(this), self = static_cast<Dialog*>(this), member, arg, first, second] {
            if (guard)
                (self->*member)(arg, first, second);
        });
    }

    int m_bModified = 0;

private:
    void Navigate(void (CScoreContext::*move)());

    std::array<QPushButton*, 6> m_buttons{};
    QPointer<QWidget> m_pNavWidget;
    CScoreContext* m_pController = nullptr;
};

} // namespace jx
