// The text engine over the Tesseract library. A page is read band by band
// (above the first stave, between staves, below the last): one layout pass
// over a band finds its text blocks, and each block is recognized alone.
// Results accumulate over every call on one engine; line numbers keep
// rising over the blocks of a page.
#pragma once

#include "TextOcr/OcrInterpreter.h"
#include "TextOcr/TesseractApi.h"
#include "TextOcr/TextOcr.h"

namespace jx {

class CTesseractOcr final : public CTextOcr {
public:
    // An engine whose library cannot start (no data) reads nothing. The
    // library instance is the thread's (RecognitionAPI::ForThisThread).
    CTesseractOcr(const CString& dataFolder, CPageResult* pageResult, bool fullMode);
    ~CTesseractOcr() override;

    void RecognizePage(const TRecogPageInfo& page, const TStaveList& staves, CProgressInterface* progress) override;
    void RecognizeArea(const TRecogPageInfo& page, const CRect& area) override;
    void RecognizeWord(const TRecogPageInfo& page, const CRect& area) override;
    int RecognizeNumber(const TRecogPageInfo& page, const CRect& area) override;
    const TOcrCharList& GetChars() const override { return m_results.chars; }
    TOcrCharList& GetChars() override { return m_results.chars; }
    const std::vector<TOcrCharList>& GetLines() const override { return m_results.lines; }
    std::vector<TOcrCharList>& GetLines() override { return m_results.lines; }
    const std::vector<TOcrLine>& GetLineInfos() const override { return m_results.lineInfos; }
    void Interpret(CLocPage& locator) override;
    void Restart() override;
    std::string Dump() const override;

    bool IsReady() const { return m_api.IsReady(); }
    tesseract_ocr::RecognitionAPI& GetApi() const { return m_api; }
    const std::vector<CRect>& GetTextAreas() const { return m_areas; }
    const COcrResults& GetResults() const { return m_results; }
    // The bands of the page where text may stand.
    void BuildTextAreas(const TRecogPageInfo& page, const TStaveList& staves);

private:
    void ReadArea(Pix* picture, const CRect& area);
    // One recognition into the engine's lists: lines get their models and
    // numbers continuing those already read.
    void ProcessResults();

    tesseract_ocr::RecognitionAPI& m_api;
    std::vector<CRect> m_areas;
    COcrResults m_results;
    COcrInterpreter m_interpreter;
};

} // namespace jx
