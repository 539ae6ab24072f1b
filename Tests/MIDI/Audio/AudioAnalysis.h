// What the audio export tests measure in rendered sound: 16-bit stereo
// samples read as one mono signal, level, note onsets and the strongest
// spectral peak of a stretch (a small radix-2 FFT), and MP3 files decoded
// by mpg123.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jx::test {

constexpr int kAudioRate = 44100;

// The 16-bit little-endian stereo samples between the offsets, averaged to
// mono in -1..1; to the end of the file when end is negative.
std::vector<float> ReadStereoPcm(const std::string& path, std::int64_t start = 0, std::int64_t end = -1);
// The root-mean-square level of count samples from start (clipped to the
// signal).
double RmsLevel(const std::vector<float>& signal, std::size_t start, std::size_t count);
struct Onset {
    double seconds;
    double rise;   // the level after the onset over the level before
};
// The steepest rise of the level within the radius of the time.
Onset FindOnsetNear(const std::vector<float>& signal, double seconds, double radius);
// The frequency in Hz of the strongest spectral peak between 50 Hz and
// 5 kHz of count samples from start.
double StrongestPeak(const std::vector<float>& signal, std::size_t start, std::size_t count);
// Within 1 % of the fundamental or its second or third harmonic.
bool IsHarmonicOf(double peak, double fundamental);

// Decodes the MP3 file with mpg123 into the WAV file; false when mpg123 is
// missing or failed.
bool DecodeMp3(const std::string& mp3, const std::string& wav);
bool HaveMpg123();
// The sample frames in a 16-bit stereo WAV file's data chunk; -1 when the
// file is no such WAV file.
std::int64_t WavFrameCount(const std::string& wav);
// The mono signal of a 16-bit stereo WAV file.
std::vector<float> ReadWavPcm(const std::string& wav);

} // namespace jx::test
