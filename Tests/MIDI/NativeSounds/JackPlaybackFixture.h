// A score document's MIDI played by the real player and driver under the
// tests' own JACK server; every test skips, with the reason, when the server
// cannot start.
#pragma once

#include "CMidi.h"
#include "Core/CScoreDocumentCore.h"
#include "GlobalEventFilter.h"
#include "JackTestServer.h"
#include "Playback/CMidiPlayback.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace jx::test {

class JackPlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_skip = JackTestServer::Start(); }

    void SetUp() override
    {
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
        setenv("JX_MIDI_API", "jack", 1);
        // The player's notifications are posted tasks.
        static GlobalEventFilter tasks;
        QCoreApplication::instance()->installEventFilter(&tasks);
        midi.SetDocument(&document);
    }

    void TearDown() override
    {
        if (!s_skip.empty())
            return;
        EndPlayback();
        SetMidiPlaybackService(nullptr);
        unsetenv("JX_MIDI_API");
    }

    // Stops the player and lets the document go of it; may run twice.
    void EndPlayback()
    {
        CMidiPlayback::Get().Stop();
        CMidiPlayback::Get().SetPlayer(nullptr);
        midi.DetachPlayer();
    }

    static inline std::string s_skip;
    CScoreDocumentCore document;
    CMidi midi;
};

} // namespace jx::test
