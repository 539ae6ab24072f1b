/*
 * These tests check a library of text styles kept in one file of a folder: a head of 8 bytes, then
 * 356 raw bytes per style. Creating a CETextStyleLib loads the file, and destroying it saves if
 * something changed, so the tests use inner blocks to force the save before they look at the file.
 * A file that could not be read completely must never be overwritten by that automatic save.
 */
#include "Tables/CETextStyleLib.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>

namespace jx {
namespace {

QString TextStyleLibPath(const QTemporaryDir& dir)
{
    return dir.filePath(kETextStyleLibFileName);
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// alike; tests that care check for existence.
QByteArray TextStyleLibBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's contents. The QFile closes at the end of the function, so the bytes are on
// file before a library reads them.
void WriteTextStyleLibBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds a library file in memory. The version must point to four readable bytes; it holds zeros,
// so lengths are passed explicitly instead of relying on a terminator.
QByteArray TextStyleLibFile(int styles, const char* version = "\0\0\0\1")
{
    QByteArray bytes("MTSL", 4);
    bytes.append(version, 4);
    for (int i = 0; i < styles; ++i) {
        // There are six default styles, so the index wraps. The height differs from style to
        // style, which lets a test tell them apart: the fourth has -20 - 3 = -23.
        tagETextStyle style = MakeDefaultETextStyle(i % 6);
        style.height = -20 - i;
        bytes.append(reinterpret_cast<const char*>(&style), sizeof style);
    }
    return bytes;
}

TEST(TextStyleLib, SavesOnlyWhatChangedAndLoadsItBack)
{
    QTemporaryDir dir;
    const CString folder(dir.path());
    {
        CETextStyleLib lib(folder);
        EXPECT_EQ(lib.GetSize(), 0);
        EXPECT_FALSE(lib.NeedsSave());
    }
    // The block above has destroyed an unchanged library, and that must not create a file.
    EXPECT_FALSE(QFile::exists(TextStyleLibPath(dir)));   // nothing to keep yet

    {
        CETextStyleLib lib(folder);
        lib.Add(MakeDefaultETextStyle(2));
        lib.Add(MakeDefaultETextStyle(5));
    }
    const QByteArray bytes = TextStyleLibBytes(TextStyleLibPath(dir));
    // The head plus two styles: 8 + 712 = 720 bytes.
    ASSERT_EQ(bytes.size(), 8 + 2 * 356);
    EXPECT_EQ(bytes.left(8), QByteArray("MTSL\0\0\0\1", 8));

    CETextStyleLib lib(folder);
    ASSERT_EQ(lib.GetSize(), 2);
    EXPECT_TRUE(ETextStylesEqual(lib.GetAt(0), MakeDefaultETextStyle(2)));
    EXPECT_TRUE(ETextStylesEqual(lib.GetAt(1), MakeDefaultETextStyle(5)));
    EXPECT_FALSE(lib.NeedsSave());
    EXPECT_TRUE(lib.Load());
}

TEST(TextStyleLib, FilesItCannotReadSurviveUntouched)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int styles;
    };
    // The number is how many styles must be loaded despite the failure. The cut-off style follows
    // three whole ones, which stay usable; a wrong or incomplete head gives none.
    const Case cases[] = {
        {"another version", TextStyleLibFile(2, "\1\0\0\0"), 0},
        {"another magic", QByteArray("XTSL\0\0\0\1", 8) + TextStyleLibFile(1).mid(8), 0},
        {"a cut-off style", TextStyleLibFile(3) + QByteArray(100, 'z'), 3},
        {"a cut-off head", QByteArray("MTS", 3), 0},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        WriteTextStyleLibBytes(TextStyleLibPath(dir), c.bytes);
        {
            CETextStyleLib lib{CString(dir.path())};
            EXPECT_FALSE(lib.Load()) << c.what;
            EXPECT_EQ(lib.GetSize(), c.styles) << c.what;
            // A change would normally make the library save itself at the end of this block. After
            // a failed load NeedsSave stays false, and the file must come out byte for byte the
            // same.
            lib.Add(MakeDefaultETextStyle(1));
            EXPECT_FALSE(lib.NeedsSave()) << c.what;
        }
        EXPECT_EQ(TextStyleLibBytes(TextStyleLibPath(dir)), c.bytes) << c.what;
    }
}

TEST(TextStyleLib, ExplicitSaveReplacesTheFileWhole)
{
    QTemporaryDir dir;
    WriteTextStyleLibBytes(TextStyleLibPath(dir), TextStyleLibFile(4));
    CETextStyleLib lib{CString(dir.path())};
    ASSERT_EQ(lib.GetSize(), 4);
    EXPECT_EQ(lib.GetAt(3).height, -23);
    lib.RemoveAll();
    lib.Add(MakeDefaultETextStyle(0));
    EXPECT_TRUE(lib.Save());
    EXPECT_FALSE(lib.NeedsSave());
    // Four styles took 1432 bytes and one takes 364, so the size shows that no tail of the old
    // file is left behind.
    EXPECT_EQ(TextStyleLibBytes(TextStyleLibPath(dir)).size(), 8 + 356);
}

} // namespace
} // namespace jx
