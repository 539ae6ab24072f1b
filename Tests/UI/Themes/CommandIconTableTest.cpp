/*
 * Checks the tables that give each command a set of eight picture ids, normal and large, and which
 * of the eight the light and dark themes pick. Ids are turned into file names through
 * g_resourcePaths, so a test can name the picture it expects. The first three tests pin chosen
 * keys, the fallbacks and the answer for unlisted keys. The last one walks both tables and checks
 * that the pictures of each set exist, load and belong together.
 */
#include "Themes/CDarkTheme.h"
#include "Themes/CLightTheme.h"
#include "Themes/CommandIconTable.h"
#include "Themes/ThemeIds.h"

#include "CResourcePaths.h"

#include <QFileInfo>
#include <QIcon>
#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace jx {
namespace {

// The file name of a picture id, empty when the map has none.
QString CommandIconFileName(UINT id)
{
    const char* path = g_resourcePaths.GetIconPath(static_cast<std::int32_t>(id));
    // Only the last part of the path is kept: ":icons/midiconsole/arrow_up.svg" becomes
    // "arrow_up.svg".
    return path != nullptr ? QFileInfo(QString::fromUtf8(path)).fileName() : QString();
}

std::array<QString, 8> CommandIconFileNames(const CommandIconSet& set)
{
    // Slot order is kept, which the callers rely on: index 0 is the light normal picture, 3 and 7
    // are the disabled ones.
    std::array<QString, 8> names;
    for (std::size_t slot = 0; slot < set.size(); ++slot)
        names[slot] = CommandIconFileName(set[slot]);
    return names;
}

TEST(CommandIconTableTest, VariantsOfAKeyFollowTheListAndTheLastOneRepeats)
{
    // One picture may fill several slots of a set: here 553 stands in slots 0 and 1, and 554 in
    // the disabled slots 3 and 7.
    const CommandIconSet toolBarScan = {553, 553, 552, 554, 552, 552, 552, 554};
    const CommandIconSet taskScan = {41721, 41721, 41722, 64241, 41722, 41722, 41722, 64241};
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(GetCommandIconId(32867, slot, 0, false), toolBarScan[slot]) << slot;
        EXPECT_EQ(GetCommandIconId(32867, slot, 1, false), taskScan[slot]) << slot;
        // Variant 5 lies past the end of this key's list and gets the same set as variant 1, the
        // last one.
        EXPECT_EQ(GetCommandIconId(32867, slot, 5, false), taskScan[slot]) << slot;
        // Listed three times with the same pictures.
        for (int variant : {0, 1, 2, 7})
            EXPECT_EQ(GetCommandIconId(16416, slot, variant, false), GetCommandIconId(16416, slot, 0, false));
    }
    // The table keeps entries with equal keys side by side; one with unique keys would count 1
    // here.
    EXPECT_EQ(CommandIconTable().count(16416), 3u);
    EXPECT_EQ(CommandIconFileName(GetCommandIconId(16416, 0, 2, false)), "nuta20_color.svg");
    EXPECT_EQ(CommandIconFileName(GetCommandIconId(32867, 0, 0, false)), "Scan_color.svg");
    EXPECT_EQ(CommandIconFileName(GetCommandIconId(32867, 3, 1, false)), "Task_Scan_grey.svg");
}

TEST(CommandIconTableTest, LargeSetsComeFirstAndFallBackToTheCommandTable)
{
    const CommandIconSet b08Large = {64354, 64354, 64355, 64356, 64355, 64355, 64355, 64356};
    for (int slot = 0; slot < 8; ++slot) {
        for (int variant : {0, 1, 4})
            EXPECT_EQ(GetCommandIconId(16473, slot, variant, true), b08Large[slot]) << slot << "/" << variant;
        // This key has no large set, as the count of 0 below shows, so asking for large gives the
        // normal ids.
        EXPECT_EQ(GetCommandIconId(57601, slot, 0, true), GetCommandIconId(57601, slot, 0, false)) << slot;
    }
    EXPECT_EQ(CommandIconFileName(GetCommandIconId(16473, 0, 0, true)), "b08_ls_color.svg");
    EXPECT_EQ(CommandIconFileName(GetCommandIconId(16473, 0, 0, false)), "b08_color.svg");
    // Pins a real id, because the comparison in the loop would also hold if both lookups gave 0.
    EXPECT_EQ(GetCommandIconId(57601, 2, 0, true), 520u);
    EXPECT_EQ(LargeCommandIconTable().count(57601), 0u);
    // The Program change tool, which no palette shows, stands on the
    // recent-tools bar with the picture of the command that chooses it.
    for (int slot = 0; slot < 8; ++slot) {
        // Checked for 0 first, since two failed lookups would also be equal.
        EXPECT_NE(GetCommandIconId(16576, slot, 0, true), 0u) << slot;
        EXPECT_EQ(GetCommandIconId(16576, slot, 0, true), GetCommandIconId(22464, slot, 0, false)) << slot;
    }
    // Unlisted keys, with and without large.
    for (int key : {0, 1, 16399, 16579, 999999})
        for (int slot = 0; slot < 8; ++slot) {
            // 0 means no picture. The large lookup must end there too, after neither table has the
            // key.
            EXPECT_EQ(GetCommandIconId(key, slot, 0, false), 0u) << key;
            EXPECT_EQ(GetCommandIconId(key, slot, 3, true), 0u) << key;
        }
}

TEST(CommandIconTableTest, ThemesPickTheirSlots)
{
    const CLightTheme light;
    const CDarkTheme dark;
    EXPECT_EQ(dark.GetIconId(1173, ICON_STATE_PRESSED, 0, false), 647909u);
    EXPECT_EQ(light.GetIconId(1173, ICON_STATE_PRESSED, 0, false), 652u);
    EXPECT_EQ(CommandIconFileName(647909), "playDM_down.svg");
    // State 9 expects the same ids as the normal state, 64262 and 647937: a state without a
    // picture of its own falls back to the normal one.
    const struct {
        int state;
        UINT light;
        UINT dark;
    } arrow[] = {{ICON_STATE_NORMAL, 64262, 647937},
                 {ICON_STATE_HOVER, 64264, 647940},
                 {ICON_STATE_PRESSED, 64263, 647938},
                 {ICON_STATE_DISABLED, 64265, 647939},
                 {9, 64262, 647937}};
    for (const auto& c : arrow) {
        EXPECT_EQ(light.GetIconId(647967, c.state, 0, false), c.light) << c.state;
        EXPECT_EQ(dark.GetIconId(647967, c.state, 0, false), c.dark) << c.state;
    }
    EXPECT_STREQ(g_resourcePaths.GetIconPath(64262), ":icons/midiconsole/arrow_up.svg");
    EXPECT_EQ(light.GetIconId(12345, ICON_STATE_HOVER, 0, true), 0u);
}

// Every id of every set is a picture that loads, and a set's eight files
// belong together: one folder, one stem, the light normal picture coloured
// or up, the disabled ones grey. Only the two sets of context-menu commands
// have no files.
TEST(CommandIconTableTest, EverySetResolvesToItsOwnPictures)
{
    // Shared by the walks over both tables, so a picture used in many sets is rendered only once,
    // while its file is looked for each time.
    std::set<UINT> loaded;
    // A failed ASSERT leaves only this lambda, so one broken set ends its own check and the walk
    // goes on with the next key.
    const auto check = [&loaded](int key, const CommandIconSet& set, bool large) {
        if (key == 64271 || key == 64275) {
            for (UINT id : set)
                EXPECT_EQ(g_resourcePaths.GetIconPath(static_cast<std::int32_t>(id)), nullptr) << key;
            return;
        }
        QString folder;
        for (UINT id : set) {
            const char* path = g_resourcePaths.GetIconPath(static_cast<std::int32_t>(id));
            ASSERT_NE(path, nullptr) << key << ": id " << id;
            const QString file = QString::fromUtf8(path);
            ASSERT_TRUE(QFileInfo::exists(file)) << path;
            if (loaded.insert(id).second)
                EXPECT_FALSE(QIcon(file).pixmap(16, 16).isNull()) << path;
            // Paths may begin with ":icons/" or ":/icons/". Both are brought to the second form so
            // that the folders compare equal.
            const QString in = QFileInfo(QString(file).replace(QStringLiteral(":icons/"), QStringLiteral(":/icons/")))
                                   .path();
            if (folder.isEmpty())
                folder = in;
            EXPECT_EQ(in, folder) << key << ": " << path;
        }
        const std::array<QString, 8> names = CommandIconFileNames(set);
        // The stem is what the eight names share. "b08_ls_color.svg" is cut at "_color" and leaves
        // "b08_ls". The dot is tried last, so a name without a known suffix loses only its
        // extension. Requiring a position above 0 keeps the stem from becoming empty, which every
        // name would start with.
        QString stem = names[0];
        for (const char* suffix : {"_color", "_up", "_off", "."})
            if (const qsizetype at = stem.indexOf(QLatin1String(suffix)); at > 0) {
                stem.truncate(at);
                break;
            }
        for (const QString& name : names) {
            EXPECT_TRUE(name.startsWith(stem)) << key << ": " << qPrintable(name) << " is not of " << qPrintable(stem);
            // The prefix test alone would let the stem "Scan" match "Scanner_grey.svg"; here its
            // next character 'n' fails. A name that ends with the stem gives a null character and
            // fails as well.
            const QChar next = name.size() > stem.size() ? name[stem.size()] : QChar();
            EXPECT_TRUE(next == '_' || next == 'D' || next == '.') << key << ": " << qPrintable(name);
            EXPECT_EQ(name.contains(QLatin1String("_ls")), large) << key << ": " << qPrintable(name);
        }
        // Sets whose first name starts with "empty_" are exempt from the colour and grey rules,
        // but not from the checks above.
        const bool empty = names[0].startsWith(QLatin1String("empty_"));
        if (!empty) {
            EXPECT_TRUE(names[0].contains(QLatin1String("_color")) || names[0].contains(QLatin1String("_up")) ||
                        names[0].contains(QLatin1String("_off")))
                << key << ": " << qPrintable(names[0]);
            EXPECT_TRUE(names[3].contains(QLatin1String("grey"))) << key << ": " << qPrintable(names[3]);
            EXPECT_TRUE(names[7].contains(QLatin1String("grey"))) << key << ": " << qPrintable(names[7]);
        }
    };
    // The walk sees only the sets that are there, so the sizes checked afterwards catch one that
    // has dropped out. They count entries, not keys: 16416 alone adds three.
    for (const auto& [key, set] : CommandIconTable())
        check(key, set, false);
    for (const auto& [key, set] : LargeCommandIconTable())
        check(key, set, true);
    // The listed sets and the Program change tool's.
    EXPECT_EQ(CommandIconTable().size(), 305u);
    EXPECT_EQ(LargeCommandIconTable().size(), 86u);
}

} // namespace
} // namespace jx
