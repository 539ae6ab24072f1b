// Every menu bar and pop-up menu against its design, item by item: titles,
// separators, sub-menus, the registry's shared action of each command with
// its text, and for commands nobody handles, its text disabled.
#include "AppIdentity.h"
#include "CMenu.h"
#include "Commands/JXQtActionManager.h"
#include "ExpectedMenus.h"
#include "MenuDefinitions.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace jx::test {
namespace {

// One entry of an expected menu. A separator uses only its kind, an item its id and text, and a
// sub-menu its text with either children or a contextId; 0 there means that the children are
// written in place.
struct MenuNode {
    enum Kind { Item, Separator, SubMenu } kind = Item;
    int id = 0;
    std::string text;
    unsigned contextId = 0;   // a sub-menu whose content is that pop-up menu
    std::vector<MenuNode> children;
};

// Reads the design notation (see ExpectedMenus.h).
class MenuNotation {
public:
    explicit MenuNotation(const char* text) : m_text(text) {}

    // "Title": entries
    MenuNode ReadMenu()
    {
        MenuNode menu;
        menu.kind = MenuNode::SubMenu;
        menu.text = ReadQuoted();
        Expect(':');
        menu.children = ReadEntries();
        return menu;
    }

private:
    // Reads entries until the end of the text or a ']', which is left for the caller to consume,
    // so the same loop serves a whole menu and a nested one. The first character decides the kind
    // of entry. In 7 "Cut", | "More" [8 "Paste"] it finds item 7, a separator and a sub-menu
    // holding item 8.
    std::vector<MenuNode> ReadEntries()
    {
        std::vector<MenuNode> entries;
        for (;;) {
            SkipSpaces();
            if (m_pos >= m_text.size() || m_text[m_pos] == ']')
                return entries;
            const char c = m_text[m_pos];
            // Commas are merely skipped, so they are optional around a separator.
            if (c == ',') {
                ++m_pos;
            } else if (c == '|') {
                ++m_pos;
                MenuNode separator;
                separator.kind = MenuNode::Separator;
                entries.push_back(separator);
            } else if (c == '"') {
                MenuNode sub;
                sub.kind = MenuNode::SubMenu;
                sub.text = ReadQuoted();
                Expect('[');
                const std::string reference = "context menu ";
                // Compared right at the position after '[', without skipping spaces, so the
                // reference has to follow the bracket directly.
                if (m_text.compare(m_pos, reference.size(), reference) == 0) {
                    m_pos += reference.size();
                    sub.contextId = static_cast<unsigned>(ReadNumber());
                } else {
                    sub.children = ReadEntries();
                }
                Expect(']');
                entries.push_back(std::move(sub));
            } else {
                MenuNode item;
                // Whatever is left must begin with a number; std::stoi throws on anything else,
                // which ends the test instead of looping on the same character.
                item.id = ReadNumber();
                SkipSpaces();
                // About is a bare word in the notation, because its text is put together from the
                // product title.
                if (m_text.compare(m_pos, 5, "About") == 0) {
                    m_pos += 5;
                    item.text = std::string("&About ") + kProductTitle + " ...";
                } else {
                    item.text = ReadQuoted();
                }
                entries.push_back(std::move(item));
            }
        }
    }
    void SkipSpaces()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }
    void Expect(char c)
    {
        SkipSpaces();
        // A mismatch is recorded without stopping, and the character is stepped over all the same.
        EXPECT_EQ(m_text[m_pos], c) << "at " << m_pos << " of " << m_text;
        ++m_pos;
    }
    int ReadNumber()
    {
        SkipSpaces();
        size_t used = 0;
        // std::stoi stops at the first character that is no digit and reports how far it got: for
        // "22502]" it gives 22502 and used is 5, which leaves the position on the bracket.
        const int value = std::stoi(m_text.substr(m_pos), &used);
        m_pos += used;
        return value;
    }
    // A quoted text with "\t" standing for a tab.
    std::string ReadQuoted()
    {
        Expect('"');
        std::string text;
        while (m_pos < m_text.size() && m_text[m_pos] != '"') {
            // The notation holds two characters, a backslash and a t; both are consumed for the
            // one tab added.
            if (m_text.compare(m_pos, 2, "\\t") == 0) {
                text += '\t';
                m_pos += 2;
            } else {
                text += m_text[m_pos++];
            }
        }
        ++m_pos;
        return text;
    }

    std::string m_text;
    // Moves forward only; each reader leaves it just behind what it has consumed.
    size_t m_pos = 0;
};

// Parsed on the first call and kept for the rest of the process, so ExpectMenuMatches can hold
// pointers to its nodes.
const std::map<unsigned, MenuNode>& ParsedContextMenus()
{
    static const std::map<unsigned, MenuNode> menus = [] {
        std::map<unsigned, MenuNode> parsed;
        for (const auto& [id, text] : ExpectedContextMenus())
            parsed[id] = MenuNotation(text).ReadMenu();
        return parsed;
    }();
    return menus;
}

// Compares one menu with its node and calls itself for sub-menus. The growing path in where tells
// in a failure message which row of which menu differs.
void ExpectMenuMatches(const QMenu* menu, const MenuNode& expected, const std::string& where)
{
    const MenuNode* node = &expected;
    // For a reference, both the title and the children come from the pop-up menu's own entry; at()
    // throws if that id has no design.
    if (expected.contextId != 0)
        node = &ParsedContextMenus().at(expected.contextId);
    const std::string path = where + "/" + node->text;
    EXPECT_EQ(menu->title().toStdString(), node->text) << where;
    const QList<QAction*> actions = menu->actions();
    // The loop indexes the actions by the children's positions, so a different count has to stop
    // here. This leaves only the current menu; a calling level goes on with its next row.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(node->children.size())) << path;
    for (size_t k = 0; k < node->children.size(); ++k) {
        const MenuNode& child = node->children[k];
        QAction* action = actions[static_cast<qsizetype>(k)];
        const std::string at = path + " #" + std::to_string(k);
        switch (child.kind) {
        case MenuNode::Separator:
            EXPECT_TRUE(action->isSeparator()) << at;
            break;
        case MenuNode::SubMenu:
            ASSERT_NE(action->menu(), nullptr) << at;
            ExpectMenuMatches(action->menu(), child, path);
            break;
        case MenuNode::Item:
            if (JXQtAction* shared = JXQtActionManager::Instance()->FindAction(child.id)) {
                // The same object is required, not just an equal text, because one action per
                // command serves all menus that show it.
                EXPECT_EQ(action, shared) << at << " " << child.id;
                EXPECT_EQ(action->text().toStdString(), child.text) << at;
            } else {
                EXPECT_EQ(action->text().toStdString(), child.text) << at << " " << child.id;
                EXPECT_FALSE(action->isEnabled()) << at << " " << child.id;
                EXPECT_TRUE(action->property(kMenuRowAwaitsCommand).toBool()) << at << " " << child.id;
            }
            break;
        }
    }
}

TEST(MenuDefinitions, EveryMenuBarReadsAsDesigned)
{
    for (const ExpectedMenuBar& bar : ExpectedMenuBars()) {
        // Each bar is built, checked and deleted before the next, since building a bar can rename
        // shared actions and the texts of an earlier one would no longer match.
        QList<CMenu*> menus = GetMenuTable(bar.id);
        ASSERT_EQ(menus.size(), static_cast<qsizetype>(bar.menus.size())) << bar.id;
        for (size_t k = 0; k < bar.menus.size(); ++k)
            ExpectMenuMatches(menus[static_cast<qsizetype>(k)], MenuNotation(bar.menus[k]).ReadMenu(),
                              std::to_string(bar.id));
        // The shared action shows the text of the bar built last.
        EXPECT_EQ(JXQtActionManager::Instance()->FindAction(64526)->text(),
                  bar.id == kMenuBarMain ? "Reset to Factory Settings..." : "Revert to Factory Settings...");
        qDeleteAll(menus);
    }
    EXPECT_TRUE(GetMenuTable(4242).isEmpty());
}

TEST(MenuDefinitions, EveryContextMenuReadsAsDesigned)
{
    for (const auto& [id, node] : ParsedContextMenus()) {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(id)) << id;
        ExpectMenuMatches(&menu, node, std::to_string(id));
        // The record has to agree with the design in its number of top-level rows, separators
        // included.
        const std::optional<TMenuRecord> record = GetContextMenuRecord(id);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->children.size(), node.children.size());
    }
    EXPECT_FALSE(GetContextMenuRecord(4242).has_value());
    CMenu unknown;
    EXPECT_FALSE(unknown.LoadMenu(4242));
}

TEST(MenuDefinitions, ThePopUpMenuBuiltLastNamesTheSharedAction)
{
    // The spacing command's handler comes with its dialog; an action for it
    // is enough to see whose text it shows.
    JXQtActionManager* registry = JXQtActionManager::Instance();
    // Registered only if absent, to leave an existing command alone. The registry is one for the
    // process, so the action outlives this test.
    if (registry->FindAction(35025) == nullptr) {
        JXQtCommandBinding binding;
        binding.m_test = [](CObject*) { return false; };
        binding.m_handler = [](CObject*) {};
        registry->RegisterCommand(35025, binding);
    }
    // The order matters: the action must exist before the bar is built, and the bar before the
    // pop-up menu that renames it.
    QList<CMenu*> score = GetMenuTable(kMenuBarScore);
    EXPECT_EQ(registry->FindAction(35025)->text(), QString("Staff Spacing..."));
    CMenu staff;
    ASSERT_TRUE(staff.LoadMenu(22502));
    EXPECT_EQ(registry->FindAction(35025)->text(), QString("Line/Staff Spacing..."));
    EXPECT_TRUE(score[1]->actions().contains(registry->FindAction(35025))) << "the Edit menu shows it too";
    qDeleteAll(score);
}

} // namespace
} // namespace jx::test
