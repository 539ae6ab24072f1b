#include "CropWindows.h"

#include "CropSet.h"
#include "MusicWindows.h"

#include "Locator/LocNote.h"
#include "Locator/RectHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace training {

namespace {

// The nets this tool cuts crops for: windows placed from the truth of the
// pages, and the character nets' drawn text.
const char* const kTrainableNets[] = {
    "noteheadsNet", "solidNoteheadsNet", "stemNotesLinesNet", "stemNotesSpacesNet",
    "restsNet", "timeSignNumbersNet", "semicircleTimeSignNet", "pedalsNet",
    "TrillNet", "SingleDigitsNet", "wholeNotesNet", "wholeNotesOnLinesNet", "wholeNotesOnSpacesNet",
    "dotNet", "flagNet", "stemMiddlesNet", "shortTieNet", "musicalSymbolsNet", "SimileMarkNet",
    // Drawn text lines rather than pages (TextSynth).
    "all", "digitRecognitionNet",
};

// RestsNet: a quarter rest broken in two (by a stave line's removal, say)
// reaches the net as its upper or its lower part; the rest pass grows such a
// part back to a quarter rest's height. Each part is this share of the rest.
constexpr double kWindowsQuarterRestPart = 0.5;
constexpr int kWindowsQuarterRestUpper = 6;     // 197
constexpr int kWindowsQuarterRestLower = 7;     // 198

// ShortTieNet's consumer only meets arcs between neighbouring heads: ties and
// slurs up to this many stave heights wide are its positives.
constexpr double kWindowsShortArcHeights = 2.0;

int WindowsSpacing(const TruthStave& stave)
{
    return std::max(1, static_cast<int>(std::lround(stave.spacing)));
}

vantor::Rect WindowsSquare(double cx, double cy, int side)
{
    return {static_cast<int>(std::lround(cx - side / 2.0)), static_cast<int>(std::lround(cy - side / 2.0)), side, side};
}

// The pixels a truth box covers: its edges lie between pixels, so its middle
// is half a pixel right of and below the middle pixel the recognizer takes.
jx::TXYWHRect WindowsPixelBox(const TruthBox& box)
{
    const int x = static_cast<int>(std::lround(box.x0));
    const int y = static_cast<int>(std::lround(box.y0));
    return {x, y, std::max(1, static_cast<int>(std::lround(box.x1)) - x),
            std::max(1, static_cast<int>(std::lround(box.y1)) - y)};
}

// A head's square as the note passes cut it around the head's pixels.
vantor::Rect WindowsHeadSquare(const TruthBox& box, int spacing)
{
    const jx::TXYWHRect square = jx::MakeSquareAround(WindowsPixelBox(box), spacing);
    return {square.x, square.y, square.width, square.height};
}

// The stem pass's square of 3S + 1 on a head, centred on its middle pixel.
vantor::Rect WindowsSolidHeadSquare(const TruthBox& box, int spacing)
{
    const jx::TXYWHRect square = jx::MakeSolidHeadSquare(WindowsPixelBox(box), spacing);
    return {square.x, square.y, square.width, square.height};
}

vantor::Rect WindowsGrown(const TruthBox& box, double factorX, double factorY)
{
    const int w = std::max(1, static_cast<int>(std::lround(box.Width() * factorX)));
    const int h = std::max(1, static_cast<int>(std::lround(box.Height() * factorY)));
    return {static_cast<int>(std::lround(box.CentreX() - w / 2.0)), static_cast<int>(std::lround(box.CentreY() - h / 2.0)), w, h};
}

// Staff position counted in half spacings down from the top line: even on a
// line (ledger lines included), odd in a space.
int WindowsStaffStep(const TruthStave& stave, double y)
{
    return static_cast<int>(std::lround((y - stave.Top()) / (stave.spacing / 2)));
}

double WindowsStepY(const TruthStave& stave, int step)
{
    return stave.Top() + step * stave.spacing / 2;
}

// The number of the written value: 8 for "8" and "8.".
int WindowsNoteValue(const std::string& value)
{
    return std::atoi(value.c_str());
}

// How a net reads a page: its geometry and labels.
struct WindowsRule {
    enum class Geometry { HeadSquare, SolidHeadSquare, StaveSquare, StemSquare, PedalSquare, TrillSquare, DigitBox, TimeHalves };
    Geometry geometry;
    int reject;                 // label of "none"
    int parity = -1;            // 0: only line positions, 1: only space positions
    bool headShifts = false;    // windows one and two steps off every head are negatives
    bool parts = false;         // positives are drawn parts (stems, flags, dots) or short arcs, not symbols
};

WindowsRule WindowsRuleFor(const std::string& net)
{
    using G = WindowsRule::Geometry;
    if (net == "noteheadsNet") return {G::HeadSquare, 2, -1, true};
    if (net == "solidNoteheadsNet") return {G::SolidHeadSquare, 2, -1, true};
    if (net == "stemNotesLinesNet") return {G::HeadSquare, 1, 0, true};
    if (net == "stemNotesSpacesNet") return {G::HeadSquare, 1, 1, true};
    if (net == "wholeNotesNet") return {G::HeadSquare, 1, -1, true};
    if (net == "wholeNotesOnLinesNet") return {G::HeadSquare, 1, 0, true};
    if (net == "wholeNotesOnSpacesNet") return {G::HeadSquare, 1, 1, true};
    if (net == "restsNet") return {G::StaveSquare, 10};
    if (net == "semicircleTimeSignNet") return {G::StaveSquare, 2};
    if (net == "timeSignNumbersNet") return {G::TimeHalves, 9};
    if (net == "pedalsNet") return {G::PedalSquare, 2};
    if (net == "TrillNet") return {G::TrillSquare, 1};
    if (net == "SimileMarkNet") return {G::StaveSquare, 1};
    if (net == "SingleDigitsNet") return {G::DigitBox, 5};
    if (net == "dotNet") return {G::StaveSquare, 1, -1, false, true};
    if (net == "flagNet") return {G::StaveSquare, 5, -1, false, true};
    if (net == "stemMiddlesNet") return {G::StemSquare, 1, -1, false, true};
    if (net == "shortTieNet") return {G::StaveSquare, 2, -1, false, true};
    throw std::invalid_argument("no crop rule for net " + net);
}

bool WindowsIsHead(const TruthToken& token)
{
    return token.kind == "note" && !token.grace && !token.boxes.empty();
}

// The output index a token shows for the net, or -1. Head nets look at the
// head only; `step` is the head's staff position.
int WindowsLabel(const std::string& net, const TruthToken& token, int step)
{
    const bool line = step % 2 == 0;
    if (WindowsIsHead(token)) {
        const int value = WindowsNoteValue(token.value);
        const bool whole = value == 1;
        const bool hollow = value == 1 || value == 2;
        // The note passes read 170 as a filled head and 169 as an open one.
        if (net == "noteheadsNet" || net == "solidNoteheadsNet")
            return value >= 1 ? (hollow ? 0 : 1) : -1;
        if (net == "stemNotesLinesNet") return value >= 2 && line ? 0 : -1;
        if (net == "stemNotesSpacesNet") return value >= 2 && !line ? 0 : -1;
        if (net == "wholeNotesNet") return whole ? 0 : -1;
        if (net == "wholeNotesOnLinesNet") return whole && line ? 0 : -1;
        if (net == "wholeNotesOnSpacesNet") return whole && !line ? 0 : -1;
        return -1;
    }
    if (net == "restsNet" && (token.kind == "rest" || token.kind == "mrest")) {
        if (token.kind == "mrest")
            return 4;                                   // 194, a block rest
        switch (WindowsNoteValue(token.value)) {
        case 1: case 2: return 4;                       // 194
        case 4: return 0;                               // 114
        case 8: return 1;                               // 115
        case 16: return 2;                              // 116
        case 32: return 3;                              // 117
        default: return -1;
        }
    }
    if (net == "semicircleTimeSignNet" && token.kind == "time") {
        if (token.value == "C") return 0;
        if (token.value == "C|") return 1;
    }
    if (net == "pedalsNet" && token.kind == "pedal")
        return token.value == "down" ? 0 : (token.value == "up" ? 1 : -1);
    if (net == "TrillNet" && token.kind == "trill")
        return 0;
    if (net == "SimileMarkNet" && token.kind == "mrpt")
        return 0;
    if (net == "SingleDigitsNet" && token.kind == "tuplet") {
        const int digit = std::atoi(token.value.c_str());
        return digit >= 1 && digit <= 5 ? digit - 1 : -1;
    }
    return -1;
}

// TimeSignNumbersNet's output index of a number (2 .. 9 and 12), or -1.
int WindowsNumberLabel(int number)
{
    if (number >= 2 && number <= 9) return number - 2;
    if (number == 12) return 8;
    return -1;
}

// The upper and lower number boxes of a signature, as the time-signature
// pass cuts them around the box it found.
std::pair<vantor::Rect, vantor::Rect> WindowsTimeHalves(const TruthBox& box, const TruthStave& stave)
{
    const int s = WindowsSpacing(stave);
    const int u = (s + 1) / 4;
    const int x = static_cast<int>(std::lround(box.x0));
    const int y = static_cast<int>(std::lround(box.y0));
    const int w = std::max(1, static_cast<int>(std::lround(box.Width())));
    const int h = std::max(1, static_cast<int>(std::lround(box.Height())));
    const int mid = static_cast<int>(std::lround(stave.lines[2]));
    const vantor::Rect upper{x - u, y - u, w + 2 * u, std::max(1, mid - y + 2 * u + 1)};
    const vantor::Rect lower{x - u, mid - u, w + 2 * u, std::max(1, y + h - mid + 2 * u)};
    return {upper, lower};
}

// The net's window around a box.
vantor::Rect WindowsAround(const WindowsRule& rule, const TruthBox& box, const TruthStave& stave)
{
    const int s = WindowsSpacing(stave);
    using G = WindowsRule::Geometry;
    switch (rule.geometry) {
    case G::HeadSquare: return WindowsHeadSquare(box, s);
    case G::SolidHeadSquare: return WindowsSolidHeadSquare(box, s);
    case G::StemSquare: return WindowsSquare(box.CentreX(), box.CentreY(), 3 * s);
    case G::StaveSquare:
        return WindowsSquare(box.CentreX(), box.CentreY(),
                             static_cast<int>(std::lround(stave.Bottom() - stave.Top())) + 1);
    case G::PedalSquare:
        return WindowsSquare(box.CentreX(), box.CentreY(),
                             std::max(1, static_cast<int>(std::lround(std::max(box.Width(), box.Height()) * 9 / 8))));
    case G::TrillSquare:
        return WindowsSquare(box.CentreX(), box.CentreY(),
                             std::max(1, static_cast<int>(std::lround(2 * std::max(box.Width(), box.Height())))));
    case G::DigitBox: return WindowsGrown(box, kDigitWindowGrowth, kDigitWindowGrowth);
    case G::TimeHalves: return WindowsTimeHalves(box, stave).first;
    }
    return {};
}

int WindowsStaveHeight(const TruthStave& stave)
{
    return static_cast<int>(std::lround(stave.Bottom() - stave.Top())) + 1;
}

TruthBox WindowsPoint(double x, double y)
{
    return {x, y, x, y};
}

struct WindowsShape {
    TruthBox box;
    int label;
};

// The parts of a token the part nets name: augmentation dots (DotNet),
// flags by their count (FlagNet), stem middles (StemMiddlesNet) and short
// arcs by the way they bend (ShortTieNet, 207 below its ends, 208 above).
std::vector<WindowsShape> WindowsPartShapes(const std::string& net, const TruthToken& token, const TrainingPage& page)
{
    std::vector<WindowsShape> shapes;
    if (token.grace || token.boxes.empty())
        return shapes;
    const TruthStave& stave = *page.StaveAt(token.boxes.front().CentreY());
    if (net == "dotNet")
        for (const TruthBox& dot : token.dots)
            shapes.push_back({dot, 0});
    if (net == "flagNet" && !token.flags.empty()) {
        const int value = WindowsNoteValue(token.value);
        const int count = value == 8 ? 1 : value == 16 ? 2 : value == 32 ? 3 : value == 64 ? 4 : value == 128 ? 5 : 0;
        if (count > 0)
            shapes.push_back({token.flags.front(), count - 1});
    }
    if (net == "stemMiddlesNet")
        for (const TruthBox& stem : token.stems) {
            if (stem.Height() < 2 * stave.spacing)
                continue;
            shapes.push_back({WindowsPoint(stem.CentreX(), stem.CentreY()), 0});
            if (stem.Height() >= 3.5 * stave.spacing)
                for (const double f : {0.25, 0.75})
                    shapes.push_back({WindowsPoint(stem.CentreX(), stem.y0 + f * stem.Height()), 0});
        }
    if (net == "shortTieNet" && (token.kind == "tie" || token.kind == "slur"))
        for (std::size_t i = 0; i < token.boxes.size() && i < token.curves.size(); ++i)
            if (token.boxes[i].Width() <= kWindowsShortArcHeights * WindowsStaveHeight(*page.StaveAt(token.boxes[i].CentreY())))
                shapes.push_back({token.boxes[i], token.curves[i] == "above" ? 1 : 0});
    return shapes;
}

// Symbols a part net must neither learn as a positive nor as a "none": the
// arcs for ShortTieNet (a long one's middle looks like a short one), staccato
// dots for DotNet (a dot in the window's middle all the same).
bool WindowsPartNetSkips(const std::string& net, const TruthToken& token)
{
    if (net == "shortTieNet")
        return token.kind == "tie" || token.kind == "slur";
    if (net == "dotNet")
        return token.kind == "articulation" && token.value.rfind("stacc", 0) == 0;
    return false;
}

// The tip of a stem: its end away from the note's head.
TruthBox WindowsStemTip(const TruthToken& token, const TruthBox& stem, const TruthStave& stave)
{
    const bool headBelow = !token.boxes.empty() && token.boxes.front().CentreY() > stem.CentreY();
    const double s = stave.spacing;
    // Where a flag would stand: beside the stem, reaching from the tip toward the head.
    const double y = headBelow ? stem.y0 + 1.5 * s : stem.y1 - 1.5 * s;
    return WindowsPoint(stem.x1 + 0.5 * s, y);
}

} // namespace

std::vector<std::string> TrainableNetNames()
{
    return {std::begin(kTrainableNets), std::end(kTrainableNets)};
}

bool IsTrainableNet(const std::string& name)
{
    return std::find(std::begin(kTrainableNets), std::end(kTrainableNets), name) != std::end(kTrainableNets);
}

vantor::NetKind NetKindNamed(const std::string& name)
{
    for (int i = 0; i < vantor::kNetKindCount; ++i)
        if (name == vantor::DescribeNet(static_cast<vantor::NetKind>(i)).name)
            return static_cast<vantor::NetKind>(i);
    throw std::invalid_argument("no net named " + name);
}

vantor::Rect JitterWindow(const vantor::Rect& rect, std::mt19937& rng)
{
    std::uniform_real_distribution<double> tenth(-0.1, 0.1);
    const double scale = 1.0 + tenth(rng);
    const double cx = rect.x + rect.width / 2.0 + tenth(rng) * rect.width;
    const double cy = rect.y + rect.height / 2.0 + tenth(rng) * rect.height;
    const int w = std::max(1, static_cast<int>(std::lround(rect.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(rect.height * scale)));
    return {static_cast<int>(std::lround(cx - w / 2.0)), static_cast<int>(std::lround(cy - h / 2.0)), w, h};
}

std::vector<CropWindow> PageWindows(const std::string& net, const TrainingPage& page, std::mt19937& rng)
{
    if (net == "musicalSymbolsNet")
        return MusicSymbolWindows(page, rng);
    const WindowsRule rule = WindowsRuleFor(net);
    std::vector<CropWindow> windows;
    struct Centre {
        double x, y;
    };
    // DotNet's "none" windows beside each dot, in spacings: up and down a
    // line or two, and one to the right.
    static constexpr Centre kWindowsDotShifts[] = {{0, -2}, {0, -1}, {0, 1}, {0, 2}, {1, 0}};
    std::vector<Centre> positives;     // every shape the net names, to keep negatives off them
    std::vector<Centre> heads;         // every head, for the shifted windows
    std::vector<TruthBox> stems;       // StemMiddlesNet: whole stems stay clear of negatives
    std::vector<TruthBox> arcs;        // ShortTieNet: so do ties and slurs, short or long

    // Positives.
    for (const TruthToken& token : page.tokens) {
        if (rule.parts) {
            if (page.staves.empty())
                continue;
            for (const WindowsShape& shape : WindowsPartShapes(net, token, page)) {
                positives.push_back({shape.box.CentreX(), shape.box.CentreY()});
                windows.push_back({WindowsAround(rule, shape.box, *page.StaveAt(shape.box.CentreY())), shape.label, true});
            }
            if (net == "stemMiddlesNet" && !token.grace)
                stems.insert(stems.end(), token.stems.begin(), token.stems.end());
            if (net == "shortTieNet" && WindowsPartNetSkips(net, token))
                arcs.insert(arcs.end(), token.boxes.begin(), token.boxes.end());
            continue;
        }
        for (const TruthBox& box : token.boxes) {
            const TruthStave* stave = page.StaveAt(box.CentreY());
            if (!stave)
                continue;
            const int step = WindowsStaffStep(*stave, box.CentreY());
            if (WindowsIsHead(token))
                heads.push_back({box.CentreX(), box.CentreY()});
            if (rule.geometry == WindowsRule::Geometry::TimeHalves) {
                const auto slash = token.value.find('/');
                if (token.kind != "time" || slash == std::string::npos)
                    continue;
                const int upper = WindowsNumberLabel(std::atoi(token.value.c_str()));
                const int lower = WindowsNumberLabel(std::atoi(token.value.c_str() + slash + 1));
                const auto halves = WindowsTimeHalves(box, *stave);
                positives.push_back({box.CentreX(), box.CentreY()});
                windows.push_back({halves.first, upper >= 0 ? upper : rule.reject, upper >= 0});
                windows.push_back({halves.second, lower >= 0 ? lower : rule.reject, lower >= 0});
                continue;
            }
            const int label = WindowsLabel(net, token, step);
            if (label < 0)
                continue;
            positives.push_back({box.CentreX(), box.CentreY()});
            TruthBox placed = box;
            if (rule.parity >= 0) {
                // Stem-note passes try positions on the stave's grid.
                const double snapped = WindowsStepY(*stave, step);
                placed.y0 += snapped - box.CentreY();
                placed.y1 += snapped - box.CentreY();
            }
            windows.push_back({WindowsAround(rule, placed, *stave), label, true});
            if (net == "restsNet" && label == 0) {
                const double part = box.Height() * kWindowsQuarterRestPart;
                const TruthBox upper{box.x0, box.y0, box.x1, box.y0 + part};
                const TruthBox lower{box.x0, box.y1 - part, box.x1, box.y1};
                for (const auto& [half, halfLabel] : {std::pair{upper, kWindowsQuarterRestUpper}, std::pair{lower, kWindowsQuarterRestLower}}) {
                    positives.push_back({half.CentreX(), half.CentreY()});
                    windows.push_back({WindowsAround(rule, half, *stave), halfLabel, true});
                }
            }
        }
    }

    // Negatives keep clear of every positive (and of every head for the
    // head nets, whose shifted windows must not land on a neighbour).
    auto clear = [&](double x, double y, const TruthStave& stave) {
        const double s = stave.spacing;
        for (const Centre& c : positives)
            if (std::abs(c.x - x) < 0.6 * s && std::abs(c.y - y) < 0.4 * s)
                return false;
        if (rule.headShifts)
            for (const Centre& c : heads)
                if (std::abs(c.x - x) < 0.6 * s && std::abs(c.y - y) < 0.4 * s)
                    return false;
        for (const TruthBox& stem : stems)
            if (std::abs(stem.CentreX() - x) < 0.6 * s && y >= stem.y0 && y <= stem.y1)
                return false;
        // A window centred on an arc shows that arc, whatever else it is on.
        for (const TruthBox& arc : arcs)
            if (x > arc.x0 - 0.5 * s && x < arc.x1 + 0.5 * s && y > arc.y0 - 0.5 * s && y < arc.y1 + 0.5 * s)
                return false;
        return true;
    };
    auto addNegative = [&](const TruthBox& box, const TruthStave& stave) {
        TruthBox placed = box;
        if (rule.parity >= 0) {
            int step = WindowsStaffStep(stave, box.CentreY());
            if ((step % 2 + 2) % 2 != rule.parity)
                ++step;
            const double dy = WindowsStepY(stave, step) - box.CentreY();
            placed.y0 += dy;
            placed.y1 += dy;
        }
        if (!clear(placed.CentreX(), placed.CentreY(), stave))
            return;
        if (rule.geometry == WindowsRule::Geometry::TimeHalves) {
            // The pass cuts its halves from a box as high as the stave.
            TruthBox tall{placed.x0, stave.Top(), std::max(placed.x1, placed.x0 + stave.spacing * 1.5), stave.Bottom()};
            const auto halves = WindowsTimeHalves(tall, stave);
            windows.push_back({halves.first, rule.reject, false});
            windows.push_back({halves.second, rule.reject, false});
            return;
        }
        windows.push_back({WindowsAround(rule, placed, stave), rule.reject, false});
    };

    for (const TruthToken& token : page.tokens) {
        if (rule.parts && WindowsPartNetSkips(net, token))
            continue;
        std::vector<TruthBox> shown = token.boxes;
        if (rule.parts && !token.grace) {
            // The other parts are negatives too (their own net's positives
            // are dropped by the distance test).
            shown.insert(shown.end(), token.stems.begin(), token.stems.end());
            shown.insert(shown.end(), token.flags.begin(), token.flags.end());
            shown.insert(shown.end(), token.dots.begin(), token.dots.end());
            const TruthStave* stave = token.boxes.empty() ? nullptr : page.StaveAt(token.boxes.front().CentreY());
            if (stave) {
                const double s = stave->spacing;
                if (net == "flagNet" && token.flags.empty())
                    for (const TruthBox& stem : token.stems)
                        addNegative(WindowsStemTip(token, stem, *stave), *stave);
                if (net == "dotNet")
                    for (const TruthBox& dot : token.dots)
                        for (const Centre& shift : kWindowsDotShifts) {
                            const TruthBox moved{dot.x0 + shift.x * s, dot.y0 + shift.y * s, dot.x1 + shift.x * s, dot.y1 + shift.y * s};
                            addNegative(moved, *stave);
                        }
            }
        }
        for (const TruthBox& box : shown) {
            const TruthStave* stave = page.StaveAt(box.CentreY());
            if (!stave || box.Width() <= 0 || box.Height() <= 0)
                continue;
            // Long spanners and text lines: their start, as a window sees it.
            TruthBox part = box;
            if (part.Width() > 4 * stave->spacing)
                part.x1 = part.x0 + 2 * stave->spacing;
            addNegative(part, *stave);
            if (rule.headShifts && WindowsIsHead(token))
                for (const double shift : {-2.0, -1.0, 1.0, 2.0}) {
                    TruthBox moved = box;
                    moved.y0 += shift * stave->spacing;
                    moved.y1 += shift * stave->spacing;
                    addNegative(moved, *stave);
                }
        }
    }
    // Bare stave lines, stems and beams between the symbols.
    for (const TruthStave& stave : page.staves) {
        const double s = stave.spacing;
        std::uniform_real_distribution<double> xs(stave.left, stave.right);
        std::uniform_real_distribution<double> ys(stave.Top() - 2 * s, stave.Bottom() + 2 * s);
        for (int i = 0; i < 16; ++i) {
            const double x = xs(rng), y = ys(rng);
            addNegative({x - 0.65 * s, y - 0.55 * s, x + 0.65 * s, y + 0.55 * s}, stave);
        }
    }
    return windows;
}

} // namespace training
