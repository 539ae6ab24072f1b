// The lyrics of a document's MIDI rendition as karaoke: one line of
// syllables per track that sings, under a strip in which a ball bounces to
// the beat. The syllable at the play position is drawn in the current-lyric
// colour and those already sung fade towards the background. "Lyrics"
// scrolling keeps the ball still and moves each line under it; "Ball"
// scrolling puts all lines on one time axis, keeps the text still and turns
// the page when the ball nears the right edge.
#pragma once

#include "CMidiScrView.h"
#include "GDI/CBitmap.h"
#include "KaraokeLayout.h"

#include <array>
#include <memory>
#include <vector>

namespace jx {

class CCmdUI;
class CDC;
class CFont;
class CSystemSequence;

class CMidiKaraokeView : public CMidiScrView {
    DECLARE_DYNCREATE(CMidiKaraokeView)

public:
    // Options of the view: dashes, scrolling mode, ball frequency index and
    // text size index.
    static constexpr UINT kOptionShowDashes = 1448;
    static constexpr UINT kOptionScrolling = 1449;
    static constexpr UINT kOptionBallFrequency = 1451;
    static constexpr UINT kOptionTextSize = 1452;
    static constexpr int kCmdTextLargest = 57394;
    static constexpr int kCmdTextSmallest = 57398;
    static constexpr int kCmdBallQuarter = 57399;
    static constexpr int kCmdBallSixteenth = 57401;
    static constexpr int kCmdShowDashes = 57402;
    static constexpr int kCmdScrollLyrics = 57403;
    static constexpr int kCmdScrollBall = 57404;
    static constexpr int kCmdColorBackground = 57406;
    static constexpr int kCmdColorLyric = 57408;
    static constexpr int kBallSize = 32;
    // The play-time hint.
    static constexpr LPARAM kHintPlayTime = 2;

    CMidiKaraokeView();
    ~CMidiKaraokeView() override;

    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;
    // The main window takes the MIDI commands while the view is active.
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;

    virtual void OnKaraokeColor(UINT id);
    virtual void OnTextSize(UINT id);
    virtual void OnUpdateTextSize(CCmdUI* cmdUI);
    virtual void OnBallFrequency(UINT id);
    virtual void OnUpdateBallFrequency(CCmdUI* cmdUI);
    virtual void OnScrolling(UINT id);
    virtual void OnUpdateScrolling(CCmdUI* cmdUI);
    virtual void OnShowDashes();
    virtual void OnUpdateShowDashes(CCmdUI* cmdUI);

    void SetFontSize(int size);
    KaraokeLine* GetLine(CMidiTrack* track);
    void BuildLine(KaraokeLine& line, const CSystemSequence* playOrder);
    void BuildAllLines();
    void AlignLines();
    // Draws the view at the tick into a client area of that size.
    void Draw(CDC* dc, int tick);
    int XAtTick(KaraokeLine& line, int tick, bool remember) { return KaraokeXAtTick(line, tick, remember); }
    CString DisplayText(const KaraokeSyllable& syllable) const { return KaraokeDisplayText(syllable, showDashes); }

    static void RegisterCommands();

    int GetPlayTick() const { return playTick; }
    int GetFontSize() const { return fontSize; }
    bool IsScrollBall() const { return scrollBall; }
    bool IsShowingDashes() const { return showDashes; }
    int GetBallDivisor() const { return ballDivisor; }
    int GetPageOffset() const { return pageOffset; }
    // The ball's rectangle of the last drawing.
    const CRect& GetBallRect() const { return ballRect; }
    const std::vector<KaraokeLine>& GetLines() const { return lines; }
    COLORREF GetBackgroundColor() const { return backgroundColor; }
    COLORREF GetCurrentColor() const { return currentColor; }
    COLORREF GetLyricColor() const { return lyricColor; }

private:
    // The settings again from the options and the theme.
    void ReadSettings();
    void ReadColors();
    void EnsureFont();
    // The ball's x of "Ball" scrolling at the tick, turning the page as
    // needed; the lines' mean position at the tick.
    int BallPageX(int tick, int width, int tenth);
    void DrawLine(CDC* dc, KaraokeLine& line, int y, int clientWidth, int ballX);

    std::array<CBitmap, 2> ballBitmaps;
    int playTick = -1;
    std::vector<KaraokeLine> lines;
    int fontSize = 40;
    std::unique_ptr<CFont> font;
    bool scrollBall = false;
    bool showDashes = false;
    int pageOffset = 0;
    COLORREF backgroundColor = 0;
    COLORREF currentColor = 0;
    COLORREF lyricColor = 0;
    int ballDivisor = 1;
    CRect ballRect;
};

// The text size of a size index (0 smallest) and the ball divisor of a
// frequency index; any other value is taken as the size or divisor itself.
int KaraokeTextSize(int index);
int KaraokeBallDivisor(int index);
// The colour between background and lyric for a syllable centred at x,
// reaching the lyric colour at the ball.
COLORREF KaraokeFadeColor(COLORREF background, COLORREF lyric, int centre, int ballX);

} // namespace jx
