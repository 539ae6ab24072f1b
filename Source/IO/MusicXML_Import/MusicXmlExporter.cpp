/*
 * Turns one prepared score part into a MusicXML file: title and identification, page defaults, the
 * part list, then each part measure by measure. Prepare must run first, as it computes the
 * divisions, groups the staves and lays out the pages that the export uses, and records which part
 * they belong to. The part list must be written before the parts, because it fills the instrument
 * ids that are looked up by staff and voice. Each part starts with fresh span numbers and lyric
 * hyphens. All XML gathers in one writer and is saved by one call at the end.
 */
#include "MusicXmlExporter.h"

#include "CScorePageList.h"
#include "Items/CClefChunk.h"
#include "Items/CDurationChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CPageFormat.h"
#include "Threads/CMacProgressThread.h"
#include "XmlWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <numeric>
#include <set>

namespace jx {

namespace {

// The staff-group flags of a staff: a member of a group, and its first staff.
constexpr std::uint32_t kExportStaffInGroup = 0x100;
constexpr std::uint32_t kExportStaffOpensGroup = 0x200;
// MusicXML tenths: 40 tenths are 6 mm, one tenth 54 page units.
constexpr double kExportPageUnitsPerTenth = 54.0;

// What decides whether two voices play on the same MIDI instrument, with
// the "as the voice table says" values resolved.
struct TExportInstrument {
    // Not written to the file, but compared: the same channel on two ports stays two instruments.
    std::uint32_t port;
    int channel;
    int program;
    int volume;
    int pan;
    // Makes the struct usable as a map key, ordered by its fields from the top; a field added here
    // also splits instruments that differ in it.
    auto operator<=>(const TExportInstrument&) const = default;
};

// Values are clamped before they are compared, so a stored volume of 200 and one of 127 count as
// the same. The channel stays 0 to 15 here.
TExportInstrument ExportResolveInstrument(const CStaff& staff, int voice)
{
    const CMidiInstrument& instrument = staff.VoiceInstrument(voice);
    return TExportInstrument{instrument.m_nPort, std::clamp<int>(instrument.m_nChannel, 0, 15),
                             std::clamp(staff.GetVoiceProgram(voice), 0, 127),
                             std::clamp<int>(instrument.m_nVolume, 0, 127),
                             std::clamp<int>(instrument.m_nBalance, 0, 127)};
}

CString ExportInstrumentName(const CScore& score, const CStaff& staff)
{
    // The const cast only serves to reach the table, which is just read. An index outside it falls
    // back to the staff's own name.
    auto& table = const_cast<CScore&>(score).GetVoiceTable();
    const int index = staff.GetVoiceTableIndex();
    if (index >= 0 && index < table.GetCount())
        return table.GetEntry(index).GetName();
    return staff.GetOwnName();
}

// The first measure's start clef decides, so a later clef change has no effect. Without a first
// measure or a start clef the answer is false.
bool ExportIsPercussionStaff(const CStaff& staff)
{
    const CMeasure* first = staff.GetMeasure(0);
    return first && first->GetStartClef() && first->GetStartClef()->GetKind() == clefPercussion;
}

void ExportPageSize(CXmlWriter& writer, const CPageFormat& format)
{
    writer.RealElement("page-height", format.m_nHeight / kExportPageUnitsPerTenth);
    writer.RealElement("page-width", format.m_nWidth / kExportPageUnitsPerTenth);
}

void ExportPageMargins(CXmlWriter& writer, const CPageFormat& format, const char* type)
{
    writer.StartElement("page-margins", false, true);
    writer.AddAttribute("type", type);
    writer.CloseStartTag();
    writer.RealElement("left-margin", format.m_nLeftMargin / kExportPageUnitsPerTenth);
    writer.RealElement("right-margin", format.m_nRightMargin / kExportPageUnitsPerTenth);
    writer.RealElement("top-margin", format.m_nTopMargin / kExportPageUnitsPerTenth);
    writer.RealElement("bottom-margin", format.m_nBottomMargin / kExportPageUnitsPerTenth);
    writer.EndElement();
}

} // namespace

// Keeps a reference to the score, which must therefore outlive the exporter.
CMusicXmlExporter::CMusicXmlExporter(CScore& score, const CString& path) : m_score(score), m_strPath(path)
{
    for (TNumberPool& pool : m_pools)
        pool.Clear();
}

// Defined here because the header only declares CScorePageList, and the owning pointer needs the
// full type to delete it.
CMusicXmlExporter::~CMusicXmlExporter() = default;

// ---- Preparation ---------------------------------------------------------------

bool CMusicXmlExporter::Prepare(int partIndex)
{
    // Cleared first and set last, so a failed call leaves no earlier part marked as ready when its
    // groups are already gone.
    m_nPreparedPart = -1;
    m_partGroups.clear();
    if (partIndex < 0 || static_cast<std::size_t>(partIndex) >= m_score.GetPartCount())
        return false;
    const CPart& part = *m_score.GetPart(static_cast<std::size_t>(partIndex));
    ComputeDivisions(part);
    BuildPartGroups(part);
    // Fetched again without const, since the layout takes a part it may change.
    PrepareLayout(*m_score.GetPart(static_cast<std::size_t>(partIndex)));
    m_nPreparedPart = partIndex;
    return true;
}

void CMusicXmlExporter::ComputeDivisions(const CPart& part)
{
    // Every chunk's duration must come out as a whole number of divisions:
    // the factor is the least common multiple of what the chunks need.
    std::int64_t factor = 1;
    const CSystemManager& manager = *part.GetSystemManager();
    // Ossia staves count here as well, since IsRegular is not asked; at worst the factor is larger
    // than needed.
    for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
        const CStaff& staff = *manager.GetStaff(static_cast<int>(s));
        for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k) {
            const CMeasure* measure = staff.GetMeasure(k);
            for (std::size_t i = 0; measure && i < measure->GetChunkCount(); ++i)
                if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(measure->GetChunk(i)))
                    for (int v = 0; v < kEventVoiceSlots; ++v)
                        if (const CDurationChunk* chunk = event->GetDurationVoice(v))
                            factor = std::lcm(factor, static_cast<std::int64_t>(chunk->GetDurationDenominator()));
        }
    }
    // Denominators 3 and 4 give the factor 12 and so 120 divisions; a part without durations keeps
    // the default 10.
    m_nDivisions = static_cast<int>(factor * kDefaultDivisions);
}

void CMusicXmlExporter::BuildPartGroups(const CPart& part)
{
    // The staves of one staff group form one MusicXML part; every other
    // staff is a part of its own; ossia staves are left out.
    bool newGroup = true;
    const CSystemManager& manager = *part.GetSystemManager();
    for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
        CStaff* staff = manager.GetStaff(static_cast<int>(s));
        const std::uint32_t flags = staff->GetBracketing();
        // A staff outside any group, or the first of one, starts a new part; a member without the
        // opening flag leaves newGroup as it was.
        if (!(flags & kExportStaffInGroup) || (flags & kExportStaffOpensGroup))
            newGroup = true;
        // The skip comes after the flag is set, so when a group's first staff is an ossia the next
        // regular one still opens a part.
        if (!staff->IsRegular())
            continue;
        if (newGroup) {
            TPartGroup group;
            group.id.Format("P%i", static_cast<int>(m_partGroups.size()) + 1);
            m_partGroups.push_back(std::move(group));
        }
        // newGroup starts true, so a group exists by the time back() is called, and none is left
        // without a staff. Code that takes front() relies on that.
        m_partGroups.back().staves.push_back(staff);
        newGroup = false;
    }
}

// ---- The file ------------------------------------------------------------------------

CString CMusicXmlExporter::PartFilePath(const CString& path, int partIndex, std::size_t partCount)
{
    if (partCount <= 1)
        return path;
    // ReverseFind gives -1 when the character is absent, which makes the name start at 0. Both
    // kinds of slash are accepted.
    const int nameStart = std::max(path.ReverseFind('/'), path.ReverseFind('\\')) + 1;
    // A dot before the name belongs to a folder: a.b/score has its dot at 1 and its name at 4, so
    // the suffix goes at the end.
    const int dot = path.ReverseFind('.');
    // A leading dot names a hidden file; it starts no suffix.
    const int at = dot > nameStart ? dot : path.GetLength();
    CString suffix;
    // Index 1 turns out/song.xml into out/song_part2.xml.
    suffix.Format("_part%i", partIndex + 1);
    return path.Left(at) + suffix + path.Mid(at);
}

bool CMusicXmlExporter::ExportPart(CProgressInterface* progress, int partIndex)
{
    // Stops an export from using groups, divisions and pages gathered for another part.
    if (partIndex != m_nPreparedPart)
        return false;
    const CPart& part = *m_score.GetPart(static_cast<std::size_t>(partIndex));
    if (progress)
        progress->BeginRange(1);

    CXmlWriter writer;
    writer.WriteDeclaration(false);
    writer.WriteDoctype("score-partwise PUBLIC \"-//Recordare//DTD MusicXML 1.1 Partwise//EN\" "
                        "\"http://www.musicxml.org/dtds/partwise.dtd\"");
    writer.StartElement("score-partwise", false, true);
    writer.AddAttribute("version", "2.0");
    writer.CloseStartTag();
    writer.TextElement("movement-title", m_score.GetTitle());
    WriteIdentification(writer);
    WriteDefaults(writer, part);
    WritePartList(writer);
    for (TPartGroup& group : m_partGroups)
        WritePart(writer, group);
    writer.EndElement();

    const bool saved = writer.SaveToFile(PartFilePath(m_strPath, partIndex, m_score.GetPartCount()));
    if (progress) {
        progress->Step(1);
        progress->EndRange();
    }
    // The keys are pointers to span objects of the score, so they are dropped once the file is
    // done, whether or not saving worked.
    m_beamVoiceStaff.clear();
    return saved;
}

void CMusicXmlExporter::WriteIdentification(CXmlWriter& writer)
{
    writer.StartElement("identification", false, false);
    writer.StartElement("creator", false, true);
    writer.AddAttribute("type", "composer");
    writer.CloseStartTag();
    writer.WriteText(m_score.GetComposer());
    writer.EndElement();

    writer.StartElement("encoding", false, false);
    writer.TextElement("software", "Melvane");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the local struct instead of a shared one, which matters on a worker thread. The year
    // counts from 1900 and the month from 0, hence the additions.
    localtime_r(&now, &local);
    CString date;
    date.Format("%04i-%02i-%02i", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    writer.TextElement("encoding-date", date);
    for (const char* attribute : {"new-system", "new-page"}) {
        writer.StartElement("supports", true, true);
        writer.AddAttribute("attribute", attribute);
        writer.AddAttribute("element", "print");
        writer.AddAttribute("type", "yes");
        writer.AddAttribute("value", "yes");
        writer.CloseStartTag();
    }
    writer.EndElement();
    writer.EndElement();
}

void CMusicXmlExporter::WriteDefaults(CXmlWriter& writer, const CPart& part)
{
    writer.StartElement("defaults", false, false);
    writer.StartElement("scaling", false, false);
    // 40 tenths for 6 mm must agree with the 54 page units per tenth used for the page sizes: 40 *
    // 54 = 2160 units in 6 mm. Changing one alone would rescale the page.
    writer.RealElement("millimeters", 6.0);
    writer.IntElement("tenths", 40);
    writer.EndElement();

    const CPageFormatList& formats = part.PageFormats();
    switch (formats.GetMode()) {
    case 0:   // a format per page: no layout speaks for the whole score
        break;
    case 1:
    case 2:
        writer.StartElement("page-layout", false, false);
        ExportPageSize(writer, formats.GetDefaultFormat(0));
        ExportPageMargins(writer, formats.GetDefaultFormat(0), "both");
        writer.EndElement();
        break;
    case 3:
    case 4:
        writer.StartElement("page-layout", false, false);
        ExportPageSize(writer, formats.GetDefaultFormat(2));
        // Case 5 asks for page 0, so pages count from 0: index 2 is the third, an odd page, and
        // index 1 the second, an even one.
        ExportPageMargins(writer, formats.GetFormatForPage(2), "odd");
        ExportPageMargins(writer, formats.GetFormatForPage(1), "even");
        writer.EndElement();
        break;
    case 5: {
        const CPageFormat format = formats.GetFormatForPage(0);
        writer.StartElement("page-layout", false, false);
        ExportPageSize(writer, format);
        ExportPageMargins(writer, format, "both");
        writer.EndElement();
        break;
    }
    default:
        writer.StartElement("page-layout", false, false);
        // Any other mode states only the size of a default-built format and no margins.
        ExportPageSize(writer, CPageFormat());
        writer.EndElement();
        break;
    }
    writer.EndElement();
}

// ---- Part list -------------------------------------------------------------------------

void CMusicXmlExporter::WritePartList(CXmlWriter& writer)
{
    writer.StartElement("part-list", false, false);
    for (TPartGroup& group : m_partGroups) {
        writer.StartElement("score-part", false, true);
        writer.AddAttribute("id", group.id);
        writer.CloseStartTag();
        // The first staff names the whole part and its clef picks the kind of instruments, even
        // when other staves differ.
        const CStaff& first = *group.staves.front();
        const CString& name = first.GetOwnName();
        const bool piano = std::strcmp(name, "PianoR") == 0 || std::strcmp(name, "PianoL") == 0;
        writer.TextElement("part-name", piano ? CString("Piano") : name);
        writer.TextElement("part-abbreviation", piano ? CString("Pno") : first.GetOwnShortName());
        if (ExportIsPercussionStaff(first))
            WritePercussionInstruments(writer, group);
        else
            WriteVoiceInstruments(writer, group);
        writer.EndElement();
    }
    writer.EndElement();
}

void CMusicXmlExporter::WriteVoiceInstruments(CXmlWriter& writer, TPartGroup& group)
{
    // One "score-instrument" per distinct MIDI instrument; a voice that
    // plays on one met before names the id it was declared under.
    std::map<TExportInstrument, CString> declared;
    group.instrumentIds.clear();
    for (std::size_t s = 0; s < group.staves.size(); ++s) {
        const CStaff& staff = *group.staves[s];
        for (int v = 0; v < CStaff::kVoiceCount; ++v) {
            bool used = false;
            // One measure that uses the voice is enough, and the loop stops there. An unused voice
            // gets no id, so GetInstrumentId gives an empty string for it.
            for (std::size_t k = 0; k < staff.GetMeasureCount() && !used; ++k)
                used = staff.GetMeasure(k) && staff.GetMeasure(k)->VoiceUsed(v);
            if (!used)
                continue;
            const TExportInstrument instrument = ExportResolveInstrument(staff, v);
            auto found = declared.find(instrument);
            if (found == declared.end()) {
                CString id;
                // Named after the first voice met with this instrument: staff 0, voice 2 of P1
                // gives P1-S0V2. If voice 3 resolves to the same values, it shares that id.
                id.Format("%s-S%dV%d", static_cast<const char*>(group.id), static_cast<int>(s), v);
                writer.StartElement("score-instrument", false, true);
                writer.AddAttribute("id", id);
                writer.CloseStartTag();
                writer.TextElement("instrument-name", ExportInstrumentName(m_score, staff));
                writer.EndElement();
                found = declared.emplace(instrument, id).first;
            }
            group.instrumentIds[{static_cast<int>(s), v}] = found->second;
        }
    }

    // MusicXML wants every score-instrument before the first midi-instrument, hence a second pass.
    std::vector<std::pair<CString, TExportInstrument>> byId;
    for (const auto& [instrument, id] : declared)
        byId.emplace_back(id, instrument);
    // The map is ordered by port and channel; this orders the output by id, compared as text, so
    // S10 would come before S2.
    std::sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) {
        return std::strcmp(a.first, b.first) < 0;
    });
    for (const auto& [id, instrument] : byId) {
        writer.StartElement("midi-instrument", false, true);
        writer.AddAttribute("id", id);
        writer.CloseStartTag();
        writer.IntElement("midi-channel", instrument.channel + 1);
        writer.IntElement("midi-program", instrument.program + 1);
        // The smallest percentage that reads back as this volume: a file's
        // "volume" read in (percent x 127 / 100, truncated) goes out as it
        // came, where truncating here too lost one each time.
        writer.IntElement("volume", (instrument.volume * 100 + 126) / 127);
        // Maps 0 to 127 onto -90 to 90 with 63.5 as the middle. The cut toward zero sends both 63
        // and 64 to 0.
        writer.IntElement("pan", static_cast<int>((instrument.pan - 63.5) * 90 / 63.5));
        writer.EndElement();
    }
}

void CMusicXmlExporter::WritePercussionInstruments(CXmlWriter& writer, const TPartGroup& group)
{
    // A percussion part declares one instrument per key its notes play.
    std::set<int> keys;
    NoteKeyList notes;
    for (const CStaff* staff : group.staves)
        for (std::size_t k = 0; k < staff->GetMeasureCount(); ++k)
            if (const CMeasure* measure = staff->GetMeasure(k)) {
                notes.clear();
                measure->CollectNotes(notes);
                for (const NoteKey& note : notes)
                    keys.insert(note.key);
            }
    // Both loops build their ids here, so the two elements for a key match: key 35 in P2 gives
    // P2-M35.
    const auto idOf = [&group](int key) {
        CString id;
        id.Format("%s-M%i", static_cast<const char*>(group.id), key);
        return id;
    };
    for (int key : keys) {
        writer.StartElement("score-instrument", false, true);
        writer.AddAttribute("id", idOf(key));
        writer.CloseStartTag();
        CString name;
        name.Format("MIDI%i", key + 1);
        writer.TextElement("instrument-name", name);
        writer.EndElement();
    }
    for (int key : keys) {
        writer.StartElement("midi-instrument", false, true);
        writer.AddAttribute("id", idOf(key));
        writer.CloseStartTag();
        // Channel 10 is the General MIDI drum channel; the staff's own channel is not used.
        writer.IntElement("midi-channel", 10);
        writer.IntElement("midi-program", 1);
        writer.IntElement("midi-unpitched", key + 1);
        writer.EndElement();
    }
}

CString CMusicXmlExporter::GetInstrumentId(const TPartGroup& group, int staffIndex, int voice) const
{
    const auto found = group.instrumentIds.find({staffIndex, voice});
    return found == group.instrumentIds.end() ? CString() : found->second;
}

// ---- Parts ---------------------------------------------------------------------------------

void CMusicXmlExporter::WritePart(CXmlWriter& writer, TPartGroup& group)
{
    // Spans still open at the end of one part cannot continue in the next:
    // each part numbers its spans afresh.
    for (TNumberPool& pool : m_pools)
        pool.Clear();
    // A hyphen left open at the end of one part must not carry over to the next part's first
    // syllable.
    m_lyricHyphen.clear();
    writer.WriteSeparatorComment();
    writer.StartElement("part", false, true);
    writer.AddAttribute("id", group.id);
    writer.CloseStartTag();
    group.voices.clear();
    const CStaff& first = *group.staves.front();
    // Collects each slot once, lowest first: the break leaves the measure loop at the first
    // measure that uses it. Voices used just by other staves are not listed.
    for (int v = 0; v < CStaff::kVoiceCount; ++v)
        for (std::size_t k = 0; k < first.GetMeasureCount(); ++k)
            if (first.GetMeasure(k) && first.GetMeasure(k)->VoiceUsed(v)) {
                group.voices.push_back(v);
                break;
            }
    // The first staff's measure count sets the length of the whole part, whatever the other staves
    // hold.
    for (std::size_t k = 0; k < first.GetMeasureCount(); ++k)
        WriteMeasure(writer, group, static_cast<int>(k));
    writer.EndElement();
}

} // namespace jx
