/*
 * Trains the tree of two-class machines that reads a glyph, the range table that vets its answers
 * and a separate linear italic model, all from drawn glyph samples. The inner nodes are trained
 * first, because each leaf learns its negatives from the glyphs that the finished inner nodes send
 * to it. All training uses the Train split alone. The results are then turned into bytes, read
 * back through the program's own readers and scored on the Validation and HeldOut splits. The
 * files are written only after the tables load and both italic computations agree, so a throw
 * before that point leaves the folder untouched.
 */
#include "GlyphTrainer.h"

#include "GlyphSamples.h"
#include "LinearSvm.h"
#include "TrainingFiles.h"

#include "Glyphs/FeatureExtractor.h"
#include "Glyphs/GlyphRecognizer.h"
#include "Glyphs/ItalicModel.h"
#include "Glyphs/SvmCatalogue.h"
#include "Glyphs/SvmTables.h"

#include <libsvm/svm.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

namespace training {

namespace {

constexpr int kGlyphClasses = 67;        // 66 range-table classes and "gs"
constexpr int kInnerPerClass = 40;       // samples of each class at an inner node
constexpr int kLeafPositives = 300;      // a leaf's character samples
constexpr int kLeafNegatives = 400;      // what else reaches a leaf, with junk
constexpr double kSvmCost = 10.0;
// As an example, a feature with maximum 60 gets a margin of 3, while one with maximum 5 rounds to
// 0 and is raised to 1 in RangeTable.
constexpr double kRangeMargin = 0.05;    // of the feature's nominal maximum
constexpr int kItalicSamples = 4000;
// Zero-based feature index. Kept closes the gap, so feature 147 lands at position 146 of the
// italic vector.
constexpr int kItalicDropped = 146;
constexpr int kHeldOutSample = 3;        // per class, for the program's test,
constexpr int kHeldOutSampleArea = 1500; // of glyphs this small (the file stays small)

// The features as the machines see them: each divided by its maximum, so
// that the solver works on values of one size. The exported support vectors
// take the division back into themselves (see ExportNode).
std::vector<svm_node> ScaledNodes(const GlyphSample& sample)
{
    // libsvm reads a row up to a node with index -1, hence one element more than there are
    // features. Its feature indexes start at 1, so feature j is stored under j + 1.
    std::vector<svm_node> nodes(kGlyphFeatures + 1);
    for (int j = 0; j < kGlyphFeatures; ++j)
        nodes[static_cast<std::size_t>(j)] = {j + 1, sample.features[static_cast<std::size_t>(j)]
                                                         / jx::kGlyphFeatureMaxima[static_cast<std::size_t>(j)]};
    nodes[kGlyphFeatures] = {-1, 0};
    return nodes;
}

// One trained machine in the form it is exported. Its decision is the sum over the l support
// vectors of coefficient times dot product with the raw features, minus rho; a positive result
// means label[0]. The vectors lie one after another, so feature j of vector i is at i * 183 + j.
struct NodeModel {
    int l = 0;
    int label[2] = {};
    int nSV[2] = {};
    double rho = 0;
    std::vector<double> vectors;       // l x 183, in raw feature units
    std::vector<double> coefficients;  // l
};

// One two-class problem: samples listed with the class id each side stands
// for; the first sample is of the side that wins a positive decision.
struct TwoClassSet {
    // Parallel to ids: entry i of both describes one sample, so every insertion has to touch both
    // at the same position.
    std::vector<const GlyphSample*> samples;
    std::vector<double> ids;
};

// Stands in for a side none of whose characters came out of the drawing as
// one glyph (the percent sign falls apart): every feature at its maximum, a
// glyph no text gives, so the machine sends every real glyph the other way.
const GlyphSample& ImpossibleGlyph()
{
    // A function-local static is built once even when several training threads arrive together,
    // and its address stays valid for the sample lists that point to it.
    static const GlyphSample glyph = [] {
        GlyphSample g;
        for (int j = 0; j < kGlyphFeatures; ++j)
            g.features[static_cast<std::size_t>(j)] = jx::kGlyphFeatureMaxima[static_cast<std::size_t>(j)];
        return g;
    }();
    return glyph;
}

// Trains one machine; its decision value is positive for the side of the
// first id given, `positive`.
NodeModel TrainMachine(TwoClassSet set, double positive, double negative)
{
    // A machine needs both classes present, so an empty side gets the impossible glyph. It goes to
    // the front for the positive side and to the back for the negative one, which keeps the
    // positive side first in the list. The set is taken by value, so these additions stay local.
    for (double id : {positive, negative})
        if (std::find(set.ids.begin(), set.ids.end(), id) == set.ids.end()) {
            set.samples.insert(id == positive ? set.samples.begin() : set.samples.end(), &ImpossibleGlyph());
            set.ids.insert(id == positive ? set.ids.begin() : set.ids.end(), id);
        }
    // libsvm's training leaves the support vectors of a model pointing into the rows it was given,
    // so the rows have to live until everything is copied out and the model is freed.
    std::vector<std::vector<svm_node>> rows;
    rows.reserve(set.samples.size());
    for (const GlyphSample* sample : set.samples)
        rows.push_back(ScaledNodes(*sample));
    std::vector<double> y = set.ids;
    svm_model* trained = TrainLinearSvm(rows, y, kSvmCost);
    NodeModel model;
    model.l = trained->l;
    model.label[0] = trained->label[0];
    model.label[1] = trained->label[1];
    model.nSV[0] = trained->nSV[0];
    model.nSV[1] = trained->nSV[1];
    model.rho = trained->rho[0];
    // The solver saw x / max, but the exported vector is multiplied by raw x, so its values are
    // divided by the maximum a second time. With maximum 60 and a raw value of 30 in both, the
    // solver's product is 0.5 * 0.5 = 0.25; the export stores 0.5 / 60, and times 30 that is again
    // 0.25.
    model.vectors.assign(static_cast<std::size_t>(model.l) * kGlyphFeatures, 0.0);
    for (int i = 0; i < model.l; ++i) {
        model.coefficients.push_back(trained->sv_coef[0][i]);
        for (const svm_node* n = trained->SV[i]; n->index != -1; ++n)
            model.vectors[static_cast<std::size_t>(i) * kGlyphFeatures + static_cast<std::size_t>(n->index - 1)] =
                n->value / jx::kGlyphFeatureMaxima[static_cast<std::size_t>(n->index - 1)];
    }
    svm_free_and_destroy_model(&trained);
    // libsvm numbers the labels by first appearance, which is why callers list the positive side
    // first. The sign of the decision depends on that order, and a swapped machine would send
    // every glyph the wrong way, so training stops here instead.
    if (model.label[0] != static_cast<int>(positive))
        throw std::runtime_error("libsvm put the positive side second");
    return model;
}

// The decision value as the program computes it, on raw features.
double Decision(const NodeModel& model, const std::array<double, kGlyphFeatures>& x)
{
    // No division by the maxima here: TrainMachine has already worked it into the vectors.
    double f = 0;
    for (int i = 0; i < model.l; ++i) {
        double k = 0;
        for (int j = 0; j < kGlyphFeatures; ++j)
            k += model.vectors[static_cast<std::size_t>(i) * kGlyphFeatures + static_cast<std::size_t>(j)]
                 * x[static_cast<std::size_t>(j)];
        f += model.coefficients[static_cast<std::size_t>(i)] * k;
    }
    return f - model.rho;
}

// The classes in the leaves under each side of every node.
std::vector<std::array<std::set<int>, 2>> NodeClasses()
{
    const jx::SvmCatalogueNode* catalogue = jx::SvmCatalogue();
    std::vector<std::array<std::set<int>, 2>> classes(jx::kSvmNodeCount);
    // Counting down works because children have higher numbers than their parent: their sets are
    // complete when the parent collects them. A child holding {1, 2} on one side and {3} on the
    // other gives {1, 2, 3} to the parent's side.
    for (int node = jx::kSvmNodeCount - 1; node >= 0; --node) {
        const jx::SvmCatalogueNode& n = catalogue[node];
        const int children[2] = {n.leftChild, n.rightChild};
        const char* labels[2] = {n.left, n.right};
        for (int side = 0; side < 2; ++side) {
            if (children[side] >= 0) {
                for (const auto& below : classes[static_cast<std::size_t>(children[side])])
                    classes[static_cast<std::size_t>(node)][static_cast<std::size_t>(side)].insert(below.begin(), below.end());
            } else if (std::strcmp(labels[side], "*") != 0) {
                // A side without a child names a character directly. The label "*" stands for no
                // character and leaves the set empty. Any other label has to be a known code,
                // since the class later serves as an index into the samples by class.
                classes[static_cast<std::size_t>(node)][static_cast<std::size_t>(side)].insert(GlyphClassOfCode(labels[side]));
            }
        }
    }
    return classes;
}

// Decides both how a node is trained and where routing stops. A node with just one child counts as
// inner.
bool IsLeaf(const jx::SvmCatalogueNode& n)
{
    return n.leftChild < 0 && n.rightChild < 0;
}

// The side a node's positive decision takes: the one whose class number is
// label[0].
int PositiveSide(const jx::SvmCatalogueNode& n)
{
    // Has to agree with the order in which TrainMachine is given its ids, because a positive
    // decision always means label[0].
    return n.leftClass == n.label[0] ? 0 : 1;
}

// The leaf a sample reaches through the trained inner nodes.
int RouteToLeaf(const std::vector<NodeModel>& models, const GlyphSample& sample)
{
    // Needs the inner machines trained but never reads a leaf's model, so it can run before the
    // leaves exist. An inner node must have both children, as the walk continues at whichever one
    // is chosen. A decision of exactly 0 goes to the negative side.
    const jx::SvmCatalogueNode* catalogue = jx::SvmCatalogue();
    int node = 0;
    while (!IsLeaf(catalogue[node])) {
        const jx::SvmCatalogueNode& n = catalogue[node];
        const int positive = PositiveSide(n);
        const int side = Decision(models[static_cast<std::size_t>(node)], sample.features) > 0 ? positive : 1 - positive;
        node = side == 0 ? n.leftChild : n.rightChild;
    }
    return node;
}

// Runs work once for each item on a pool of threads, at least one even if threads is 0 or
// negative. The calls overlap in no fixed order, so work may write only to places that belong to
// its own item.
template <typename Work>
void RunParallel(const std::vector<int>& items, int threads, Work work)
{
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    std::exception_ptr failure;
    std::mutex failureLock;
    for (int t = 0; t < std::max(1, threads); ++t)
        pool.emplace_back([&] {
            // The atomic increment hands each index to exactly one thread, so uneven training
            // times balance themselves out.
            for (std::size_t i = next++; i < items.size(); i = next++) {
                try {
                    work(items[i]);
                } catch (...) {
                    // An exception leaving a thread function would end the process, so it is kept
                    // for the caller. The remaining items still run, and if several fail the last
                    // one stored is reported.
                    std::lock_guard lock(failureLock);
                    failure = std::current_exception();
                }
            }
        });
    for (std::thread& thread : pool)
        thread.join();
    // Read without the lock, since all threads have been joined by now.
    if (failure)
        std::rethrow_exception(failure);
}

// Up to `count` of the samples, drawn without replacement from the seed.
std::vector<const GlyphSample*> Draw(std::vector<const GlyphSample*> from, std::size_t count, std::mt19937& rng)
{
    // The list is a copy, so the caller's order is kept. The shuffle advances the generator even
    // when nothing has to be cut, so the order of Draw calls is part of what makes a run
    // repeatable.
    std::shuffle(from.begin(), from.end(), rng);
    if (from.size() > count)
        from.resize(count);
    return from;
}

// Returns one model per catalogue node, at the node's own index. The work lists hold pointers into
// samples, which must not change while this runs.
std::vector<NodeModel> TrainTree(const std::vector<GlyphSample>& samples, std::uint32_t seed, int threads)
{
    const jx::SvmCatalogueNode* catalogue = jx::SvmCatalogue();
    std::vector<std::vector<const GlyphSample*>> byClass(kGlyphClasses);
    std::vector<const GlyphSample*> junk;
    std::vector<const GlyphSample*> training;
    for (const GlyphSample& s : samples) {
        if (s.split != CropSplit::Train)
            continue;
        // Keeps characters and junk together, because both are later routed to find out what
        // reaches each leaf. Junk has class -1 and cannot index byClass, so it has a list of its
        // own.
        training.push_back(&s);
        if (s.glyphClass == kGlyphJunk)
            junk.push_back(&s);
        else
            byClass[static_cast<std::size_t>(s.glyphClass)].push_back(&s);
    }
    const auto classes = NodeClasses();
    std::vector<NodeModel> models(jx::kSvmNodeCount);
    std::vector<int> inner, leaves;
    for (int node = 0; node < jx::kSvmNodeCount; ++node)
        (IsLeaf(catalogue[node]) ? leaves : inner).push_back(node);

    // Inner nodes: the classes under one side against those under the other.
    RunParallel(inner, threads, [&](int node) {
        const jx::SvmCatalogueNode& n = catalogue[node];
        // A generator per node, seeded with the node number, makes the draw independent of which
        // thread takes the node and when.
        std::mt19937 rng(seed + static_cast<std::uint32_t>(node));
        const int positive = PositiveSide(n);
        const int ids[2] = {n.leftClass, n.rightClass};
        TwoClassSet set;
        // The positive side goes first, as TrainMachine requires. The limit applies per class, so
        // a side with ten classes brings up to 400 samples and a frequent character cannot crowd
        // out a rare one.
        for (int side : {positive, 1 - positive})
            for (int k : classes[static_cast<std::size_t>(node)][static_cast<std::size_t>(side)])
                for (const GlyphSample* s : Draw(byClass[static_cast<std::size_t>(k)], kInnerPerClass, rng)) {
                    set.samples.push_back(s);
                    set.ids.push_back(ids[side]);
                }
        // The vector already has its full size and each call fills a different element, so no lock
        // is needed.
        models[static_cast<std::size_t>(node)] = TrainMachine(set, ids[positive], ids[1 - positive]);
    });

    // Leaves: the character against what the trained tree above sends there
    // (other characters and junk), and more junk.
    std::vector<std::vector<const GlyphSample*>> arriving(jx::kSvmNodeCount);
    // Possible only now: the previous RunParallel returns after the last inner machine is done.
    for (const GlyphSample* s : training)
        arriving[static_cast<std::size_t>(RouteToLeaf(models, *s))].push_back(s);
    RunParallel(leaves, threads, [&](int node) {
        const jx::SvmCatalogueNode& n = catalogue[node];
        std::mt19937 rng(seed + static_cast<std::uint32_t>(node));
        const int positive = PositiveSide(n);
        const int ids[2] = {n.leftClass, n.rightClass};
        // The positive side of a leaf has to name a character, because the first element of its
        // set is taken without a test for empty.
        const int k = *classes[static_cast<std::size_t>(node)][static_cast<std::size_t>(positive)].begin();
        TwoClassSet set;
        for (const GlyphSample* s : Draw(byClass[static_cast<std::size_t>(k)], kLeafPositives, rng)) {
            set.samples.push_back(s);
            set.ids.push_back(ids[positive]);
        }
        // Junk that arrived here counts as well, since its class -1 differs from every k. At most
        // 200 of these are kept, and junk from anywhere fills up towards 400: 50 arrivals leave
        // room for 350 junk samples, 500 arrivals are cut to 200 and leave room for 200.
        std::vector<const GlyphSample*> others;
        for (const GlyphSample* s : arriving[static_cast<std::size_t>(node)])
            if (s->glyphClass != k)
                others.push_back(s);
        others = Draw(others, kLeafNegatives / 2, rng);
        // The junk is drawn once, before the loop adds to others, so the count asked for does not
        // shift. Junk that already arrived at this leaf may be drawn again and is skipped, which
        // can leave the total a little under 400.
        for (const GlyphSample* s : Draw(junk, kLeafNegatives - others.size(), rng))
            if (std::find(others.begin(), others.end(), s) == others.end())
                others.push_back(s);
        for (const GlyphSample* s : others) {
            set.samples.push_back(s);
            set.ids.push_back(ids[1 - positive]);
        }
        models[static_cast<std::size_t>(node)] = TrainMachine(set, ids[positive], ids[1 - positive]);
    });
    return models;
}

// Per class the lowest and highest value of each feature over the training
// glyphs, widened by a margin; row 132 the features' maxima.
std::vector<std::int32_t> RangeTable(const std::vector<GlyphSample>& samples)
{
    // Class k owns row 2k for its lowest and row 2k + 1 for its highest values, so class 5 uses
    // rows 10 and 11. The 66 classes fill rows 0 to 131, and "gs" has no rows.
    std::vector<std::int32_t> table(static_cast<std::size_t>(jx::kSvmRangeRows) * kGlyphFeatures);
    auto at = [&](int row, int j) -> std::int32_t& {
        return table[static_cast<std::size_t>(row) * kGlyphFeatures + static_cast<std::size_t>(j)];
    };
    for (int k = 0; k < 66; ++k) {
        std::array<double, kGlyphFeatures> lo, hi;
        // Start values outside the feature range, so that the first glyph replaces both.
        lo.fill(1e9);
        hi.fill(-1e9);
        bool any = false;
        for (const GlyphSample& s : samples) {
            if (s.split != CropSplit::Train || s.glyphClass != k)
                continue;
            any = true;
            for (std::size_t j = 0; j < kGlyphFeatures; ++j) {
                lo[j] = std::min(lo[j], s.features[j]);
                hi[j] = std::max(hi[j], s.features[j]);
            }
        }
        for (int j = 0; j < kGlyphFeatures; ++j) {
            // With maximum 60 the margin is 3: a lowest value of 12 becomes 9, a lowest of 2 stops
            // at 0, and a highest of 58 stops at 60. The cast drops the fraction, and the margin
            // of at least 1 makes up for it: 41.9 becomes 41 plus 3, still above the value seen.
            const int top = jx::kGlyphFeatureMaxima[static_cast<std::size_t>(j)];
            const int margin = std::max(1, static_cast<int>(std::lround(kRangeMargin * top)));
            // A class never drawn accepts every value.
            at(2 * k, j) = any ? std::max(0, static_cast<int>(lo[static_cast<std::size_t>(j)]) - margin) : 0;
            at(2 * k + 1, j) = any ? std::min(top, static_cast<int>(hi[static_cast<std::size_t>(j)]) + margin) : top;
        }
    }
    for (int j = 0; j < kGlyphFeatures; ++j)
        at(132, j) = jx::kGlyphFeatureMaxima[static_cast<std::size_t>(j)];
    return table;
}

// One flat array in the order of the exported file, 3 * 182 + 1 = 547 doubles, so that it can be
// written without conversion.
struct ItalicTrained {
    std::vector<double> doubles;  // a[182], b[182], w[182], r
};

// Training and ItalicDecision both go through this function, which keeps weight i tied to the same
// feature in each.
std::array<double, kGlyphFeatures - 1> Kept(const GlyphSample& s)
{
    std::array<double, kGlyphFeatures - 1> kept{};
    for (int j = 0, i = 0; j < kGlyphFeatures; ++j)
        if (j != kItalicDropped)
            kept[static_cast<std::size_t>(i++)] = s.features[static_cast<std::size_t>(j)];
    return kept;
}

// Roman against italic and oblique cuts of the same faces: the features
// standardised (a = 1/sigma, b = -mu/sigma), a linear machine on them, its
// weights summed from the support vectors.
ItalicTrained TrainItalic(const std::vector<GlyphSample>& samples, std::uint32_t seed)
{
    constexpr int n = kGlyphFeatures - 1;
    std::vector<const GlyphSample*> roman, italic;
    for (const GlyphSample& s : samples)
        if (s.split == CropSplit::Train && s.glyphClass != kGlyphJunk)
            (s.italic ? italic : roman).push_back(&s);
    // Mean and spread are taken over all roman and italic training glyphs, not just those drawn
    // for the solver. Until the square root below, deviation holds the variance.
    std::array<double, n> mean{}, deviation{};
    const double count = static_cast<double>(roman.size() + italic.size());
    for (const auto* group : {&roman, &italic})
        for (const GlyphSample* s : *group) {
            const auto v = Kept(*s);
            for (int i = 0; i < n; ++i)
                mean[static_cast<std::size_t>(i)] += v[static_cast<std::size_t>(i)] / count;
        }
    for (const auto* group : {&roman, &italic})
        for (const GlyphSample* s : *group) {
            const auto v = Kept(*s);
            for (int i = 0; i < n; ++i) {
                const double d = v[static_cast<std::size_t>(i)] - mean[static_cast<std::size_t>(i)];
                deviation[static_cast<std::size_t>(i)] += d * d / count;
            }
        }
    std::vector<double> a(n), b(n);
    for (int i = 0; i < n; ++i) {
        const double sigma = std::sqrt(deviation[static_cast<std::size_t>(i)]);
        // With mean 20 and sigma 4, a is 0.25 and b is -5, so the value 28 becomes 2. A feature
        // that never varies has sigma 0; setting both to 0 removes it from the sum and avoids a
        // division by zero.
        a[static_cast<std::size_t>(i)] = sigma > 0 ? 1 / sigma : 0;
        b[static_cast<std::size_t>(i)] = sigma > 0 ? -mean[static_cast<std::size_t>(i)] / sigma : 0;
    }
    // Both groups draw from this one generator, so swapping the two add calls would change the
    // samples as well as the label order.
    std::mt19937 rng(seed);
    std::vector<std::vector<svm_node>> rows;
    std::vector<double> y;
    const auto add = [&](const std::vector<const GlyphSample*>& group, double id) {
        for (const GlyphSample* s : Draw(group, kItalicSamples / 2, rng)) {
            const auto v = Kept(*s);
            std::vector<svm_node> row(n + 1);
            for (int i = 0; i < n; ++i)
                row[static_cast<std::size_t>(i)] = {i + 1, v[static_cast<std::size_t>(i)] * a[static_cast<std::size_t>(i)]
                                                               + b[static_cast<std::size_t>(i)]};
            row[n] = {-1, 0};
            rows.push_back(std::move(row));
            y.push_back(id);
        }
    };
    add(italic, 1);  // first: italic wins a positive decision
    add(roman, 0);
    svm_model* trained = TrainLinearSvm(rows, y, 1.0);
    // A linear machine needs just one weight per feature, so the support vectors are folded into
    // 182 numbers and are not exported.
    const std::vector<double> w = SummedWeights(*trained, n);
    ItalicTrained model;
    model.doubles = a;
    model.doubles.insert(model.doubles.end(), b.begin(), b.end());
    model.doubles.insert(model.doubles.end(), w.begin(), w.end());
    model.doubles.push_back(trained->rho[0]);
    // Read before the model is freed; the throw waits until afterwards so that the model is
    // released on that path too.
    const bool italicFirst = trained->label[0] == 1;
    svm_free_and_destroy_model(&trained);
    if (!italicFirst)
        throw std::runtime_error("libsvm put the italic side second");
    return model;
}

// The trainer's own evaluation of the italic model, kept apart from the program's so that the two
// can be compared after export.
double ItalicDecision(const ItalicTrained& model, const GlyphSample& s)
{
    constexpr std::size_t n = kGlyphFeatures - 1;
    const auto v = Kept(s);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += (v[i] * model.doubles[i] + model.doubles[n + i]) * model.doubles[2 * n + i];
    return sum - model.doubles[3 * n];
}

// Copies the values in the machine's own byte order, without a count or header, so T must be a
// plain number type.
template <typename T>
std::string Bytes(const std::vector<T>& values)
{
    std::string bytes(values.size() * sizeof(T), '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The nodes follow one another in catalogue order without a number or separator; a reader finds
// the next one from l. Each takes 20 bytes of header, 8 of rho, then l * 183 and l doubles, so a
// machine with 10 support vectors takes 14748 bytes. Writing field by field keeps struct padding
// out.
std::string ModelBytes(const std::vector<NodeModel>& models)
{
    std::string out;
    for (const NodeModel& m : models) {
        const std::int32_t header[5] = {m.l, m.label[0], m.label[1], m.nSV[0], m.nSV[1]};
        out.append(reinterpret_cast<const char*>(header), sizeof header);
        out.append(reinterpret_cast<const char*>(&m.rho), sizeof m.rho);
        out += Bytes(m.vectors);
        out += Bytes(m.coefficients);
    }
    return out;
}

jx::CVector ToVector(const GlyphSample& s)
{
    jx::CVector v(kGlyphFeatures);
    for (int j = 0; j < kGlyphFeatures; ++j)
        v.SetAt(j, s.features[static_cast<std::size_t>(j)]);
    return v;
}

} // namespace

// Returns 0 on success and throws when a check fails. The same seed goes to the drawing, the tree
// and the italic model.
int TrainGlyphModels(std::uint32_t seed, const std::string& folder, int threads)
{
    SilenceSvm();
    const auto start = std::chrono::steady_clock::now();
    const std::vector<GlyphSample> samples = GlyphSynthSamples(seed);
    const auto drawn = std::chrono::steady_clock::now();
    std::vector<int> perClass(kGlyphClasses, 0);
    for (const GlyphSample& s : samples)
        if (s.split == CropSplit::Train && s.glyphClass != kGlyphJunk)
            ++perClass[static_cast<std::size_t>(s.glyphClass)];
    // Classes with fewer than 20 training glyphs are only reported, before the long training
    // starts; they do not stop the run.
    std::string few;
    for (int k = 0; k < kGlyphClasses; ++k)
        if (perClass[static_cast<std::size_t>(k)] < 20)
            few += " " + GlyphClassCode(k) + ":" + std::to_string(perClass[static_cast<std::size_t>(k)]);
    std::fprintf(stderr, "%zu glyphs drawn in %.0f s; classes with few training glyphs:%s\n", samples.size(),
                 std::chrono::duration<double>(drawn - start).count(), few.c_str());
    const std::vector<NodeModel> models = TrainTree(samples, seed, threads);
    const std::vector<std::int32_t> ranges = RangeTable(samples);
    const ItalicTrained italic = TrainItalic(samples, seed);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - drawn).count();

    // Evaluate through the program's own tables, read from the exported bytes.
    const std::string modelBytes = ModelBytes(models);
    const std::string rangeBytes = Bytes(ranges);
    const std::string italicBytes = Bytes(italic.doubles);
    // Reading back the very bytes that will be saved tests the layout written by ModelBytes and
    // Bytes together with the training itself.
    const jx::CSvmTables tables =
        jx::CSvmTables::Read(modelBytes.data(), modelBytes.size(), rangeBytes.data(), rangeBytes.size());
    if (!tables.IsLoaded())
        throw std::runtime_error("the program does not read the trained tables: " + tables.GetError());
    const jx::CItalicModel italicModel = jx::CItalicModel::Read(italicBytes.data(), italicBytes.size());
    if (!italicModel.IsLoaded())
        throw std::runtime_error("the program does not read the italic model");
    jx::CGlyphRecognizer recognizer(tables);

    QJsonObject figures;
    std::string heldOutText;
    std::map<int, int> taken;
    double largestDifference = 0;
    for (CropSplit split : {CropSplit::Validation, CropSplit::HeldOut}) {
        int characters = 0, correct = 0, correctInRange = 0, rejected = 0, rejectedWithRange = 0;
        int junk = 0, junkRejected = 0, italicRight = 0;
        for (const GlyphSample& s : samples) {
            if (s.split != split)
                continue;
            const jx::CVector v = ToVector(s);
            jx::CString code = recognizer.ClassifyFeatures(v);
            const bool accepted = code.GetLength() > 0 && code[0] != '*';
            // Starts from accepted, so a glyph the tree rejects also counts as rejected in the
            // figures with the range test.
            bool inRange = accepted;
            // The byte 0xA7 is the recognizer's answer for "gs", which has no range rows and skips
            // the test. The cast matters where char is signed, as the byte would then compare as
            // negative.
            if (accepted && static_cast<unsigned char>(code[0]) != 0xA7) {
                const bool single = code.GetLength() == 1;
                // A one-character code passes 0 as its prefix, so "7" gives 0 and '7', while "_A"
                // gives '_' and 'A'.
                inRange = !recognizer.IsOutOfRange(v, single ? 0 : code[0], single ? code[0] : code[1]);
            }
            const std::string got = static_cast<unsigned char>(code[0]) == 0xA7 ? "gs" : std::string(static_cast<const char*>(code));
            // For junk the right outcome is a refusal, by the tree or by the range test. It is
            // counted separately so that the character accuracies are not affected.
            if (s.glyphClass == kGlyphJunk) {
                ++junk;
                junkRejected += !inRange;
                continue;
            }
            ++characters;
            const bool right = accepted && got == GlyphClassCode(s.glyphClass);
            correct += right;
            correctInRange += right && inRange;
            rejected += !accepted;
            rejectedWithRange += !inRange;
            const double italicValue = italicModel.Decision(v);
            // A value of exactly 0 counts as italic here.
            italicRight += (italicValue >= 0) == s.italic;
            largestDifference = std::max(largestDifference, std::abs(italicValue - ItalicDecision(italic, s)));
            // The counter is tested last, so only glyphs of the right split and size use up a
            // place. It compares the value before the increment: 0, 1 and 2 pass, and the fourth
            // glyph of a class is left out.
            if (split == CropSplit::HeldOut && s.width * s.height <= kHeldOutSampleArea
                && taken[s.glyphClass]++ < kHeldOutSample) {
                // The glyph, its class and italic cut, the root's and the
                // italic model's decision values as the trainer computes them.
                char line[160];
                // 17 significant digits bring a double back exactly when read. The ink is appended
                // separately, as up to 1500 digits would not fit the buffer.
                std::snprintf(line, sizeof line, "%s %d %.17g %.17g %d %d ", GlyphClassCode(s.glyphClass).c_str(),
                              s.italic ? 1 : 0, Decision(models[0], s.features), ItalicDecision(italic, s), s.width,
                              s.height);
                heldOutText += line;
                for (std::uint8_t bit : s.ink)
                    heldOutText += bit ? '1' : '0';
                heldOutText += '\n';
            }
        }
        // The divisors are raised to at least 1, so a split without characters or junk reports 0
        // instead of dividing by zero.
        QJsonObject f;
        f.insert(QStringLiteral("characters"), characters);
        f.insert(QStringLiteral("accuracy"), static_cast<double>(correct) / std::max(1, characters));
        f.insert(QStringLiteral("accuracy_with_range_test"), static_cast<double>(correctInRange) / std::max(1, characters));
        f.insert(QStringLiteral("rejected"), static_cast<double>(rejected) / std::max(1, characters));
        f.insert(QStringLiteral("rejected_with_range_test"), static_cast<double>(rejectedWithRange) / std::max(1, characters));
        f.insert(QStringLiteral("junk_blobs"), junk);
        f.insert(QStringLiteral("junk_rejected"), static_cast<double>(junkRejected) / std::max(1, junk));
        f.insert(QStringLiteral("italic_accuracy"), static_cast<double>(italicRight) / std::max(1, characters));
        figures.insert(QString::fromLatin1(CropSplitName(split)), f);
        std::fprintf(stderr, "%s: %d characters, accuracy %.4f (%.4f with the range test), rejected %.4f (%.4f), "
                             "junk rejected %.4f, italic %.4f\n",
                     CropSplitName(split), characters, static_cast<double>(correct) / std::max(1, characters),
                     static_cast<double>(correctInRange) / std::max(1, characters),
                     static_cast<double>(rejected) / std::max(1, characters),
                     static_cast<double>(rejectedWithRange) / std::max(1, characters),
                     static_cast<double>(junkRejected) / std::max(1, junk),
                     static_cast<double>(italicRight) / std::max(1, characters));
    }
    // Both sides compute the same formula from the same doubles, so anything beyond rounding means
    // that they disagree on the array's order or on the dropped feature.
    if (!(largestDifference <= 1e-9))
        throw std::runtime_error("the program's italic decision differs from the trainer's by "
                                 + std::to_string(largestDifference));

    QJsonObject counts;
    QJsonObject faces;
    for (CropSplit split : {CropSplit::Train, CropSplit::Validation, CropSplit::HeldOut}) {
        // Counts every sample of the split, junk included, unlike the characters figure above.
        int n = 0;
        for (const GlyphSample& s : samples)
            n += s.split == split;
        counts.insert(QString::fromLatin1(CropSplitName(split)), n);
        QJsonArray names;
        for (const std::string& name : GlyphSynthFaces(split))
            names.append(QString::fromStdString(name));
        faces.insert(QString::fromLatin1(CropSplitName(split)), names);
    }
    int supportVectors = 0;
    for (const NodeModel& m : models)
        supportVectors += m.l;
    QJsonObject stats;
    // A signed 64-bit value holds the whole range of the unsigned 32-bit seed, so large seeds do
    // not turn negative in the JSON.
    stats.insert(QStringLiteral("seed"), static_cast<qint64>(seed));
    stats.insert(QStringLiteral("counts"), counts);
    stats.insert(QStringLiteral("faces"), faces);
    stats.insert(QStringLiteral("support_vectors"), supportVectors);
    stats.insert(QStringLiteral("figures"), figures);
    stats.insert(QStringLiteral("drawing_seconds"), std::chrono::duration<double>(drawn - start).count());
    stats.insert(QStringLiteral("training_seconds"), seconds);
    // The bytes saved are the same strings that were read back and scored above, so the figures in
    // glyphs.json describe exactly these files.
    TrainWriteFile(folder + "/svm-models.bin", modelBytes);
    TrainWriteFile(folder + "/svm-ranges.bin", rangeBytes);
    TrainWriteFile(folder + "/italic-model.bin", italicBytes);
    TrainWriteFile(folder + "/heldout-glyphs.txt", heldOutText);
    TrainWriteFile(folder + "/glyphs.json", QJsonDocument(stats).toJson().toStdString());
    std::fprintf(stderr, "glyph models: %d support vectors, %.0f s drawing, %.0f s training\n", supportVectors,
                 std::chrono::duration<double>(drawn - start).count(), seconds);
    return 0;
}

} // namespace training
