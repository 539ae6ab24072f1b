// Draws one text block on a device context: the style's font at the zoom,
// the lines one under the other, the style's frame, and the measuring and
// hit-testing that the text items and the text editor need. Built for one
// job and dropped afterwards.
#pragma once

#include "GDI/CFont.h"
#include "WinTypes.h"

namespace jx {

class CDC;
class CETextStyleMgr;
class CTextData;

class CTextDataDrawer {
public:
    CTextDataDrawer(CDC* dc, const CTextData* text, const CETextStyleMgr* styles, double zoom, int centred);
    virtual ~CTextDataDrawer();
    CTextDataDrawer(const CTextDataDrawer&) = delete;
    CTextDataDrawer& operator=(const CTextDataDrawer&) = delete;

    virtual int PrefixWidth(int line, int count);
    virtual void DrawLine(int line, int x, int y);
    // Character before which the caret goes (-1 left of the block, the
    // line's length right of it) and the line, for a point relative to the
    // block's top-left corner.
    virtual void HitTest(int x, int y, int& character, int& line);

    void Draw(int x, int top);
    int LineWidth(int line);
    int MaxLineWidth();
    int MaxPrefixLineWidth();
    // Positive for the usual downward lines.
    int Height() const;
    int GetLineHeight() const { return m_nLineHeight; }
    void DrawCaret(int x, int top, int character, int line, bool visible);
    void DrawSelection(CDC* dc, int x, int top, int startCharacter, int startLine, int endCharacter, int endLine);

private:
    // Nested operations select the font once: the outermost selects it and
    // puts the DC's own font back.
    void SelectFont();
    void ReleaseFont();
    int LineCount() const;

    const CTextData* m_pText;
    CDC* m_pDC;
    int m_nLineHeight = -1;
    LOGFONT m_fontRecord{};
    double m_dZoom;
    int m_nCentred;
    int m_nFrameFlags = 0;
    CFont m_font;
    int m_nSelectDepth = 0;
    CFont* m_pSavedFont = nullptr;
};

} // namespace jx
