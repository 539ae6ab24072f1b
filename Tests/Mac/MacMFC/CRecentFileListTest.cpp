/*
 * Checks the recent-file list: the order of its entries, its storage in the application profile
 * and its display in a menu. Add puts a path at the front of a fixed number of slots, Remove
 * closes gaps, and unused slots stay as empty names at the end. WriteList and ReadList pass the
 * entries through a profile section, and UpdateMenu turns them into numbered actions. The profile
 * and the action registry are shared between tests, so the fixtures reset what they change.
 */
#include "CRecentFileList.h"

#include "AfxState.h"
#include "CCmdUI.h"
#include "CFileException.h"
#include "CWinApp.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "CWnd.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx {
namespace {

std::vector<std::string> RecentNames(const CRecentFileList& list)
{
    std::vector<std::string> names;
    // Every slot is copied, the unused ones as empty strings, so expected lists always have four
    // names.
    for (const CString& name : list.m_arrNames)
        names.emplace_back(static_cast<const char*>(name));
    return names;
}

// The list the application makes, filled with W, X, Y, Z.
class CRecentFileListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each Add goes to the front, so adding Z first and W last gives W, X, Y, Z.
        for (const char* name : {"/m/Z", "/m/Y", "/m/X", "/m/W"})
            list.Add(name);
    }
    // A null entry name removes the whole section, so nothing written by one test is read by the
    // next.
    void TearDown() override { AfxGetApp()->WriteProfileString("Recent File List", nullptr, nullptr); }

    CRecentFileList list{0, "Recent File List", "File%d", 4, 30};
};

TEST_F(CRecentFileListTest, AddMovesAnEqualEntryToTheFrontOrDropsTheLast)
{
    struct Case {
        const char* added;
        std::vector<std::string> names;
    };
    // In turn: Y moves up from slot 2 and Z stays last; V is new, so Z drops out; W is already
    // first and nothing moves; the last path reduces to /m/Z before it is compared.
    const Case cases[] = {
        {"/m/Y", {"/m/Y", "/m/W", "/m/X", "/m/Z"}},
        {"/m/V", {"/m/V", "/m/W", "/m/X", "/m/Y"}},
        {"/m/W", {"/m/W", "/m/X", "/m/Y", "/m/Z"}},
        {"/m/./sub/../Z", {"/m/Z", "/m/W", "/m/X", "/m/Y"}},
    };
    for (const Case& c : cases) {
        CRecentFileList fresh(0, "Recent File List", "File%d", 4, 30);
        // Each case starts from a copy of W, X, Y, Z, so no case depends on the one before.
        fresh.m_arrNames = list.m_arrNames;
        fresh.Add(c.added);
        EXPECT_EQ(RecentNames(fresh), c.names) << c.added;
    }
}

TEST_F(CRecentFileListTest, RemoveMovesLaterEntriesUp)
{
    list.Remove(1);
    EXPECT_EQ(RecentNames(list), (std::vector<std::string>{"/m/W", "/m/Y", "/m/Z", ""}));
    CString name;
    // Slot 3 became empty when the later entries moved up, and an empty slot has no display name.
    EXPECT_FALSE(list.GetDisplayName(name, 3, nullptr, 0));
    EXPECT_TRUE(list.GetDisplayName(name, 1, "/m", 2));
    EXPECT_STREQ(name, "/m/Y") << "the full path, whatever the folder";
}

TEST_F(CRecentFileListTest, UnusablePathsAreRefusedAndChangeNothing)
{
    // The cast gives both elements the type const char*, without which the list's element type
    // could not be deduced.
    for (const char* path : {static_cast<const char*>(nullptr), ""}) {
        // No expected cause has the value -1, so a call that fails to throw is caught by the check
        // below.
        int cause = -1;
        try {
            list.Add(path);
        } catch (CFileException* e) {
            cause = e->m_cause;
            // The exception is caught by pointer, so the handler has to release it.
            e->Delete();
        }
        EXPECT_EQ(cause, CFileException::badPath);
    }
    EXPECT_EQ(RecentNames(list), (std::vector<std::string>{"/m/W", "/m/X", "/m/Y", "/m/Z"}));
}

TEST_F(CRecentFileListTest, LongPathsAreListedWhole)
{
    // The path has 3 + 300 + 10 = 313 characters, more than the 260 of the Windows MAX_PATH.
    const std::string deep = "/m/" + std::string(300, 'a') + "/score.lnf";
    list.Add(deep.c_str());
    EXPECT_EQ(RecentNames(list), (std::vector<std::string>{deep, "/m/W", "/m/X", "/m/Y"}));
}

TEST_F(CRecentFileListTest, WriteListReplacesTheSectionWithTheEntriesInUse)
{
    CWinApp* app = AfxGetApp();
    // These two entries are leftovers that the list does not write itself. Their absence
    // afterwards shows that the old section is dropped and not merged.
    app->WriteProfileString("Recent File List", "File4", "/old");
    app->WriteProfileString("Recent File List", "Other", "stale");
    list.Remove(0);
    list.Remove(0);
    list.WriteList();
    EXPECT_STREQ(app->GetProfileString("Recent File List", "File1", ""), "/m/Y");
    EXPECT_STREQ(app->GetProfileString("Recent File List", "File2", ""), "/m/Z");
    EXPECT_STREQ(app->GetProfileString("Recent File List", "File3", "none"), "none");
    EXPECT_STREQ(app->GetProfileString("Recent File List", "File4", "none"), "none");
    EXPECT_STREQ(app->GetProfileString("Recent File List", "Other", "none"), "none");

    CRecentFileList read(0, "Recent File List", "File%d", 4, 30);
    read.ReadList();
    EXPECT_EQ(RecentNames(read), (std::vector<std::string>{"/m/Y", "/m/Z", "", ""}));
}

// The menu of the File menu: the first recent-file item at position 3,
// followed by Exit.
class RecentFileMenuTest : public CRecentFileListTest {
protected:
    void SetUp() override
    {
        CRecentFileListTest::SetUp();
        CWnd* const main = AfxGetModuleState()->m_pMainWnd;
        // The main window is null only while Instance() runs and is put back straight after, so
        // that call finds none in the module state. The order of these lines matters.
        AfxGetModuleState()->m_pMainWnd = nullptr;
        registry = JXQtActionManager::Instance();
        AfxGetModuleState()->m_pMainWnd = main;
        for (int id : {57600, 57601, 57603})
            menu.addAction(new JXQtAction(&menu, id));
        // This action comes from the registry and outlives the fixture, so its text is set again
        // for each test.
        first = registry->FindAction(57616);
        first->setText("Recent File");
        menu.addAction(first);
        menu.addAction(new JXQtAction(&menu, 57665));
        ui.m_pMenu = &menu;
        ui.m_nID = 57616;
        ui.m_nIndex = 3;
    }

    JXQtActionManager* registry = nullptr;
    QMenu menu;
    JXQtAction* first = nullptr;
    CCmdUI ui;
};

TEST_F(RecentFileMenuTest, EntriesBecomeNumberedItems)
{
    // Removing slot 2 twice takes out X's successors Y and Z and leaves two entries.
    list.Remove(2);
    list.Remove(2);
    list.UpdateMenu(&ui);
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[3]->text(), "1 /m/W");
    EXPECT_EQ(items[4]->text(), "2 /m/X");
    EXPECT_EQ(dynamic_cast<JXQtAction*>(items[3])->m_commandId, 57616);
    EXPECT_EQ(dynamic_cast<JXQtAction*>(items[4])->m_commandId, 57617);
    EXPECT_EQ(dynamic_cast<JXQtAction*>(items[5])->m_commandId, 57665);
    // With two entries the index ends on the last one, 3 + 2 - 1 = 4, and the ID one past it,
    // 57616 + 2 = 57618. The menu grew from five items to six.
    EXPECT_EQ(ui.m_nIndex, 4u);
    EXPECT_EQ(ui.m_nID, 57618u);
    EXPECT_EQ(ui.m_nIndexMax, 6u);
    EXPECT_TRUE(ui.m_bEnableChanged);
    EXPECT_STREQ(list.m_strOriginal, "Recent File");
}

TEST_F(RecentFileMenuTest, AnEmptyListShowsTheFirstTextDisabled)
{
    // This first update, made with entries present, saves the original text before overwriting it.
    // The later update on the empty list needs that saved text.
    list.UpdateMenu(&ui);
    EXPECT_EQ(first->text(), "1 /m/W");
    for (int i = 0; i < 4; ++i)
        list.Remove(0);
    // This update names a single action and sets no menu, so only that action's text and state are
    // at stake.
    CCmdUI update;
    update.m_nID = 57616;
    update.m_pAction = first;
    list.UpdateMenu(&update);
    EXPECT_EQ(first->text(), "Recent File");
    EXPECT_FALSE(first->isEnabled());
    // The action is shared through the registry, so it must not stay disabled for later tests.
    first->setEnabled(true);
}

} // namespace
} // namespace jx
