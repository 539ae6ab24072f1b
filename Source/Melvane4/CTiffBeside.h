// A TIFF written page by page into a new file beside the file it is to
// become, so that the target is replaced whole or not at all: it may itself
// be one of the pages' sources, and a failure halfway must leave it as it was.
#pragma once

#include <string>

namespace jx {

class CTiffBeside {
public:
    CTiffBeside() = default;
    CTiffBeside(const CTiffBeside&) = delete;
    CTiffBeside& operator=(const CTiffBeside&) = delete;
    // A file that was not renamed over its target is removed.
    ~CTiffBeside();

    // Makes the new empty file "folder/tif<random>" exclusively, so that
    // nothing of that name is ever written over; it takes the target's
    // permissions when the target exists. False with errno on failure.
    bool Create(const std::string& target);
    // The new file, for the TIFF writer.
    const char* GetPath() const { return m_path.c_str(); }
    // Renames the new file over the target. False with errno on failure.
    bool Commit();

private:
    std::string m_target;
    std::string m_path;
};

} // namespace jx
