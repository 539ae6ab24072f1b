/*
 * Makes labelled glyph samples by drawing lines of text and segmenting them, so that the labels
 * come from what was drawn and the pictures from what the segmenter found. GlyphSynthSamples
 * composes the lines for each face; GlyphLine draws one, records the ink box of each character and
 * matches the blobs to those boxes; MeasureGlyph then fills in pixels and features. One random
 * generator runs through all of it, so adding a face or moving a draw changes the samples that
 * follow. The class numbers 0 to 66 are shared between the drawing side and the text codes.
 */
#include "GlyphSamples.h"

#include "TextFaces.h"

#include "GDI/CImage.h"
#include "Glyphs/BlobSegmenter.h"
#include "Glyphs/FeatureExtractor.h"
#include "Glyphs/FeatureVector.h"
#include "Glyphs/GlyphPicture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

namespace training {

namespace {

// Roman, italic and bold cuts. Training sees the Liberation faces, the
// validation DejaVu Sans; DejaVu Serif is held out.
const TextFace kGlyphFaces[] = {
    {"Liberation Serif", false, false, CropSplit::Train}, {"Liberation Serif", true, false, CropSplit::Train},
    {"Liberation Serif", false, true, CropSplit::Train},  {"Liberation Sans", false, false, CropSplit::Train},
    {"Liberation Sans", true, false, CropSplit::Train},   {"Liberation Sans", false, true, CropSplit::Train},
    {"DejaVu Sans", false, false, CropSplit::Validation}, {"DejaVu Sans", true, false, CropSplit::Validation},
    {"DejaVu Sans", false, true, CropSplit::Validation},  {"DejaVu Serif", false, false, CropSplit::HeldOut},
    {"DejaVu Serif", true, false, CropSplit::HeldOut},    {"DejaVu Serif", false, true, CropSplit::HeldOut},
};

// Lines per face: six training, three validation and three held-out faces make 900, 180 and 180
// lines.
constexpr int kGlyphTrainLines = 150;
constexpr int kGlyphOtherLines = 60;
constexpr int kGlyphLineChars = 36;
// A blob is a drawn character when their boxes overlap this much.
constexpr double kGlyphMatch = 0.8;

// The development set's words (titles, tempo words, lyric syllables), the
// German lyrics' words with umlauts, and the numbers and marks of scores.
const char* const kGlyphWords[] = {
    "Little", "Study", "Song", "Dance", "Air", "Piece", "Evening", "Morning", "March", "Theme",
    "Allegro", "Andante", "Moderato", "Adagio", "Presto", "Lento", "Allegretto", "la", "mi", "do", "re",
    "so", "ti", "fa", "lu", "na", "ve", "Fr\u00fchling", "sch\u00f6n", "M\u00e4dchen", "\u00fcber", "Gr\u00f6\u00dfe",
    "B\u00e4ume", "V\u00f6gel", "gr\u00fc\u00dfen", "s\u00fc\u00df", "K\u00f6nig", "Fu\u00df", "Wiegenlied",
    "St\u00e4ndchen", "fr\u00f6hlich", "\u00c4pfel", "\u00d6de", "\u00dcbung", "Herz", "Liebe", "Nacht", "Quelle",
    "Jubilate", "Kyrie", "Gloria", "Zither", "Yodel", "rit.", "a tempo", "D.C. al Fine", "Fine", "Op. 27",
    "No. 5", "M.M. = 96", "(2)", "1.", "3/4", "6/8", "50%", "#1", "&", "Ja!", "wohin?", "Da capo;",
    "'Tis", "T. Q. Y.", "sempre - legato", "Nr. 48", "(Vers 3)", "1879", "2 = 4",
};

// The characters drawn evenly, besides the words: every character that has
// a class.
const char16_t kGlyphAlphabet[] =
    u"123456789abcdefghijklmnopqrstuvwxyzABDEFGHIJKLMNQRTY'.!%#:;(-&?)/=\u00df";

// The drawn character whose ink box is the glyph's: an umlaut's letter
// without its dots, which the segmenter keeps apart.
QChar GlyphBase(QChar c)
{
    switch (c.unicode()) {
    case 0xE4: return QLatin1Char('a');
    case 0xF6: return QLatin1Char('o');
    case 0xFC: return QLatin1Char('u');
    case 0xC4: return QLatin1Char('A');
    case 0xD6: return QLatin1Char('O');
    case 0xDC: return QLatin1Char('U');
    default: return c;
    }
}

// The class of a drawn character; capitals without a leaf of their own are
// read as their small letters. -2: no class (the digit 0, the comma).
int GlyphClassOfChar(QChar c)
{
    // Folding comes first, so an umlaut takes its base letter's class: a umlaut gives a, class 9,
    // and O umlaut gives O, which has no capital class and ends as o, class 23.
    const char16_t u = GlyphBase(c).unicode();
    if (u >= '1' && u <= '9')
        return u - '1';
    if (u >= 'a' && u <= 'z')
        return 9 + (u - 'a');
    if (u == 0xDF)
        return 66;
    if (u >= 'A' && u <= 'Z') {
        // The position here is the class offset, so the order must match the string in
        // GlyphClassCode: D is third and gives 37, while C is missing and falls back to c, class
        // 11.
        const char* capitals = "ABDEFGHIJKLMNQRTY";
        if (const char* at = std::strchr(capitals, static_cast<char>(u)))
            return 35 + static_cast<int>(at - capitals);
        return 9 + (u - 'A');
    }
    // In the order of the codes "s" + a, d, e, f, h, i, j, l, m, n, q, r, s, t.
    static constexpr const char* marks = "'.!%#:;(-&?)/=";
    // Zero is kept out because strchr would find the terminator at offset 14 and return 66, the
    // class of the sharp s. Codes from 128 up could turn into another character in the cast.
    if (u < 128 && u != 0)
        if (const char* at = std::strchr(marks, static_cast<char>(u)))
            return 52 + static_cast<int>(at - marks);
    return -2;
}

// A character as drawn, with its ink box in page pixels. Characters of class -2 are kept too, so
// that a blob matching one can be dropped instead of passing as an unmatched shape.
struct DrawnChar {
    int glyphClass;
    QRect ink;
};

// Shared area over the area of the union, from 0 to 1. Two 10 by 10 boxes shifted by one pixel
// share 90 of 110, about 0.82, and pass kGlyphMatch; shifted by two they share 80 of 120 and fail.
// The early return also keeps two empty boxes from dividing by zero.
double Overlap(const QRect& a, const QRect& b)
{
    const QRect both = a.intersected(b);
    if (both.isEmpty())
        return 0;
    const double shared = static_cast<double>(both.width()) * both.height();
    return shared / (static_cast<double>(a.width()) * a.height() + static_cast<double>(b.width()) * b.height() - shared);
}

// Fills size, ink and features from the blob alone; class, italic and split are set by the caller.
// The ink is stored row by row, blob.width entries to a row, 1 for ink.
void MeasureGlyph(const jx::CBlob& blob, GlyphSample& sample)
{
    jx::CImage glyph(blob.width, blob.height);
    glyph.Fill(false);
    sample.width = blob.width;
    sample.height = blob.height;
    sample.ink.assign(static_cast<std::size_t>(blob.width) * static_cast<std::size_t>(blob.height), 0);
    for (int y = 0; y < blob.height; ++y)
        for (int x = 0; x < blob.width; ++x)
            if (blob.IsInk(x, y)) {
                glyph.SetPixel(x, y, true);
                sample.ink[static_cast<std::size_t>(y * blob.width + x)] = 1;
            }
    jx::CNormalizedPictureInterface picture;
    picture.SetPicture(&glyph, jx::CRect(0, 0, blob.width, blob.height), 0, 0);
    jx::CFeatureExtractor extractor;
    extractor.SetPicture(&picture);
    extractor.Prepare();
    jx::CVector features(kGlyphFeatures);
    int width = 0, height = 0;
    extractor.GetFeatures(kGlyphFeatures, features, width, height);
    for (int j = 0; j < kGlyphFeatures; ++j)
        sample.features[static_cast<std::size_t>(j)] = features.GetAt(j);
}

// Draws one line, segments it and appends its measured glyphs.
void GlyphLine(const TextFace& face, const QString& text, std::mt19937& rng, std::vector<GlyphSample>& samples)
{
    // Print size and scan resolution vary per line: 12 points at 300 dpi is 12 * 300 / 72 = 50
    // pixels.
    const int points = std::uniform_int_distribution<int>(7, 16)(rng);
    const int dpi = std::uniform_int_distribution<int>(150, 600)(rng);
    const int size = std::max(8, static_cast<int>(std::lround(points * dpi / 72.0)));
    // A higher threshold counts more of the grey edge pixels as ink and so thickens the strokes.
    // The ink boxes and the page must use the same value, or blobs and boxes would differ in size.
    const int threshold = std::uniform_int_distribution<int>(96, 160)(rng);
    const double spacing = std::uniform_real_distribution<double>(0.04, 0.12)(rng) * size;
    const QFont font = TextFaceFont(face, size);
    const QFontMetricsF metrics(font);
    const int margin = size;
    const double baseline = margin + metrics.ascent();
    const int height = static_cast<int>(std::ceil(baseline + metrics.descent())) + margin;

    std::vector<double> xs;
    double x = margin;
    // Spaces get an entry in xs too, so that it can be indexed by position in the text.
    for (QChar c : text) {
        xs.push_back(x);
        x += metrics.horizontalAdvance(c) + (c == QLatin1Char(' ') ? 0 : spacing);
    }
    const int width = static_cast<int>(std::ceil(x)) + margin;
    QImage canvas(width, height, QImage::Format_Grayscale8);
    canvas.fill(Qt::white);
    QImage piece(3 * size, height, QImage::Format_Grayscale8);
    std::vector<DrawnChar> drawn;
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char(' '))
                continue;
            painter.drawText(QPointF(xs[static_cast<std::size_t>(i)], baseline), QString(text[i]));
            piece.fill(Qt::white);
            QPainter alone(&piece);
            alone.setFont(font);
            alone.setPen(Qt::black);
            // Drawn alone so that no neighbour's ink enters the box, and at x = size to leave room
            // for ink left of the origin.
            alone.drawText(QPointF(size, baseline), QString(GlyphBase(text[i])));
            alone.end();
            QRect ink = TextInkBox(piece, threshold);
            if (ink.isEmpty())
                continue;
            // From the scratch picture to the page: with size 50 and a character at 220.4, ink
            // starting at 53 lands at 53 + 220 - 50 = 223.
            ink.translate(static_cast<int>(std::lround(xs[static_cast<std::size_t>(i)])) - size, 0);
            drawn.push_back({GlyphClassOfChar(text[i]), ink});
        }
    }
    auto page = std::make_unique<jx::CImage>(width, height);
    page->Fill(false);
    for (int y = 0; y < height; ++y) {
        const uchar* row = canvas.constScanLine(y);
        for (int px = 0; px < width; ++px)
            if (row[px] < threshold)
                page->SetPixel(px, y, true);
    }
    jx::CBlobSegmenter segmenter;
    segmenter.SetImage(std::move(page));
    segmenter.Run();
    for (const jx::CBlobLine& line : segmenter.GetLines())
        for (const jx::CBlob& blob : line.GetBlobs()) {
            if (blob.umlaut == 0 || blob.height < 7 || blob.width > 350)
                continue;  // umlaut dots and specks are told by shape, not by the tree
            const QRect box(blob.left, blob.top, blob.width, blob.height);
            double best = 0;
            int bestClass = -2;
            bool touches = false;
            // The largest overlap gives the class, and on a tie the earlier character stays. Any
            // overlap at all sets touches, which tells a badly matched glyph from a blob with no
            // character under it.
            for (const DrawnChar& c : drawn) {
                const double overlap = Overlap(box, c.ink);
                touches = touches || overlap > 0;
                if (overlap > best) {
                    best = overlap;
                    bestClass = c.glyphClass;
                }
            }
            if (!touches)
                continue;
            GlyphSample sample;
            // Below the match the sample keeps its default class. Two joined characters of equal
            // size end there, since each covers only about half of the blob.
            if (best >= kGlyphMatch) {
                if (bestClass < 0)
                    continue;  // a character without a class of its own
                sample.glyphClass = bestClass;
            }
            sample.italic = face.italic;
            sample.split = face.split;
            MeasureGlyph(blob, sample);
            samples.push_back(std::move(sample));
        }
}

} // namespace

// Turns the numbering of GlyphClassOfChar into text. Each test relies on those before it, so their
// order matters: 9 gives "a", 35 "_A", 52 "sa" and 66 "gs".
std::string GlyphClassCode(int glyphClass)
{
    if (glyphClass >= 0 && glyphClass < 9)
        return std::string(1, static_cast<char>('1' + glyphClass));
    if (glyphClass < 35)
        return std::string(1, static_cast<char>('a' + glyphClass - 9));
    if (glyphClass < 52)
        return std::string("_") + "ABDEFGHIJKLMNQRTY"[glyphClass - 35];
    if (glyphClass < 66)
        return std::string("s") + "adefhijlmnqrst"[glyphClass - 52];
    if (glyphClass == 66)
        return "gs";
    return {};
}

// Searches the codes GlyphClassCode produces, so there is no second table to keep in step. An
// unknown or empty code gives -1.
int GlyphClassOfCode(const std::string& code)
{
    for (int k = 0; k <= 66; ++k)
        if (GlyphClassCode(k) == code)
            return k;
    return -1;
}

std::vector<std::string> GlyphSynthFaces(CropSplit split)
{
    std::vector<std::string> names;
    for (const TextFace& face : kGlyphFaces)
        if (face.split == split)
            names.push_back(TextFaceName(face));
    return names;
}

std::vector<GlyphSample> GlyphSynthSamples(std::uint32_t seed)
{
    // The same seed repeats the samples only with the same fonts and standard library, as the
    // library decides how its distributions use the generator.
    std::mt19937 rng(seed);
    std::vector<GlyphSample> samples;
    const int words = static_cast<int>(std::size(kGlyphWords));
    // One less than the array size, to leave out the terminating zero.
    const int letters = static_cast<int>(std::size(kGlyphAlphabet)) - 1;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (const TextFace& face : kGlyphFaces) {
        const int lines = face.split == CropSplit::Train ? kGlyphTrainLines : kGlyphOtherLines;
        for (int n = 0; n < lines; ++n) {
            // Half the lines words, half characters drawn evenly, so that
            // rare characters are learnt too.
            QString text;
            const bool wordLine = n % 2 == 0;
            // Tested before each addition, so a line can run past 36: at 35 characters, a space
            // and six more make 42.
            while (text.size() < kGlyphLineChars) {
                if (!text.isEmpty())
                    text += QLatin1Char(' ');
                if (wordLine) {
                    // The umlauts decode only if the compiler stores the escapes in kGlyphWords as
                    // UTF-8.
                    text += QString::fromUtf8(kGlyphWords[std::uniform_int_distribution<int>(0, words - 1)(rng)]);
                } else {
                    const int length = std::uniform_int_distribution<int>(1, 6)(rng);
                    for (int i = 0; i < length; ++i)
                        text += QChar(kGlyphAlphabet[std::uniform_int_distribution<int>(0, letters - 1)(rng)]);
                }
            }
            GlyphLine(face, text, rng, samples);
        }
    }
    return samples;
}

} // namespace training
