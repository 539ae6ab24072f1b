/*
 * Writes the bytes to a temporary file beside the target, then renames it into place; a failure
 * seen at either step throws.
 */
#include "TrainingFiles.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace training {

void TrainWriteFile(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot replace " + path);
}

} // namespace training
