// The settings and SoundFont lists as option texts: parsing, joining, the
// built-in SoundFonts and the registered defaults.
#include "CFluidSynthSettingsManager.h"
#include "CFluidSynthSoundfontsManager.h"

#include "Options/IPropertiesOwner.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Entries are in alphabetical order because the manager joins them that way; any other order here
// would break the round trip even with equal values.
const std::string kDefaultSettings = "synth.chorus.active:1;synth.chorus.depth:8.000000;synth.chorus.level:2.000000;"
                                     "synth.chorus.nr:3;synth.chorus.speed:0.300000;synth.gain:0.300000;"
                                     "synth.midi-bank-select:gs";

// Built-in SoundFonts are looked up in the resources folder beside the running executable, so the
// expected paths have to be built at run time.
std::string Resource(const char* name)
{
    return (QCoreApplication::applicationDirPath() + "/resources/" + name).toStdString();
}

// An application option store of its own, with the defaults registered.
class FluidSynthOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application-wide store is swapped for the fixture's before anything is registered;
        // otherwise the defaults would go into the real one. TearDown puts the old pointer back.
        m_saved = *GetSettingsApp();
        *GetSettingsApp() = &m_owner;
        m_owner.CreateMainSet(false);
        CFluidSynthSoundfontsManager::RegisterDefaults();
        CFluidSynthSettingsManager::RegisterDefaults(8364);
    }
    void TearDown() override { *GetSettingsApp() = m_saved; }

    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved = nullptr;
};

TEST_F(FluidSynthOptions, DefaultSettingsParseIntoSevenEntriesAndJoinBackTheSame)
{
    EXPECT_EQ(std::string(static_cast<const char*>(m_owner.GetString(8364))), kDefaultSettings);
    CFluidSynthSettingsManager settings(8364);
    settings.Load();
    EXPECT_EQ(settings.GetEntries().size(), 7u);
    EXPECT_EQ(settings.GetString("synth.gain"), "0.300000");
    EXPECT_EQ(settings.ToString(), kDefaultSettings);

    // Neither name is among the defaults, so setting them adds entries. A second manager loads the
    // saved option to show that they went through the store.
    settings.SetString("audio.driver", "jack");
    settings.SetInt("synth.polyphony", -12);
    settings.Save();
    CFluidSynthSettingsManager again(8364);
    again.Load();
    EXPECT_EQ(again.GetString("audio.driver"), "jack");
    EXPECT_EQ(again.GetString("synth.polyphony"), "-12");
    EXPECT_FALSE(again.Contains("synth.reverb.active"));
    // A missing entry reads as an empty text, so Contains is the way to tell whether it is there.
    EXPECT_EQ(again.GetString("synth.reverb.active"), "");
}

// Fields are split at semicolons and each field at colons. A field needs a name piece and a
// non-empty value: "error" and "k:" are dropped, while ":v" stays with an empty name. Extra pieces
// are ignored, a repeated name keeps its last value, and the result is sorted by name.
TEST(FluidSynthSettingsManager, ParsesFieldsByTheirFirstTwoPieces)
{
    struct Case {
        const char* text;
        const char* joined;
    };
    const Case cases[] = {
        {"error", ""},
        {"", ""},
        {"a:b:c", "a:b"},
        {"b:2;;a:1;", "a:1;b:2"},
        {"x:1;x:2", "x:2"},
        {":v;k:", ":v"},
    };
    for (const Case& c : cases) {
        CFluidSynthSettingsManager settings(0);
        // An entry set beforehand must be gone afterwards, since FromString replaces the contents
        // instead of adding to them.
        settings.SetString("stale", "1");
        settings.FromString(c.text);
        EXPECT_EQ(settings.ToString(), c.joined) << c.text;
    }
}

// Adding a file whose name matches a built-in SoundFont stores the bare name, and GetPath later
// resolves it to the resources folder. Other files keep the path they were added with.
TEST_F(FluidSynthOptions, SoundFontListsKeepBuiltInNamesBare)
{
    EXPECT_EQ(std::string(static_cast<const char*>(m_owner.GetString(8363))), Resource("FluidR3_GM.sf2"));
    EXPECT_EQ(std::string(static_cast<const char*>(m_owner.GetString(8381))), Resource("GeneralUser_GS_v1.442.sf2"));
    EXPECT_EQ(std::string(static_cast<const char*>(m_owner.GetString(8392))),
              "FluidR3_GM.sf2;SGM-v2.01-YamahaGrand-Guit-Bass-v2.7.sf2;GeneralUser_GS_v1.442.sf2");

    CFluidSynthSoundfontsManager list(8383);
    list.Add("D:/sf/FluidR3_GM.sf2");
    list.Add("D:/sf/Piano.sf2");
    list.Add("fluidr3_gm.sf2");
    EXPECT_EQ(list.ToString(), "FluidR3_GM.sf2;D:/sf/Piano.sf2;fluidr3_gm.sf2");
    EXPECT_TRUE(list.IsBuiltIn(0));
    EXPECT_EQ(list.GetPath(0), Resource("FluidR3_GM.sf2")) << "not the folder it was added from";
    EXPECT_FALSE(list.IsBuiltIn(1));
    EXPECT_EQ(list.GetPath(1), "D:/sf/Piano.sf2");
    EXPECT_FALSE(list.IsBuiltIn(2)) << "letter case counts";
    EXPECT_EQ(list.GetPath(2), "fluidr3_gm.sf2");
    // An index past the end is answered with an empty path and false, not treated as an error.
    EXPECT_EQ(list.GetPath(5), "");
    EXPECT_FALSE(list.IsBuiltIn(5));
    list.Save();
    CFluidSynthSoundfontsManager again(8383);
    again.Load();
    EXPECT_EQ(again.GetCount(), 3u);
}

// Each FromString call replaces the list. A trailing semicolon adds no entry, and "error" counts
// as an ordinary file name here, unlike in the settings list, where it lacks a value and is
// dropped.
TEST(FluidSynthSoundfontsManager, SplitsItsTextIntoEntries)
{
    CFluidSynthSoundfontsManager list(0);
    list.FromString("x;y;");
    EXPECT_EQ(list.GetCount(), 2u);
    list.FromString("");
    EXPECT_EQ(list.GetCount(), 0u);
    list.FromString("error");
    EXPECT_EQ(list.GetCount(), 1u);
    list.ResetToDefaults();
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_TRUE(list.IsBuiltIn(2));
    list.Clear();
    EXPECT_EQ(list.ToString(), "");
}

} // namespace
} // namespace jx::test
