/*
 * Ties the host, its render engine, the WAV recording and the editor windows to the device
 * interface. Opening starts the host before the timer that asks its engine for blocks, and closing
 * goes the other way round, with the editors first because their windows draw for plug-ins the
 * host still holds. Messages and the file writer go straight to the engine.
 */
#include "CVstDevice.h"

#include "AfxState.h"
#include "CVstEditor.h"
#include "CVstEditorWnd.h"
#include "CWaveFileWriter.h"

#include <QGuiApplication>

#include <atomic>

namespace jx {

namespace {

std::atomic<IWaveRecordingPlayback*> g_recordingPlayback{nullptr};

// Plug-in editors draw into a native X11 window; other platforms (the
// off-screen one of the tests, Wayland) give them nothing to draw into.
bool HasNativeEditorWindows() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

} // namespace

CVstDevice::CVstDevice() : CNativeSoundsDevice(4) {}

CVstDevice::~CVstDevice() { CloseEditors(); }

void CVstDevice::SetRecordingPlayback(IWaveRecordingPlayback* playback) { g_recordingPlayback = playback; }

bool CVstDevice::Open()
{
    if (!m_host.Start())
        return false;
    return m_host.GetEngine().StartTimer();
}

bool CVstDevice::Close()
{
    CloseEditors();
    if (!m_host.GetEngine().StopTimer())
        return false;
    // Reached only once the timer has stopped; if stopping it fails, the host stays up and Close
    // reports false.
    return m_host.Shutdown();
}

bool CVstDevice::Reset()
{
    if (!m_host.GetEngine().StopTimer())
        return false;
    return m_host.GetEngine().StartTimer();
}

void CVstDevice::StartFileWriter(const std::string& path)
{
    // The engine is handed a plain pointer; StopFileWriter takes it back and deletes it.
    m_host.GetEngine().AttachFileWriter(new CWaveFileWriter(path.c_str(), g_recordingPlayback.load()));
}

void CVstDevice::StopFileWriter()
{
    CWaveFileWriter* writer = m_host.GetEngine().GetFileWriter();
    // Detached before the delete, so that the wave output no longer holds the pointer when the
    // writer goes. Without a writer both steps do nothing harmful, as deleting null has no effect.
    m_host.GetEngine().AttachFileWriter(nullptr);
    delete writer;
}

CAudioFileWriter* CVstDevice::GetFileWriter() { return m_host.GetEngine().GetFileWriter(); }

bool CVstDevice::ShortMessage(std::uint32_t message) { return m_host.GetEngine().QueueMessage(message); }

std::unique_ptr<CWnd> CVstDevice::CreateEditorWindow(std::uint32_t key)
{
    if (!HasNativeEditorWindows())
        return nullptr;
    const std::vector<CVstPluginImpl*> plugins = m_host.GetPlugins();
    if (key >= plugins.size())
        return nullptr;
    CVstEffectWrapper& wrapper = plugins[key]->GetWrapper();
    CVstEditor* editor = wrapper.GetEditor();
    RECT rect{};
    if (!wrapper.HasEditor() || editor == nullptr || !editor->GetRect(rect))
        return nullptr;
    auto window = std::make_unique<CVstEditorWnd>();
    // Open can fail after the window was created, when the editor refuses it, so the window is
    // destroyed before the object is released.
    if (!window->Open(editor, rect, AfxGetMainWnd())) {
        window->DestroyWindow();
        return nullptr;
    }
    std::string name;
    wrapper.GetEffectName(name);
    window->SetWindowText(name.c_str());
    window->ShowWindow(SW_HIDE);
    return window;
}

} // namespace jx
