/*
 * Stores labelled crops in a binary file and reads them back. After the 8-byte mark, each crop
 * takes 2 + 841 = 843 bytes, with no count in front, so the reader goes on until no further crop
 * head can be read.
 */
#include "CropSet.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace training {

namespace {
constexpr char kCropMagic[] = "MVCROPS1";
// Leaves out the closing zero of the string, which is not part of the file.
constexpr std::size_t kCropMagicLength = sizeof(kCropMagic) - 1;
} // namespace

void WriteCrops(const std::string& path, const std::vector<Crop>& crops)
{
    // The crops go to a temporary file that is renamed at the end, so an interrupted run does not
    // leave a half-written file under the real name. The inner block closes the stream before the
    // rename.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(kCropMagic, kCropMagicLength);
        for (const Crop& crop : crops) {
            const char head[2] = {static_cast<char>(crop.label), static_cast<char>(crop.split)};
            out.write(head, 2);
            out.write(reinterpret_cast<const char*>(crop.pixels.data()), kCropBytes);
        }
        if (!out)
            throw std::runtime_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot replace " + path);
}

std::vector<Crop> ReadCrops(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char magic[kCropMagicLength];
    if (!in.read(magic, kCropMagicLength) || std::memcmp(magic, kCropMagic, kCropMagicLength) != 0)
        throw std::runtime_error("not a crop file: " + path);
    std::vector<Crop> crops;
    for (;;) {
        unsigned char head[2];
        if (!in.read(reinterpret_cast<char*>(head), 2))
            break;
        Crop crop;
        crop.label = head[0];
        // Checked before the cast, so that only the three known splits become a CropSplit.
        if (head[1] > 2)
            throw std::runtime_error("damaged crop file: " + path);
        crop.split = static_cast<CropSplit>(head[1]);
        if (!in.read(reinterpret_cast<char*>(crop.pixels.data()), kCropBytes))
            throw std::runtime_error("crop file ends inside a crop: " + path);
        crops.push_back(crop);
    }
    return crops;
}

const char* CropSplitName(CropSplit split)
{
    return split == CropSplit::Train ? "train" : split == CropSplit::Validation ? "validation" : "held_out";
}

} // namespace training
