/*
 * Collects classified crops in memory and moves them to and from a binary dump file. Record stamps
 * each crop with the page label current at that moment, so the label has to be set before the
 * crops it belongs to. Save and Load walk the same field order, and a change to one needs the same
 * change in the other.
 */
#include "vantor/CropDump.h"

#include "vantor/NetShape.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vantor {

namespace {

constexpr char kCropDumpMagic[] = "MVDUMP01";
// Leaves out the terminating zero, so 8 bytes are written and compared.
constexpr std::size_t kCropDumpMagicLength = sizeof(kCropDumpMagic) - 1;
constexpr int kCropDumpSamples = shape::kInputSize * shape::kInputSize;
static_assert(std::endian::native == std::endian::little, "dumps are written little-endian");

void CropDumpWriteText(std::ofstream& out, const std::string& text)
{
    // The length field has 16 bits, so longer text is cut: 70000 bytes are stored as 65535, and
    // the length written always matches the bytes that follow.
    const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF));
    out.write(reinterpret_cast<const char*>(&length), sizeof length);
    out.write(text.data(), length);
}

bool CropDumpReadText(std::ifstream& in, std::string& text)
{
    std::uint16_t length = 0;
    if (!in.read(reinterpret_cast<char*>(&length), sizeof length))
        return false;
    text.assign(length, '\0');
    return static_cast<bool>(in.read(text.data(), length));
}

} // namespace

void CropDump::Record(const char* consumer, const Rect& rect, Image picture)
{
    m_crops.push_back({consumer, m_page, rect, std::move(picture)});
}

void CropDump::Save(const std::string& path) const
{
    // Checked before anything is written, so a refused dump leaves no file.
    for (const DumpedCrop& crop : m_crops)
        if (crop.picture.SampleCount() != static_cast<std::size_t>(kCropDumpSamples))
            throw std::runtime_error("crop dump: a picture is not 29 x 29");
    const std::string temporary = path + ".tmp";
    {
        // Writing goes to the temporary name so that a failure here leaves an existing dump at the
        // final path untouched. The enclosing block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(kCropDumpMagic, kCropDumpMagicLength);
        for (const DumpedCrop& crop : m_crops) {
            CropDumpWriteText(out, crop.consumer);
            CropDumpWriteText(out, crop.page);
            const std::int32_t rect[4] = {crop.rect.x, crop.rect.y, crop.rect.width, crop.rect.height};
            out.write(reinterpret_cast<const char*>(rect), sizeof rect);
            // The size check at the top guarantees this many samples. With a 3-byte consumer and a
            // 4-byte page, a crop takes 2 + 3 + 2 + 4 + 16 + 841 = 868 bytes.
            out.write(reinterpret_cast<const char*>(crop.picture.Data()), kCropDumpSamples);
        }
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            throw std::runtime_error("crop dump: cannot write " + temporary);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error("crop dump: cannot replace " + path);
    }
}

std::vector<DumpedCrop> CropDump::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char magic[kCropDumpMagicLength];
    if (!in.read(magic, kCropDumpMagicLength) || std::memcmp(magic, kCropDumpMagic, kCropDumpMagicLength) != 0)
        throw std::runtime_error("crop dump: not a dump: " + path);
    std::vector<DumpedCrop> crops;
    DumpedCrop crop;
    while (CropDumpReadText(in, crop.consumer)) {
        std::int32_t rect[4];
        crop.picture = Image(shape::kInputSize, shape::kInputSize);
        // Once a consumer has been read, the rest of its crop must follow; otherwise the whole
        // load fails and no partial list is returned.
        if (!CropDumpReadText(in, crop.page) || !in.read(reinterpret_cast<char*>(rect), sizeof rect)
            || !in.read(reinterpret_cast<char*>(crop.picture.Data()), kCropDumpSamples))
            throw std::runtime_error("crop dump: ends inside a crop: " + path);
        crop.rect = {rect[0], rect[1], rect[2], rect[3]};
        crops.push_back(std::move(crop));
        // The move above leaves the crop's contents unspecified, so the next round starts from a
        // fresh one.
        crop = DumpedCrop{};
    }
    return crops;
}

} // namespace vantor
