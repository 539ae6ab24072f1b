// Writes score files of the old, page-ordered layout (versions below 512)
// from a small description, field by field as each version stores them,
// since no real files of that age are at hand. Pages are written at 9144
// dots per inch, so that pixels and page units are the same numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jx::test {

using OldBytes = std::vector<std::uint8_t>;

// One item record; the fields its tag does not store are ignored.
struct OldItemDesc {
    std::string tag;
    int size = 10;
    int flags = 0;
    int xOffset = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    int key = 0;
    int second = 0;
    int kind = 0;
    int voice = -1;
    int a = 0;
    int b = 0;
    int option = 0;
    int durationCode = 0, dots = 0, stemFlags = 0, voiceSlot = 0;
    int articulationA = 0;
    std::uint8_t articulationB[5] = {0, 0, 0, 0, 0};
    int notePosition = 0;
    int accidental = 0;
    int points[4][2] = {};
    int textOffset = 0;
};

struct OldSectionDesc {
    int left = 0, top = 0, right = 1000, bottom = 400;
    int total = 0;   // the sum of size bytes up to which extra records follow
    std::vector<OldItemDesc> items;
    std::vector<OldItemDesc> extras;   // records after "send"
    OldBytes pool;
};

struct OldRowDesc {
    int staff = 0;
    int type = 0;
    int distance = 0;
    OldSectionDesc section;
};

struct OldPageDesc {
    std::string imagePath;
    int imagePage = 0;
    std::vector<std::vector<OldRowDesc>> blocks;
};

struct OldStaffDesc {
    int programs[4] = {0, 0, 0, 0};
    int bracketing = 7;
    int voiceIndex = -1;   // written from 276 only
    std::string name = "Staff";
    std::string shortName = "St";
};

struct OldPartDesc {
    std::string name = "Part";
    std::vector<OldStaffDesc> staves{OldStaffDesc{}};
    std::vector<OldPageDesc> pages;
    int oldTableEntries = 1;   // below 276
};

struct OldStyleDesc {
    std::string name;
    std::int32_t height = 12;
};

struct OldVoiceDesc {
    std::string name = "Piano";
    int program = 0;
};

struct OldFileDesc {
    int version = 298;
    std::vector<OldStyleDesc> styles;
    std::vector<int> staffTypes{400};
    std::vector<OldVoiceDesc> voices;
    std::string title = "Title";
    std::string composer = "Composer";
    int oldTableEntries = 2;   // below 276
    std::vector<OldPartDesc> parts;
};

// The whole file: header and body.
OldBytes WriteOldScoreFile(const OldFileDesc& desc);

// A text record of the pool with the style index; the offset to name it by
// is the pool's size when the record is the last one added, so records are
// appended with AppendOldText and addressed by the returned offset once the
// pool is complete (offset = final size - handle position).
int AppendOldText(OldBytes& pool, const std::string& text, int style);
// A lyric record of the syllables (kind byte and characters each); answers
// the handle position.
int AppendOldLyric(OldBytes& pool, const std::vector<std::pair<int, std::string>>& syllables);

// Items of the row layout.
OldItemDesc OldItem(const std::string& tag, int left = 0, int top = 0, int right = 0, int bottom = 0);

} // namespace jx::test
