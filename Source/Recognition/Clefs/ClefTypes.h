// What the clef searches share: the clef codes, the fuzzy feature record
// the shape scorers rate their measurements with, and the work block a
// search is handed (scratch buffers and the stave's object list).
#pragma once

#include "Locator/PageImageHeader.h"

#include <array>
#include <cstdint>
#include <vector>

namespace jx {

class CLocMgr;

// The score's clef kinds as recognition gives them; a clef found inside a
// measure carries kClefInMeasure on top.
enum EClefCode : int {
    kClefNone = 0,
    kClefTreble = 1,
    kClefBass = 2,
    kClefMezzoSoprano = 3,
    kClefAlto = 4,
    kClefTenor = 5,
    kClefPercussion = 10,
    kClefInMeasure = 0x80,
};

// One measured shape feature and the trapezoid its value is rated in.
struct TFuzzyFeature {
    double weight = 0;
    double lo = 0;
    double hi = 0;
    double coreLo = 0;
    double coreHi = 0;
    double value = 0;
    double rating = 0;
};

// Rates every record but the last (1 inside the core, falling linearly to 0
// at lo and hi) and writes the weighted mean of the ratings into the last
// record's value and rating, which it returns. count includes that record.
double ScoreFuzzyFeatures(TFuzzyFeature* features, int count);

// The scratch a clef search works in and the objects already found on the
// stave. The buffers hold capacity values each; the profile buffer takes
// the column profiles of the walkers, the scratch buffer the scorers'
// per-row and per-column arrays.
struct TClefWork {
    // The stave object list keeps at most this many rectangles.
    static constexpr std::size_t kMaxObjects = 255;

    std::int16_t* profile = nullptr;
    std::int16_t* scratch = nullptr;
    int capacity = 0;
    std::vector<TShortRect>* objects = nullptr;
};

// One run of a candidate walker over a region's column profile (in the
// work's profile buffer, one value per column of region).
struct TClefWalk {
    static constexpr int kRemembered = 40;

    int mode = 1;            // 1 stave start, 0 inside a measure
    // The C walker cuts its middle band at the level of a change's thinner
    // arcs, whatever the mode.
    bool thinArcs = false;
    int stave = 0;
    TShortRect leftRect;     // the stave's top and bottom line at the region's ends
    TShortRect rightRect;
    TShortRect region;       // the profiled rectangle
    int H = 0;
    int minimum = 0;         // the profile's minimum (treble walker)
    TClefWork* work = nullptr;
    // Stave-start mode: the best candidate so far.
    TShortRect out;
    double score = -1;
    int code = 0;
    // Search mode: the clef waiting to be added, and the treble walker's
    // first-pass finds.
    bool pending = false;
    TShortRect pendingRect;
    double pendingScore = 0;
    int pendingCode = 0;
    int rememberedCount = 0;
    TShortRect remembered[kRemembered];
    bool rememberFinds = false;
    bool skipRemembered = false;
};

// The stave-start decision between the walkers' best scores: the clef code,
// or kClefNone when all three stay at or below their levels (the caller
// then looks for percussion bars) or none wins.
int ChooseStaveClef(double treble, double bass, double cClef, int cCode);
// Whether all three scores stay at or below their levels.
bool NoClefShape(double treble, double bass, double cClef);
// Whether percussion bars found at the stave start open it, given whether
// a shape scored as a clef, the code chosen and the chosen shape's box.
bool PercussionBarsOpenStave(bool shape, int code, const TShortRect& bars, const TShortRect& shapeBox);

// A candidate inside a measure counts as a clef above this confidence.
constexpr double kClefSearchLevel = 0.86;
// A C clef change is drawn smaller than the clef opening the stave, and its
// scorer gives some engravings' small ones 0.82 to 0.86; nothing else inside
// a measure scores as a C clef that high.
constexpr double kCClefSearchLevel = 0.82;

// A scored candidate of a walk: at a stave start the best so far wins; in a
// measure a candidate above the search level (its own for C clefs) waits
// as the pending clef; an overlapping later one at least as good replaces
// it, one beside it sends it to the stave object list and the clef manager
// (code plus kClefInMeasure).
void OfferClefCandidate(CLocMgr& clefs, TClefWalk& walk, const TShortRect& rect, double score, int code);
void FlushClefCandidate(CLocMgr& clefs, TClefWalk& walk);

// The scorers keep their last feature table here (up to this many records,
// the result record last).
using TClefFeatureTable = std::array<TFuzzyFeature, 12>;

// Inserts the rectangle into a stave object list ordered by left edge, then
// top; false (nothing inserted) when the list is full.
bool InsertStaveObject(std::vector<TShortRect>& objects, const TShortRect& rect);

} // namespace jx
