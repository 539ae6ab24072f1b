// A play-list entry opened as the jukebox opens it: into a score document of
// its own that no window shows, with the silent-file request set and the
// progress tasks run inline, then closed. The input's leading bytes pick the
// entry's extension as the jukebox dialog's filters would: a Standard MIDI
// File or RIFF wrapper as ".mid", text starting with "<" as ".xml", anything
// else as ".lnf".
#include "FuzzTarget.h"

#include "AfxMessageBox.h"
#include "CMelvane4Doc.h"
#include "CWinApp.h"
#include "DocumentRequests.h"
#include "Threads/CMacProgressThread.h"

#include <cstdlib>
#include <cstring>

namespace {

void Initialize()
{
    // The documents find the program's settings through its application
    // object.
    jx::fuzz::SetUpFuzzEnvironment();
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    setenv("JX_NOT_IMPLEMENTED", "ignore", 1);
    auto* app = new jx::CWinApp(argc, argv, "fuzz");
    if (app->InitApplication())
        app->InitInstance();
    // No question is ever asked of the fuzzer.
    jx::AfxSetMessageBoxHandler([](const char*, jx::UINT, jx::UINT) { return jx::IDOK; });
    jx::CMelvane4Doc::SetCaptionedMessageBox([](const jx::CString&, const jx::CString&, jx::UINT) { return jx::IDOK; });
}

const char* ExtensionOf(const std::uint8_t* data, std::size_t size)
{
    if (size >= 4 && (std::memcmp(data, "MThd", 4) == 0 || std::memcmp(data, "RIFF", 4) == 0))
        return ".mid";
    if (size >= 1 && data[0] == '<')
        return ".xml";
    return ".lnf";
}

int Run(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 18))
        return -1;
    const QString path = jx::fuzz::WriteInputFile(data, size, ExtensionOf(data, size));
    const bool quiet = jx::HasApplicationRequest(jx::requestQuietFiles);
    const bool inlineProgress = jx::g_bProgressInline;
    jx::SetApplicationRequests(jx::requestQuietFiles);
    jx::g_bProgressInline = true;
    auto* document = new jx::CMelvane4Doc;
    document->m_bAutoDelete = jx::FALSE;
    document->OnOpenDocument(path.toUtf8().constData());
    document->OnCloseDocument();
    delete document;
    if (!quiet)
        jx::ClearApplicationRequests(jx::requestQuietFiles);
    jx::g_bProgressInline = inlineProgress;
    return 0;
}

} // namespace

MELVANE_FUZZ_TARGET("jukebox", Initialize, Run)
