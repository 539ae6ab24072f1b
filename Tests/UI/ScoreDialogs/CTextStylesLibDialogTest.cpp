// "Text Style Library": choosing and removing styles by their list items,
// Cancel bringing removed styles back at the end, and the library file
// that the dialog's owner writes when it lets the library go.
#include "CTextStylesLibDialog.h"

#include "AppFolders.h"
#include "DialogDriver.h"
#include "Tables/CETextStyleLib.h"

#include <QFile>
#include <QListWidget>

#include <gtest/gtest.h>

#include <string>

namespace jx::test {
namespace {

// Starts from the default style and changes only the name and the height. The tests tell styles
// apart by height, because two of them may share a name.
tagETextStyle NamedStyle(const char* name, int height)
{
    tagETextStyle style = MakeDefaultETextStyle(0);
    SetETextStyleName(style, name);
    style.height = height;
    return style;
}

// Reads the names through a library object of its own, so the result is what the file holds and
// not what a dialog still had in memory. The order is that of the file.
std::vector<std::string> LibraryNames()
{
    CETextStyleLib library;
    std::vector<std::string> names;
    for (int i = 0; i < library.GetSize(); ++i)
        names.emplace_back(static_cast<const char*>(ETextStyleName(library.GetAt(i))));
    return names;
}

class CTextStylesLibDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A file left by an earlier run would add its own styles and shift the rows that the tests
        // select.
        QFile::remove(Path());
        // There is no explicit save: the file is written when this local library goes out of scope
        // at the end of SetUp.
        CETextStyleLib library;
        library.Add(NamedStyle("One", -10));
        library.Add(NamedStyle("Two", -11));
        library.Add(NamedStyle("Three", -12));
    }
    void TearDown() override { QFile::remove(Path()); }
    static QString Path() { return QString(GetAppDataPath(kETextStyleLibFileName)); }

    // Opens the dialog on the library file, selects the rows, clicks the
    // buttons in turn; the styles chosen.
    std::vector<tagETextStyle> Run(const std::vector<int>& rows, const std::vector<int>& buttons,
                                   const char* screenshot = nullptr)
    {
        // Declared before the dialog that points to it, so it outlives the dialog. It is let go
        // when Run returns, which is why LibraryNames can read the outcome straight afterwards.
        CETextStyleLib library;
        CTextStylesLibDialog dialog(&library);
        DialogDriver driver;
        driver.Run(dialog, {[&] {
                       auto* list = qobject_cast<QListWidget*>(dialog.m_list.HandleWidget());
                       // Rows count from 0 and must exist in the list, since item() gives null
                       // past the end.
                       for (int row : rows)
                           list->item(row)->setSelected(true);
                       if (screenshot != nullptr)
                           DialogDriver::SaveScreenshot(dialog, screenshot);
                       // The order matters: {kRemoveId, IDOK} removes the selected rows first and
                       // then closes the dialog.
                       for (int id : buttons)
                           DialogDriver::Click(dialog, id);
                   }});
        return dialog.m_chosen;
    }
};

TEST_F(CTextStylesLibDialogTest, OkChoosesTheSelectedStylesAndRemovalsAreSaved)
{
    EXPECT_TRUE(Run({}, {IDOK}).empty()) << "nothing selected imports nothing";

    const auto chosen = Run({1}, {IDOK}, "text-style-library.png");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].height, -11);

    // The removed item was the only one selected, so OK finds nothing left to choose.
    EXPECT_TRUE(Run({1}, {CTextStylesLibDialog::kRemoveId, IDOK}).empty());
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"One", "Three"})) << "the file no longer holds it";
}

TEST_F(CTextStylesLibDialogTest, CancelPutsRemovedStylesBackAtTheEnd)
{
    Run({0}, {CTextStylesLibDialog::kRemoveId, IDCANCEL});
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Two", "Three", "One"}));
}

TEST_F(CTextStylesLibDialogTest, OfTwoStylesWithOneNameTheFirstItemSpeaksForBoth)
{
    {
        // The inner scope ends before the dialog opens, so the file then holds One -10, Two -11,
        // Three -12 and Two -20, as rows 0 to 3.
        CETextStyleLib library;
        library.Add(NamedStyle("Two", -20));
    }
    const auto first = Run({1}, {IDOK});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].height, -11);
    EXPECT_EQ(first[1].height, -20);
    EXPECT_TRUE(Run({3}, {IDOK}).empty()) << "the second item stands for no style";
    Run({3}, {CTextStylesLibDialog::kRemoveId, IDOK});
    EXPECT_EQ(LibraryNames().size(), 4u);
    // Removing through the first "Two" takes both styles of that name, so four entries become two.
    Run({1}, {CTextStylesLibDialog::kRemoveId, IDOK});
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"One", "Three"}));
}

TEST_F(CTextStylesLibDialogTest, AMissingOrForeignFileListsNothing)
{
    // The empty array stands for no file at all. The other content needs its length of 8 spelled
    // out, because it contains zero bytes at which a plain string conversion would stop. It has to
    // come last, since the size check after the loop looks at the file it leaves.
    for (const QByteArray& content : {QByteArray(), QByteArray("XTSL\0\0\0\1", 8)}) {
        QFile::remove(Path());
        if (!content.isEmpty()) {
            QFile file(Path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.write(QByteArray(356, 'a'));
        }
        CETextStyleLib library;
        CTextStylesLibDialog dialog(&library);
        DialogDriver driver;
        driver.Run(dialog, {[&] {
                       EXPECT_EQ(dialog.m_list.GetCount(), 0);
                       DialogDriver::Click(dialog, IDOK);
                   }});
        EXPECT_TRUE(dialog.m_chosen.empty());
    }
    // Checked after the loop, when the last library object is gone, so a rewrite on its release
    // would show up here too.
    EXPECT_EQ(QFile(Path()).size(), 8 + 356) << "a foreign file is left as it was";
}

} // namespace
} // namespace jx::test
