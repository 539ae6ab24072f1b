// Drawn pages for the tuplet search: the arc pages with the number reading
// wired to the page's words, its digit list and an engine that records the
// crops it is handed and reads the characters the test gives it.
#pragma once

#include "ArcPageFixture.h"
#include "Job/RecogPageInfo.h"
#include "TextOcr/TextOcr.h"

#include <memory>
#include <vector>

namespace jx {

// Reads the given characters for every word it is asked for.
class RecordingOcr final : public DummyOcr {
public:
    RecordingOcr(std::vector<CRect>& asked, const TOcrCharList& chars) : m_asked(asked), m_reading(chars) {}
    void RecognizeWord(const TRecogPageInfo&, const CRect& area) override
    {
        m_asked.push_back(area);
        GetChars() = m_reading;
    }

private:
    std::vector<CRect>& m_asked;
    // The page's list as it stands at each reading: one engine may serve
    // several readings.
    const TOcrCharList& m_reading;
};

struct TupletPage : ArcPage {
    // Stand-ins for the page's three images: the engines here never look.
    char images[3] = {};
    TRecogPageInfo info{};
    std::vector<TOcrCharList> words{TOcrCharList{}};
    TOcrCharList engineReads;
    std::vector<CRect> asked;

    explicit TupletPage(int width = 700, int height = 500) : ArcPage(width, height)
    {
        info.bilevelHeader = reinterpret_cast<BITMAPINFOHEADER*>(&images[0]);
        info.greyPage = reinterpret_cast<ImageBuffer*>(&images[1]);
        info.textPage = reinterpret_cast<Pix*>(&images[2]);
    }
    CLocArches& Ready()
    {
        CLocArches& arcs = ArcPage::Ready();
        arcs.SetTextAccess({&info, &words, [this] { return std::make_unique<RecordingOcr>(asked, engineReads); }});
        return arcs;
    }
    void Digit(int x, int y, int width, int height, int digit)
    {
        Locator().digits.items.push_back({x, y, width, height, digit});
    }
    static TOcrChar Char(const char* text, const CRect& rect)
    {
        TOcrChar item;
        item.Recognized = text;
        item.Rect = rect;
        return item;
    }
};

} // namespace jx
