/*
 * Drives an options owner against the application's real profile: ids are registered with
 * defaults, read and changed through typed getters and setters, and compared with what a separate
 * QSettings reads back. An Add call goes to the set created last, so CreateMainSet or
 * CreatePrefSet has to come before the options meant for it. The profile section is shared by the
 * tests, so the fixture empties it before and after each one. A restart is played by registering
 * the same ids on a second owner.
 */
#include "Options/IPropertiesOwner.h"

#include "AfxState.h"
#include "CWinApp.h"
#include "Options/CPropertySet.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace jx {
namespace {

// The profile entry of an option as the settings store holds it.
QVariant StoredOption(const char* key)
{
    // The organization and application name must be those the profile is written under. Otherwise
    // lookups give an invalid QVariant, and the checks that a document stored nothing would pass
    // for the wrong reason.
    QSettings settings(QCoreApplication::organizationName(), "MacMFCTests");
    return settings.value(QString("Settings/") + key);
}

// Every test starts from a profile without options.
class IPropertiesOwnerTest : public ::testing::Test {
protected:
    // A null entry name deletes the whole section, not a single value.
    void SetUp() override { AfxGetApp()->WriteProfileString("Settings", nullptr, nullptr); }
    void TearDown() override { AfxGetApp()->WriteProfileString("Settings", nullptr, nullptr); }

    // The application's kind of owner: both sets save at once.
    static std::unique_ptr<IPropertiesOwner> ProgramOptions()
    {
        auto owner = std::make_unique<IPropertiesOwner>();
        // Values registered here with true come up from the profile as they are added; the restart
        // test reads them without a load call.
        owner->CreateMainSet(true);
        owner->AddInt(0x206b, true, 2);
        owner->AddBool(0xff, true, false);
        owner->AddDWord(0x300, true, 7);
        // The last argument decides what an empty stored text means: 0x301 falls back to "Times",
        // 0x302 stays empty.
        owner->AddString(0x301, true, "Times", true);
        owner->AddString(0x302, true, "kept", false);
        owner->AddBinary(0x303, true, {1, 2});
        owner->CreatePrefSet(true);
        owner->AddDouble(0x400, true, 4.3);
        owner->AddDouble(0x401, true, 0.4);
        owner->AddInt(0x402, true, 5);
        owner->AddCommand(0x403, 32771);
        return owner;
    }
};

TEST_F(IPropertiesOwnerTest, OptionsStartAtTheirDefaults)
{
    const auto owner = ProgramOptions();
    EXPECT_EQ(owner->GetInt(0x206b), 2);
    EXPECT_FALSE(owner->GetBool(0xff));
    EXPECT_EQ(owner->GetDWord(0x300), 7u);
    EXPECT_STREQ(owner->GetString(0x301), "Times");
    EXPECT_EQ(owner->GetBinary(0x303), (std::vector<BYTE>{1, 2}));
    EXPECT_DOUBLE_EQ(owner->GetPrefDouble(0x400), 4.3);
    EXPECT_EQ(owner->GetPrefInt(0x402), 5);
    EXPECT_STREQ(owner->m_lfDefault.lfFaceName, "Times New Roman");
    EXPECT_EQ(owner->m_lfDefault.lfHeight, 10);
}

TEST_F(IPropertiesOwnerTest, UnknownIdsAndOtherKindsGiveTheFallbacks)
{
    const auto owner = ProgramOptions();
    // A lookup must match both id and kind. 0x206b holds the int 2, yet GetBool on it gives false
    // and GetDWord gives 0.
    EXPECT_EQ(owner->GetInt(0x999), -1);
    EXPECT_EQ(owner->GetInt(0x300), -1) << "a dword item is not an int item";
    EXPECT_STREQ(owner->GetString(0x999), "error");
    EXPECT_FALSE(owner->GetBool(0x206b));
    EXPECT_EQ(owner->GetDWord(0x206b), 0u);
    EXPECT_TRUE(owner->GetBinary(0x206b).empty());
    EXPECT_DOUBLE_EQ(owner->GetPrefDouble(0x999), -1.0);
    EXPECT_EQ(owner->GetPrefInt(0x403), -1) << "a command item is no int item";
    EXPECT_STREQ(owner->GetPrefString(0x999), "error");

    // Without any set the fallbacks differ from those for a missing id: GetInt gives 0 instead of
    // -1, GetString an empty text instead of "error", GetPrefDouble 0.0 instead of -1.0.
    IPropertiesOwner empty;
    EXPECT_EQ(empty.GetInt(1), 0);
    EXPECT_STREQ(empty.GetString(1), "");
    EXPECT_DOUBLE_EQ(empty.GetPrefDouble(1), 0.0);
    EXPECT_EQ(empty.GetPrefInt(1), 0);
    EXPECT_TRUE(empty.GetBinary(1).empty());
    empty.SetInt(1, 5);   // nothing to change
}

TEST_F(IPropertiesOwnerTest, TheFirstRegistrationOfAnIdStays)
{
    auto owner = ProgramOptions();
    owner->CreateMainSet(false);
    owner->AddInt(10, false, 1);
    // The same id with another kind is dropped too. Had the bool replaced the int, GetInt(10)
    // would give -1 and GetBool(10) true.
    owner->AddBool(10, false, true);
    EXPECT_EQ(owner->GetInt(10), 1);
    EXPECT_FALSE(owner->GetBool(10));
    EXPECT_EQ(owner->GetInt(0x206b), -1) << "the new main set replaced the old one";
}

TEST_F(IPropertiesOwnerTest, ApplicationOptionsAreSavedAtOnceUnderTheirHexadecimalId)
{
    auto owner = ProgramOptions();
    owner->SetBool(0xff, true);
    owner->SetInt(0x206b, -12);
    owner->SetDWord(0x300, 0xFFFFFFFEu);
    owner->SetString(0x302, "");
    owner->SetBinary(0x303, {9, 8, 7});
    owner->SetPrefInt(0x402, 6);
    EXPECT_EQ(StoredOption("ff").toInt(), 1);
    EXPECT_EQ(StoredOption("206b").toInt(), -12);
    // A dword is stored as a signed int, so 0xFFFFFFFE arrives as -2. The restart test covers the
    // way back with the top bit set.
    EXPECT_EQ(StoredOption("300").toInt(), -2);
    EXPECT_EQ(StoredOption("302").toString(), "");
    EXPECT_EQ(StoredOption("303").toByteArray(), QByteArray("\x09\x08\x07"));
    EXPECT_EQ(StoredOption("402").toInt(), 6);

    // A setter of another kind changes and saves nothing.
    owner->SetInt(0xff, 0);
    owner->SetPrefBool(0x402, true);
    EXPECT_TRUE(owner->GetBool(0xff));
    EXPECT_EQ(StoredOption("ff").toInt(), 1);
    EXPECT_EQ(owner->GetPrefInt(0x402), 6);
}

// A restart: a new owner registers the same options and loads them.
TEST_F(IPropertiesOwnerTest, SavedOptionsSurviveARestart)
{
    {
        auto owner = ProgramOptions();
        owner->SetBool(0xff, true);
        owner->SetInt(0x206b, 44);
        owner->SetDWord(0x300, 0x80000000u);
        owner->SetString(0x301, "");
        owner->SetString(0x302, "");
        owner->SetBinary(0x303, {5});
    }
    const auto restarted = ProgramOptions();
    EXPECT_TRUE(restarted->GetBool(0xff));
    EXPECT_EQ(restarted->GetInt(0x206b), 44);
    EXPECT_EQ(restarted->GetDWord(0x300), 0x80000000u);
    EXPECT_STREQ(restarted->GetString(0x301), "Times") << "registered with empty-means-default";
    EXPECT_STREQ(restarted->GetString(0x302), "");
    EXPECT_EQ(restarted->GetBinary(0x303), std::vector<BYTE>{5});
}

TEST_F(IPropertiesOwnerTest, DoublesAreKeptAsRoundedSignedHundredths)
{
    struct Case {
        double value;
        int stored;
        double read;
    };
    // 0.29 * 100 is slightly below 29 in binary floating point, so truncation would store 28.
    // 0.129 becomes 12.9, is rounded to 13 and reads as 0.13; -0.004 rounds to 0.
    const Case cases[] = {{4.3, 430, 4.3}, {0.4, 40, 0.4}, {0.29, 29, 0.29}, {0.129, 13, 0.13},
                          {-1.5, -150, -1.5}, {-0.004, 0, 0.0}};
    for (const Case& c : cases) {
        AfxGetApp()->WriteProfileString("Settings", nullptr, nullptr);
        IPropertiesOwner owner;
        owner.CreatePrefSet(true);
        owner.AddDouble(0x500, false, c.value);
        owner.GetPrefSet()->SaveAll();
        EXPECT_EQ(StoredOption("500").toInt(), c.stored) << c.value;
        IPropertiesOwner restarted;
        restarted.CreatePrefSet(true);
        // The default 99.0 equals no case, so a value that failed to load can't pass for a stored
        // one.
        restarted.AddDouble(0x500, true, 99.0);
        EXPECT_DOUBLE_EQ(restarted.GetPrefDouble(0x500), c.read) << c.value;
    }
}

TEST_F(IPropertiesOwnerTest, StoredValuesOfOtherFormsReadAsTheKindSays)
{
    // The profile is filled before the owner exists, because the values are read during
    // registration.
    AfxGetApp()->WriteProfileInt("Settings", "ff", 5);
    AfxGetApp()->WriteProfileInt("Settings", "303", 3);
    const auto owner = ProgramOptions();
    EXPECT_TRUE(owner->GetBool(0xff)) << "any nonzero integer is true";
    EXPECT_EQ(owner->GetBinary(0x303), (std::vector<BYTE>{1, 2})) << "not bytes: the default";
}

// A document's sets save nothing; a new document takes what the profile
// holds, else the defaults.
TEST_F(IPropertiesOwnerTest, DocumentOptionsStartFromTheProfileAndNeverWriteIt)
{
    AfxGetApp()->WriteProfileInt("Settings", "600", 17);
    IPropertiesOwner document;
    document.CreatePrefSet(false);
    document.AddInt(0x600, false, 1);
    document.AddInt(0x601, false, 2);
    document.AddBool(0x602, false, true);
    document.CreateMainSet(false);
    document.AddInt(8299, false, 2);
    document.SetPrefTitle("Document Preferences");
    EXPECT_STREQ(document.GetPrefSet()->m_strTitle, "Document Preferences");

    // The order matters: loading after the reset puts 17 over the default 1 of 0x600, while a
    // later reset would put the 1 back.
    document.ResetToDefaults();
    document.LoadFromProfile();
    EXPECT_EQ(document.GetPrefInt(0x600), 17);
    EXPECT_EQ(document.GetPrefInt(0x601), 2);
    EXPECT_TRUE(document.GetPrefBool(0x602));

    document.SetPrefBool(0x602, false);
    document.SetInt(8299, 3);
    EXPECT_FALSE(StoredOption("602").isValid());
    // 206b is 8299 in hexadecimal, the id set just above.
    EXPECT_FALSE(StoredOption("206b").isValid());

    document.SetPrefInt(0x601, 9);
    // A reset goes back to the registered defaults and not to the profile: 0x600 becomes 1
    // although 17 is still stored.
    document.ResetToDefaults();
    EXPECT_EQ(document.GetPrefInt(0x601), 2);
    EXPECT_EQ(document.GetPrefInt(0x600), 1);
}

TEST_F(IPropertiesOwnerTest, TheSettingsAppIsOneProcessWidePointer)
{
    IPropertiesOwner owner;
    IPropertiesOwner** slot = GetSettingsApp();
    EXPECT_EQ(slot, GetSettingsApp());
    // The owner lives on this test's stack, so the old pointer is put back before it goes out of
    // scope; later users of the slot would otherwise hold a dangling pointer.
    IPropertiesOwner* const previous = *slot;
    *slot = &owner;
    EXPECT_EQ(*GetSettingsApp(), &owner);
    *slot = previous;
}

} // namespace
} // namespace jx
