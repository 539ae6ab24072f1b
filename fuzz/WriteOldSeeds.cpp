// Writes seed files for the old-format target into the folder named on the
// command line: small pages of the versions whose records differ, made by
// the tests' writer of such files (no real files of that age are at hand).
#include "OldFormat/OldScoreWriter.h"

#include <cstdio>
#include <string>

using namespace jx::test;

namespace {

OldFileDesc SeedFile(int version)
{
    OldFileDesc desc;
    desc.version = version;
    desc.styles = {{"A", 10}};
    desc.voices = {OldVoiceDesc{}};
    OldPartDesc part;
    part.staves.push_back(OldStaffDesc{});
    OldRowDesc row;
    OldItemDesc note = OldItem("not~");
    note.notePosition = 130;
    OldItemDesc stem = OldItem("stem", 0, 100, 20, 300);
    stem.durationCode = 4;
    stem.stemFlags = 8;
    OldItemDesc text = OldItem("text", 300, 0, 400, 50);
    const int handle = AppendOldText(row.section.pool, "Dolce", 1);
    text.textOffset = static_cast<int>(row.section.pool.size()) - handle;
    OldItemDesc slur = OldItem("slur", 20, 50, 480, 90);
    row.section.items = {OldItem("sbeg"), OldItem("clef", 5, 0, 30, 400), OldItem("tmsg", 40, 0, 70, 400),
                         OldItem("vrte", 200, 0, 240, 400), stem, note, slur, text,
                         OldItem("barl", 500, 0, 504, 400), OldItem("send")};
    OldRowDesc second = row;
    second.staff = 1;
    part.pages.push_back({"", 0, {{row, second}}});
    desc.parts.push_back(part);
    return desc;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: fuzz-old-seeds FOLDER\n");
        return 2;
    }
    for (int version : {260, 266, 275, 276, 298, 400, 511}) {
        const OldBytes bytes = WriteOldScoreFile(SeedFile(version));
        const std::string path = std::string(argv[1]) + "/old-" + std::to_string(version) + ".lnf";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            std::fprintf(stderr, "Cannot write %s\n", path.c_str());
            return 1;
        }
        std::fclose(file);
    }
    return 0;
}
