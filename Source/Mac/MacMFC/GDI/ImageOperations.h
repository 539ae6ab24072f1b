// Operations on raster images: threshold and binarisation, grey conversions,
// inversion, cropping and filling, grey previews of bilevel pages, rotation.
//
// Results go into a destination record of the caller (created here, any
// image it held is not freed) or replace the record's image in place where
// said. 0 on success, -1 / -4 as for image creation.
#pragma once

namespace jx {

struct ImageBuffer;

// ---- Threshold and binarisation --------------------------------------------

// The threshold that best separates the grey levels into two classes, raised
// by 20 and limited to 254.
int ImageComputeThreshold(const ImageBuffer* grey);
// Bilevel image of the grey source: a pixel is black when its value is below
// the threshold. Resolution copied.
int ImageBinarize(ImageBuffer* destination, const ImageBuffer* grey, int threshold);
// A grey page over its own paper: when the paper's brightness (measured in
// blocks of a sixth of an inch) spreads over more than 24 grey levels, as
// under a shadow or a lamp's tilt, the destination gets the page with every
// pixel taken over the paper level around it, so that the paper is white
// everywhere and one threshold parts ink from it, and the result is 1. Even
// paper gives 0 and makes nothing. -4 for a page that is not grey.
int ImageFlattenPaper(ImageBuffer* destination, const ImageBuffer* grey);
// Share of set bits over the whole bytes of every row.
double ImageBlackRatio(const ImageBuffer* bilevel);

// ---- Conversions to grey ---------------------------------------------------

int ImageBilevelToGrey(ImageBuffer* destination, const ImageBuffer* bilevel);
int ImageRgbToGrey(ImageBuffer* destination, const ImageBuffer* rgb);
int ImageRgbaToGrey(ImageBuffer* destination, const ImageBuffer* rgba);
int ImageGrey16ToGrey(ImageBuffer* destination, const ImageBuffer* grey16);
// A new grey record of a 24-bit one; the source record is freed in every
// case. Null on failure.
ImageBuffer* ImageRgbToGreyNew(ImageBuffer* rgb);
// In place: bilevel, 24-, 32- and 16-bit images become grey, grey stays.
// -1 for a null record, another kind or a failure.
int ImageToGrey(ImageBuffer* image);
// In place: grey (converted first when 24-, 32- or 16-bit) is binarised with
// the threshold, bilevel stays. -1 otherwise.
int ImageToBilevel(ImageBuffer* image, int threshold);

// ---- Editing ---------------------------------------------------------------

// In place: bilevel and grey images are complemented; other kinds are
// reported and left unchanged. Always 0.
int ImageInvert(ImageBuffer* image);
// A new record holding the rectangle (cut at the right and bottom edges);
// null for a rectangle outside the image or an unsupported kind.
ImageBuffer* ImageCopyRect(const ImageBuffer* source, int x, int y, int width, int height);
// Sets (on) or clears the pixels of the rectangle, clipped to the image.
// Bilevel only, else -1.
int ImageFillRect(ImageBuffer* bilevel, int x, int y, int width, int height, bool on);

// ---- Reduction -------------------------------------------------------------

// Grey reduction of a bilevel page to width x rows; each output pixel is the
// share of white in the block it covers.
int ImageScaleToGrey(ImageBuffer* destination, const ImageBuffer* bilevel, int width, int rows);
// ImageScaleToGrey then ImageBinarize into a new record; null on failure.
ImageBuffer* ImageScaleBilevel(const ImageBuffer* bilevel, int width, int rows, int threshold);

// ---- Rotation --------------------------------------------------------------

// Rotates by an angle in degrees (positive turns the picture counter-
// clockwise as shown); quarter and half turns are exact. Uncovered areas are
// white with the flag, black without. The destination's placement follows
// the source's.
int ImageRotate(ImageBuffer* destination, const ImageBuffer* source, double degrees, bool whiteBackground);
// In place, white background; exactly 90 or -90 also swaps the resolutions.
// -1 on failure (the record then keeps its image).
int ImageRotateInPlace(ImageBuffer* image, double degrees);

} // namespace jx
