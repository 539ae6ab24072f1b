/*
 * Turns rendered audio into numbers that a test can compare. Bytes of a raw or WAV file become one
 * mono float signal, and the level, onset and pitch functions address that signal by sample index
 * at kAudioRate. The WAV reader takes the data offsets from CAudioFileInfo and passes them to the
 * raw reader; the onset search builds on the level function and the pitch search on the FFT.
 * Nothing is kept between calls. A file that cannot be opened gives an empty signal, whose level
 * is 0, so a check for a low level needs a check for sound beside it.
 */
#include "AudioAnalysis.h"

#include "CAudioFileInfo.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace jx::test {

namespace {

using Spectrum = std::vector<std::complex<double>>;

// In place, size a power of two.
void Fft(Spectrum& data)
{
    const std::size_t n = data.size();
    // Puts the data into bit-reversed order first, which lets the passes below work in place. j
    // counts along with i, but carries from the top bit down: for n = 8, i = 1, 2, 3 give j = 4,
    // 2, 6.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j keeps a pair from being swapped back when i reaches its
        // partner.
        if (i < j)
            std::swap(data[i], data[j]);
    }
    // Each pass joins neighbouring transforms of half the length into one. The result is not
    // scaled by n, which does not matter to a caller that only compares magnitudes.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> odd = w * data[i + k + length / 2];
                data[i + k + length / 2] = data[i + k] - odd;
                data[i + k] += odd;
                w *= step;
            }
        }
    }
}

} // namespace

std::vector<float> ReadStereoPcm(const std::string& path, std::int64_t start, std::int64_t end)
{
    std::vector<float> signal;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return signal;
    std::fseek(file, 0, SEEK_END);
    const std::int64_t length = std::ftell(file);
    // A negative end and one past the file both mean the end of the file.
    if (end < 0 || end > length)
        end = length;
    std::fseek(file, static_cast<long>(start), SEEK_SET);
    // A start beyond the end gives an empty buffer; without the max the negative difference would
    // turn into a huge size.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max<std::int64_t>(0, end - start)));
    // Keeps only the bytes that were really read.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    signal.reserve(bytes.size() / 4);
    // A last frame of fewer than 4 bytes is dropped.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        // The cast restores the sign: bytes FF FF make 65535, which becomes -1.
        const auto left = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8);
        const auto right = static_cast<std::int16_t>(bytes[i + 2] | bytes[i + 3] << 8);
        // 65536 is 2 for the average times 32768 for the scale: 16384 on both sides gives 0.5.
        signal.push_back(static_cast<float>((left + right) / 65536.0));
    }
    return signal;
}

double RmsLevel(const std::vector<float>& signal, std::size_t start, std::size_t count)
{
    const std::size_t end = std::min(signal.size(), start + count);
    // Also keeps the division below from having a count of zero.
    if (start >= end)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = start; i < end; ++i)
        sum += static_cast<double>(signal[i]) * signal[i];
    // Divides by the samples present, not by the count asked for, so a window that runs off the
    // end is not diluted.
    return std::sqrt(sum / static_cast<double>(end - start));
}

Onset FindOnsetNear(const std::vector<float>& signal, double seconds, double radius)
{
    // The sample where a millisecond begins.
    auto sample = [](std::int64_t ms) { return static_cast<std::size_t>(ms * kAudioRate / 1000); };
    // Located by the steepest rise of the level over 10 ms (longer than
    // the period of any note here) from the window before a millisecond to
    // the window after it, which lies a few milliseconds into the attack.
    constexpr std::size_t kWindow = kAudioRate / 100;
    const auto first = static_cast<std::int64_t>(std::max(0.0, seconds - radius) * 1000);
    const auto last = static_cast<std::int64_t>((seconds + radius) * 1000);
    std::int64_t found = first;
    double rise = 0.0;
    // Below any possible difference of a steady level, so that the first millisecond is taken even
    // in silence.
    double steepest = -1.0;
    for (std::int64_t ms = first; ms <= last; ++ms) {
        const std::size_t at = sample(ms);
        // Less than 10 ms into the signal there is no full window before, and silence is assumed.
        const double before = at >= kWindow ? RmsLevel(signal, at - kWindow, kWindow) : 0.0;
        const double after = RmsLevel(signal, at, kWindow);
        if (after - before > steepest) {
            steepest = after - before;
            found = ms;
            // The floor keeps the ratio finite when the note comes out of silence.
            rise = after / std::max(before, 1e-9);
        }
    }
    // The attack begins at the first millisecond up to 30 ms before that
    // whose peak stands well above every peak of the 20 ms before it, the
    // sound of earlier notes included.
    auto peak = [&](std::int64_t ms) {
        double loudest = 0.0;
        for (std::size_t i = sample(ms); i < sample(ms + 1) && i < signal.size(); ++i)
            loudest = std::max(loudest, static_cast<double>(std::abs(signal[i])));
        return loudest;
    };
    for (std::int64_t ms = std::max<std::int64_t>(0, found - 30); ms <= found + 5; ++ms) {
        double earlier = 0.0;
        for (std::int64_t k = std::max<std::int64_t>(0, ms - 20); k < ms; ++k)
            earlier = std::max(earlier, peak(k));
        // The 1e-4 stops faint noise after silence from counting as an attack. When no millisecond
        // passes, the steepest rise found above stands.
        if (peak(ms) > 1.4 * earlier + 1e-4) {
            found = ms;
            break;
        }
    }
    return {static_cast<double>(found) / 1000.0, rise};
}

double StrongestPeak(const std::vector<float>& signal, std::size_t start, std::size_t count)
{
    // Zero padding to 64K points gives a bin of 0.67 Hz.
    constexpr std::size_t kPoints = 1 << 16;
    // Clipped to the FFT size and to what the signal holds after start; the rest of data stays
    // zero.
    count = std::min({count, kPoints, signal.size() > start ? signal.size() - start : 0});
    Spectrum data(kPoints);
    for (std::size_t i = 0; i < count; ++i) {
        // The Hann window fades both ends of the stretch, so that the cut edges do not spread
        // energy over other bins.
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count));
        data[i] = signal[start + i] * hann;
    }
    Fft(data);
    const double bin = static_cast<double>(kAudioRate) / kPoints;
    const auto low = static_cast<std::size_t>(50 / bin);
    const auto high = static_cast<std::size_t>(5000 / bin);
    // The search runs over bins 74 to 7429. Silence leaves the first of them, about 49.8 Hz, as
    // the answer.
    std::size_t best = low;
    for (std::size_t k = low; k < high; ++k)
        if (std::abs(data[k]) > std::abs(data[best]))
            best = k;
    return static_cast<double>(best) * bin;
}

bool IsHarmonicOf(double peak, double fundamental)
{
    for (int harmonic = 1; harmonic <= 3; ++harmonic)
        if (std::abs(peak - harmonic * fundamental) <= 0.01 * harmonic * fundamental)
            return true;
    return false;
}

bool HaveMpg123() { return std::system("mpg123 --version > /dev/null 2>&1") == 0; }

bool DecodeMp3(const std::string& mp3, const std::string& wav)
{
    const std::string command = "mpg123 -q -w '" + wav + "' '" + mp3 + "' 2> /dev/null";
    return std::system(command.c_str()) == 0;
}

std::int64_t WavFrameCount(const std::string& wav)
{
    CAudioFileInfo info;
    // The division by 4 below holds only for two channels of two bytes, hence the checks.
    if (!info.Open(CString(wav.c_str())) || info.GetFormat() != CAudioFileInfo::formatWav ||
        info.GetChannels() != 2 || info.GetBitsPerSample() != 16)
        return -1;
    return (info.GetDataEnd() - info.GetDataStart()) / 4;
}

std::vector<float> ReadWavPcm(const std::string& wav)
{
    CAudioFileInfo info;
    // Neither channels nor sample width is checked here; the caller must know that the file holds
    // 16-bit stereo.
    if (!info.Open(CString(wav.c_str())))
        return {};
    return ReadStereoPcm(wav, info.GetDataStart(), info.GetDataEnd());
}

} // namespace jx::test
