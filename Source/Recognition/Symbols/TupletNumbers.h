// Reading the number of a tuplet in an area of the page: the page's own
// text reading and the digit list first, which cost nothing, then the black
// shape around the area's centre cropped and read by the text engine, as a
// new one reads. A neighbour digit makes a two-digit number.
#pragma once

#include "Geometry.h"

#include <vector>

namespace jx {

class CCropEngine;
class CDigitReadings;
class CLocPage;
class CRleImage;
class CStaveParams;
class CString;
class CTextOcr;
struct TOcrChar;
struct TRecogPageInfo;
struct TStaveLines;
using TOcrCharList = std::vector<TOcrChar>;

// What one reading works with. pageText is null when the page has no text
// reader; engine reads the crops (null, or giving none, when there is no
// engine).
struct TNumberReader {
    const TRecogPageInfo* images = nullptr;
    const CRleImage* image = nullptr;
    CLocPage* page = nullptr;
    const CStaveParams* params = nullptr;
    const std::vector<TOcrCharList>* pageText = nullptr;
    CCropEngine* engine = nullptr;
    // The engine's digits for crops already read while the page's image
    // stays the same; null reads every crop afresh.
    CDigitReadings* readings = nullptr;
    // The parts of the bracket the number breaks, when known: a word of
    // the page's text reaching over one of them is the bracket and the
    // number read together as letters, not text the number belongs to.
    std::vector<CRect> bracketParts;
};

// The crops already handed to the text reader.
using TTriedList = std::vector<CRect>;

// The number in area, numberRect its rectangle; -1 for none. tried may be
// null (a list for this reading alone).
int ReadTupletNumber(CRect& numberRect, const TNumberReader& reader, const CRect& area, bool oneDigit,
                     TTriedList* tried);
// first, or the two-digit number it makes with a digit left or right of
// numberRect, which then spans both.
int ReadSecondDigit(const TNumberReader& reader, CRect& numberRect, int first, TTriedList& tried);
// One digit read in rect by the engine; rect becomes the digit's box.
int OcrDigit(CRect& rect, const TNumberReader& reader);
// The digit the page's digit net reads in an upright rect one to 2.1
// spacings tall, or -1.
int NetDigit(const CRect& rect, const TNumberReader& reader);
// The black shape around the area's centre, stave lines passed over; e is
// the widest shape taken.
CRect CropNumber(const CRect& area, const TNumberReader& reader, const TStaveLines& lines, int e);
// A crop touching the area's top (bottom) followed further up (down).
void GrowCrop(const CRect& area, CRect& crop, const TNumberReader& reader, const TStaveLines& lines, int e);
// One row's run [a, b) offered to the crop; false ends the crop there.
bool AcceptCropRun(CRect& crop, const TStaveLines& lines, int a, int b, int row, int dl, int dr, int T, int e);
// Whether a word the page's text reading holds is text rather than a
// number: letters without digits, two letters or more, a chord symbol's
// capital before a digit, or a digit with something after it.
bool IsWordNotNumber(const CString& text);
// Whether the number's box lies mostly in something the page already
// reads as another sign: a word with letters in it (an ottava's "8va", a
// lyric syllable) other than one reaching over the reader's bracket parts,
// a pedal mark, a dynamic, a segno or coda, an arpeggio or an ottava line,
// found or shown by the dashes running on from the number.
bool IsOtherSignAt(const CRect& rect, const TNumberReader& reader);
// Whether the ink in rect belies the digit read there: a 2, 3, 5, 6, 8 or 9
// crosses some column of its box three times, while a slur's piece read as
// one is a thin stroke crossing each column once or twice. Ink crossing a
// column over half the box's height (bowls filled by thickened ink, an
// upright stroke) is not judged, nor a box without ink.
bool InkBeliesDigit(const CRleImage& image, const CRect& rect, int digit);
// Whether a shape cropped in rect stands alone: the frame one pixel
// outside it white all round (no line, beam or sign touching it) and every
// row inside holding ink (a digit is one stroke; a letter with a speck of a
// worn copy above it leaves blank rows between them).
bool DigitShapeStandsClear(const CRleImage& image, const CRect& rect);
// Whether the ink in rect crosses some column of it three times.
bool InkCrossesAColumnThrice(const CRleImage& image, const CRect& rect);
// The crop without its top and bottom rows whose ink runs on past its sides
// (a beam's edge, a stave line) or holds none, narrowed to the ink of the
// rows kept; empty when no ink is left or a row kept runs on past one side
// only (the crop cuts through a shape).
CRect TrimOverrunRows(const CRleImage& image, const CRect& crop);
// The widest run of the crop's columns that are no thin tail, a column
// whose ink in the crop is at most one run of at most thin pixels (a
// slur's or a bracket's line crossing the number); empty when every column
// is kept or none is, or when the ink of the columns kept runs on past the
// crop's top or bottom.
CRect WithoutThinTails(const CRleImage& image, const CRect& crop, int thin);
// The digit read in rect, or 6 for an 8 whose ink holds one bowl only,
// filling much of its lower half: a thickened 6's curl comes near its bowl
// and reads as an 8, whose upper loop it still lacks. (A thick 5 whose
// lower curve closes has such a bowl too: the caller asks only about an 8
// the reader also took for a 6.)
int DigitByItsBowls(const CRleImage& image, const CRect& rect, int digit);
// An area straddling the stave's first (last) line moved wholly above
// (below) it, past the full-width black rows beyond.
bool MoveOffStaveLine(CRect& out, const CRect& area, const TNumberReader& reader, const TStaveLines& lines);

} // namespace jx
