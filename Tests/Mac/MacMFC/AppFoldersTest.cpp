/*
 * Compares the folder functions with the paths Qt reports for the same places. A relative path is
 * joined with one slash, and an empty one gives the bare folder, except for the module folder,
 * which keeps its slash.
 */
#include "AppFolders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

namespace jx {
namespace {

CString First(QStandardPaths::StandardLocation location)
{
    // value(0) gives an empty string when Qt lists no folder, where indexing the list would be out
    // of range.
    return CString(QStandardPaths::standardLocations(location).value(0));
}

TEST(AppFoldersTest, RelativePathIsAppendedOnlyWhenGiven)
{
    const CString appData = First(QStandardPaths::AppDataLocation);
    ASSERT_FALSE(appData.IsEmpty());
    EXPECT_STREQ(GetAppDataPath(""), appData);
    EXPECT_STREQ(GetAppDataPath("Style/a.jxd"), appData + "/Style/a.jxd");

    EXPECT_STREQ(GetStandardFolderPath("x", STANDARD_FOLDER_PICTURES), First(QStandardPaths::PicturesLocation) + "/x");
    EXPECT_STREQ(GetStandardFolderPath("", STANDARD_FOLDER_MUSIC), First(QStandardPaths::MusicLocation));
    EXPECT_STREQ(GetStandardFolder(STANDARD_FOLDER_HOME), First(QStandardPaths::HomeLocation));
    EXPECT_STREQ(GetStandardFolder(7), First(QStandardPaths::DocumentsLocation));

    const CString appDir(QCoreApplication::applicationDirPath());
    EXPECT_STREQ(GetAppDirPath(""), appDir);
    EXPECT_STREQ(GetResourcesPath(), appDir + "/resources");
}

TEST(AppFoldersTest, ModuleFolderKeepsItsSlashAndTakesTheNameDirectly)
{
    const CString appDir(QCoreApplication::applicationDirPath());
    // Unlike GetAppDirPath(""), the result ends in a slash, so a file name can follow it directly.
    EXPECT_STREQ(GetModuleDirPath(""), appDir + "/");
    EXPECT_STREQ(GetModuleDirPath("debug.log"), appDir + "/debug.log");
}

} // namespace
} // namespace jx
