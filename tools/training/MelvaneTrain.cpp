// melvane-train: cuts the nets' crops from development-set pages and trains
// their weight tables. See README.md.
#include "CropSet.h"
#include "CropWindows.h"
#include "DigitSynth.h"
#include "GlyphTrainer.h"
#include "MusicWindows.h"
#include "NetTrainer.h"
#include "PageManifest.h"
#include "ReducedCopies.h"
#include "TableCheck.h"
#include "TextSynth.h"
#include "ThreeClassTrainer.h"
#include "TrainingFiles.h"
#include "TrainingPage.h"
#include "vantor/CropDump.h"

#include <QGuiApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

namespace training {
namespace {

// How often each training tuplet number is redrawn (each digit twice).
constexpr int kTrainDigitRedraws = 10;
// How often each training short arc is cut in each of its three flips.
constexpr int kTrainArcFlipCopies = 4;

constexpr char kTrainUsage[] =
    "usage:\n"
    "  melvane-train nets\n"
    "      lists the nets it can cut crops for\n"
    "  melvane-train crops PAGES SPLIT.json NET SEED OUT.crops\n"
    "      cuts NET's crops from the pages listed in PAGES/manifest.json\n"
    "  melvane-train train IN.crops NET SEED OUT.net STATS.json SAMPLE.crops [START.net]\n"
    "      trains NET, writes its table, its figures and a small held-out sample;\n"
    "      with START.net from that table rather than from seeded weights\n"
    "  melvane-train glyphs SEED FOLDER THREADS\n"
    "      draws text, trains the glyph models and writes them with their figures into FOLDER\n"
    "  melvane-train three-class PAGES SPLIT.json SEED FOLDER\n"
    "      cuts grace-note and jump-sign glyphs from the pages, trains both classifiers into FOLDER\n"
    "  melvane-train label-dump DUMP PAGES SPLIT.json NET OUT.crops\n"
    "      labels the crops a recognizer dump holds for NET by the truth of PAGES\n"
    "  melvane-train evaluate IN.crops NET TABLE.net STATS.json\n"
    "      writes how well a written table classifies the validation and held-out crops\n";

// Mirrors a crop left to right and/or turns it upside down.
void TrainFlipCrop(Crop& crop, bool mirror, bool upsideDown)
{
    const auto source = crop.pixels;
    for (int y = 0; y < kCropSide; ++y)
        for (int x = 0; x < kCropSide; ++x)
            crop.pixels[y * kCropSide + x] =
                source[(upsideDown ? kCropSide - 1 - y : y) * kCropSide + (mirror ? kCropSide - 1 - x : x)];
}

// Thins the strokes of an arc in a piece of the page: across the window's
// middle band, off the stave lines, a black pixel with white above or below
// turns white. The held-out engraver's ties are thinner than the training
// engravers' ones.
void TrainThinArc(vantor::Image& piece, const vantor::Rect& r, const TruthStave& stave)
{
    const vantor::Image source = piece;
    const double centre = r.y + r.height / 2.0;
    const double band = 0.35 * r.height;
    const double line = std::max(1.0, 0.1 * stave.spacing);
    for (int y = 1; y + 1 < piece.Height(); ++y) {
        const double pageY = r.y + y;
        if (std::abs(pageY - centre) > band)
            continue;
        bool onLine = false;
        for (double lineY : stave.lines)
            onLine = onLine || std::abs(pageY - lineY) <= line;
        if (onLine)
            continue;
        for (int x = 0; x < piece.Width(); ++x)
            if (source.At(x, y) == 0 && (source.At(x, y - 1) != 0 || source.At(x, y + 1) != 0))
                piece.At(x, y) = 255;
    }
}

// The character nets' crops: drawn text lines, no pages.
int TrainDrawTextCrops(const std::string& net, std::uint32_t seed, const std::string& out)
{
    const std::vector<Crop> crops = TextSynthCrops(net, seed);
    WriteCrops(out, crops);
    std::map<std::pair<int, int>, int> counts;
    for (const Crop& crop : crops)
        ++counts[{static_cast<int>(crop.split), crop.label == kNoClass ? -1 : 0}];
    std::fprintf(stderr, "%s: %zu crops from drawn text lines\n", net.c_str(), crops.size());
    for (const auto& [key, n] : counts)
        std::fprintf(stderr, "  split %d %s: %d\n", key.first, key.second < 0 ? "none" : "characters", n);
    return 0;
}

int TrainCutCrops(const QString& pagesFolder, const QString& splitPath, const std::string& net,
                  std::uint32_t seed, const std::string& out)
{
    if (IsTextNet(net))
        return TrainDrawTextCrops(net, seed, out);
    std::mt19937 rng(seed);
    // The reduced copies draw from their own stream, so that every other
    // crop is cut as without them.
    std::mt19937 reducedRng(seed + 1);
    std::vector<Crop> crops;
    std::map<std::string, int> pages;
    ForEachTrainingPage(pagesFolder, splitPath, [&](const TrainingPage& page, CropSplit which) {
        ++pages[page.engraver + "/" + page.font];
        auto keep = [&](vantor::Image cut, int label) {
            // Cut as the nets cut: the rectangle, stretched to 29 x 29.
            if (cut.Width() != kCropSide || cut.Height() != kCropSide)
                cut = cut.FitInto(kCropSide, kCropSide, false);
            Crop crop;
            crop.label = label;
            crop.split = which;
            std::memcpy(crop.pixels.data(), cut.Data(), kCropBytes);
            crops.push_back(crop);
        };
        for (const CropWindow& window : PageWindows(net, page, rng)) {
            // Training sees each positive a few times more, shifted and scaled.
            const int copies = which == CropSplit::Train && window.jitter ? 4 : 1;
            for (int copy = 0; copy < copies; ++copy) {
                const vantor::Rect r = copy == 0 ? window.rect : JitterWindow(window.rect, rng);
                keep(page.image.Crop(r.x, r.y, r.width, r.height), window.label);
            }
            if (which == CropSplit::Train && window.reduced)
                for (vantor::Image& piece : ReducedCopies(page.image, window.rect, reducedRng))
                    keep(std::move(piece), window.label);
            // Short arcs are few: each is also seen mirrored (the same bend)
            // and upside down (the other bend, 207 and 208 trading places).
            if (net == "shortTieNet" && which == CropSplit::Train && window.jitter)
                for (int copy = 0; copy < 3 * kTrainArcFlipCopies; ++copy) {
                    const vantor::Rect r = JitterWindow(window.rect, rng);
                    const bool upsideDown = copy % 3 != 0;
                    vantor::Image piece = page.image.Crop(r.x, r.y, r.width, r.height);
                    keep(piece, upsideDown ? 1 - window.label : window.label);
                    TrainFlipCrop(crops.back(), copy % 3 != 1, upsideDown);
                    // Each also with thinner strokes.
                    TrainThinArc(piece, r, *page.StaveAt(r.y + r.height / 2.0));
                    keep(piece, upsideDown ? 1 - window.label : window.label);
                    TrainFlipCrop(crops.back(), copy % 3 != 1, upsideDown);
                }
            // Tuplet numbers are also redrawn as every digit in text faces.
            if (net == "SingleDigitsNet" && which == CropSplit::Train && window.jitter)
                for (int copy = 0; copy < kTrainDigitRedraws; ++copy) {
                    const int digit = 1 + copy % 5;
                    const vantor::Rect r = JitterWindow(window.rect, rng);
                    keep(DigitSynthCut(page.image, window.rect, kDigitWindowGrowth, r, digit, rng), digit - 1);
                }
        }
    });
    WriteCrops(out, crops);
    std::map<std::pair<int, int>, int> counts;
    for (const Crop& crop : crops)
        ++counts[{static_cast<int>(crop.split), crop.label}];
    std::fprintf(stderr, "%s: %zu crops from", net.c_str(), crops.size());
    for (const auto& [pair, n] : pages)
        std::fprintf(stderr, " %s (%d pages)", pair.c_str(), n);
    std::fprintf(stderr, "\n");
    for (const auto& [key, n] : counts)
        std::fprintf(stderr, "  split %d label %d: %d\n", key.first, key.second, n);
    return 0;
}

// A dumped crop shows a class when a window of that class lies where it was
// cut: centres within a sixth of the side, sides within a quarter.
int TrainDumpLabel(const vantor::Rect& rect, const std::vector<CropWindow>& windows, int reject)
{
    for (const CropWindow& w : windows) {
        if (!w.jitter)
            continue;
        const double dx = (rect.x + rect.width / 2.0) - (w.rect.x + w.rect.width / 2.0);
        const double dy = (rect.y + rect.height / 2.0) - (w.rect.y + w.rect.height / 2.0);
        if (std::abs(dx) * 6 <= w.rect.width && std::abs(dy) * 6 <= w.rect.height
            && std::abs(rect.width - w.rect.width) * 4 <= w.rect.width
            && std::abs(rect.height - w.rect.height) * 4 <= w.rect.height)
            return w.label;
    }
    return reject;
}

// Whether a flag square (a stave's height, centred on the flag) may be on
// the flag of one of the grace heads: centre within three eighths of the side
// across and seven eighths up or down of the head's centre.
bool TrainNearGraceFlag(const vantor::Rect& rect, const std::vector<TruthBox>& heads)
{
    const double x = rect.x + rect.width / 2.0, y = rect.y + rect.height / 2.0;
    return std::any_of(heads.begin(), heads.end(), [&](const TruthBox& head) {
        return std::abs(x - head.CentreX()) * 8 <= 3 * rect.width && std::abs(y - head.CentreY()) * 8 <= 7 * rect.height;
    });
}

// The digit list cuts a square of the grown box's larger side about the
// digit, not the grown box itself: matched against the grown box, most
// digits it asked about (their boxes higher than wide) were labelled "none".
void TrainSquareDigitWindows(std::vector<CropWindow>& windows)
{
    for (CropWindow& w : windows) {
        const int side = std::max(w.rect.width, w.rect.height);
        w.rect = {w.rect.x + (w.rect.width - side) / 2, w.rect.y + (w.rect.height - side) / 2, side, side};
    }
}

int TrainLabelDump(const std::string& dumpPath, const QString& pagesFolder, const QString& splitPath,
                   const std::string& net, const std::string& out)
{
    const QJsonObject split = TrainReadJson(splitPath);
    const QJsonObject manifest = TrainReadJson(pagesFolder + QStringLiteral("/manifest.json"));
    const auto& codes = vantor::DescribeNet(NetKindNamed(net)).codes;
    const int reject = codes.back() == vantor::kRejectSymbol ? static_cast<int>(codes.size()) - 1 : kNoClass;
    // Every file of a page (its truth or an image of it, as a dump labels
    // crops) names the page's truth file and pair; each page is read once.
    struct DumpPage {
        QString truth, engraver, font;
    };
    std::map<std::string, DumpPage> pages;
    for (const auto& entry : manifest.value(QStringLiteral("pages")).toArray()) {
        const QJsonObject p = entry.toObject();
        const QJsonArray files = p.value(QStringLiteral("files")).toArray();
        for (const auto& truth : files)
            if (truth.toString().endsWith(QStringLiteral(".json")))
                for (const auto& f : files)
                    pages[f.toString().toStdString()] = {truth.toString(), p.value(QStringLiteral("engraver")).toString(),
                                                         p.value(QStringLiteral("font")).toString()};
    }
    std::map<QString, std::vector<CropWindow>> windows;
    // MusicalSymbolsNet's boxes are labelled by what they hold, which needs
    // the page itself.
    const bool byInk = net == "musicalSymbolsNet";
    std::map<QString, TrainingPage> truthPages;
    // FlagNet: the truth draws no flag boxes for grace notes, though their
    // flags are flags; a dumped square on one is left out rather than
    // taught as "none".
    std::map<QString, std::vector<TruthBox>> graceHeads;
    std::mt19937 rng(0);
    std::vector<Crop> crops;
    int unsure = 0;
    for (const vantor::DumpedCrop& dumped : vantor::CropDump::Load(dumpPath)) {
        const auto found = pages.find(dumped.page);
        if (dumped.consumer != net || found == pages.end())
            continue;
        const DumpPage& page = found->second;
        auto known = windows.find(page.truth);
        if (known == windows.end()) {
            TrainingPage truth = LoadTrainingPage(pagesFolder, page.truth, page.engraver.toStdString(),
                                                  page.font.toStdString());
            known = windows.emplace(page.truth, byInk ? std::vector<CropWindow>{} : PageWindows(net, truth, rng)).first;
            if (net == "SingleDigitsNet")
                TrainSquareDigitWindows(known->second);
            if (net == "flagNet")
                for (const TruthToken& token : truth.tokens)
                    if (token.grace && !token.boxes.empty())
                        graceHeads[page.truth].push_back(token.boxes.front());
            if (byInk)
                truthPages.emplace(page.truth, std::move(truth));
        }
        Crop crop;
        crop.label = byInk ? MusicDumpLabel(dumped.rect, truthPages.at(page.truth))
                           : TrainDumpLabel(dumped.rect, known->second, reject);
        if (crop.label == reject && TrainNearGraceFlag(dumped.rect, graceHeads[page.truth]))
            crop.label = kMusicUnsure;
        if (crop.label == kMusicUnsure) {
            ++unsure;
            continue;
        }
        crop.split = TrainSplitOf(split, page.engraver, page.font);
        std::memcpy(crop.pixels.data(), dumped.picture.Data(), kCropBytes);
        crops.push_back(crop);
    }
    WriteCrops(out, crops);
    std::fprintf(stderr, "%s: %zu dumped crops labelled, %d left out as unsure\n", net.c_str(), crops.size(), unsure);
    return 0;
}

QJsonArray TrainConfusionJson(const Evaluation& evaluation)
{
    QJsonArray rows;
    for (const auto& row : evaluation.confusion) {
        QJsonArray r;
        for (int n : row)
            r.append(n);
        rows.append(r);
    }
    return rows;
}

// A table as written (by this tool or committed): its floats.
std::vector<float> TrainReadTable(const std::string& tablePath)
{
    std::ifstream in(tablePath, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + tablePath);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() % sizeof(float) != 0)
        throw std::runtime_error(tablePath + " is no table: " + std::to_string(bytes.size()) + " bytes");
    std::vector<float> table(bytes.size() / sizeof(float));
    std::memcpy(table.data(), bytes.data(), bytes.size());
    return table;
}

// A table as written (by this tool or committed), on crops of any phase.
int TrainEvaluate(const std::string& cropsPath, const std::string& net, const std::string& tablePath,
                  const std::string& statsPath)
{
    const auto& codes = vantor::DescribeNet(NetKindNamed(net)).codes;
    NetTrainer trainer(static_cast<int>(codes.size()), 0);
    trainer.SetHasReject(codes.back() == vantor::kRejectSymbol);
    trainer.SetTable(TrainReadTable(tablePath));
    const std::vector<Crop> crops = ReadCrops(cropsPath);
    const Evaluation validation = trainer.Evaluate(crops, CropSplit::Validation);
    const Evaluation heldOut = trainer.Evaluate(crops, CropSplit::HeldOut);
    QJsonObject stats;
    stats.insert(QStringLiteral("net"), QString::fromStdString(net));
    stats.insert(QStringLiteral("validation_count"), validation.count);
    stats.insert(QStringLiteral("validation_accuracy"), validation.Accuracy());
    stats.insert(QStringLiteral("held_out_count"), heldOut.count);
    stats.insert(QStringLiteral("held_out_accuracy"), heldOut.Accuracy());
    stats.insert(QStringLiteral("held_out_balanced_accuracy"), heldOut.balanced);
    stats.insert(QStringLiteral("held_out_confusion"), TrainConfusionJson(heldOut));
    TrainWriteFile(statsPath, QJsonDocument(stats).toJson().toStdString());
    std::fprintf(stderr, "%s: %s held-out accuracy %.4f (balanced %.4f) on %d crops\n", net.c_str(),
                 tablePath.c_str(), heldOut.Accuracy(), heldOut.balanced, heldOut.count);
    return 0;
}

// Started from a written table, the trainer refines what that table learnt:
// a fifth of the rate, so that the first steps keep its answers where the
// crops teach nothing new, and fewer epochs.
constexpr float kTrainWarmRateShare = 0.2f;
constexpr int kTrainWarmEpochs = 10;

// startPath empty: from seeded weights; else from the table written there.
int TrainNet(const std::string& cropsPath, const std::string& net, std::uint32_t seed, const std::string& tablePath,
             const std::string& statsPath, const std::string& samplePath, const std::string& startPath)
{
    const vantor::NetKind kind = NetKindNamed(net);
    const auto& codes = vantor::DescribeNet(kind).codes;
    const std::vector<Crop> crops = ReadCrops(cropsPath);
    NetTrainer trainer(static_cast<int>(codes.size()), seed);
    trainer.SetHasReject(codes.back() == vantor::kRejectSymbol);
    TrainerSettings settings;
    settings.seed = seed;
    if (codes.back() != vantor::kRejectSymbol) {
        // The many-class nets see few crops of each class in an epoch of the
        // usual size; they get three times as many, a slower fall, and more
        // patience with their noisy validation figures.
        settings.epochSamples *= 3;
        settings.rateDecay = 0.95f;
        settings.patience = 6;
    }
    // MusicalSymbolsNet's validation engravers stay near half right
    // class-balanced whatever the table, so the balanced figure alone keeps
    // an epoch close to chance, often one that takes many "none" boxes
    // (three quarters of its crops) for symbols.
    settings.keepByPlainToo = net == "musicalSymbolsNet";
    if (!startPath.empty()) {
        trainer.SetTable(TrainReadTable(startPath));
        settings.rate *= kTrainWarmRateShare;
        settings.maxEpochs = kTrainWarmEpochs;
    }
    const auto start = std::chrono::steady_clock::now();
    trainer.Train(crops, settings);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const Evaluation validation = trainer.Evaluate(crops, CropSplit::Validation);
    const Evaluation heldOut = trainer.Evaluate(crops, CropSplit::HeldOut);

    // A small held-out sample for the quick test: up to 20 of every class.
    std::vector<Crop> sample;
    std::map<int, int> taken;
    for (const Crop& crop : crops)
        if (crop.split == CropSplit::HeldOut && taken[crop.label]++ < 20)
            sample.push_back(crop);
    const float difference = CompareWithLoadedNet(trainer, kind, sample);
    if (!(difference <= 1e-5f))
        throw std::runtime_error("the loaded table differs from the trainer by " + std::to_string(difference));

    std::string bytes(trainer.Table().size() * sizeof(float), '\0');
    std::memcpy(bytes.data(), trainer.Table().data(), bytes.size());
    TrainWriteFile(tablePath, bytes);
    WriteCrops(samplePath, sample);

    QJsonObject stats;
    stats.insert(QStringLiteral("net"), QString::fromStdString(net));
    stats.insert(QStringLiteral("seed"), static_cast<qint64>(seed));
    stats.insert(QStringLiteral("epochs"), trainer.EpochsRun());
    stats.insert(QStringLiteral("seconds"), seconds);
    if (!startPath.empty())
        stats.insert(QStringLiteral("start"), QString::fromStdString(startPath));
    QJsonObject counts;
    for (CropSplit split : {CropSplit::Train, CropSplit::Validation, CropSplit::HeldOut}) {
        int n = 0;
        for (const Crop& crop : crops)
            n += crop.split == split;
        counts.insert(split == CropSplit::Train ? QStringLiteral("train")
                      : split == CropSplit::Validation ? QStringLiteral("validation") : QStringLiteral("held_out"), n);
    }
    stats.insert(QStringLiteral("counts"), counts);
    if (IsTextNet(net)) {
        // Drawn text: the faces of each split stand for the engraver-font pairs.
        QJsonObject faces;
        for (CropSplit split : {CropSplit::Train, CropSplit::Validation, CropSplit::HeldOut}) {
            QJsonArray names;
            for (const std::string& name : TextSynthFaces(split))
                names.append(QString::fromStdString(name));
            faces.insert(split == CropSplit::Train ? QStringLiteral("train")
                         : split == CropSplit::Validation ? QStringLiteral("validation") : QStringLiteral("held_out"), names);
        }
        stats.insert(QStringLiteral("faces"), faces);
    }
    stats.insert(QStringLiteral("validation_accuracy"), validation.Accuracy());
    stats.insert(QStringLiteral("held_out_accuracy"), heldOut.Accuracy());
    stats.insert(QStringLiteral("held_out_balanced_accuracy"), heldOut.balanced);
    stats.insert(QStringLiteral("held_out_confusion"), TrainConfusionJson(heldOut));
    stats.insert(QStringLiteral("loader_difference"), static_cast<double>(difference));
    TrainWriteFile(statsPath, QJsonDocument(stats).toJson().toStdString());
    std::fprintf(stderr, "%s: held-out accuracy %.4f (balanced %.4f) on %d crops, %d epochs, %.0f s\n", net.c_str(),
                 heldOut.Accuracy(), heldOut.balanced, heldOut.count, trainer.EpochsRun(), seconds);
    return 0;
}

} // namespace
} // namespace training

int main(int argc, char** argv)
{
    // The digit redraws paint text; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "nets" && argc == 2) {
            for (const std::string& name : training::TrainableNetNames())
                std::printf("%s\n", name.c_str());
            return 0;
        }
        if (command == "crops" && argc == 7)
            return training::TrainCutCrops(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), argv[4],
                                 static_cast<std::uint32_t>(std::stoul(argv[5])), argv[6]);
        if (command == "train" && (argc == 8 || argc == 9))
            return training::TrainNet(argv[2], argv[3], static_cast<std::uint32_t>(std::stoul(argv[4])), argv[5], argv[6], argv[7],
                                      argc == 9 ? argv[8] : "");
        if (command == "glyphs" && argc == 5)
            return training::TrainGlyphModels(static_cast<std::uint32_t>(std::stoul(argv[2])), argv[3],
                                              std::stoi(argv[4]));
        if (command == "three-class" && argc == 6)
            return training::TrainThreeClassModels(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                                   static_cast<std::uint32_t>(std::stoul(argv[4])), argv[5]);
        if (command == "label-dump" && argc == 7)
            return training::TrainLabelDump(argv[2], QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]), argv[5], argv[6]);
        if (command == "evaluate" && argc == 6)
            return training::TrainEvaluate(argv[2], argv[3], argv[4], argv[5]);
        std::fputs(training::kTrainUsage, stderr);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "melvane-train: %s\n", error.what());
        return 1;
    }
}
