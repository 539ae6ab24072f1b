// Rotation entry points: angle normalisation and the choice of path.
#include "GDI/ImageBuffer.h"
#include "GDI/ImageMessages.h"
#include "GDI/ImageOperations.h"
#include "GDI/ImageRotationSteps.h"

#include <cmath>
#include <utility>

namespace jx {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

int Unsupported()
{
    ImageMessage("Rotate", kImageMessageError, "Image type not supported");
    return kImageBadKind;
}

} // namespace

int ImageRotate(ImageBuffer* destination, const ImageBuffer* source, double degrees, bool whiteBackground)
{
    ImageMessage("Rotate", kImageMessageTrace, "Rotation d'image d'un angle = %f", degrees);
    // NaN and infinity are refused before any arithmetic, since they would reach the size
    // computation and its conversion to int.
    if (!std::isfinite(degrees) || ImageTypeOf(source) < 0)
        return kImageBadKind;
    double a = degrees;
    // One full turn is added or removed, so 270 becomes -90 and -180 becomes 180, which lets the
    // exact comparisons below catch them.
    if (a > 180)
        a -= 360;
    else if (a <= -180)
        a += 360;

    const int kind = ImageTypeOf(source);
    const bool supported = kind == kImageBilevel || kind == kImageGrey;
    // Tested before the kind, so a zero angle is not limited to bilevel and grey here.
    if (a == 0)
        return ImageCopy(destination, source);
    if (a == 90 || a == -90 || a == 180) {
        if (!supported)
            return Unsupported();
        if (a == 180)
            return ImageTurnHalf(destination, source);
        return a == 90 ? ImageTurnLeft(destination, source) : ImageTurnRight(destination, source);
    }
    const double theta = a / kDegreesPerRadian;
    // Forward mapping writes only black pixels onto a cleared page, so it cannot provide a black
    // background; that case goes to the inverse mapping.
    if (whiteBackground && kind == kImageBilevel)
        return ImageRotateForward(destination, source, theta);
    if (!supported)
        return Unsupported();
    return ImageRotateInverse(destination, source, theta, whiteBackground);
}

int ImageRotateInPlace(ImageBuffer* image, double degrees)
{
    ImageBuffer rotated{};
    if (ImageRotate(&rotated, image, degrees, true) != kImageOk) {
        ImageRelease(&rotated);
        return kImageNoMemory;
    }
    // The turned image still carries the source's resolutions, but its axes have changed places.
    if (degrees == 90 || degrees == -90)
        std::swap(rotated.info->biXPelsPerMeter, rotated.info->biYPelsPerMeter);
    // The tag is saved before the old image is released, and that happens only once the rotation
    // has succeeded. The placement computed by the rotation is then reset to zero.
    const int tag = image->tag;
    ImageRelease(image);
    *image = rotated;
    image->tag = tag;
    image->originX = image->originY = image->angle = 0.0;
    return kImageOk;
}

} // namespace jx
