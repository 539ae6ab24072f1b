// The pattern folders and the ".jxd" file form of a drum pattern: "JXDP",
// version, category, beats, measures, the event count and 9-byte event
// records, all little-endian.
#include "AppFolders.h"
#include "CFileException.h"
#include "IO/CFile.h"
#include "IO/CMirrorFile.h"
#include "Tables/CDrumData.h"

#include <QDir>

#include <array>
#include <cstring>

// Outside the namespace: the resource initialiser is a global function.
static void DrumPatternInitResources()
{
    Q_INIT_RESOURCE(DrumPatterns);
}

namespace jx {

namespace {

// There is no terminating zero, so the magic is compared and copied as exactly 4 bytes.
constexpr char kDrumMagic[4] = {'J', 'X', 'D', 'P'};
constexpr std::uint16_t kDrumVersion = 1;
// The sum is 4 + 2 + 1 + 2 + 2. The event count is not included, because a load without events
// stops before it.
constexpr int kHeaderBytes = 11;   // magic, version, category, beats, measures
// Measure 2, beat 1, offset 2, key 1, length 2 and velocity 1 byte. The offsets in ReadFrom and
// the order in ToBytes both rest on this layout.
constexpr int kRecordBytes = 9;

// The position is the index that GetStyleCategoryName takes, so a name inserted in the middle
// would shift the meaning of those after it.
constexpr std::array<const char*, kDrumStyleCategories> kStyleCategories = {
    "Rock",           "Pop",          "Rock & Roll",       "Rhytm & Blues", "Blues",
    "Dance",          "Disco",        "Triad Jazz",        "Contemp Jazz",  "Latin",
    "Caribbean",      "Country & Western", "World Music",  "Ballroom Standard", "Ballroom Latin",
    "Classic",        "Swing",        "Easy Jazz",         "Rap",           "House",
    "Trance",         "AfroCuban",    "New Country",       "Waltz",
};

void EnsureDrumPatternResources()
{
    // The static makes the registration happen on the first call only.
    static const bool registered = (DrumPatternInitResources(), true);
    (void)registered;
}

std::uint16_t U16(const std::uint8_t* bytes)
{
    // Putting the value together from single bytes keeps it independent of the machine's byte
    // order: 0x34, 0x12 gives 0x1234.
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // Only the low 16 bits are written, low byte first; a wider value needs two calls, as the
    // event count in ToBytes does.
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A file that ends inside a field is damaged.
void ReadExactly(CFile& file, std::uint8_t* bytes, UINT count)
{
    if (file.Read(bytes, count) != count)
        throw CDrumData::LoadError();
}

bool OpensForReading(const CString& path)
{
    // GetPatternPath answers an empty path when it has none, and Exists passes that straight in.
    if (path.IsEmpty())
        return false;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return false;
    file.Abort();
    return true;
}

} // namespace

// ---- Folders ----------------------------------------------------------------------------

CString GetPatternFolder(int kind)
{
    switch (kind) {
    case kDrumFolderBuiltIn:
        // The resources must be registered before anything is opened under this path.
        EnsureDrumPatternResources();
        return ":/drum_patterns";
    case kDrumFolderUser:
        return GetAppDataPath("Style");
    case kDrumFolderProgram:
        return GetModuleDirPath("Style");
    default:
        // An unknown kind gives an empty folder, which GetPatternPath turns into an empty path.
        return CString();
    }
}

bool IsSafePatternName(const CString& name)
{
    // The two lengths differ when the name contains a zero character; as a C string it would end
    // there and name another file.
    const int length = name.GetLength();
    if (length == 0 || static_cast<std::size_t>(length) != std::strlen(name))
        return false;
    if (name == "." || name == "..")
        return false;
    // A separator would turn the name into a path with folders of its own, while the caller
    // expects one file directly in the pattern folder.
    return name.FindOneOf("/\\") < 0;
}

CString GetPatternPath(const CDrumData& pattern, int kind, bool createFolder)
{
    // For the built-in kind, a pattern named "Bossa" gives ":/drum_patterns/Bossa.jxd". The
    // built-in folder lies among the resources and is never created.
    const CString folder = GetPatternFolder(kind);
    if (folder.IsEmpty() || !IsSafePatternName(pattern.GetName()))
        return CString();
    // The application-data folder itself may not exist yet on a first run.
    if (createFolder && kind != kDrumFolderBuiltIn && !QDir(QString(folder)).exists())
        QDir().mkpath(QString(folder));
    return folder + "/" + pattern.GetName() + ".jxd";
}

const char* GetStyleCategoryName(int index)
{
    // The range test comes before the array access, so a negative or too large index gives
    // "Unknown".
    return index >= 0 && index < kDrumStyleCategories ? kStyleCategories[static_cast<std::size_t>(index)]
                                                      : "Unknown";
}

// ---- File form ------------------------------------------------------------------------

void CDrumData::ReadFrom(CFile& file, bool withEvents)
{
    std::uint8_t header[kHeaderBytes];
    ReadExactly(file, header, kHeaderBytes);
    // A version above kDrumVersion is refused, since its layout may differ. No member has been
    // changed up to this point.
    if (std::memcmp(header, kDrumMagic, 4) != 0 || U16(header + 4) > kDrumVersion)
        throw LoadError();
    m_nCategory = header[6];
    m_nBeats = U16(header + 7);
    m_nMeasures = U16(header + 9);
    if (!withEvents)
        return;
    std::uint8_t countBytes[4];
    ReadExactly(file, countBytes, 4);
    // Two little-endian halves form the 32-bit count: bytes 05 00 01 00 give 5 + 65536 = 65541.
    const std::uint32_t count = U16(countBytes) | static_cast<std::uint32_t>(U16(countBytes + 2)) << 16;
    // The count is not trusted: records are taken one by one until the file
    // ends, so a damaged count costs nothing.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t record[kRecordBytes];
        ReadExactly(file, record, kRecordBytes);
        tagDrumEvent event;
        event.measure = U16(record);
        event.beat = record[2];
        event.offset = U16(record + 3);
        event.key = record[5];
        event.length = U16(record + 6);
        event.velocity = record[8];
        AddEvent(event);
    }
}

std::vector<std::uint8_t> CDrumData::ToBytes() const
{
    // Writes the form that ReadFrom takes apart, so both must change together. The size is 15
    // bytes plus 9 per event: two events take 33 bytes.
    std::vector<std::uint8_t> out(kDrumMagic, kDrumMagic + 4);
    out.reserve(kHeaderBytes + 4 + kRecordBytes * m_events.size());
    PutU16(out, kDrumVersion);
    out.push_back(m_nCategory);
    PutU16(out, m_nBeats);
    PutU16(out, m_nMeasures);
    const auto count = static_cast<std::uint32_t>(m_events.size());
    PutU16(out, count & 0xFFFF);
    PutU16(out, count >> 16);
    for (const tagDrumEvent& event : m_events) {
        PutU16(out, event.measure);
        out.push_back(event.beat);
        PutU16(out, event.offset);
        out.push_back(event.key);
        PutU16(out, event.length);
        out.push_back(event.velocity);
    }
    return out;
}

bool CDrumData::Load(bool withEvents)
{
    // A pattern without a name has no file, which counts as success and leaves the events
    // untouched.
    if (m_strName.IsEmpty())
        return true;
    m_events.clear();
    m_nCursor = 0;
    // The first folder whose file opens decides the result. A user file is therefore reached only
    // when no built-in pattern of that name opens, and a damaged file ends the search instead of
    // passing on to the next folder.
    for (int kind : {kDrumFolderBuiltIn, kDrumFolderUser, kDrumFolderProgram}) {
        const CString path = GetPatternPath(*this, kind, false);
        CFile file;
        if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::typeBinary))
            continue;
        try {
            ReadFrom(file, withEvents);
        } catch (const LoadError&) {
            file.Abort();
            return false;
        } catch (CFileException* e) {
            // This exception arrives as a pointer, so the handler has to release it with Delete.
            e->Delete();
            file.Abort();
            return false;
        }
        file.Abort();
        return true;
    }
    // No file was found in any folder. The result is still true, with the events empty, so true
    // does not prove that a file was read.
    return true;
}

bool CDrumData::Save() const
{
    // Patterns are saved to the user folder only, which is created when missing. An unusable name
    // gives an empty path and fails before anything is written.
    const CString path = GetPatternPath(*this, kDrumFolderUser, true);
    if (path.IsEmpty())
        return false;
    const std::vector<std::uint8_t> bytes = ToBytes();
    return CMirrorFile::WriteWholeFile(path, bytes.data(), static_cast<UINT>(bytes.size())) != FALSE;
}

bool CDrumData::Exists() const
{
    // The built-in folder is not asked, so a pattern present only among the resources gives false.
    return OpensForReading(GetPatternPath(*this, kDrumFolderUser, false)) ||
           OpensForReading(GetPatternPath(*this, kDrumFolderProgram, false));
}

} // namespace jx
