/*
 * Checks how a CCmdUI finds the state of a command and where it puts it. DoUpdate offers the
 * command id to a target's message map; the state then lands on a QAction, or on the item of a
 * QMenu picked by m_nIndex. CUpdateTarget supplies one command handler and two update handlers, so
 * that each way to a decision can be seen.
 */
#include "CCmdTarget.h"
#include "CCmdUI.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace jx;

namespace {

class CUpdateTarget : public CCmdTarget {
public:
    void OnCommand10() {}
    void OnUpdate11(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    void OnUpdate12(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CUpdateTarget, CCmdTarget)
    ON_COMMAND(10, OnCommand10)
    ON_UPDATE_COMMAND_UI(11, OnUpdate11)
    ON_UPDATE_COMMAND_UI(12, OnUpdate12)
END_MESSAGE_MAP()

TEST(CCmdUITest, DoUpdateEnablesByHandlerWhenNoUpdateHandlerDecides)
{
    struct Case {
        UINT nID;
        BOOL bDisableIfNoHandler;
        BOOL expectedResult;
        bool expectedEnabled;
        bool expectedChecked;
    };
    // For id 11 the update handler only sets the check. The enable state is then still open, and
    // as 11 has no command handler the action ends up disabled yet checked, with TRUE returned.
    const Case cases[] = {
        {10, TRUE, FALSE, true, false},    // command handler only: enabled
        {13, TRUE, FALSE, false, false},   // no handler at all: disabled
        {13, FALSE, FALSE, true, false},   // left alone
        {11, TRUE, TRUE, false, true},     // update handler that leaves the enable state: no command handler
        {12, TRUE, TRUE, false, false},    // update handler that disables
        {0, TRUE, TRUE, true, false},      // id 0 is never offered
        {0x1FFFF, TRUE, TRUE, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        // Built anew for each row, because an action disabled or checked by one row would spoil
        // the next.
        CUpdateTarget target;
        QAction action;
        CCmdUI ui;
        ui.m_nID = c.nID;
        ui.m_pAction = &action;
        EXPECT_EQ(ui.DoUpdate(&target, c.bDisableIfNoHandler), c.expectedResult);
        EXPECT_EQ(action.isEnabled(), c.expectedEnabled);
        EXPECT_EQ(action.isChecked(), c.expectedChecked);
    }
}

TEST(CCmdUITest, StateReachesTheActionOrTheMenuItem)
{
    QAction action;
    CCmdUI ui;
    ui.m_pAction = &action;
    ui.SetRadio(TRUE);
    EXPECT_TRUE(action.isCheckable());
    EXPECT_TRUE(action.isChecked());
    ui.SetCheck(0);
    EXPECT_FALSE(action.isChecked());
    // The literal is split because a hex escape takes in every hex digit after it, and the c would
    // become part of \xBC.
    ui.SetText("Zur\xC3\xBC" "ck");
    EXPECT_EQ(action.text(), QString::fromUtf8("Zur\xC3\xBC" "ck"));

    QMenu menu;
    menu.addAction("first");
    QAction* pSecond = menu.addAction("second");
    CCmdUI item;
    item.m_pMenu = &menu;
    item.m_nIndex = 1;
    item.Enable(FALSE);
    EXPECT_FALSE(pSecond->isEnabled());
    EXPECT_TRUE(item.m_bEnableChanged);

    // An item with a sub-menu keeps its state.
    QMenu sub;
    CCmdUI subItem;
    subItem.m_pMenu = &menu;
    subItem.m_pSubMenu = &sub;
    // With m_pSubMenu set, Enable changes neither the menu item nor m_bEnableChanged.
    subItem.Enable(FALSE);
    EXPECT_TRUE(menu.actions()[0]->isEnabled());
    EXPECT_FALSE(subItem.m_bEnableChanged);
}

} // namespace
