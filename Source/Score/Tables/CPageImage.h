// The image a score page was recognized from: a file and the page within
// it, and, once the file has been found and read, the page as a 1-bit image.
#pragma once

#include "CString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace jx {

class CBitmap;

class CPageImage {
public:
    CPageImage(const std::string& fileName, int page) : m_strFileName(fileName), m_nPage(page) {}

    // Looks for the file under its name, then in the folder (by its own name,
    // then by the score file's base name with an image extension), and reads
    // the page. FALSE when nothing is found or the page is not in the file;
    // the name becomes the path it was found under.
    BOOL Load(const CString& folder, const CString& scorePath);

    const std::string& GetFileName() const { return m_strFileName; }
    int GetPage() const { return m_nPage; }
    int GetPageCount() const { return m_nPageCount; }
    double GetResolution() const { return m_dResolution; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    bool IsFound() const { return m_bFound; }
    // Bottom-up rows, each padded to 32 bits. A set bit is paper: pages with
    // fewer set than clear pixels are inverted on reading.
    const std::vector<std::uint8_t>& GetBits() const { return m_bits; }

    // The page at the zoom (percent) for a page of the given size in page
    // units; null with the message to show in its place when the image was
    // not found.
    std::unique_ptr<CBitmap> Render(int zoom, int pageWidth, int pageHeight, CString& message) const;

private:
    bool ReadPage(const CString& path);

    std::string m_strFileName;
    int m_nPage = 0;
    int m_nPageCount = -1;
    double m_dResolution = 300.0;
    std::vector<std::uint8_t> m_bits;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bFound = false;
};

// Page units (9144 an inch) per image pixel: the image's true size from
// 200 dpi on, below that the image fitted into the page.
double PageImageScale(int imageWidth, int imageHeight, int pageWidth, int pageHeight, double resolution);

} // namespace jx
