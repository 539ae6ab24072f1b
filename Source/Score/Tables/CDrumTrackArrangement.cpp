#include "Tables/CDrumTrackArrangement.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"

namespace jx {

void CDrumTrackArrangement::Read(CLnfReader& reader)
{
    const int count = reader.ReadU16();
    std::vector<DrumTrackEntry> entries(static_cast<std::size_t>(count));
    for (DrumTrackEntry& entry : entries) {
        entry.firstMeasure = reader.ReadI32();
        entry.lastMeasure = reader.ReadI32();
        reader.ReadString(entry.style, kLnfEncodingUtf8);
    }
    m_entries = std::move(entries);
}

void CDrumTrackArrangement::Write(CLnfWriter& writer) const
{
    std::uint16_t count = 0;
    for (const DrumTrackEntry& entry : m_entries)
        if (!entry.style.IsEmpty())
            ++count;
    writer.WriteU16(count);
    for (const DrumTrackEntry& entry : m_entries) {
        if (entry.style.IsEmpty())
            continue;
        writer.WriteI32(entry.firstMeasure);
        writer.WriteI32(entry.lastMeasure);
        writer.WriteString(entry.style, kLnfEncodingUtf8);
    }
}

} // namespace jx
