#include "MusicWindows.h"

#include "CropSet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

namespace training {

namespace {

// The net's outputs are the codes 96 .. 166 without 113.
int MusicIndex(int code)
{
    return code < 113 ? code - 96 : code - 97;
}

// Codes the recognizer reads and the truth names.
int MusicCodeOf(const TruthToken& token)
{
    const std::string& k = token.kind;
    const std::string& v = token.value;
    if (k == "note" && !token.grace && std::atoi(v.c_str()) == 1)
        return 97;                                              // whole note
    if (k == "rest") {
        switch (std::atoi(v.c_str())) {
        case 1: case 2: return 112;     // block rests: the passes tell whole and half apart by position
        case 4: return 114;
        case 8: return 115;
        case 16: return 116;
        case 32: return 117;
        case 64: return 118;
        case 128: return 119;
        default: return 0;
        }
    }
    if (k == "mrest")
        return 112;
    if (k == "accidental") {
        static const std::map<std::string, int> accidentals = {
            {"sharp", 120}, {"flat", 121}, {"natural", 122}, {"double-flat", 123}, {"double-sharp", 124}};
        const auto it = accidentals.find(v);
        return it == accidentals.end() ? 0 : it->second;
    }
    if (k == "key")
        return v == "1" ? 120 : (v == "-1" ? 121 : 0);          // one accidental alone
    if (k == "time") {
        static const std::map<std::string, int> times = {
            {"C", 125}, {"C|", 126}, {"2/2", 127}, {"2/4", 128}, {"3/4", 129}, {"4/4", 130}, {"3/8", 131},
            {"6/8", 132}, {"1/2", 152}, {"5/8", 153}, {"7/8", 154}, {"9/8", 155}, {"12/8", 156},
            {"5/4", 160}, {"6/4", 161}, {"7/4", 162}, {"2/1", 163}, {"4/1", 164}, {"3/2", 165}, {"4/2", 166}};
        const auto it = times.find(v);
        return it == times.end() ? 0 : it->second;
    }
    if (k == "pedal")
        return v == "down" ? 158 : (v == "up" ? 159 : 0);
    return 0;
}

// Symbols without a code of their own, gathered into the catch-all classes
// (the manifest lists them).
int MusicCatchAllOf(const TruthToken& token)
{
    const std::string& k = token.kind;
    const std::string& v = token.value;
    if (k == "clef") {
        if (v == "G2") return 98;
        if (v == "F4") return 99;
        if (v == "C3" || v == "C4") return 100;
        if (v == "perc") return 101;
        return 0;
    }
    if (k == "segno") return 102;
    if (k == "coda") return 103;
    if (k == "articulation") {
        if (v == "acc") return 104;
        if (v == "marc") return 105;
        if (v == "ten") return 106;
        if (v == "stacciss") return 107;
        return 0;                      // a staccato dot: too small to be a candidate
    }
    if (k == "dynamics") return 108;
    if (k == "trill") return 109;
    if (k == "multirest") return 110;
    if (k == "arpeggio") return 111;
    if (k == "tuplet") return 133;
    return 0;
}

// Shapes that are none of the net's classes. Text is neither: the candidate
// pass hands boxes on recognized text to the text reader, and the truth's
// text boxes are estimates on the training engraver. Nor are ottava signs
// and hairpins: a box over their long thin lines, squeezed to 29 x 29,
// looks like a bare stave.
bool MusicIsNone(const TruthToken& token)
{
    const std::string& k = token.kind;
    if (k == "note")
        return token.grace || std::atoi(token.value.c_str()) != 1;
    if (k == "key")
        return std::abs(std::atoi(token.value.c_str())) >= 2;   // several accidentals together
    return k == "beam" || k == "tie" || k == "slur" || k == "barline" || k == "ending";
}

vantor::Rect MusicRect(double x0, double y0, double x1, double y1)
{
    const int x = static_cast<int>(std::floor(x0));
    const int y = static_cast<int>(std::floor(y0));
    return {x, y, std::max(1, static_cast<int>(std::ceil(x1)) - x), std::max(1, static_cast<int>(std::ceil(y1)) - y)};
}

// The candidate pass classifies only boxes of plausible size for the stave.
bool MusicPlausible(const vantor::Rect& r, double spacing)
{
    const auto a = static_cast<float>(spacing);
    return r.height > static_cast<int>(0.5f * a) && r.width > static_cast<int>(0.5f * a)
        && r.width < static_cast<int>(5.5f * a) && r.height < static_cast<int>(10.0f * a);
}

TruthBox MusicUnion(const TruthBox& a, const TruthBox& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The boxes the key-signature recognizers cut around an accidental: as high
// as the staff positions they check, a third of a spacing wider each side
// (sharp, natural) or a spacing wide from the stem (flat).
std::vector<vantor::Rect> MusicKeyBoxes(int code, const TruthBox& box, double s)
{
    const double d = std::floor((s + 1) / 3);
    const double cy = box.CentreY();
    if (code == 120)
        return {MusicRect(box.x0 - d, cy - 1.5 * s, box.x1 + d, cy + 1.5 * s + 1)};
    if (code == 122)
        return {MusicRect(box.x0 - d, cy - 1.75 * s, box.x1 + d, cy + 1.75 * s + 1)};
    if (code == 121) {
        const double belly = box.y1 - 0.5 * s;
        return {MusicRect(box.x0, belly - 2 * s, box.x0 + s + 1, belly + s - 4)};
    }
    return {};
}

// Whether an accidental is a grace note's: the nearest head right of its
// middle, at its height and within three spacings, is a grace note's.
bool MusicGraceAccidental(const TrainingPage& page, const TruthBox& box, double spacing)
{
    const TruthToken* nearest = nullptr;
    double nearestX = box.x1 + 3 * spacing;
    for (const TruthToken& token : page.tokens)
        if (token.kind == "note")
            for (const TruthBox& head : token.boxes)
                if (head.CentreY() >= box.y0 && head.CentreY() <= box.y1 && head.x0 >= box.CentreX() && head.x0 < nearestX) {
                    nearestX = head.x0;
                    nearest = &token;
                }
    return nearest && nearest->grace;
}

vantor::Rect MusicIntersection(const vantor::Rect& a, const vantor::Rect& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

long long MusicArea(const vantor::Rect& r)
{
    return static_cast<long long>(r.width) * r.height;
}

// Black pixels of the rectangle off the stave's lines: the lines cross
// every box on the stave and say nothing of what it holds.
int MusicInk(const TrainingPage& page, const vantor::Rect& r, const TruthStave& stave)
{
    const double band = std::max(1.5, stave.spacing / 10);
    int ink = 0;
    for (int y = std::max(0, r.y); y < std::min(page.image.Height(), r.y + r.height); ++y) {
        if (std::any_of(stave.lines.begin(), stave.lines.end(), [&](double line) { return std::abs(y - line) <= band; }))
            continue;
        for (int x = std::max(0, r.x); x < std::min(page.image.Width(), r.x + r.width); ++x)
            ink += page.image.At(x, y) < 128;
    }
    return ink;
}

// The box of the ink a truth box holds, stave lines aside (the truth box
// itself when it holds none). The truth boxes are the drawn outlines with
// their sub-pixel slack, rounded outwards, where the candidate pass grows
// ink boxes: a grace note's flat of 14 x 39 pixels of ink at 300 dpi has a
// box of 15 x 40, and the pass's box on it, two columns short of the
// belly's edge, seemed to hold only a piece of it.
vantor::Rect MusicInkBox(const TrainingPage& page, const vantor::Rect& r, const TruthStave& stave)
{
    const double band = std::max(1.5, stave.spacing / 10);
    int x0 = r.x + r.width, y0 = r.y + r.height, x1 = r.x - 1, y1 = r.y - 1;
    for (int y = std::max(0, r.y); y < std::min(page.image.Height(), r.y + r.height); ++y) {
        if (std::any_of(stave.lines.begin(), stave.lines.end(), [&](double line) { return std::abs(y - line) <= band; }))
            continue;
        for (int x = std::max(0, r.x); x < std::min(page.image.Width(), r.x + r.width); ++x)
            if (page.image.At(x, y) < 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    return x1 < x0 ? r : vantor::Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The accidentals of a key signature of several accidentals, each at its
// ink box (sharps for a positive signature, flats for a negative one). The
// truth boxes the signature whole; the accidentals are the runs of columns
// with ink inside that box, stave lines aside, and are taken only when
// every box of the signature comes apart into as many runs as it has
// accidentals (a key change with cancelling naturals, or accidentals that
// touch, does not).
struct MusicAccidental {
    int code = 0;
    TruthBox box;
};

std::vector<MusicAccidental> MusicSignatureAccidentals(const TrainingPage& page, const TruthToken& token)
{
    const int count = std::atoi(token.value.c_str());
    if (token.kind != "key" || std::abs(count) < 2)
        return {};
    const int code = count > 0 ? 120 : 121;
    std::vector<MusicAccidental> accidentals;
    for (const TruthBox& b : token.boxes) {
        const TruthStave& stave = *page.StaveAt(b.CentreY());
        const double band = std::max(1.5, stave.spacing / 10);
        // One pixel of slack each way: the truth's boxes are the drawn
        // outlines, the page's ink is their rasterised edge.
        const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)) - 1);
        const int x1 = std::min(page.image.Width(), static_cast<int>(std::ceil(b.x1)) + 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(b.y0)) - 1);
        const int y1 = std::min(page.image.Height(), static_cast<int>(std::ceil(b.y1)) + 1);
        std::vector<bool> onLine(static_cast<std::size_t>(std::max(0, y1 - y0)));
        for (int y = y0; y < y1; ++y)
            onLine[static_cast<std::size_t>(y - y0)] = std::any_of(
                stave.lines.begin(), stave.lines.end(), [&](double line) { return std::abs(y - line) <= band; });
        std::vector<MusicAccidental> found;
        bool inRun = false;
        for (int x = x0; x <= x1; ++x) {
            int top = y1, bottom = y0 - 1;
            for (int y = y0; x < x1 && y < y1; ++y)
                if (!onLine[static_cast<std::size_t>(y - y0)] && page.image.At(x, y) < 128) {
                    top = std::min(top, y);
                    bottom = y;
                }
            if (bottom < top) {
                inRun = false;
                continue;
            }
            if (!inRun)
                found.push_back({code, {static_cast<double>(x), static_cast<double>(top), static_cast<double>(x),
                                        static_cast<double>(bottom)}});
            inRun = true;
            TruthBox& run = found.back().box;
            run.x1 = x + 1;
            run.y0 = std::min(run.y0, static_cast<double>(top));
            run.y1 = std::max(run.y1, static_cast<double>(bottom + 1));
        }
        if (static_cast<int>(found.size()) != std::abs(count))
            return {};
        accidentals.insert(accidentals.end(), found.begin(), found.end());
    }
    return accidentals;
}

// Whether a box lies right of the last barline that crosses its stave. An
// engraver repeats the coming key or time signature there before a change
// at the next system's start, and the truth names no such courtesy
// signature: what a box there holds cannot be told from the truth.
bool MusicAfterLastBarline(const TrainingPage& page, const vantor::Rect& r, const TruthStave& stave)
{
    double last = -1;
    for (const TruthToken& token : page.tokens)
        if (token.kind == "barline")
            for (const TruthBox& b : token.boxes)
                if (b.y0 <= stave.Bottom() && b.y1 >= stave.Top())
                    last = std::max(last, b.x1);
    return last >= 0 && r.x >= last - 2;
}

} // namespace

int MusicDumpLabel(const vantor::Rect& rect, const TrainingPage& page)
{
    if (page.staves.empty() || MusicArea(rect) <= 0)
        return kMusicUnsure;
    const TruthStave& stave = *page.StaveAt(rect.y + rect.height / 2.0);
    const int all = MusicInk(page, rect, stave);
    bool unsure = false;
    // The symbol's class when the box holds the symbol and little else.
    auto judge = [&](const TruthBox& b) {
        const vantor::Rect box = MusicInkBox(page, MusicRect(b.x0, b.y0, b.x1, b.y1), stave);
        const vantor::Rect common = MusicIntersection(rect, box);
        if (MusicArea(common) * 10 < MusicArea(box) * 3)
            return false;
        if (MusicArea(common) * 10 < MusicArea(box) * 8) {
            unsure = true;                                      // a piece of the symbol
            return false;
        }
        const int own = MusicInk(page, common, stave);
        const int other = all - own;
        if (own > 0 && other * 4 <= own)
            return true;
        if (other < own)
            unsure = true;                                      // the symbol with a little else
        return false;
    };
    for (const TruthToken& token : page.tokens) {
        const int code = MusicCodeOf(token);
        const int label = code ? code : MusicCatchAllOf(token);
        const bool signature = token.kind == "key" && !code;
        if (!label && !signature)
            continue;
        const bool touched = std::any_of(token.boxes.begin(), token.boxes.end(), [&](const TruthBox& b) {
            return MusicArea(MusicIntersection(rect, MusicRect(b.x0, b.y0, b.x1, b.y1))) > 0;
        });
        if (!touched)
            continue;
        if (!signature) {
            for (const TruthBox& b : token.boxes)
                if (judge(b))
                    return MusicIndex(label);
            continue;
        }
        // A signature of several accidentals is none as a whole, and so is
        // a box over two of them, whichever is the larger, or over pieces
        // of two and none whole (a flat search's box on the strokes of two
        // neighbouring sharps); a box on one holds that accidental.
        const std::vector<MusicAccidental> accidentals = MusicSignatureAccidentals(page, token);
        const auto holding = [&](int tenths) {
            return std::count_if(accidentals.begin(), accidentals.end(), [&](const MusicAccidental& a) {
                const vantor::Rect box = MusicRect(a.box.x0, a.box.y0, a.box.x1, a.box.y1);
                return MusicArea(MusicIntersection(rect, box)) * 10 >= MusicArea(box) * tenths;
            });
        };
        const auto covered = holding(8);
        if (covered >= 2 || (covered == 0 && holding(3) >= 2))
            continue;
        for (const MusicAccidental& accidental : accidentals)
            if (judge(accidental.box))
                return MusicIndex(accidental.code);
        if (accidentals.empty())
            for (const TruthBox& b : token.boxes)
                unsure = unsure || MusicArea(MusicIntersection(rect, MusicRect(b.x0, b.y0, b.x1, b.y1))) * 10
                                       >= MusicArea(rect) * 3;
    }
    return unsure || MusicAfterLastBarline(page, rect, stave) ? kMusicUnsure : kNoClass;
}

std::vector<CropWindow> MusicSymbolWindows(const TrainingPage& page, std::mt19937& rng)
{
    std::vector<CropWindow> windows;
    if (page.staves.empty())
        return windows;
    auto add = [&](const vantor::Rect& r, double spacing, int label, bool jitter) {
        if (MusicPlausible(r, spacing))
            windows.push_back({r, label, jitter});
    };
    struct Placed {
        TruthBox box;
        const TruthStave* stave;
    };
    std::vector<Placed> symbols;       // every symbol box, for the unions
    for (const TruthToken& token : page.tokens) {
        const int code = MusicCodeOf(token);
        const int catchAll = code ? 0 : MusicCatchAllOf(token);
        const bool none = !code && !catchAll && MusicIsNone(token);
        for (std::size_t i = 0; i < token.boxes.size(); ++i) {
            TruthBox box = token.boxes[i];
            const TruthStave& stave = *page.StaveAt(box.CentreY());
            const double s = stave.spacing;
            if (code || catchAll) {
                const int label = MusicIndex(code ? code : catchAll);
                const std::size_t before = windows.size();
                add(MusicRect(box.x0, box.y0, box.x1, box.y1), s, label, true);
                // A grace note's small accidental, as the candidate pass
                // sees it, is also cut at reduced resolutions.
                if (windows.size() > before && token.kind == "accidental" && MusicGraceAccidental(page, box, s))
                    windows.back().reduced = true;
                for (const vantor::Rect& r : MusicKeyBoxes(code, box, s))
                    add(r, s, label, true);
            } else if (none) {
                // A note is seen with its stem and flag, as one piece of ink.
                if (i == 0)
                    for (const auto* parts : {&token.stems, &token.flags})
                        for (const TruthBox& part : *parts)
                            box = MusicUnion(box, part);
                add(MusicRect(box.x0, box.y0, box.x1, box.y1), s, kNoClass, false);
            } else {
                continue;
            }
            if (token.kind != "beam" && token.kind != "tie" && token.kind != "slur")
                symbols.push_back({box, &stave});
        }
        // Each accidental of a signature as the symbol candidates and the
        // key-signature search see it, and two neighbours together, or the
        // halves of two between their centres, as none.
        const std::vector<MusicAccidental> accidentals = MusicSignatureAccidentals(page, token);
        for (std::size_t i = 0; i < accidentals.size(); ++i) {
            const TruthBox& box = accidentals[i].box;
            const double s = page.StaveAt(box.CentreY())->spacing;
            const int label = MusicIndex(accidentals[i].code);
            add(MusicRect(box.x0, box.y0, box.x1, box.y1), s, label, true);
            for (const vantor::Rect& r : MusicKeyBoxes(accidentals[i].code, box, s))
                add(r, s, label, true);
            if (i + 1 < accidentals.size() && accidentals[i + 1].box.x0 > box.x0) {
                const TruthBox u = MusicUnion(box, accidentals[i + 1].box);
                add(MusicRect(u.x0, u.y0, u.x1, u.y1), s, kNoClass, false);
                add(MusicRect(box.CentreX(), u.y0, accidentals[i + 1].box.CentreX(), u.y1), s, kNoClass, false);
            }
        }
    }
    // Neighbours taken together are none of the symbols.
    std::sort(symbols.begin(), symbols.end(), [](const Placed& a, const Placed& b) { return a.box.x0 < b.box.x0; });
    for (std::size_t i = 0; i + 1 < symbols.size(); ++i) {
        const Placed& a = symbols[i];
        for (std::size_t j = i + 1; j < symbols.size() && symbols[j].box.x0 < a.box.x1 + 0.5 * a.stave->spacing; ++j) {
            const Placed& b = symbols[j];
            if (b.stave != a.stave || b.box.y0 > a.box.y1 + a.stave->spacing || a.box.y0 > b.box.y1 + a.stave->spacing)
                continue;
            const TruthBox u = MusicUnion(a.box, b.box);
            add(MusicRect(u.x0, u.y0, u.x1, u.y1), a.stave->spacing, kNoClass, false);
            break;
        }
    }
    // Bare stave lines and pieces of whatever stands there.
    for (const TruthStave& stave : page.staves) {
        const double s = stave.spacing;
        std::uniform_real_distribution<double> xs(stave.left, stave.right);
        std::uniform_real_distribution<double> ys(stave.Top() - 2 * s, stave.Bottom() + 2 * s);
        std::uniform_real_distribution<double> sides(0.6 * s, 3 * s);
        for (int i = 0; i < 12; ++i) {
            const double x = xs(rng), y = ys(rng), w = sides(rng), h = sides(rng);
            const vantor::Rect r = MusicRect(x - w / 2, y - h / 2, x + w / 2, y + h / 2);
            if (!MusicAfterLastBarline(page, r, stave))
                add(r, s, kNoClass, false);
        }
    }
    return windows;
}

} // namespace training
