/*
 * Trains two linear three-class glyph classifiers, for grace notes and for jump signs, and writes
 * their tables, sample glyphs and a JSON report. A single walk over the pages cuts and measures
 * windows into both sample lists. For each classifier, TrainVariant scales the features, trains
 * libsvm machines on balanced draws and folds them into one weight table, and Evaluate reads that
 * table back and compares its scores with the machines'. The machines must live until Evaluate is
 * done, and a classifier's files are written after it passes. One generator feeds windows, jitter
 * and draws, so reordering steps changes the results.
 */
#include "ThreeClassTrainer.h"

#include "LinearSvm.h"
#include "PageManifest.h"
#include "ThreeClassWindows.h"
#include "TrainingFiles.h"

#include "GDI/CImage.h"
#include "Glyphs/LinearGlyphClassifier.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>

namespace training {

namespace {

constexpr int kFeatures = jx::kGlyphFeatureCount;
constexpr int kClasses = jx::kLinearGlyphClasses;
constexpr int kTrainCopies = 4;           // a training positive, and three jittered cuts
// A side made of two classes takes 1500 rows from each.
constexpr std::size_t kPerSide = 3000;    // training rows drawn for each side of a machine
constexpr double kCost = 1.0;
constexpr int kSamplePerClass = 8;        // held-out glyphs per class for the program's test
constexpr double kLoaderTolerance = 1e-9;

// One measured cut. The features in x are kept unscaled: ScaledRow scales them for libsvm, and the
// classifier does so from its own table.
struct Sample {
    int label = 0;
    CropSplit split = CropSplit::Train;
    std::array<double, kFeatures> x{};
    int width = 0;
    int height = 0;
    std::string ink;   // '1' ink, row by row; kept for held-out cuts only
};

// What sets the two classifiers apart, and the cuts gathered for each. The bias goes both into the
// trained weights and into the classifier that reads them back, so the two must use the same
// values.
struct Variant {
    std::string name;
    std::array<double, kClasses> bias;
    std::array<char, kClasses> letters;
    char noWinner;
    // Whether the caller's reading of a letter is right for the class.
    std::function<bool(char letter, int label)> right;
    std::vector<Sample> samples;
};

// A window from x = -5 with width 20 becomes x = 0 with width 15. One that lies wholly off the
// page gets a width or height of 0, which AddCuts then skips.
vantor::Rect ClipToPage(const vantor::Rect& r, const vantor::Image& page)
{
    const int left = std::max(0, r.x);
    const int top = std::max(0, r.y);
    const int right = std::min(page.Width(), r.x + r.width);
    const int bottom = std::min(page.Height(), r.y + r.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The cut as the callers hand it on: ink set, the rest clear.
jx::CImage CutGlyph(const vantor::Image& page, const vantor::Rect& r)
{
    jx::CImage image(r.width, r.height);
    image.Fill(false);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (page.At(r.x + x, r.y + y) < 128)
                image.SetPixel(x, y, true);
    return image;
}

// A training window marked for jitter is cut four times, first exactly and then shifted.
// Validation and held-out windows are cut once as they stand, so jitter has no part in their
// figures.
void AddCuts(Variant& variant, const TrainingPage& page, CropSplit split, const std::vector<CropWindow>& windows,
             std::mt19937& rng, jx::CLinearGlyphClassifier& measurer)
{
    for (const CropWindow& window : windows) {
        const int copies = split == CropSplit::Train && window.jitter ? kTrainCopies : 1;
        for (int copy = 0; copy < copies; ++copy) {
            const vantor::Rect r = ClipToPage(copy == 0 ? window.rect : JitterWindow(window.rect, rng), page.image);
            // Clipping can leave a sliver or nothing at all, so a cut under 2 pixels either way is
            // dropped before it is measured.
            if (r.width < 2 || r.height < 2)
                continue;
            const jx::CImage image = CutGlyph(page.image, r);
            const jx::CVector& x = measurer.Measure(image);
            Sample s;
            s.label = window.label;
            s.split = split;
            for (int k = 0; k < kFeatures; ++k)
                s.x[static_cast<std::size_t>(k)] = x.GetAt(k);
            s.width = r.width;
            s.height = r.height;
            if (split == CropSplit::HeldOut && copy == 0)
                for (int y = 0; y < r.height; ++y)
                    for (int xx = 0; xx < r.width; ++xx)
                        s.ink += image.GetPixel(xx, y) ? '1' : '0';
            variant.samples.push_back(std::move(s));
        }
    }
}

// Min-max scaling over the training cuts; feature 0 is constant for this
// picture kind and becomes the 1 that carries each class's moved bias.
jx::TLinearGlyphWeights MinMaxScaling(const std::vector<Sample>& samples)
{
    jx::TLinearGlyphWeights table;
    for (int k = 1; k < kFeatures; ++k) {
        const auto i = static_cast<std::size_t>(k);
        double low = HUGE_VAL;
        double high = -HUGE_VAL;
        for (const Sample& s : samples)
            if (s.split == CropSplit::Train) {
                low = std::min(low, s.x[i]);
                high = std::max(high, s.x[i]);
            }
        // Maps the training range to 0..1: with low 2 and high 10 the scale is 0.125 and the
        // offset -0.25, so 2 gives 0 and 10 gives 1. Cuts of the other splits can fall outside
        // that range. A feature with one value throughout keeps the table's default scale and
        // offset, which avoids a division by zero.
        if (high > low) {
            table.scale[i] = 1 / (high - low);
            table.offset[i] = -low / (high - low);
        }
    }
    table.offset[0] = 1;
    return table;
}

// A row in libsvm's sparse form, closed by index -1. Feature 0 is left out because libsvm has its
// own constant term, rho, which TrainVariant later moves into that feature's weight.
std::vector<svm_node> ScaledRow(const jx::TLinearGlyphWeights& table, const Sample& s)
{
    std::vector<svm_node> row;
    for (int k = 1; k < kFeatures; ++k) {
        const auto i = static_cast<std::size_t>(k);
        row.push_back({k, s.x[i] * table.scale[i] + table.offset[i]});
    }
    row.push_back({-1, 0});
    return row;
}

// One machine per decision: with two trained classes one machine whose f
// scores the first and -f the second; with three, each class against the
// others. Each machine's rows are drawn evenly from the classes of a side,
// the same number on both sides.
struct Machine {
    // Freed by TrainThreeClassModels once Evaluate has used it; rows must stay alive until then.
    svm_model* model = nullptr;
    std::vector<std::vector<svm_node>> rows;   // libsvm keeps pointers into them
    std::vector<double> y;
    int positive = 0;
    int negative = -1;   // -1: every other class
};

// Fills the machine's rows and trains it. TrainVariant has made sure that at least two classes
// have cuts, so neither side is empty and the division in draw is by 1 or more.
void TrainMachine(Machine& m, const std::vector<std::vector<const Sample*>>& byClass,
                  const jx::TLinearGlyphWeights& table, std::mt19937& rng)
{
    auto draw = [&](const std::vector<int>& classes, double id) {
        const std::size_t each = kPerSide / classes.size();
        for (int c : classes) {
            // The pool is a copy, so the shuffle leaves byClass in its order for the next machine.
            std::vector<const Sample*> pool = byClass[static_cast<std::size_t>(c)];
            std::shuffle(pool.begin(), pool.end(), rng);
            // A class with fewer cuts is repeated, so each side weighs the same.
            for (std::size_t n = 0; n < each; ++n) {
                // A pool of 700 cuts asked for 1500 rows is used twice in full, and its first 100
                // cuts a third time.
                const Sample* s = pool[n % pool.size()];
                m.rows.push_back(ScaledRow(table, *s));
                m.y.push_back(id);
            }
        }
    };
    std::vector<int> others;
    // Takes the named rival alone when negative is set, otherwise each other class that has
    // training cuts.
    for (int c = 0; c < kClasses; ++c)
        if (c != m.positive && !byClass[static_cast<std::size_t>(c)].empty() && (m.negative < 0 || c == m.negative))
            others.push_back(c);
    draw({m.positive}, 1);   // first: the positive side is libsvm's label[0]
    draw(others, -1);
    // Training waits until the last row is in, since the model points into rows and a later
    // push_back could move them.
    m.model = TrainLinearSvm(m.rows, m.y, kCost);
    // libsvm gives positive values to label[0]. With the order swapped, the scores and the weights
    // built from them would have the wrong sign.
    if (m.model->label[0] != 1)
        throw std::runtime_error("libsvm put the positive side second");
}

// With two labels libsvm writes exactly one value, so a single double is room enough.
double DecisionValue(const Machine& m, const jx::TLinearGlyphWeights& table, const Sample& s)
{
    const std::vector<svm_node> row = ScaledRow(table, s);
    double value = 0;
    svm_predict_values(m.model, row.data(), &value);
    return value;
}

struct Trained {
    jx::TLinearGlyphWeights table;
    std::vector<Machine> machines;
    std::array<int, kClasses> machineOf{-1, -1, -1};   // the machine scoring each class
    std::array<double, kClasses> sign{1, 1, 1};        // its score is sign x f

    // The reference scores that Evaluate holds the written table to. They come from libsvm itself,
    // not from the table's weights, so a slip in folding the weights shows up as a difference.
    std::array<double, kClasses> Scores(const Sample& s) const
    {
        std::array<double, kClasses> scores{};
        for (int j = 0; j < kClasses; ++j) {
            const int i = machineOf[static_cast<std::size_t>(j)];
            scores[static_cast<std::size_t>(j)] =
                i < 0 ? -1.0 : sign[static_cast<std::size_t>(j)] * DecisionValue(machines[static_cast<std::size_t>(i)], table, s);
        }
        return scores;
    }
};

Trained TrainVariant(const Variant& variant, std::mt19937& rng)
{
    Trained t;
    t.table = MinMaxScaling(variant.samples);
    std::vector<std::vector<const Sample*>> byClass(kClasses);
    // The pointers reach into variant.samples, which must not grow while they are in use.
    for (const Sample& s : variant.samples)
        if (s.split == CropSplit::Train)
            byClass[static_cast<std::size_t>(s.label)].push_back(&s);
    std::vector<int> present;
    for (int c = 0; c < kClasses; ++c)
        if (!byClass[static_cast<std::size_t>(c)].empty())
            present.push_back(c);
    if (present.size() < 2)
        throw std::runtime_error(variant.name + ": fewer than two classes on the training pages");
    // Two classes share one machine. With classes 0 and 2 present, class 0 is its positive side
    // and class 2 is scored by the same f with sign -1; class 1 keeps machineOf -1.
    t.machines.resize(present.size() == 2 ? 1 : present.size());
    if (present.size() == 2) {
        t.machines[0].positive = present[0];
        t.machines[0].negative = present[1];
        t.machineOf[static_cast<std::size_t>(present[0])] = 0;
        t.machineOf[static_cast<std::size_t>(present[1])] = 0;
        t.sign[static_cast<std::size_t>(present[1])] = -1;
    } else {
        for (std::size_t i = 0; i < present.size(); ++i) {
            t.machines[i].positive = present[i];
            t.machineOf[static_cast<std::size_t>(present[i])] = static_cast<int>(i);
        }
    }
    for (Machine& m : t.machines)
        TrainMachine(m, byClass, t.table, rng);
    // s_j = -bias_j + sum x'k W[k][j] with x'0 = 1: W[0][j] = bias_j + sign x (-rho)
    // gives the machine's sign x (w . x' - rho). A class without training
    // cuts scores -1 and never wins.
    for (int j = 0; j < kClasses; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        const int i = t.machineOf[jj];
        if (i < 0) {
            // The classifier subtracts the bias again, which leaves the -1 that Scores gives for
            // such a class.
            t.table.weights[0][jj] = variant.bias[jj] - 1;
            continue;
        }
        const svm_model& model = *t.machines[static_cast<std::size_t>(i)].model;
        // The result has no place for feature 0, so the weight of feature k stands at k - 1.
        const std::vector<double> w = SummedWeights(model, kFeatures - 1);
        for (int k = 1; k < kFeatures; ++k)
            t.table.weights[static_cast<std::size_t>(k)][jj] = t.sign[jj] * w[static_cast<std::size_t>(k - 1)];
        // With bias 0.5, sign -1 and rho 0.2 the weight is 0.7. Less the bias that leaves 0.2,
        // which is -1 x (-rho).
        t.table.weights[0][jj] = variant.bias[jj] - t.sign[jj] * model.rho[0];
    }
    return t;
}

// The doubles go out as they lie in memory, scale, offset, then weights. Evaluate hands these same
// bytes to the table's Read, so the order here must match what that expects.
std::string TableBytes(const jx::TLinearGlyphWeights& table)
{
    std::string bytes;
    bytes.append(reinterpret_cast<const char*>(table.scale.data()), sizeof table.scale);
    bytes.append(reinterpret_cast<const char*>(table.offset.data()), sizeof table.offset);
    bytes.append(reinterpret_cast<const char*>(table.weights.data()), sizeof table.weights);
    return bytes;
}

// Reads the written table back as the program does, classifies every cut
// with it and compares its scores with the trainer's; the figures per split.
QJsonObject Evaluate(const Variant& variant, const Trained& trained, const std::string& bytes, std::string& sample)
{
    jx::TLinearGlyphWeights loaded;
    if (!loaded.Read(bytes.data(), bytes.size()))
        throw std::runtime_error(variant.name + ": the program does not read the written table");
    jx::CLinearGlyphClassifier classifier;
    classifier.Init(loaded, variant.bias, variant.letters, variant.noWinner);
    jx::CVector x(kFeatures);
    double worst = 0;
    std::map<CropSplit, std::array<std::array<int, 2>, kClasses>> tally;   // [class] = {right, all}
    std::map<int, std::vector<const Sample*>> heldOut;
    for (const Sample& s : variant.samples) {
        // The unscaled features go in, because the scaling is part of the loaded table and is
        // being tested with it.
        for (int k = 0; k < kFeatures; ++k)
            x.SetAt(k, s.x[static_cast<std::size_t>(k)]);
        const char letter = classifier.Decide(x);
        const auto expected = trained.Scores(s);
        for (int j = 0; j < kClasses; ++j) {
            const double e = expected[static_cast<std::size_t>(j)];
            // The difference is relative for large scores and absolute for those below 1: an error
            // of 1e-7 on a score of 200 counts as 5e-10 and passes, while 1e-8 on a score of 0.01
            // counts in full and fails.
            worst = std::max(worst, std::abs(classifier.GetScores()[static_cast<std::size_t>(j)] - e)
                                        / std::max(1.0, std::abs(e)));
        }
        auto& t = tally[s.split][static_cast<std::size_t>(s.label)];
        t[0] += variant.right(letter, s.label);
        ++t[1];
        if (s.split == CropSplit::HeldOut && !s.ink.empty())
            heldOut[s.label].push_back(&s);
    }
    // Throwing here comes before this classifier's files are written.
    if (worst > kLoaderTolerance)
        throw std::runtime_error(variant.name + ": the program's scores differ from the trainer's by "
                                 + std::to_string(worst));
    // The held-out sample: the smallest cuts of each class (the file stays small).
    for (auto& [label, list] : heldOut) {
        // The stable sort keeps cuts of equal area in page order, so the same run picks the same
        // sample.
        std::stable_sort(list.begin(), list.end(),
                         [](const Sample* a, const Sample* b) { return a->width * a->height < b->width * b->height; });
        for (std::size_t n = 0; n < list.size() && n < kSamplePerClass; ++n) {
            const Sample& s = *list[n];
            const auto scores = trained.Scores(s);
            // Each line holds the label, three scores, width, height and the ink as 0s and 1s.
            // Seventeen digits bring a double back exactly. The ink is appended apart, as its
            // length would not fit this buffer.
            char line[128];
            std::snprintf(line, sizeof line, "%d %.17g %.17g %.17g %d %d ", s.label, scores[0], scores[1], scores[2],
                          s.width, s.height);
            sample += line + s.ink + "\n";
        }
    }
    QJsonObject figures;
    for (const auto& [split, classes] : tally) {
        QJsonObject f;
        QJsonArray perClass;
        QJsonArray counts;
        int right = 0;
        int all = 0;
        for (const auto& c : classes) {
            // A class without cuts in the split is written as null rather than as an accuracy of
            // 0.
            perClass.append(c[1] ? static_cast<double>(c[0]) / c[1] : QJsonValue());
            counts.append(c[1]);
            right += c[0];
            all += c[1];
        }
        f.insert(QStringLiteral("accuracy"), all ? static_cast<double>(right) / all : 0.0);
        f.insert(QStringLiteral("class_accuracy"), perClass);
        f.insert(QStringLiteral("class_counts"), counts);
        figures.insert(QString::fromLatin1(CropSplitName(split)), f);
    }
    figures.insert(QStringLiteral("loader_difference"), worst);
    return figures;
}

} // namespace

int TrainThreeClassModels(const QString& pagesFolder, const QString& splitPath, std::uint32_t seed,
                          const std::string& folder)
{
    SilenceSvm();
    const auto start = std::chrono::steady_clock::now();
    // The grace-note caller reads every letter but 0 as a grace note.
    Variant grace{"grace-note", jx::kGraceNoteBias, {'0', '1', '2'}, ' ',
                  [](char letter, int label) { return (letter == '0') == (label == kGraceNone); }, {}};
    // The letters follow the class order: label 0 is 'C', 1 is 'S' and 2 is '0', so the letter
    // must match exactly.
    Variant jump{"jump-sign", jx::kJumpSignBias, {'C', 'S', '0'}, '0',
                 [](char letter, int label) { return letter == "CS0"[label]; }, {}};
    std::mt19937 rng(seed);
    jx::CLinearGlyphClassifier measurer;
    // The measurer is used for its features alone, so an empty table and bias are enough.
    measurer.Init(jx::TLinearGlyphWeights{}, {}, {'0', '1', '2'}, ' ');
    int pages = 0;
    ForEachTrainingPage(pagesFolder, splitPath, [&](const TrainingPage& page, CropSplit split) {
        // Both classifiers are fed from the same loaded page, so each page is read once. The
        // grace-note cuts draw from rng first; swapping the two calls would change both sets of
        // jittered cuts.
        AddCuts(grace, page, split, GraceNoteWindows(page), rng, measurer);
        AddCuts(jump, page, split, JumpSignWindows(page, rng), rng, measurer);
        ++pages;
    });
    const double cutting = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QJsonObject all;
    for (Variant* variant : {&grace, &jump}) {
        const auto begin = std::chrono::steady_clock::now();
        Trained trained = TrainVariant(*variant, rng);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const std::string bytes = TableBytes(trained.table);
        std::string sample;
        // Evaluate still asks the libsvm models for their scores, so they are freed after it.
        QJsonObject figures = Evaluate(*variant, trained, bytes, sample);
        for (Machine& m : trained.machines)
            svm_free_and_destroy_model(&m.model);
        TrainWriteFile(folder + "/" + variant->name + "-model.bin", bytes);
        TrainWriteFile(folder + "/" + variant->name + "-glyphs.txt", sample);
        QJsonObject counts;
        for (CropSplit split : {CropSplit::Train, CropSplit::Validation, CropSplit::HeldOut})
            counts.insert(QString::fromLatin1(CropSplitName(split)),
                          static_cast<int>(std::count_if(variant->samples.begin(), variant->samples.end(),
                                                         [&](const Sample& s) { return s.split == split; })));
        figures.insert(QStringLiteral("samples"), counts);
        figures.insert(QStringLiteral("training_seconds"), seconds);
        all.insert(QString::fromStdString(variant->name), figures);
        // Without held-out cuts the object is empty and the line below prints an accuracy of 0.
        const QJsonObject h = figures.value(QStringLiteral("held_out")).toObject();
        std::fprintf(stderr, "%s: held-out accuracy %.4f, trained in %.1f s\n", variant->name.c_str(),
                     h.value(QStringLiteral("accuracy")).toDouble(), seconds);
    }
    all.insert(QStringLiteral("seed"), static_cast<int>(seed));
    all.insert(QStringLiteral("pages"), pages);
    all.insert(QStringLiteral("cutting_seconds"), cutting);
    // The report is written last, so it appears only after both classifiers have passed Evaluate.
    TrainWriteFile(folder + "/three-class.json", QJsonDocument(all).toJson().toStdString());
    return 0;
}

} // namespace training
