/*
 * Exercises a settings store that keeps integers, strings and binary data by section and entry,
 * and checks it against QSettings and the file on disk. The fixture's store and the extra stores
 * made in the tests use the same organisation and application names, so they see one another's
 * values. The tests cover defaults and conversions on reading, refused writes, removal, a store
 * without a name, and batches that hold back the file. Binary reads hand the caller a buffer to
 * free with delete[].
 */
#include "CMacPreferences.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace jx {
namespace {

// Settings of their own under the sandbox's configuration folder; emptied
// before and after each test.
class CMacPreferencesTest : public ::testing::Test {
protected:
    // Both names together select the settings file. Any store or QSettings object that is to see
    // the fixture's values must be built from the same pair.
    static constexpr const char* kOrganisation = "MelvaneTests";
    static constexpr const char* kApplication = "CMacPreferencesTest";

    void SetUp() override
    {
        ASSERT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                        .startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))))
            << "settings must stay in the sandbox";
        m_store.ClearAll();
    }
    void TearDown() override { m_store.ClearAll(); }

    CMacPreferences m_store{kOrganisation, kApplication};
};

TEST_F(CMacPreferencesTest, ValuesRoundTripByKind)
{
    // Zero bytes at the start and in the middle, and values above 0x7F, would be lost by storage
    // that stops at a terminator or treats the data as text.
    const BYTE bytes[] = {0x00, 0xFF, 0x41, 0x00, 0x80};
    EXPECT_TRUE(m_store.WriteProfileInt("Settings", "206b", -42));
    EXPECT_TRUE(m_store.WriteProfileString("Recent File List", "File1", "/scores/N\xC3\xA4he.lnf"));
    EXPECT_TRUE(m_store.WriteProfileBinary("Settings", "Rect", bytes, sizeof bytes));

    // A separate store of the same names sees every write at once.
    CMacPreferences other(kOrganisation, kApplication);
    EXPECT_EQ(other.GetProfileInt("Settings", "206b", 7), -42);
    EXPECT_STREQ(other.GetProfileString("Recent File List", "File1", "none"), "/scores/N\xC3\xA4he.lnf");
    BYTE* data = nullptr;
    UINT count = 0;
    ASSERT_TRUE(other.GetProfileBinary("Settings", "Rect", &data, &count));
    ASSERT_EQ(count, sizeof bytes);
    EXPECT_EQ(std::memcmp(data, bytes, sizeof bytes), 0);
    delete[] data;

    // Missing entries give the defaults.
    EXPECT_EQ(other.GetProfileInt("Settings", "missing", 7), 7);
    EXPECT_STREQ(other.GetProfileString("Settings", "missing", "none"), "none");
    // Non-null and non-zero markers go in, so that a write to either output by the failed read
    // would show. A missing entry returns FALSE and leaves both as they were.
    data = reinterpret_cast<BYTE*>(this);
    count = 99;
    EXPECT_FALSE(other.GetProfileBinary("Settings", "missing", &data, &count));
    EXPECT_EQ(data, reinterpret_cast<BYTE*>(this));
    EXPECT_EQ(count, 99u);
}

TEST_F(CMacPreferencesTest, ReadsOfAnotherKind)
{
    const BYTE bytes[] = {'1', '2'};
    m_store.WriteProfileString("S", "number", "12");
    m_store.WriteProfileString("S", "word", "twelve");
    m_store.WriteProfileBinary("S", "binary", bytes, sizeof bytes);

    // Text that holds a number is converted. Text that does not gives 0 and not the default of -1,
    // because the entry exists; the default is for missing ones.
    EXPECT_EQ(m_store.GetProfileInt("S", "number", -1), 12);
    EXPECT_EQ(m_store.GetProfileInt("S", "word", -1), 0);
    // The conversion does not run between binary and text: binary data read as a string yields the
    // default, and a string read as binary fails without a buffer.
    EXPECT_STREQ(m_store.GetProfileString("S", "binary", "default"), "default");
    BYTE* data = nullptr;
    UINT count = 0;
    EXPECT_FALSE(m_store.GetProfileBinary("S", "word", &data, &count));
    EXPECT_EQ(data, nullptr);

    // An empty byte array is a value: TRUE, no buffer.
    {
        // Written through QSettings because WriteProfileBinary refuses a length of zero. The inner
        // scope destroys the object, which flushes the value before the store reads it.
        QSettings settings(kOrganisation, kApplication);
        settings.setValue("S/empty", QByteArray());
    }
    count = 5;
    EXPECT_TRUE(m_store.GetProfileBinary("S", "empty", &data, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(data, nullptr);
}

TEST_F(CMacPreferencesTest, RefusedWritesKeepTheStoredValue)
{
    const BYTE bytes[] = {1};
    ASSERT_TRUE(m_store.WriteProfileString("S", "e", "kept"));
    // A null string is refused and does not delete the entry. The writes after it fail on a null
    // section, null entry, zero length or null data, and "kept" must survive them all.
    EXPECT_FALSE(m_store.WriteProfileString("S", "e", nullptr));
    EXPECT_FALSE(m_store.WriteProfileString("S", nullptr, "x"));
    EXPECT_FALSE(m_store.WriteProfileString(nullptr, "e", "x"));
    EXPECT_FALSE(m_store.WriteProfileInt("S", nullptr, 1));
    EXPECT_FALSE(m_store.WriteProfileBinary("S", "e", bytes, 0));
    EXPECT_FALSE(m_store.WriteProfileBinary("S", "e", nullptr, 1));
    EXPECT_STREQ(m_store.GetProfileString("S", "e", ""), "kept");
    // Reading with a null entry name is allowed and gives the default.
    EXPECT_EQ(m_store.GetProfileInt("S", nullptr, 3), 3);
}

TEST_F(CMacPreferencesTest, RemovalOfEntriesSectionsAndEverything)
{
    m_store.WriteProfileInt("Plugins", "a", 1);
    m_store.WriteProfileInt("Plugins/Sub", "b", 2);
    // "Plugins/Sub" lies inside "Plugins", while "Plugins:Private" merely begins with the same
    // letters. Removing the section has to take the first and spare the second, which a plain
    // prefix match would not do.
    m_store.WriteProfileInt("Plugins:Private", "c", 3);
    m_store.WriteProfileInt("Other", "d", 4);
    m_store.WriteProfileInt("Other", "e", 5);

    EXPECT_TRUE(m_store.RemoveEntry("Other", "e"));
    EXPECT_EQ(m_store.GetProfileInt("Other", "e", -1), -1);
    EXPECT_FALSE(m_store.RemoveEntry("Other", nullptr));

    EXPECT_TRUE(m_store.RemoveSection("Plugins"));
    EXPECT_EQ(m_store.GetProfileInt("Plugins", "a", -1), -1);
    EXPECT_EQ(m_store.GetProfileInt("Plugins/Sub", "b", -1), -1) << "nested sections go too";
    EXPECT_EQ(m_store.GetProfileInt("Plugins:Private", "c", -1), 3);
    EXPECT_EQ(m_store.GetProfileInt("Other", "d", -1), 4);
    EXPECT_FALSE(m_store.RemoveSection(nullptr));

    m_store.ClearAll();
    EXPECT_EQ(m_store.GetProfileInt("Other", "d", -1), -1);
    EXPECT_EQ(m_store.GetProfileInt("Plugins:Private", "c", -1), -1);
}

TEST_F(CMacPreferencesTest, WithoutApplicationNameNothingIsReadOrChanged)
{
    m_store.WriteProfileInt("S", "kept", 9);
    // An empty and a null application name must act alike: reads give defaults, and writes and
    // removals report failure.
    for (const char* application : {"", static_cast<const char*>(nullptr)}) {
        CMacPreferences unnamed(kOrganisation, application);
        const BYTE bytes[] = {1};
        BYTE* data = nullptr;
        UINT count = 0;
        EXPECT_FALSE(unnamed.OpenSection("S"));
        EXPECT_EQ(unnamed.GetProfileInt("S", "kept", -1), -1);
        EXPECT_STREQ(unnamed.GetProfileString("S", "kept", "d"), "d");
        EXPECT_FALSE(unnamed.GetProfileBinary("S", "kept", &data, &count));
        EXPECT_FALSE(unnamed.WriteProfileInt("S", "x", 1));
        EXPECT_FALSE(unnamed.WriteProfileString("S", "x", "y"));
        EXPECT_FALSE(unnamed.WriteProfileBinary("S", "x", bytes, 1));
        EXPECT_FALSE(unnamed.RemoveEntry("S", "kept"));
        EXPECT_FALSE(unnamed.RemoveSection("S"));
        // ClearAll returns nothing to check, so the value of 9 read after the loop is the proof
        // that it did not touch the named store.
        unnamed.ClearAll();
    }
    EXPECT_EQ(m_store.GetProfileInt("S", "kept", -1), 9);
}

// The file's text as another process would read it (a settings object of
// this process would write pending changes when it opens).
QByteArray StoredFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, in which no text is found.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(CMacPreferencesTest, ABatchWritesTheFileOnceWhenTheOutermostCloses)
{
    // The temporary object serves just to learn the file's path and is gone before the first
    // write.
    const QString path = QSettings(kOrganisation, kApplication).fileName();
    m_store.WriteProfileInt("Settings", "kept", 1);
    {
        const CMacPreferencesBatch batch;
        {
            // Batches nest. When the inner one closes, the outer is still open, so nothing may be
            // written yet. Writes through another store of the same thread join the same batch.
            const CMacPreferencesBatch inner;
            EXPECT_TRUE(m_store.WriteProfileInt("Settings", "a", 5));
            CMacPreferences other(kOrganisation, kApplication);
            EXPECT_TRUE(other.WriteProfileString("Other", "b", "six"));
            EXPECT_TRUE(other.RemoveEntry("Settings", "kept"));
        }
        // Stores of the thread read the batched values; the file still
        // holds what was there before the batch.
        EXPECT_EQ(m_store.GetProfileInt("Settings", "a", 0), 5);
        EXPECT_STREQ(m_store.GetProfileString("Other", "b", ""), "six");
        EXPECT_EQ(m_store.GetProfileInt("Settings", "kept", 0), 0);
        const QByteArray during = StoredFile(path);
        // The removal is already visible to the stores, but the file must still contain the old
        // entry and none of the new ones.
        EXPECT_TRUE(during.contains("kept=1")) << during.constData();
        EXPECT_FALSE(during.contains("a=5")) << during.constData();
    }
    // The outer batch has closed here, so both stores' writes and the removal must now be in the
    // file.
    const QByteArray after = StoredFile(path);
    EXPECT_TRUE(after.contains("a=5")) << after.constData();
    EXPECT_TRUE(after.contains("b=six")) << after.constData();
    EXPECT_FALSE(after.contains("kept")) << after.constData();

    // Clearing within a batch reaches the file too.
    {
        const CMacPreferencesBatch batch;
        m_store.ClearAll();
        EXPECT_EQ(m_store.GetProfileInt("Settings", "a", 0), 0);
    }
    EXPECT_FALSE(StoredFile(path).contains("a=5"));
}

} // namespace
} // namespace jx
