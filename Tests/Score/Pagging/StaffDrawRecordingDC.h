// A device context over an offscreen image that also records the texts it
// is asked to write, with where, how aligned and in what colour.
#pragma once

#include "GDI/CDC.h"
#include "PaggingTestCanvas.h"

#include <string>
#include <vector>

namespace jx::test {

struct StaffDrawTextCall {
    int x = 0, y = 0;
    std::string text;
    UINT align = 0;
    COLORREF colour = 0;
    CRect rect;   // DrawText only
};

class StaffDrawRecordingDC : public CDC {
public:
    using CDC::DrawText;
    using CDC::TextOut;

    BOOL TextOut(int x, int y, LPCTSTR text, int count) override
    {
        texts.push_back({x, y, std::string(text, static_cast<std::size_t>(count)), m_nTextAlign, m_crText, {}});
        return CDC::TextOut(x, y, text, count);
    }
    int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) override
    {
        const std::string s = count < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(count));
        boxes.push_back({0, 0, s, format, m_crText, *rect});
        return CDC::DrawText(text, count, rect, format);
    }

    std::vector<StaffDrawTextCall> texts;
    std::vector<StaffDrawTextCall> boxes;
};

// The recording DC painting on an image of its own.
using StaffDrawCanvas = PaggingCanvasOf<StaffDrawRecordingDC>;

} // namespace jx::test
