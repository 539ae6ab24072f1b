// A drum pattern: drum strokes placed by measure, beat and thousandths of a
// beat, one or more measures long, kept in one ".jxd" file per pattern. The
// same record serves as one range of a score's automatic drum track, where
// its first and last measure say which score measures it plays over and an
// empty name stands for silence.
#pragma once

#include "CString.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace jx {

class CFile;

// One stroke. Beat, offset and length are in beats of the measure the
// pattern is played in, so a pattern follows any time signature.
struct tagDrumEvent {
    std::uint16_t measure = 0;    // within the pattern, 0-based
    std::uint8_t beat = 0;        // within the measure, 0-based
    std::uint16_t offset = 0;     // thousandths of a beat
    std::uint8_t key = 0;         // MIDI note number
    std::uint16_t length = 1000;  // thousandths of a beat
    std::uint8_t velocity = 100;

    bool operator==(const tagDrumEvent& other) const = default;

    // From the start of a measure of that length and number of beats.
    std::int64_t StartTick(std::int64_t measureTicks, int beatsInMeasure) const;
    // At least 1.
    std::int64_t LengthTicks(std::int64_t measureTicks, int beatsInMeasure) const;
    // Beat, offset and length of a stroke at the tick within the measure.
    void SetFromTicks(std::int64_t tick, std::int64_t duration, std::int64_t measureTicks, int beatsInMeasure);
};

class CDrumData {
public:
    static constexpr std::int32_t kOpenEnd = INT_MAX;

    // Thrown inside Load for a file that is not a pattern of a known version.
    struct LoadError {};

    bool operator==(const CDrumData& other) const;

    // ---- Files ------------------------------------------------------------------------
    // Reads the pattern of this name from the first folder whose file opens
    // (built-in, user, program); the header only unless withEvents. An empty
    // name changes nothing; a name no folder holds leaves no events. False
    // for a damaged file, keeping what was read before the damage.
    bool Load(bool withEvents);
    // Writes the pattern into the user folder, replacing a file of that name
    // only once the new one is complete.
    bool Save() const;
    // Whether the user or the program folder holds a file of this name.
    bool Exists() const;
    // The file form (little-endian) read from and written to an open file.
    // Read throws LoadError or CFileException.
    void ReadFrom(CFile& file, bool withEvents);
    std::vector<std::uint8_t> ToBytes() const;

    // ---- Header ----------------------------------------------------------------------
    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    // The file name without folder, cut before its first ".".
    void SetNameFromFile(const CString& fileName);
    int GetCategory() const { return m_nCategory; }
    void SetCategory(int category) { m_nCategory = static_cast<std::uint8_t>(category); }
    int GetMeasures() const { return m_nMeasures; }
    int GetBeats() const { return m_nBeats; }
    void SetBeats(int beats) { m_nBeats = static_cast<std::uint16_t>(beats); }
    void ExtendMeasures(int count);

    // ---- Range of a drum track ---------------------------------------------------------
    std::int32_t GetFirstMeasure() const { return m_nFirstMeasure; }
    std::int32_t GetLastMeasure() const { return m_nLastMeasure; }
    void SetFirstMeasure(std::int32_t measure) { m_nFirstMeasure = measure; }
    void SetLastMeasure(std::int32_t measure) { m_nLastMeasure = measure; }
    bool IsSilent() const { return m_strName.IsEmpty(); }
    bool IsOpenEnded() const { return m_nLastMeasure == kOpenEnd; }
    // "  1 - 4  \tname", or "  5 - ...\tname" for a range to the end.
    CString GetRangeText() const;

    // ---- Events ----------------------------------------------------------------------
    // Empties the name and the events.
    void Clear();
    // Appended; measures and beats grow to hold it.
    void AddEvent(const tagDrumEvent& event);
    bool HasEvents() const { return !m_events.empty(); }
    const std::vector<tagDrumEvent>& GetEvents() const { return m_events; }
    // The walk over the events of the pattern measure that plays in the
    // score measure; NextEvent gives null after the last.
    void BeginMeasure(int scoreMeasure);
    const tagDrumEvent* NextEvent();

private:
    std::size_t m_nCursor = 0;
    int m_nWalkMeasure = -1;
    std::vector<tagDrumEvent> m_events;
    CString m_strName;
    std::uint8_t m_nCategory = 0;
    std::uint16_t m_nMeasures = 1;
    std::uint16_t m_nBeats = 1;
    std::int32_t m_nFirstMeasure = 0;
    std::int32_t m_nLastMeasure = kOpenEnd;
};

// ---- Pattern folders -------------------------------------------------------------------
enum DrumPatternFolder : int {
    kDrumFolderBuiltIn = 0,
    kDrumFolderUser = 1,
    kDrumFolderProgram = 2,
};
constexpr int kDrumStyleCategories = 24;

// The built-in resources, the user's "Style" folder, the "Style" folder
// beside the program; empty for any other kind.
CString GetPatternFolder(int kind);
// The pattern's file in that folder (made when asked);
// empty for a name that would leave the folder.
CString GetPatternPath(const CDrumData& pattern, int kind, bool createFolder);
// False for an empty name, one with a path separator or NUL, "." and "..".
bool IsSafePatternName(const CString& name);
// The style's text, "Unknown" past the last.
const char* GetStyleCategoryName(int index);

} // namespace jx
