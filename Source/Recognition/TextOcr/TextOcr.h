// The text engine every reader of printed text goes through: a page engine
// reads the text bands of a page and, at the end of the page, hands its
// lines to the interpreter, which turns them into score items; a pass's
// short-lived engine (no page result) reads one small area and its
// characters are read back, and may be restarted for the next area.
#pragma once

#include "TextOcr/OcrRecords.h"

#include <memory>
#include <string>

namespace vantor {
class Vantor;
struct ComplexSymbolData;
}

namespace jx {

class CLocPage;
class CPageResult;
class CProgressInterface;
struct TRecogPageInfo;
struct TStaveList;

constexpr unsigned kOptionTextEngine = 8359;

class CTextOcr {
public:
    explicit CTextOcr(CPageResult* pageResult) : m_pPageResult(pageResult) {}
    virtual ~CTextOcr() = default;
    CTextOcr(const CTextOcr&) = delete;
    CTextOcr& operator=(const CTextOcr&) = delete;

    // The page's text bands; the page holds the page's pictures and size.
    virtual void RecognizePage(const TRecogPageInfo& page, const TStaveList& staves, CProgressInterface* progress) = 0;
    // Areas in page pixels.
    virtual void RecognizeArea(const TRecogPageInfo& page, const CRect& area) = 0;
    // One word or one character expected.
    virtual void RecognizeWord(const TRecogPageInfo& page, const CRect& area) = 0;
    // The number read, or -1.
    virtual int RecognizeNumber(const TRecogPageInfo& page, const CRect& area) = 0;
    virtual const TOcrCharList& GetChars() const = 0;
    virtual TOcrCharList& GetChars() = 0;
    virtual const std::vector<TOcrCharList>& GetLines() const = 0;
    virtual std::vector<TOcrCharList>& GetLines() = 0;
    virtual const std::vector<TOcrLine>& GetLineInfos() const = 0;
    // Turns the page's lines into score items.
    virtual void Interpret(CLocPage& locator) = 0;
    // Forgets every result and area: the engine then reads as a new one.
    virtual void Restart() = 0;
    virtual std::string Dump() const;

    CPageResult* GetPageResult() const { return m_pPageResult; }

protected:
    // The dump led by the engine's text areas.
    std::string DumpWithAreas(const std::vector<CRect>& areas) const;

    CPageResult* m_pPageResult;
};

// Reads nothing: every list stays empty.
class DummyOcr : public CTextOcr {
public:
    DummyOcr() : CTextOcr(nullptr) {}
    void RecognizePage(const TRecogPageInfo&, const TStaveList&, CProgressInterface*) override {}
    void RecognizeArea(const TRecogPageInfo&, const CRect&) override {}
    void RecognizeWord(const TRecogPageInfo&, const CRect&) override {}
    int RecognizeNumber(const TRecogPageInfo&, const CRect&) override { return -1; }
    const TOcrCharList& GetChars() const override { return m_results.chars; }
    TOcrCharList& GetChars() override { return m_results.chars; }
    const std::vector<TOcrCharList>& GetLines() const override { return m_results.lines; }
    std::vector<TOcrCharList>& GetLines() override { return m_results.lines; }
    const std::vector<TOcrLine>& GetLineInfos() const override { return m_results.lineInfos; }
    void Interpret(CLocPage&) override {}
    void Restart() override { m_results = COcrResults(); }

private:
    COcrResults m_results;
};

// The engine option 8359 chooses: 1 and 2 Tesseract (2 in full mode),
// 3 none; 0, no option and unknown values (logged) the in-house engine.
// Never null.
std::unique_ptr<CTextOcr> CreateTextOcr(vantor::Vantor* front, CPageResult* pageResult);
// The same with the option's value given.
std::unique_ptr<CTextOcr> CreateTextOcr(vantor::Vantor* front, CPageResult* pageResult, int option);
// The Tesseract data folder: the resources folder's "tesseract".
CString GetTesseractDataFolder();

} // namespace jx
