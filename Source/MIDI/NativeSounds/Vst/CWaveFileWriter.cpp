/*
 * Streams recorded sound into a WAV file, with one side queueing buffers and the other writing
 * them. AllocBlocks fills a free queue, SetFormat announces the format, and Append moves blocks to
 * the filled queue; Write empties that queue in order and returns each block to the free one. One
 * mutex guards the queues, the format and the finish flag, and one condition variable wakes both
 * the writer and a waiting destructor. The header goes out first with provisional sizes, which are
 * patched once the amount of data is known.
 */
#include "CWaveFileWriter.h"

#include "CFileException.h"
#include "IO/CMirrorFile.h"
#include "IWaveRecordingPlayback.h"
#include "Threads/CMacProgressThread.h"

#include <array>
#include <chrono>
#include <cstring>
#include <vector>

namespace jx {

namespace {

constexpr UINT kSavingWaveText = 63067;
constexpr auto kWriterWait = std::chrono::milliseconds(50);

void PutLittleEndian(unsigned char* at, std::uint32_t value, int bytes)
{
    // The low byte goes first: 44100 is 0xAC44, so four bytes come out as 44 AC 00 00. With a
    // count of 2 the upper half of the value is dropped.
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void WriteLittleEndian32(CFile& file, std::uint32_t value)
{
    unsigned char bytes[4];
    PutLittleEndian(bytes, value, 4);
    file.Write(bytes, 4);
}

} // namespace

CWaveFileWriter::CWaveFileWriter(const CString& path, IWaveRecordingPlayback* playback)
    : m_strPath(path), m_pPlayback(playback)
{
}

CWaveFileWriter::~CWaveFileWriter()
{
    // A running Write uses this object's members, so destruction blocks until it clears the flag.
    // Finishing, cancelling or the end of playback is what lets Write return.
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_bFileOpen; });
}

// Blocks have to be added before the first Append, which takes them from this pool and does not
// allocate. Repeated calls enlarge the pool.
void CWaveFileWriter::AllocBlocks(int count, std::uint32_t bytes)
{
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < count; ++i) {
        Block block;
        block.data = std::make_unique<unsigned char[]>(bytes);
        block.capacity = bytes;
        m_free.push_back(std::move(block));
    }
}

void CWaveFileWriter::SetFormat(std::uint16_t channels, std::uint32_t samplesPerSecond, std::uint16_t bitsPerSample,
                                std::uint32_t reserved)
{
    {
        // The fields change under one lock, so the header cannot mix two formats. A nonzero
        // channel count is what WaitForFormat takes as the sign that the format has arrived.
        std::lock_guard lock(m_mutex);
        m_nChannels = channels;
        m_nSamplesPerSecond = samplesPerSecond;
        m_nBitsPerSample = bitsPerSample;
        m_nReserved = reserved;
    }
    m_changed.notify_all();
}

void CWaveFileWriter::Append(const void* bytes, std::uint32_t length)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_free.empty())
            return;
        Block block = std::move(m_free.front());
        m_free.pop_front();
        if (block.capacity < length) {
            // The small block goes to the back, so the next call tries another one first.
            m_free.push_back(std::move(block));
            return;
        }
        std::memcpy(block.data.get(), bytes, length);
        block.used = length;
        m_filled.push_back(std::move(block));
    }
    m_changed.notify_all();
}

void CWaveFileWriter::Finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_bFinish = true;
    }
    m_changed.notify_all();
}

bool CWaveFileWriter::IsCancelled() const { return m_pProgress != nullptr && m_pProgress->IsCancelled(); }

bool CWaveFileWriter::WaitForFormat()
{
    std::unique_lock lock(m_mutex);
    // A time-out without a format enters the body, which looks for cancellation about every 50 ms.
    // The lock is released for that query so that SetFormat is not held up by it.
    while (!m_changed.wait_for(lock, kWriterWait, [this] { return m_nChannels != 0; })) {
        lock.unlock();
        if (IsCancelled())
            return false;
        lock.lock();
    }
    return true;
}

void CWaveFileWriter::ReportProgress()
{
    double position = 0;
    if (m_pPlayback == nullptr || !m_pPlayback->GetPerformancePosition(position))
        return;
    // Scales the position to the 1000 steps begun in Write: tick 480 of 1920 gives step 250. A
    // step equal to the last one is not sent again.
    const int progress = static_cast<int>(position * 1000.0 / m_dTotal);
    if (progress != m_nLastProgress) {
        m_nLastProgress = progress;
        if (m_pProgress != nullptr)
            m_pProgress->SetStep(progress);
    }
}

bool CWaveFileWriter::WriteBlocks(CFile& file)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The finish flag alone does not end the loop: blocks still queued are written first.
        if (m_bFinish && m_filled.empty())
            return true;
        lock.unlock();
        if (IsCancelled())
            return false;
        bool wrote = false;
        // Drains the queue block by block and goes back to waiting only after a pass that found it
        // empty.
        do {
            Block block;
            lock.lock();
            wrote = !m_filled.empty();
            if (wrote) {
                block = std::move(m_filled.front());
                m_filled.pop_front();
            }
            lock.unlock();
            if (wrote) {
                // The file is written without the lock, so Append waits for a queue move at most
                // and not for the disk.
                file.Write(block.data.get(), block.used);
                m_nDataBytes += block.used;
                lock.lock();
                m_free.push_back(std::move(block));
                lock.unlock();
            }
            ReportProgress();
            // Stopped playback counts as the finish even when Finish was not called, and so does
            // having no playback object.
            if (m_pPlayback == nullptr || !m_pPlayback->IsPlaying()) {
                lock.lock();
                m_bFinish = true;
                lock.unlock();
            }
        } while (wrote && !IsCancelled());
        lock.lock();
        // Woken by a filled block or the finish; the time-out only looks at
        // cancellation and the playback's state again.
        m_changed.wait_for(lock, kWriterWait, [this] { return m_bFinish || !m_filled.empty(); });
    }
}

void CWaveFileWriter::Write(CProgressInterface* progress)
{
    {
        std::lock_guard lock(m_mutex);
        m_bFileOpen = true;
    }
    m_pProgress = progress;
    if (progress != nullptr) {
        progress->SetTextId(kSavingWaveText);
        progress->BeginRange(1000);
    }
    m_nLastProgress = 0;
    // A total of 1 keeps the division in ReportProgress defined when there is no playback or its
    // range is empty.
    m_dTotal = 1;
    if (m_pPlayback != nullptr && m_pPlayback->GetPlayRangeEnd() > 0)
        m_dTotal = static_cast<double>(m_pPlayback->GetPlayRangeEnd());
    m_nDataBytes = 0;

    CMirrorFile file;
    bool cancelled = false;
    bool failed = !file.Open(m_strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    if (!failed) {
        try {
            cancelled = !WaitForFormat();
            if (!cancelled) {
                std::array<unsigned char, kHeaderBytes> header{};
                std::memcpy(header.data(), "RIFF", 4);
                // 36 is the 44-byte header less the 8 bytes of the RIFF tag and this size field,
                // so it is right for a file without samples. The data size at offset 40 stays 0
                // for now.
                PutLittleEndian(header.data() + 4, 36, 4);
                std::memcpy(header.data() + 8, "WAVEfmt ", 8);
                // The format chunk is 16 bytes long, and the 1 at offset 20 marks plain PCM.
                PutLittleEndian(header.data() + 16, 16, 4);
                PutLittleEndian(header.data() + 20, 1, 2);
                std::unique_lock lock(m_mutex);
                PutLittleEndian(header.data() + 22, m_nChannels, 2);
                PutLittleEndian(header.data() + 24, m_nSamplesPerSecond, 4);
                // Bytes per second, then bytes per frame: 16 bits, 2 channels and 44100 Hz give
                // 176400 and 4.
                PutLittleEndian(header.data() + 28, m_nBitsPerSample * m_nChannels * m_nSamplesPerSecond / 8, 4);
                PutLittleEndian(header.data() + 32, m_nBitsPerSample * m_nChannels / 8, 2);
                PutLittleEndian(header.data() + 34, m_nBitsPerSample, 2);
                lock.unlock();
                std::memcpy(header.data() + 36, "data", 4);
                file.Write(header.data(), kHeaderBytes);
                cancelled = !WriteBlocks(file);
            }
            const std::vector<unsigned char> tail(kTailBytes, 0);
            file.Write(tail.data(), kTailBytes);
            // The silent tail counts as sound data. With 1000 recorded bytes the data size becomes
            // 92728 and the RIFF size 92764.
            m_nDataBytes += kTailBytes;
            file.Seek(4, CFile::begin);
            WriteLittleEndian32(file, m_nDataBytes + 36);
            file.Seek(40, CFile::begin);
            WriteLittleEndian32(file, m_nDataBytes);
            if (!cancelled)
                file.Close();
        } catch (CFileException* error) {
            // The exception is thrown as a pointer, so the handler that catches it also has to
            // free it.
            error->Delete();
            failed = true;
        }
        // A cancelled or failed recording is removed; a file that was there
        // before stays as it was.
        if (cancelled || failed)
            file.Abort();
    }
    if (progress != nullptr)
        progress->EndRange();
    {
        std::lock_guard lock(m_mutex);
        m_bFileOpen = false;
    }
    m_changed.notify_all();
}

} // namespace jx
