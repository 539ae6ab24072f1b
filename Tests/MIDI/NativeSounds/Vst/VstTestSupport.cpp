/*
 * Swaps a private options owner and a private log file into process-wide settings, each for the
 * life of one object, so a test can hand the host its list and count what was logged. VstOptions
 * puts back the pointer it found, so nested ones must end in reverse order. The delta functions
 * reach into a test library that is already loaded.
 */
#include "VstTestSupport.h"

#include <QFile>

#include <dlfcn.h>

namespace jx::test {

VstOptions::VstOptions()
{
    m_pSaved = *GetSettingsApp();
    *GetSettingsApp() = &m_owner;
    m_owner.CreateMainSet(false);
    m_owner.AddString(1824, false, "", false);
}

VstOptions::~VstOptions() { *GetSettingsApp() = m_pSaved; }

void VstOptions::SetInUse(const std::vector<std::string>& paths)
{
    std::string text;
    int number = 0;
    for (const std::string& path : paths) {
        if (!text.empty())
            text += ';';
        // The first is the one in use.
        ++number;
        // The paths a and b give "Plugin 1|a|3;Plugin 2|b|2".
        text += "Plugin " + std::to_string(number) + "|" + path + "|" + (number == 1 ? "3" : "2");
    }
    m_owner.SetString(1824, text.c_str());
}

// The folder is declared before the path, so it exists when the path is built.
VstLogCapture::VstLogCapture() : m_path(m_folder.filePath(QStringLiteral("vst.log")).toStdString())
{
    LoggingSettings settings;
    settings.destinations = LOG_TO_FILE;
    settings.logFile = m_path.c_str();
    settings.oldFileRule = DELETE_OLD_LOG_FILE;
    ApplyLoggingSettings(settings);
}

VstLogCapture::~VstLogCapture() { ResetLogging(); }

std::string VstLogCapture::Text() const
{
    QFile file(QString::fromStdString(m_path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

int VstLogCapture::Count(const std::string& line) const
{
    const std::string text = Text();
    int count = 0;
    // The search goes on behind each match, so overlapping ones count once.
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++count;
    return count;
}

std::vector<std::int32_t> ReadPluginDeltas(const char* library)
{
    std::vector<std::int32_t> deltas(65536);
    // RTLD_NOLOAD finds the library only if it is already in the process, since a fresh copy would
    // have an empty event log. The handle still adds a reference, which dlclose gives back.
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return {};
    using Read = int (*)(std::int32_t*, int);
    auto read = reinterpret_cast<Read>(dlsym(handle, "TestVstReadDeltas"));
    deltas.resize(read != nullptr ? read(deltas.data(), static_cast<int>(deltas.size())) : 0);
    dlclose(handle);
    return deltas;
}

void ClearPluginDeltas(const char* library)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return;
    if (auto clear = reinterpret_cast<void (*)()>(dlsym(handle, "TestVstClearDeltas")))
        clear();
    dlclose(handle);
}

} // namespace jx::test
