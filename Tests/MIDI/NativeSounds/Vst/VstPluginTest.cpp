// Plug-in libraries and their effect wrappers: entry functions, the checks
// of the effect record, channel buffers, editors and the effect registry.
#include "CVstEditor.h"
#include "CVstPluginImpl.h"

#include "VstTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace jx {
namespace {

TEST(VstPluginTest, LibrariesLoadThroughEitherEntryOrAreFreedAgain)
{
    const struct {
        const char* path;
        bool loads;
    } cases[] = {
        {MELVANE_TESTSINE, true},
        {MELVANE_TESTSINEMAINONLY, true},
        {MELVANE_TESTNOENTRY, false},
        {"/nonexistent/Missing.so", false},
    };
    // A new object for each row, so nothing carries over. After a failed load both IsLoaded and
    // the entry must say so, and a caller may rely on either.
    for (const auto& c : cases) {
        CVstPluginImpl plugin;
        EXPECT_EQ(plugin.Load(c.path), c.loads) << c.path;
        EXPECT_EQ(plugin.IsLoaded(), c.loads) << c.path;
        EXPECT_EQ(plugin.GetEntry() != nullptr, c.loads) << c.path;
    }
}

TEST(VstPluginTest, ARecordWithoutTheMagicIsRefusedWithTheLibraryStillLoaded)
{
    CVstPluginImpl plugin;
    ASSERT_TRUE(plugin.Load(MELVANE_TESTBADMAGIC));
    // Loading and instantiating are separate steps. A refused record undoes only the second: no
    // effect is attached, but the library stays until it is unloaded.
    EXPECT_FALSE(plugin.Instantiate(false));
    EXPECT_TRUE(plugin.IsLoaded());
    EXPECT_EQ(plugin.GetWrapper().GetEffect(), nullptr);
}

TEST(VstPluginTest, AMonoInstrumentFeedsBothOutputSlotsFromOneBuffer)
{
    CVstPluginImpl mono;
    // The second step is tried only if the first succeeded, as an instance comes from the entry
    // function that Load found.
    ASSERT_TRUE(mono.Load(MELVANE_TESTSINEMONO) && mono.Instantiate(false));
    CVstEffectWrapper& wrapper = mono.GetWrapper();
    EXPECT_EQ(wrapper.GetOutputSlots(), 2u);
    EXPECT_NE(wrapper.GetOutput(0), nullptr);
    // Both slots hold the same pointer, so code that reads a left and a right channel works
    // without asking how many the plug-in has. Writing to one slot would change the other.
    EXPECT_EQ(wrapper.GetOutput(0), wrapper.GetOutput(1));
    // Slots are numbered from zero, and one past the last gives null.
    EXPECT_EQ(wrapper.GetOutput(2), nullptr);
    EXPECT_EQ(wrapper.GetCategory(), 2);
    std::string name;
    EXPECT_TRUE(wrapper.GetEffectName(name));
    EXPECT_EQ(name, "Test Sine");

    CVstPluginImpl stereo;
    ASSERT_TRUE(stereo.Load(MELVANE_TESTSINE) && stereo.Instantiate(false));
    EXPECT_NE(stereo.GetWrapper().GetOutput(0), stereo.GetWrapper().GetOutput(1));
    // A plug-in without an editor has a null one here, so callers must check before using it.
    EXPECT_EQ(stereo.GetWrapper().GetEditor(), nullptr);
}

TEST(VstPluginTest, EditorRectanglesAreReadOnlyWhenThePluginGivesOne)
{
    CVstPluginImpl empty;
    ASSERT_TRUE(empty.Load(MELVANE_TESTEDITOREMPTY) && empty.Instantiate(false));
    ASSERT_NE(empty.GetWrapper().GetEditor(), nullptr);
    RECT rect{1, 1, 1, 1};
    // True says only that the plug-in gave a rectangle. It may be empty, so the size needs its own
    // check.
    EXPECT_TRUE(empty.GetWrapper().GetEditor()->GetRect(rect));
    EXPECT_EQ(rect.right - rect.left, 0);
    EXPECT_EQ(rect.bottom - rect.top, 0);
    // Without a window there is nothing to open in or close.
    EXPECT_FALSE(empty.GetWrapper().GetEditor()->Open(nullptr));
    EXPECT_FALSE(empty.GetWrapper().GetEditor()->Close());

    CVstPluginImpl none;
    ASSERT_TRUE(none.Load(MELVANE_TESTEDITORNULL) && none.Instantiate(false));
    ASSERT_NE(none.GetWrapper().GetEditor(), nullptr);
    // The editor object exists all the same: whether there is a rectangle shows only on asking for
    // it.
    EXPECT_FALSE(none.GetWrapper().GetEditor()->GetRect(rect));
}

TEST(VstPluginTest, TheRegistryGoesWithItsLastEntryAndComesBackWithTheNext)
{
    CVstPluginImpl plugin;
    ASSERT_TRUE(plugin.Load(MELVANE_TESTSINE) && plugin.Instantiate(false));
    // After Clear this pointer serves only as a key for the lookup and is not followed.
    vst::EffectRecord* effect = plugin.GetWrapper().GetEffect();
    EXPECT_EQ(FindEffectWrapper(effect), &plugin.GetWrapper());
    EXPECT_TRUE(plugin.GetWrapper().Clear());
    // Holds only while no other wrapper in the process is registered, since the registry lasts as
    // long as its last entry.
    EXPECT_FALSE(EffectRegistryExists());
    EXPECT_EQ(FindEffectWrapper(effect), nullptr);
    // Clear gave up the effect but not the library, so a new instance can be made without another
    // Load.
    ASSERT_TRUE(plugin.Instantiate(false));
    EXPECT_TRUE(EffectRegistryExists());
    EXPECT_TRUE(plugin.Unload());
    EXPECT_FALSE(plugin.IsLoaded());
}

// Channel counts come from another vendor's library and size the buffers.
TEST(VstPluginTest, ImplausibleChannelCountsAreRefused)
{
    // 64 is the highest count accepted, and 65 is refused on either side. The row with no inputs
    // and 65 outputs shows that the outputs are checked on their own.
    for (const auto& [inputs, outputs, accepted] : {std::tuple{64, 64, true}, std::tuple{65, 2, false},
                                                    std::tuple{0, 65, false}, std::tuple{-1, 2, false}}) {
        // A record made by hand, with its function pointers left null, so Attach and Clear have to
        // get by without calling into an effect.
        vst::EffectRecord record{};
        record.magic = vst::kEffectMagic;
        record.inputCount = inputs;
        record.outputCount = outputs;
        CVstEffectWrapper wrapper;
        EXPECT_EQ(wrapper.Attach(&record), accepted) << inputs << " " << outputs;
        // The registry must know a record only if it was accepted; a refused one leaves no entry
        // behind.
        EXPECT_EQ(FindEffectWrapper(&record) != nullptr, accepted);
        // The record is a local of this pass and the next may lie at the same address, so its
        // entry must be gone by then, or the lookup could find a dead wrapper.
        wrapper.Clear();
    }
}

TEST(VstPluginTest, DebiansPluginsLoadThroughMain)
{
    // Both libraries are needed, one as the instrument and one as the effect, so the test is
    // skipped if either is absent.
    if (!std::filesystem::exists(test::kKarsPlugin) || !std::filesystem::exists(test::kMVerbPlugin))
        GTEST_SKIP() << "Debian's VST plug-ins are not installed (package dpf-plugins-vst)";
    CVstPluginImpl kars;
    ASSERT_TRUE(kars.Load(test::kKarsPlugin));
    ASSERT_TRUE(kars.Instantiate(false));
    EXPECT_EQ(kars.GetWrapper().GetCategory(), vst::kCategoryInstrument);
    EXPECT_EQ(kars.GetWrapper().GetEffect()->outputCount, 1);
    // One output channel again fills both slots, here with a plug-in not written for these tests.
    EXPECT_EQ(kars.GetWrapper().GetOutput(0), kars.GetWrapper().GetOutput(1));
    CVstPluginImpl reverb;
    ASSERT_TRUE(reverb.Load(test::kMVerbPlugin));
    ASSERT_TRUE(reverb.Instantiate(false));
    EXPECT_NE(reverb.GetWrapper().GetCategory(), vst::kCategoryInstrument);
    EXPECT_EQ(reverb.GetWrapper().GetInputCount(), 2u);
    // Their instances are deleted by closing.
    kars.GetWrapper().Close();
    reverb.GetWrapper().Close();
}

} // namespace
} // namespace jx
