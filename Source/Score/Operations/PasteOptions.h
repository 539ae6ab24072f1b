// What the score clipboard hands to every pasted item besides the target:
// how the copied texts' styles map onto the target score's styles, and the
// set in which pasted texts note the styles they use; and how bars are
// pasted (the choices of the paste dialog).
#pragma once

#include <array>
#include <map>
#include <set>

namespace jx {

struct PasteOptions {
    static constexpr int kVoiceSlots = 256;

    std::map<int, int> styleMap;          // source style index -> target style index
    std::set<int>* usedStyles = nullptr;  // filled while pasting, when given
    bool beforeBarline = true;
    bool insertBars = true;
    bool includeHidden = false;
    bool pasteTimeSignature = true;
    bool wholeCopy = false;
    bool resizeExistingSystems = false;
    bool replaceExisting = false;
    // A paste at a barline (bars) rather than at a time position.
    bool byBars = true;
    // Source voice-table index -> target voice-table index.
    std::array<int, kVoiceSlots> voiceMap = IdentityVoiceMap();
    // Per target voice-table index: how many target staves of it received a
    // measure in the system being pasted.
    std::array<int, kVoiceSlots> voiceCounters{};
    // Per target voice-table index: how many measures were pasted onto
    // staves of it over the whole paste.
    std::array<int, kVoiceSlots> voiceUsed{};

    // Whether the pasted measures bring their own settings along (key,
    // leading clef, geometry, time signature): a whole copy, or new bars
    // with their time signature. A paste into existing bars leaves them.
    static bool PastesMeasureAttributes(const PasteOptions* options)
    {
        return !options || options->wholeCopy || (options->insertBars && options->pasteTimeSignature);
    }

    static std::array<int, kVoiceSlots> IdentityVoiceMap()
    {
        std::array<int, kVoiceSlots> map{};
        for (int i = 0; i < kVoiceSlots; ++i)
            map[static_cast<std::size_t>(i)] = i;
        return map;
    }
};

} // namespace jx
