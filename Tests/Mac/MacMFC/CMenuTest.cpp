/*
 * Checks menus built from description tables and the helper functions that find, check, enable,
 * insert and remove their items. SetUp installs two menus and one unusable entry, a main window,
 * and a source that names the fixture's target as the application. A command row shows the
 * registry's action for its id, so menus with the same command share one QAction, and triggering
 * it reaches the target through that source. The registry and its actions last beyond one test,
 * whereas tables, window and target belong to the fixture and are detached in TearDown.
 */
#include "CMenu.h"

#include "AfxState.h"
#include "CCmdUI.h"
#include "CWnd.h"
#include "Commands/JXQtActionManager.h"
#include "MenuItems.h"
#include "MenuTables.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace jx {
namespace {

constexpr UINT kMenuTestCommand = 33050;
constexpr UINT kMenuTestUnregistered = 33051;
constexpr UINT kMenuTestEdit = 9001;
constexpr UINT kMenuTestContext = 9002;
constexpr UINT kMenuTestBroken = 9003;

class MenuTestTarget : public CObject {
public:
    // Counts runs, so a test can tell a command delivered once from one delivered twice or not at
    // all.
    void OnRun() { ++runs; }
    void OnUpdate(CCmdUI* ui) { ui->Enable(enabled); }
    int runs = 0;
    BOOL enabled = TRUE;
};

MenuDescription MenuTestCommand(const char* text, UINT id)
{
    // The kind is left at its default, which makes a plain item; the id in value is what links it
    // to a command.
    MenuDescription item;
    item.text = text;
    item.value = id;
    return item;
}

// An edit menu and a context menu showing the same command, a sub-menu by
// reference and one of its own, a separator, an item with a callable and a
// command no class handles.
class CMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MenuDescription edit;
        edit.kind = MenuDescription::kSubMenu;
        edit.text = "Edit";
        edit.children.push_back(MenuTestCommand("Run", kMenuTestCommand));
        MenuDescription separator;
        separator.kind = MenuDescription::kSeparator;
        edit.children.push_back(separator);
        MenuDescription callable;
        callable.text = "Call";
        callable.value = std::function<void()>([this] { ++calls; });
        edit.children.push_back(callable);
        edit.children.push_back(MenuTestCommand("Missing", kMenuTestUnregistered));
        MenuDescription reference;
        reference.kind = MenuDescription::kSubMenu;
        // No children are given here: the id refers to another table, whose text and items are
        // used when the menu is loaded.
        reference.value = kMenuTestContext;
        edit.children.push_back(reference);

        MenuDescription context;
        context.kind = MenuDescription::kSubMenu;
        context.text = "Context";
        context.children.push_back(MenuTestCommand("Run again", kMenuTestCommand));

        tables[kMenuTestEdit] = edit;
        tables[kMenuTestContext] = context;
        // A known id whose description is not a sub-menu, so that loading has to fail on the kind
        // rather than on the lookup.
        tables[kMenuTestBroken] = MenuTestCommand("Not a menu", 1);
        SetMenuTables(&tables);

        main.Attach(&mainWidget);
        previousMain = AfxGetModuleState()->m_pMainWnd;
        AfxGetModuleState()->m_pMainWnd = &main;
        // Captures the fixture and fills the application slot alone; the other targets are null.
        // TearDown must remove this source before the target is destroyed.
        JXQtActionManager::SetTargetSource([this] {
            JXQtCommandTargets targets{};
            targets[TargetApp] = &target;
            return targets;
        });
        JXQtActionManager* registry = Registry();
        // The registry keeps its actions between tests, so the command is registered once.
        // Registration stores member functions and no object, which lets each test's own target be
        // found through the target source.
        if (registry->FindAction(kMenuTestCommand) == nullptr)
            JXQtCommandRegistrar<MenuTestTarget, TargetApp>::RegisterCommand(
                registry, kMenuTestCommand, &MenuTestTarget::OnRun, &MenuTestTarget::OnUpdate);
    }
    void TearDown() override
    {
        // Source, main window pointer and tables all point into this fixture, so they are
        // withdrawn before its members go away.
        JXQtActionManager::SetTargetSource(nullptr);
        AfxGetModuleState()->m_pMainWnd = previousMain;
        main.Detach();
        SetMenuTables(nullptr);
    }

    // The shared registry, made without a main window so that its actions
    // outlive this fixture.
    JXQtActionManager* Registry()
    {
        // The main window is hidden from the registry during the call and then put back. The
        // pointer ends as the fixture's window, whatever it was before.
        AfxGetModuleState()->m_pMainWnd = nullptr;
        JXQtActionManager* registry = JXQtActionManager::Instance();
        AfxGetModuleState()->m_pMainWnd = &main;
        return registry;
    }

    MenuTable tables;
    QWidget mainWidget;
    CWnd main;
    CWnd* previousMain = nullptr;
    MenuTestTarget target;
    int calls = 0;
};

TEST_F(CMenuTest, MenusFromTheTablesShareTheRegistrysActions)
{
    CMenu edit;
    ASSERT_TRUE(edit.LoadMenu(kMenuTestEdit));
    const QList<QAction*> items = edit.actions();
    // The five are Run, the separator, Call, Missing and the referenced sub-menu, in table order.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(edit.title(), "Edit");
    QAction* shared = Registry()->FindAction(kMenuTestCommand);
    EXPECT_EQ(items[0], shared);
    EXPECT_TRUE(items[1]->isSeparator());
    // A row nobody handles yet reads as designed but cannot be chosen.
    EXPECT_EQ(items[3]->text(), "Missing");
    EXPECT_FALSE(items[3]->isEnabled());
    ASSERT_NE(items[4]->menu(), nullptr);
    EXPECT_EQ(items[4]->menu()->actions().value(0), shared);
    // The text is the last one a menu set: the sub-menu came last.
    EXPECT_EQ(shared->text(), "Run again");

    items[2]->trigger();
    EXPECT_EQ(calls, 1);
    // Triggering the shared action from the sub-menu runs the target once, although the action is
    // shown in two menus.
    items[4]->menu()->actions()[0]->trigger();
    EXPECT_EQ(target.runs, 1);

    CMenu broken;
    // An entry of the wrong kind and an unknown id both fail, and neither may leave items behind
    // in the menu.
    EXPECT_FALSE(broken.LoadMenu(kMenuTestBroken));
    EXPECT_FALSE(broken.LoadMenu(12345));
    EXPECT_TRUE(broken.actions().isEmpty());
}

TEST_F(CMenuTest, TheUpdatePassAddressesAMenuBarItemByPosition)
{
    QMenuBar bar;
    auto* edit = new CMenu(&bar);
    ASSERT_TRUE(edit->LoadMenu(kMenuTestContext));
    bar.addMenu(edit);
    JXQtAction* shared = Registry()->FindAction(kMenuTestCommand);

    // The context menu holds one item, so the action's index is 0 and the maximum, which is a
    // count, is 1. The menu found is the one shown in the bar.
    const CCmdUI ui = shared->MakeCmdUI();
    EXPECT_EQ(ui.m_pMenu, edit);
    EXPECT_EQ(ui.m_nIndex, 0u);
    EXPECT_EQ(ui.m_nIndexMax, 1u);

    target.enabled = FALSE;
    shared->UpdateState();
    EXPECT_FALSE(shared->isEnabled());
    // Enabled again to exercise the other direction, and also because the shared action outlives
    // this test.
    target.enabled = TRUE;
    shared->UpdateState();
    EXPECT_TRUE(shared->isEnabled());
}

TEST_F(CMenuTest, ItemFunctionsFindItemsByCommandOrPosition)
{
    CMenu edit;
    ASSERT_TRUE(edit.LoadMenu(kMenuTestEdit));

    struct Case {
        UINT item;
        UINT flags;
        bool found;
    };
    for (const Case& c : {Case{kMenuTestCommand, MF_BYCOMMAND, true}, Case{0, MF_BYPOSITION, true},
                          Case{1, MF_BYPOSITION, true},    // the separator is a JXQtAction too
                          Case{3, MF_BYPOSITION, false},   // a waiting row is a plain action
                          Case{5, MF_BYPOSITION, false}, Case{kMenuTestUnregistered, MF_BYCOMMAND, false}})
        EXPECT_EQ(FindMenuItem(&edit, c.item, c.flags) != nullptr, c.found) << c.item << " " << c.flags;

    EXPECT_EQ(CheckMenuItem(&edit, kMenuTestCommand, MF_CHECKED), 0);
    // The return value is the state before the call, so the second call reports the check set by
    // the first. The pairs here and below also leave the shared action unchecked and enabled.
    EXPECT_EQ(CheckMenuItem(&edit, kMenuTestCommand, MF_UNCHECKED), static_cast<int>(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(&edit, 0, MF_BYPOSITION | MF_GRAYED), 0);
    EXPECT_EQ(EnableMenuItem(&edit, 0, MF_BYPOSITION), static_cast<int>(MF_GRAYED | MF_DISABLED));
    // An item that cannot be found by its command gives -1, distinct from 0, which means it was
    // enabled.
    EXPECT_EQ(EnableMenuItem(&edit, kMenuTestUnregistered, MF_BYCOMMAND), -1);
    EXPECT_EQ(GetMenuItemID(&edit, 0), -1);   // no item carries data
    // Position 1 is the separator, which reports 0 instead of -1.
    EXPECT_EQ(GetMenuItemID(&edit, 1), 0);

    CString text;
    // The result is the length without a terminator: "Run again" has 9 characters.
    EXPECT_EQ(GetMenuString(&edit, kMenuTestCommand, text, MF_BYCOMMAND), 9);
    EXPECT_STREQ(text, "Run again");

    // Past the last item there is nothing to insert before.
    EXPECT_FALSE(InsertMenu(&edit, 5, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    EXPECT_TRUE(InsertMenu(&edit, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    EXPECT_EQ(GetMenuItemCount(&edit), 6);
    // The count goes from 5 to 6 with the new separator and back to 5. Removing the item takes the
    // action out of this menu but does not delete it from the registry.
    EXPECT_TRUE(RemoveMenu(&edit, kMenuTestCommand, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(&edit), 5);
    EXPECT_NE(Registry()->FindAction(kMenuTestCommand), nullptr);

    auto* owned = new CMenu;
    EXPECT_TRUE(DestroyMenu(owned));
    // The menu is still in memory for this second call, since its deletion is deferred; the repeat
    // is refused. Delivering the deferred deletions below frees it.
    EXPECT_FALSE(DestroyMenu(owned));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace jx
