// The WAV recorder: the file's header and length, its tail, cancellation,
// and a Write that starts before the format is known.
#include "CAudioFileInfo.h"
#include "CWaveFileWriter.h"
#include "IWaveRecordingPlayback.h"
#include "Threads/CMacProgressThread.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace jx {
namespace {

// Only the cancel flag holds state. It is atomic because one thread sets it while the writer asks
// for it on another.
class CancelledProgress : public CProgressInterface {
public:
    void BeginRange(int) override {}
    void EndRange() override {}
    double SetStep(int) override { return 0; }
    double Step(int) override { return 0; }
    void SetText(const CString&) override {}
    void SetTextId(UINT) override {}
    void Cancel() override { m_bCancelled = true; }
    BOOL IsCancelled() override { return m_bCancelled.load(); }
    void Reset() override {}
    std::atomic<bool> m_bCancelled{false};
};

// Playback that goes on until the test stops it.
class HeldPlayback : public IWaveRecordingPlayback {
public:
    bool IsPlaying() override { return m_bPlaying.load(); }
    // The position stays at zero and so never reaches the range end of 960: a recording with this
    // playback ends through the flag or by cancelling.
    bool GetPerformancePosition(double& ticks) override
    {
        ticks = 0;
        return true;
    }
    std::int64_t GetPlayRangeEnd() override { return 960; }
    std::atomic<bool> m_bPlaying{true};
};

std::uint32_t ReadLittleEndian32(const QByteArray& bytes, int at)
{
    std::uint32_t value = 0;
    // Copied byte by byte because the offset need not be aligned; four bytes must follow it.
    std::memcpy(&value, bytes.constData() + at, 4);
    return value;
}

TEST(WaveFileWriterTest, TenFullBlocksMakeAFileWithItsSizesAndTail)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("ten.wav");
    CWaveFileWriter writer(path.toUtf8().constData(), nullptr);
    // 3528 bytes are 882 stereo frames of 16 bits, or 20 ms at 44100. It is also the longest block
    // that Append takes.
    writer.AllocBlocks(100, 3528);
    writer.SetFormat(2, 44100, 16, 0);
    const std::vector<unsigned char> block(3528, 0x11);
    for (int i = 0; i < 10; ++i)
        writer.Append(block.data(), 3528);
    // Longer than a block: dropped.
    const std::vector<unsigned char> tooLong(3529, 0x22);
    writer.Append(tooLong.data(), 3529);
    writer.Finish();
    // There is no playback to follow, so everything is queued and finished first, and Write then
    // runs on this same thread.
    writer.Write(nullptr);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A header of 44 bytes, ten blocks of 3528, and a tail of 91728, which is 26 blocks. The 3529
    // bytes of the long block appear nowhere in the sum.
    ASSERT_EQ(bytes.size(), 44 + 35280 + 91728);
    // The size at offset 4 leaves out the first eight bytes: 127052 - 8 = 127044. The one at
    // offset 40 counts the data alone, with the tail: 35280 + 91728 = 127008.
    EXPECT_EQ(ReadLittleEndian32(bytes, 4), 127044u);
    EXPECT_EQ(ReadLittleEndian32(bytes, 40), 127008u);
    EXPECT_EQ(bytes.at(44), 0x11);
    // The first byte behind the blocks is already silence.
    EXPECT_EQ(bytes.at(44 + 35280), 0);
    CAudioFileInfo info;
    ASSERT_TRUE(info.Open(path.toUtf8().constData()));
    EXPECT_EQ(info.GetChannels(), 2);
    EXPECT_EQ(info.GetBitsPerSample(), 16);
    EXPECT_EQ(info.GetBlockAlign(), 4);
    EXPECT_EQ(info.GetDataStart(), 44);
    EXPECT_EQ(info.GetDataEnd(), 44 + 127008);
}

TEST(WaveFileWriterTest, ACancelledRecordingLeavesNoFileAndAnOlderOneUntouched)
{
    QTemporaryDir folder;
    // The first pass has no file at the path, the second an older one whose content must survive.
    for (const bool existing : {false, true}) {
        const QString path = folder.filePath(existing ? "kept.wav" : "none.wav");
        if (existing) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("older");
        }
        HeldPlayback playback;
        CWaveFileWriter writer(path.toUtf8().constData(), &playback);
        writer.AllocBlocks(100, 3528);
        writer.SetFormat(2, 44100, 16, 0);
        CancelledProgress progress;
        // A block is queued before the cancel, so there is sound to discard. The pause gives Write
        // time to get going, but the outcome must be the same if the cancel comes first.
        std::thread cancel([&] {
            const std::vector<unsigned char> block(3528, 1);
            writer.Append(block.data(), 3528);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            progress.Cancel();
        });
        // The playback never stops here, so only the cancel lets this return.
        writer.Write(&progress);
        cancel.join();
        QFile file(path);
        EXPECT_EQ(file.exists(), existing);
        if (existing) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("older"));
        }
    }
}

TEST(WaveFileWriterTest, WriteStartedBeforeTheFormatWaitsForIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("late.wav");
    HeldPlayback playback;
    CWaveFileWriter writer(path.toUtf8().constData(), &playback);
    writer.AllocBlocks(100, 3528);
    std::thread recorder([&] { writer.Write(nullptr); });
    // Gives the recorder time to enter Write while there is no format yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    writer.SetFormat(1, 44100, 16, 0);
    // 882 mono frames, half of the allocated block length: a shorter block is written at its own
    // length.
    const std::vector<unsigned char> block(1764, 3);
    writer.Append(block.data(), 1764);
    // Cleared only after Append, so the block is already queued when the writer sees the playback
    // end. Finish is not called; the end of playback is enough.
    playback.m_bPlaying = false;
    recorder.join();
    CAudioFileInfo info;
    ASSERT_TRUE(info.Open(path.toUtf8().constData()));
    EXPECT_EQ(info.GetChannels(), 1);
    // Read after the join, when the recorder no longer changes it. The tail counts as data.
    EXPECT_EQ(writer.GetDataBytes(), 1764u + CWaveFileWriter::kTailBytes);
}

} // namespace
} // namespace jx
