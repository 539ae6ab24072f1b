// A one-bit page (a set bit is ink) prepared as the recognition tests and
// melvane-recognize prepare pages: rescaled to another resolution, and
// degraded into a scanned-looking copy from a seed. The page keeps what was
// done, so that a point of the original page can be found on the prepared
// one (Map) and back (Unmap).
#pragma once

namespace jx {

struct ImageBuffer;

class CPreparedPage {
public:
    CPreparedPage() = default;
    // Takes the image.
    explicit CPreparedPage(ImageBuffer* page) : image(page) {}
    CPreparedPage(const CPreparedPage&) = delete;
    CPreparedPage& operator=(const CPreparedPage&) = delete;
    ~CPreparedPage();

    // The page at another resolution, with lengths scaled alike: reduced
    // with the image library's reduction, doubled pixel for pixel. False for
    // another enlargement than twice, or when memory runs out.
    bool Rescale(int dpi);
    // A scanned-looking copy from a seed: turned about the page centre by
    // up to half a degree, strokes thickened by a row, and specks of ink
    // strewn over the page.
    bool Degrade(unsigned seed);
    // A 1-bit scan of thin lines: turned like Degrade, then every vertical
    // run of one or two pixels (stave lines, thin strokes) loses a pixel at
    // random, so lines come out 1 to 2 pixels thick and broken into dashes
    // and dots where a pixel row vanished.
    bool ThinScan(unsigned seed);
    // The page turned about its centre; positive degrees turn the right
    // side down.
    bool Turn(double degrees);

    // Where a point of the original page, scaled, lies on the current image.
    void Map(double& x, double& y) const;
    // Where a point of the current image lies on the original page, in its
    // pixels.
    void Unmap(double& x, double& y) const;

    // Rounds as std::lround does, without its library call per pixel.
    static int RoundHalfAway(double value) { return static_cast<int>(value >= 0 ? value + 0.5 : value - 0.5); }

    ImageBuffer* image = nullptr;
    double centreX = 0, centreY = 0, cosine = 1, sine = 0;
    // Lengths of the original page times this give pixels of the current
    // image.
    double scale = 1.0;
};

} // namespace jx
