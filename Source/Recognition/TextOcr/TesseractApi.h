// The layer between the Tesseract engine and the library: the library
// instance, a padded cut-out of the page whose boxes come back in page
// pixels, the search for text blocks, and the reading of words and
// characters into result records. An instance serves one thread at a time.
#pragma once

#include "TextOcr/EnginePool.h"
#include "TextOcr/OcrRecords.h"

#include <memory>
#include <vector>

struct Pix;

namespace tesseract {
class TessBaseAPI;
}

namespace jx {

namespace tesseract_ocr {

// A rectangle as x, y, width and height.
struct TBox {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// The library instance; null when the library could not start (no data).
class BaseAPI {
public:
    // Languages "eng+deu" from the data folder. The data holds only the
    // line recognizer, so both modes run the library's default engine.
    BaseAPI(const CString& dataFolder, bool fullMode);
    virtual ~BaseAPI();
    BaseAPI(const BaseAPI&) = delete;
    BaseAPI& operator=(const BaseAPI&) = delete;

    bool IsReady() const { return m_api != nullptr; }
    bool IsFullMode() const { return m_bFullMode; }
    const CString& GetDataFolder() const { return m_strDataFolder; }
    void SetPageSegMode(int mode);
    // 0 on success.
    int Recognize();
    // Drops the library's picture and results.
    void Clear();

protected:
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    TBox m_clip;
    int m_originX = 0, m_originY = 0;
    int m_marginX = 5, m_marginY = 5;
    CString m_strDataFolder;
    bool m_bFullMode;
};

class LayoutAnalysisAPI : public BaseAPI {
public:
    using BaseAPI::BaseAPI;
    // The text blocks of the picture: its line boxes inside the clip,
    // joined where they share rows, top to bottom.
    std::vector<TBox> FindTextBlocks();
};

class RecognitionAPI : public LayoutAnalysisAPI {
public:
    using LayoutAnalysisAPI::LayoutAnalysisAPI;
    // The calling thread's instance for the data and mode, made on first
    // use and kept until the thread ends: starting the library (reading
    // its data) costs more than reading a page's text.
    static RecognitionAPI& ForThisThread(const CString& dataFolder, bool fullMode);
    // An instance for the data and mode lent from those all threads share
    // (see EnginePool), for reading a few characters: a thread that reads
    // only now and then need not start an instance of its own.
    static EnginePool<RecognitionAPI>::Lease BorrowShared(const CString& dataFolder, bool fullMode);
    void SetMargins(int mx, int my) { m_marginX = mx; m_marginY = my; }
    // Hands the library the area grown by the margins and 5 pixels, padded
    // white beyond the page and with a white 5-pixel frame; results are
    // clipped to the area.
    void SetImage(Pix* page, const CRect& area);
    // Recognizes and reads words and characters into the results.
    void RecognizeAndRead(COcrResults& results);
    // Words (list 1) and their characters (list 0) inside the clip, lines
    // numbered from 1 by their rows.
    void ReadResults(COcrResults& results);
    // Only characters, every line numbered, no clip.
    void ReadSymbolsOnly(COcrResults& results);

    // The cut-out of the page at r, padded white where r leaves the page at
    // the left or top; null when nothing of r lies on the page.
    static Pix* CropWithPadding(Pix* page, const TBox& r);
};

} // namespace tesseract_ocr

} // namespace jx
