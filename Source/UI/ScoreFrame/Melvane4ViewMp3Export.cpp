// The score view's MP3 export: the document's MIDI rendition rendered into
// a temporary audio file by the first sound device (or, without one, by the
// SoundFont file writer with the first device's settings), then encoded by
// LAME. The MP3 file appears only when it was written whole.
#include "AfxMessageBox.h"
#include "CAudioFileInfo.h"
#include "CAudioFileWriter.h"
#include "CFluidSynthFileWriter.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CMidi.h"
#include "CNativeSoundsDevice.h"
#include "CNativeSoundsDeviceList.h"
#include "Controls/JXQtFileDialog.h"
#include "DocumentRequests.h"
#include "IAudioExportDocument.h"
#include "MP3Encoder.h"
#include "Melvane4DocOptions.h"
#include "Threads/CMacProgressThread.h"
#include "WinApi/WinApiFiles.h"

#include <QFile>

#include <cstdio>

namespace jx {

namespace {

constexpr std::uint32_t kMp3DeviceSlots = 5;
constexpr std::uint32_t kMp3VstSlot = 4;

// What the audio writers need of the document: its playback and its
// rendition saved quietly (no question, no recent-file entry).
class Mp3ExportDocument : public IAudioExportDocument {
public:
    explicit Mp3ExportDocument(CMelvane4Doc& document) : m_document(document) {}
    bool StartPlayback() override
    {
        m_document.OnPlay();
        return m_document.GetMidi() != nullptr && m_document.GetMidi()->IsPlaying();
    }
    bool StopPlayback() override
    {
        m_document.OnStop();
        return true;
    }
    bool SaveMidiRendition(const CString& path) override
    {
        const bool quiet = HasApplicationRequest(requestQuietFiles);
        SetApplicationRequests(requestQuietFiles);
        const int type = m_document.GetMidi() != nullptr && m_document.GetMidi()->GetFileFormat() == 1
                             ? CMelvane4Doc::saveMidiFormat1
                             : CMelvane4Doc::saveMidiFormat0;
        const bool saved = m_document.SaveAsType(path, type, true) != FALSE;
        if (!quiet)
            ClearApplicationRequests(requestQuietFiles);
        return saved;
    }

private:
    CMelvane4Doc& m_document;
};

CString Mp3TemporaryName()
{
    char folder[MAX_PATH] = {};
    char name[MAX_PATH] = {};
    if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, "nativeAudioFile", 0, name) == 0)
        return CString();
    return CString(name);
}

// Writes the audio file through the writer on a progress runner; on failure
// or cancel the writer undoes what it started.
bool Mp3RenderWith(CAudioFileWriter& writer, IAudioExportDocument& document)
{
    if (!writer.Prepare(&document))
        return false;
    CMacProgressThread runner(
        [&writer](CProgressInterface* progress) {
            writer.Write(progress);
            return !progress->IsCancelled();
        },
        1);
    if (runner.Execute() != 0)
        return true;
    writer.Abort(&document);
    return false;
}

} // namespace

bool CMelvane4View::RenderWithNativeSounds(CNativeSoundsDevice* device, const CString& wavPath)
{
    CMelvane4Doc* document = GetDocument();
    if (device == nullptr || document == nullptr)
        return false;
    device->StartFileWriter(static_cast<const char*>(wavPath));
    CAudioFileWriter* writer = device->GetFileWriter();
    Mp3ExportDocument exported(*document);
    const bool rendered = writer != nullptr && Mp3RenderWith(*writer, exported);
    device->StopFileWriter();
    return rendered;
}

CString CMelvane4View::ProposeMp3Name() const
{
    const CMelvane4Doc* document = GetDocument();
    if (document == nullptr)
        return CString();
    const CString path = document->GetPathName();
    // Only the file name's extension goes: a dot in a folder name stays.
    const CString name = path.IsEmpty() ? document->SuggestSaveName(path, "mp3") : Melvane4DocWithoutExtension(path);
    return name + ".mp3";
}

void CMelvane4View::OnExportMp3()
{
    CMelvane4Doc* document = GetDocument();
    if (document == nullptr || document->GetMidi() == nullptr)
        return;
    const QString chosen = JXQtFileDialog::GetSaveFileName(
        JXQtFileDialog::kMp3, JXQtFileDialog::kMp3, QString::fromUtf8(static_cast<const char*>(ProposeMp3Name())));
    if (chosen.isEmpty())
        return;
    CString mp3(chosen.toUtf8().constData());
    if (Melvane4DocExtension(mp3).IsEmpty())
        mp3 += ".mp3";

    CNativeSoundsDevice* device = nullptr;
    std::uint32_t slot = 0;
    for (; slot < kMp3DeviceSlots && device == nullptr; ++slot)
        device = GetNativeSoundsDevices().GetAt(slot);
    const bool vst = device != nullptr && slot - 1 == kMp3VstSlot;
    const CString audio = Mp3TemporaryName();
    CString midiCopy;
    bool rendered = false;
    if (!audio.IsEmpty()) {
        if (device != nullptr) {
            rendered = RenderWithNativeSounds(device, audio);
        } else {
            const NativeSoundsSlotOptions options = GetNativeSoundsSlotOptions(0);
            CFluidSynthFileWriter writer(options.settings, options.soundfonts, audio);
            Mp3ExportDocument exported(*document);
            rendered = Mp3RenderWith(writer, exported);
            midiCopy = writer.GetMidiPath();
        }
    }

    // The plug-in device writes a WAV file with its own rate and channels;
    // the SoundFont writers headerless 16-bit stereo at 44100 Hz.
    CMP3Encoder::Parameters parameters = CMP3Encoder::ReadParameters();
    std::uint32_t dataOffset = 0;
    std::int64_t dataEnd = CMP3Encoder::kToFileEnd;
    if (rendered && vst) {
        CAudioFileInfo info;
        rendered = info.Open(audio);
        parameters.channels = info.GetChannels() == 2 ? 2 : 1;
        parameters.sampleRate = info.GetSampleRate();
        dataOffset = static_cast<std::uint32_t>(info.GetDataStart());
        dataEnd = info.GetDataEnd();
    }
    // Encoded beside the chosen name and put in its place once complete, so
    // a failed export leaves no file and keeps one that was there.
    const CString partial = mp3 + ".part";
    bool encoded = false;
    if (rendered) {
        CMP3Encoder encoder(true);
        CMacProgressThread runner(
            [&](CProgressInterface* progress) {
                progress->SetText("Exporting to MP3");
                return encoder.Configure(parameters) &&
                       encoder.Encode(progress, audio, partial, dataOffset, dataEnd);
            },
            1);
        // The rename replaces a file already there in one step.
        encoded = runner.Execute() != 0 && std::rename(partial, mp3) == 0;
    }
    QFile::remove(QString::fromUtf8(static_cast<const char*>(partial)));
    if (!audio.IsEmpty())
        QFile::remove(QString::fromUtf8(static_cast<const char*>(audio)));
    if (!midiCopy.IsEmpty())
        QFile::remove(QString::fromUtf8(static_cast<const char*>(midiCopy)));
    if (!encoded)
        AfxMessageBox("Exporting to MP3 failed", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace jx
