// The plug-in host: which plug-ins of the in-use list it loads, how a start
// fails, and its answers to the plug-ins' calls.
#include "CVstHost.h"
#include "VstTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace jx {
namespace {

using test::VstLogCapture;

// Passes a null effect and a zero last argument, so the host sees a call that no plug-in made. The
// callback is static, so it has to find the live host by itself.
std::intptr_t Ask(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0, void* pointer = nullptr)
{
    return CVstHost::VstHostCallback(nullptr, opcode, index, value, pointer, 0);
}

// Both members exist before a test body makes its host and outlive it, because the host is a local
// of the body.
class VstHostTest : public ::testing::Test {
protected:
    test::VstOptions m_options;
    test::FakeWaveOut m_backend;
};

TEST_F(VstHostTest, OnlyTheFirstRowLoadsAndEachFurtherRowWarns)
{
    for (const auto& rows : {std::vector<std::string>{MELVANE_TESTSINE, MELVANE_TESTSINEMONO},
                             std::vector<std::string>{MELVANE_TESTSINE, MELVANE_TESTSINEMONO, MELVANE_TESTHALFEFFECT}}) {
        // Made afresh in each pass, so the count starts at zero, and declared before the host, so
        // lines logged while the host is destroyed are still caught.
        VstLogCapture log;
        m_options.SetInUse(rows);
        CVstHost host;
        ASSERT_TRUE(host.Start());
        ASSERT_EQ(host.GetPlugins().size(), 1u);
        EXPECT_EQ(host.GetEngine().GetPlugins().size(), 1u);
        // Two rows give one warning, three rows give two; the first row is loaded without one.
        EXPECT_EQ(log.Count("Only one plugin is available at the same time"), static_cast<int>(rows.size()) - 1);
        EXPECT_TRUE(host.Shutdown());
        EXPECT_TRUE(host.GetPlugins().empty());
    }
}

TEST_F(VstHostTest, StartsWithoutPluginsWhenTheListIsEmptyOrItsLibraryDoesNotLoad)
{
    for (const char* path : {"", MELVANE_TESTNOENTRY}) {
        VstLogCapture log;
        m_options.SetInUse(*path ? std::vector<std::string>{path} : std::vector<std::string>{});
        CVstHost host;
        // A library that does not load costs only a log line. Compare the next test, where a
        // library that loads but hands out a bad record makes Start fail.
        EXPECT_TRUE(host.Start());
        EXPECT_TRUE(host.GetPlugins().empty());
        if (*path)
            EXPECT_EQ(log.Count(std::string("Plugin ") + path + " was not loaded"), 1);
    }
}

TEST_F(VstHostTest, StartFailsAndShutsDownOnABadRecordOrWithoutAWaveDevice)
{
    {
        VstLogCapture log;
        m_options.SetInUse({MELVANE_TESTBADMAGIC});
        CVstHost host;
        EXPECT_FALSE(host.Start());
        EXPECT_EQ(log.Count("1st plugin is not a valid plugin"), 1);
        EXPECT_TRUE(host.GetPlugins().empty());
    }
    {
        VstLogCapture log;
        m_options.SetInUse({MELVANE_TESTSINE});
        // The library is one that loads in the other tests, so the missing device alone makes this
        // start fail. No Shutdown is called here: the failed start has to empty the plug-in list
        // itself.
        m_backend.SetDeviceCount(0);
        CVstHost host;
        EXPECT_FALSE(host.Start());
        EXPECT_EQ(log.Count("Engine initialization failed"), 1);
        EXPECT_TRUE(host.GetPlugins().empty());
    }
    EXPECT_EQ(CVstHost::Ordinal(2), "2nd");
    EXPECT_EQ(CVstHost::Ordinal(3), "3rd");
    // The last digit alone would give "11st", so the teens need their own case.
    EXPECT_EQ(CVstHost::Ordinal(11), "11th");
}

TEST_F(VstHostTest, AnswersTheCallsOfPlugins)
{
    EXPECT_EQ(Ask(vst::hostVersion), 0) << "no live host";
    CVstHost host;
    EXPECT_EQ(Ask(vst::hostVersion), 2400);
    EXPECT_EQ(Ask(vst::hostGetSampleRate), 44100);
    // 4410 frames at the 44100 rate above are a tenth of a second.
    EXPECT_EQ(Ask(vst::hostGetBlockSize), 4410);
    // The answer is the address of the engine's own time record carried in an integer, not a copy.
    EXPECT_EQ(Ask(vst::hostGetTime), reinterpret_cast<std::intptr_t>(host.GetEngine().TimeInfo()));
    EXPECT_EQ(Ask(vst::hostGetLanguage), 1);
    EXPECT_EQ(Ask(5), 1);
    EXPECT_EQ(Ask(2), 0);
    EXPECT_EQ(Ask(41), 0);
    EXPECT_EQ(Ask(48), 1);
    EXPECT_EQ(Ask(77), 1);
    // No plug-in is calling, so there is no editor to size.
    EXPECT_EQ(Ask(vst::hostSizeWindow, 300, 200), 0);
    char text[64] = {};
    EXPECT_EQ(Ask(vst::hostGetProductString, 0, 0, text), 1);
    EXPECT_STREQ(text, "Melvane");
    const struct {
        const char* capability;
        // Names are compared with their case: "sizeWindow" is answered with 1, "SizeWindow" with
        // 0.
        std::intptr_t answer;
    } cases[] = {{"sizeWindow", 1}, {"SizeWindow", 0}, {"sendVstEvents", 1}, {"receiveVstEvents", 0},
                 {"closeFileSelector", 1}, {"offline", 0}, {"bypass", 0}};
    for (const auto& c : cases) {
        // The callback takes a plain void pointer, so the constant text is copied into a writable
        // array, which must hold the longest name and its terminator.
        char capability[64];
        std::strcpy(capability, c.capability);
        EXPECT_EQ(Ask(vst::hostCanDo, 0, 0, capability), c.answer) << c.capability;
    }
}

// The plug-in names its parameter "Bypass" and, asked for the name, calls
// back into the host: the host must not wait for itself.
TEST_F(VstHostTest, AutomatingTheBypassParameterBypassesOnlyAtOne)
{
    m_options.SetInUse({MELVANE_TESTSINE});
    CVstHost host;
    ASSERT_TRUE(host.Start());
    CVstEffectWrapper& wrapper = host.GetPlugins().front()->GetWrapper();
    vst::EffectRecord* effect = wrapper.GetEffect();
    // Called straight on the effect, as if the plug-in's own editor had moved the control, so the
    // host learns of the change only through its callback.
    effect->setParameter(effect, 1, 1.0f);
    EXPECT_EQ(wrapper.GetBypassParameter(), -1) << "\"Level\" is not the bypass";
    effect->setParameter(effect, 0, 1.0f);
    // The index is found when the parameter named "Bypass" is first automated, and stays -1 until
    // then.
    EXPECT_EQ(wrapper.GetBypassParameter(), 0);
    EXPECT_TRUE(wrapper.IsSoftBypassed());
    // Just below one already lifts the bypass: the value is not rounded, nor compared with a half.
    effect->setParameter(effect, 0, 0.999f);
    EXPECT_FALSE(wrapper.IsSoftBypassed());
}

} // namespace
} // namespace jx
