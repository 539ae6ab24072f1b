// The arpeggios of a page: wavy vertical lines beside the staves, the pieces
// of one arpeggio on neighbouring staves gathered into one entry, attached
// at export to the chords they stand in front of, one arpeggio per stave
// linked to the one above.
#pragma once

#include "Geometry.h"

#include <array>
#include <cstdint>

namespace jx {

class CArpeggioChunk;
class CLocPage;
class CPageResult;

class CLocArpeggioList {
public:
    static constexpr int kMaxEntries = 100;

    struct TEntry {
        CRect rect;
        bool used = false;                     // attached on the stave being exported
        CArpeggioChunk* arpeggio = nullptr;    // made on the last stave exported
        int firstStave = 0;                    // the highest stave it reaches
        int lastStave = 0;                     // the lowest
    };

    explicit CLocArpeggioList(const CLocPage* owner) : m_pOwner(owner) {}

    // Merged into the entry it continues above or below, else appended;
    // 0 when the list is full.
    int Add(int left, int top, int right, int bottom, int stave);
    // Always 1.
    int Clear();
    // The staves the entry reaches from stave s: s, and its neighbours
    // whose lines it crosses. Always 1.
    int SetStaveRange(int stave, int entry);
    // Each entry on every stave it reaches, attached to the first chord
    // whose heads it stands just left of; the list is empty afterwards.
    // 0 when the page result has no systems or a stave cannot be selected.
    int Export(CPageResult* result, int n);

    int GetCount() const { return m_count; }
    const TEntry& GetEntry(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    double GetMeanWidth() const { return m_meanWidth; }

private:
    // Every stave of every system in page order; 0 when a system has no
    // staves or a stave cannot be selected.
    int AttachAll(CPageResult* result, int n);

    const CLocPage* m_pOwner;
    int m_count = 0;
    // Running means of twice the widths added: the x reach of a merge and
    // of an attachment, and the y reach of a merge.
    double m_meanWidth = 0;
    double m_meanTolerance = 0;
    std::array<TEntry, kMaxEntries> m_entries{};
};

} // namespace jx
