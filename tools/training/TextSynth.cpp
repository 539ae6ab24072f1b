/*
 * Makes labelled character crops by drawing random lines of text and cutting them apart again.
 * TextSynthCrops picks the labels and spaces of a line; TextSynthLine draws it, measures each
 * character's ink, reduces the line to black and white and appends the crops, which take the split
 * of their face. One generator runs through the faces and lines in table order, so a change in the
 * number or order of draws changes the crops that follow for the same seed.
 */
#include "TextSynth.h"

#include "CropWindows.h"
#include "TextFaces.h"
#include "vantor/Image.h"
#include "vantor/NetCatalogue.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace training {

namespace {

// Training sees the Liberation faces, early stopping DejaVu Sans; DejaVu
// Serif (roman, italic, bold) is held out.
const TextFace kTextSynthFaces[] = {
    {"Liberation Serif", false, false, CropSplit::Train}, {"Liberation Serif", true, false, CropSplit::Train},
    {"Liberation Serif", false, true, CropSplit::Train},  {"Liberation Serif", true, true, CropSplit::Train},
    {"Liberation Sans", false, false, CropSplit::Train},  {"Liberation Sans", true, false, CropSplit::Train},
    {"Liberation Sans", false, true, CropSplit::Train},   {"Liberation Sans", true, true, CropSplit::Train},
    {"DejaVu Sans", false, false, CropSplit::Validation}, {"DejaVu Sans", true, false, CropSplit::Validation},
    {"DejaVu Sans", false, true, CropSplit::Validation},  {"DejaVu Sans", true, true, CropSplit::Validation},
    {"DejaVu Serif", false, false, CropSplit::HeldOut},   {"DejaVu Serif", true, false, CropSplit::HeldOut},
    {"DejaVu Serif", false, true, CropSplit::HeldOut},
};

// Lines drawn per face, and the characters of a line.
constexpr int kTextSynthTrainLines = 400;
// The 8 training faces give 3200 lines, the 4 validation faces 640 and the 3 held-out faces 480.
constexpr int kTextSynthOtherLines = 160;
constexpr int kTextSynthLineMin = 8, kTextSynthLineMax = 24;
// Text on a 300 dpi page: 5 to 18 points.
constexpr int kTextSynthSizeMin = 21, kTextSynthSizeMax = 75;
// How often a neighbour pair, and a neighbour triple, is cut as "none".
constexpr double kTextSynthPairShare = 0.3, kTextSynthTripleShare = 0.1;

// A drawn character that left ink. Spaces and characters without ink get no entry, so an index
// into the glyphs is not an index into the line.
struct TextSynthGlyph {
    int label;
    vantor::Rect ink;     // in the line picture
};

// Draws one line of characters (output indices of `codes`; -1 a space) and
// appends its character and union crops.
void TextSynthLine(const TextFace& face, const std::vector<int>& line, std::span<const vantor::SymbolCode> codes,
                   std::mt19937& rng, std::vector<Crop>& crops)
{
    const int size = std::uniform_int_distribution<int>(kTextSynthSizeMin, kTextSynthSizeMax)(rng);
    // One threshold per line serves both the ink boxes and the final two-level picture, so that
    // the boxes fit the ink the crops show. A higher value keeps more of the grey edge and
    // thickens the strokes.
    const int threshold = std::uniform_int_distribution<int>(96, 160)(rng);
    const double spacing = std::uniform_real_distribution<double>(0.0, 0.08)(rng) * size;
    const QFont font = TextFaceFont(face, size);
    const QFontMetricsF metrics(font);
    const int margin = size;
    const double baseline = margin + metrics.ascent();
    const int height = static_cast<int>(std::ceil(baseline + metrics.descent())) + margin;

    std::vector<double> xs;
    double x = margin;
    for (int label : line) {
        xs.push_back(x);
        // A catalogue code plus 31 is the character: 34 gives 65, an "A".
        const QString text = label < 0 ? QStringLiteral(" ") : QString(QChar(codes[label] + 31));
        x += metrics.horizontalAdvance(text) + spacing;
    }
    const int width = static_cast<int>(std::ceil(x)) + margin;

    QImage canvas(width, height, QImage::Format_Grayscale8);
    canvas.fill(Qt::white);
    std::vector<TextSynthGlyph> glyphs;
    // Each character's own ink, drawn alone in a piece of the line's height.
    const int pieceWidth = 3 * size;
    // The pen starts at x = size in the piece, which leaves one size of room on the left for ink
    // that reaches back past it and two on the right.
    QImage piece(pieceWidth, height, QImage::Format_Grayscale8);
    {
        // The block ends this painter before the canvas is read below.
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A space draws nothing; its width is already in the positions of the characters after
            // it.
            if (line[i] < 0)
                continue;
            const QString text(QChar(codes[line[i]] + 31));
            painter.drawText(QPointF(xs[i], baseline), text);
            // The piece is cleared for each character, so the box found in it holds that
            // character's ink alone, even where neighbours touch or overlap on the canvas.
            piece.fill(Qt::white);
            QPainter alone(&piece);
            alone.setFont(font);
            alone.setPen(Qt::black);
            alone.setRenderHint(QPainter::TextAntialiasing);
            alone.drawText(QPointF(size, baseline), text);
            alone.end();
            const QRect box = TextInkBox(piece, threshold);
            if (box.isEmpty())
                continue;
            vantor::Rect ink{box.x(), box.y(), box.width(), box.height()};
            // Moves the box from the piece to the line: with size 40 and a pen position of 100.6,
            // a box at x = 42 goes to 42 + 101 - 40 = 103. The y needs no shift, as both pictures
            // share the baseline.
            ink.x += static_cast<int>(std::lround(xs[i])) - size;
            glyphs.push_back({line[i], ink});
        }
    }
    // Back to two levels, as the pages are.
    vantor::Image drawn(width, height, 1, 1, 255);
    for (int y = 0; y < height; ++y) {
        const uchar* row = canvas.constScanLine(y);
        for (int px = 0; px < width; ++px)
            drawn.At(px, y) = row[px] < threshold ? 0 : 255;
    }
    // Cuts from the whole two-level line, so a crop also shows neighbouring ink that reaches into
    // its box.
    auto cut = [&](const vantor::Rect& r, int label) {
        const vantor::Image picture = drawn.Crop(r.x, r.y, r.width, r.height).FitInto(kCropSide, kCropSide, false);
        Crop crop;
        crop.label = label;
        crop.split = face.split;
        std::memcpy(crop.pixels.data(), picture.Data(), kCropBytes);
        crops.push_back(crop);
    };
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        cut(glyphs[i].ink, glyphs[i].label);
        // Training also sees the box a little off, as a scan's specks and
        // broken strokes move it.
        if (face.split == CropSplit::Train)
            cut(JitterWindow(glyphs[i].ink, rng), glyphs[i].label);
        for (std::size_t n : {std::size_t{2}, std::size_t{3}}) {
            // Neighbours are counted among the inked characters, so a pair can span a space. With
            // 10 glyphs, i = 8 can start a pair but not a triple.
            if (i + n > glyphs.size() || chance(rng) >= (n == 2 ? kTextSynthPairShare : kTextSynthTripleShare))
                continue;
            int left = glyphs[i].ink.x, top = glyphs[i].ink.y;
            int right = left + glyphs[i].ink.width, bottom = top + glyphs[i].ink.height;
            for (std::size_t k = i + 1; k < i + n; ++k) {
                left = std::min(left, glyphs[k].ink.x);
                top = std::min(top, glyphs[k].ink.y);
                right = std::max(right, glyphs[k].ink.x + glyphs[k].ink.width);
                bottom = std::max(bottom, glyphs[k].ink.y + glyphs[k].ink.height);
            }
            cut({left, top, right - left, bottom - top}, kNoClass);
        }
    }
}

} // namespace

bool IsTextNet(const std::string& net)
{
    return net == "all" || net == "digitRecognitionNet";
}

std::vector<std::string> TextSynthFaces(CropSplit split)
{
    std::vector<std::string> names;
    for (const TextFace& face : kTextSynthFaces)
        if (face.split == split)
            names.push_back(TextFaceName(face));
    return names;
}

std::vector<Crop> TextSynthCrops(const std::string& net, std::uint32_t seed)
{
    const auto codes = vantor::DescribeNet(NetKindNamed(net)).codes;
    std::mt19937 rng(seed);
    std::vector<Crop> crops;
    // Every class equally often; a space now and then (and none in a line
    // of digits, which a number is).
    const double spaces = net == "all" ? 0.15 : 0.0;
    // The bounds are inclusive, hence the -1. The number drawn is both the position in codes and
    // the label of the crop.
    std::uniform_int_distribution<int> classes(0, static_cast<int>(codes.size()) - 1);
    std::uniform_int_distribution<int> length(kTextSynthLineMin, kTextSynthLineMax);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (const TextFace& face : kTextSynthFaces) {
        const int lines = face.split == CropSplit::Train ? kTextSynthTrainLines : kTextSynthOtherLines;
        for (int n = 0; n < lines; ++n) {
            std::vector<int> line(static_cast<std::size_t>(length(rng)));
            for (int& label : line)
                label = chance(rng) < spaces ? -1 : classes(rng);
            TextSynthLine(face, line, codes, rng, crops);
        }
    }
    return crops;
}

} // namespace training
