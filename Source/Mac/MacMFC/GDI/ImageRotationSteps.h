// The exact turns and the two mappings behind ImageRotate. Each builds its
// result in the destination (bilevel or grey sources only) and sets its
// placement; 0 or the creation error.
#pragma once

namespace jx {

struct ImageBuffer;

int ImageTurnHalf(ImageBuffer* destination, const ImageBuffer* source);
int ImageTurnLeft(ImageBuffer* destination, const ImageBuffer* source);   // 90 degrees
int ImageTurnRight(ImageBuffer* destination, const ImageBuffer* source);  // -90 degrees

// Size of the image rotated by theta radians: width and rows of the bounding box.
void ImageRotatedSize(const ImageBuffer* source, double theta, int* width, int* rows);
// Every destination pixel looks up its source pixel; outside is the background.
int ImageRotateInverse(ImageBuffer* destination, const ImageBuffer* source, double theta, bool whiteBackground);
// Every black pixel of a bilevel source is carried to the destination, so
// white areas cost nothing; the background is white.
int ImageRotateForward(ImageBuffer* destination, const ImageBuffer* source, double theta);

} // namespace jx
