// Ottava lines: a short text starting with 8 followed by a row of small
// dashes, with or without a hook at its end, in the band above or below a
// stave. The finder keeps the lines of one page so that the later passes
// leave their dashes and text alone, and hands them to the page result.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace jx {

class CPageResult;
class CProgressInterface;
class CRleImage;
struct TStaveInfo;
struct TStaveList;
struct TOcrChar;

class CLocOttava {
public:
    struct TLine {
        std::vector<CRect> dashes;
        CRect rect;
        // The 8 before the dashes: the last spacing and a half before the
        // first dash of the word read there, which may take in a head
        // before the numeral or the first dashes after it.
        CRect numeral;
        int stave = 0;       // -1 marks a line to drop
        int direction = 0;   // 1 hook below the end, -1 hook above, 0 none
    };
    // Reads the words in a page area; nothing when no text engine can be
    // made.
    using TTextReader = std::function<std::optional<std::vector<TOcrChar>>(const CRect& area)>;
    // The digit 0 to 9 that a music font's numeral in the box shows; -1
    // for none.
    using TDigitReader = std::function<int(const CRect& ink)>;

    CLocOttava(const CRleImage* image, TTextReader reader);

    // The lines of the page; a cancel keeps those found so far.
    void Run(const TStaveList& staves, CProgressInterface* progress);
    // Each line on its stave; a line whose stave cannot be selected is left out.
    void Export(CPageResult* result, int cursor) const;
    bool HitTest(const CRect& rect) const;
    // Whether half or more of the rectangle lies on one found line: a word
    // read there is the line's numeral, dashes and hook read as letters.
    bool HoldsMostOf(const CRect& rect) const;
    void Clear();
    const std::vector<TLine>& Lines() const { return m_lines; }
    void SetTextReader(TTextReader reader) { m_reader = std::move(reader); }
    // Asked about the numeral before a row of dashes when the text reader
    // gave no word starting with 8 there; none: only the words count.
    void SetDigitReader(TDigitReader reader) { m_digitReader = std::move(reader); }
    // The page's resolution in dots per inch: up to 192 a dash may be one
    // row high.
    void SetResolution(int dotsPerInch) { m_resolution = dotsPerInch; }

private:
    // Where the current stave's top line runs at column x.
    int TopAt(int x) const;
    int TopOf(const TStaveInfo& stave, int x) const;
    void ScanBand(const CRect& band);
    void FindComponents(const CRect& band);
    void Cluster();
    void ReadClusters();
    // The numeral-sized piece just before the cluster's first dash that the
    // digit reader takes for an 8, where no word of the reading lies.
    std::optional<CRect> NumeralBefore(const std::vector<CRect>& cluster, const std::vector<TOcrChar>& words) const;
    // An 8 in brackets with its hook a dash or none after it: the line
    // carried on to the next system that ends over its first notes.
    void ReadCarriedLines(std::size_t bandStart);
    // 1 for a hook corner going down at its right edge from a stroke along
    // its top, -1 for one going up from its bottom, 0 for another shape.
    int HookCorner(const CRect& box) const;
    // Whether a cluster that holds no numeral goes on with the line.
    bool Continues(const TLine& line, const std::vector<CRect>& cluster) const;
    // Whether a cluster beyond a longer gap goes on with the line behind
    // ink that crosses the dashes' rows there.
    bool ContinuesBehind(const TLine& line, const std::vector<CRect>& cluster) const;
    int HookDirection(const std::vector<CRect>& dashes) const;
    // The rows of clear space between the line's dashes and the nearest ink
    // on the side of the stave: the least that holds over half a spacing of
    // the dashes' columns.
    int Clearance(const TLine& line, const TStaveInfo& stave) const;
    void Finalise();
    void RemoveDropped();

    const CRleImage* m_image;
    TTextReader m_reader;
    TDigitReader m_digitReader;
    const TStaveList* m_staves = nullptr;
    int m_current = -1;
    int m_resolution = 300;
    std::vector<CRect> m_components;
    // The band's pieces one to three spacings high and from half a spacing
    // to three wide: the numerals (a slim font's 8 is narrower than a
    // spacing).
    std::vector<CRect> m_numerals;
    // The band's pieces from half a spacing to two high and narrower than a
    // spacing: the hook corners of lines without dashes among them.
    std::vector<CRect> m_corners;
    std::vector<std::vector<CRect>> m_clusters;
    std::vector<TLine> m_lines;
};

} // namespace jx
