/*
 * Lays out lyrics and paints them in step with playback. An update with hint 0 reads the options
 * and theme again and rebuilds the lines from the model, while a play-time hint only moves
 * playTick and asks for a repaint. Draw then works out each line's offset and paints from the
 * stored lines. The command handlers write their choice to the program options or the theme first
 * and run the hint 0 update afterwards, because ReadSettings overwrites the members from there.
 */
#include "CMidiKaraokeView.h"

#include "CCmdUI.h"
#include "CJXColorDlg.h"
#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiViewBase.h"
#include "CMidiTrack.h"
#include "Commands/JXQtActionManager.h"
#include "Themes/CurrentTheme.h"
#include "Themes/CTheme.h"
#include "GDI/CDC.h"
#include "GDI/CFont.h"
#include "Options/ProgramOptions.h"
#include "Playback/PlayHints.h"
#include "Skeleton/CSystemSequence.h"

#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace jx {

IMPLEMENT_DYNCREATE(CMidiKaraokeView, CMidiScrView)

namespace {

// Constructing the global object below, during static initialisation, hands RegisterCommands to
// the action manager.
struct MidiKaraokeViewCommandsRegistration {
    MidiKaraokeViewCommandsRegistration()
    {
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::MidiKaraokeView,
                                                   &CMidiKaraokeView::RegisterCommands);
    }
};
const MidiKaraokeViewCommandsRegistration g_midiKaraokeViewCommandsRegistration;

constexpr UINT kKaraokeBallBitmap = 267;
constexpr UINT kKaraokeBallBitmapAlternate = 366;
constexpr int kKaraokeTextSizes[] = {20, 30, 40, 50, 60};
constexpr int kKaraokeBallDivisors[] = {1, 2, 4};

int Channel(COLORREF colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

// The ceiling of a non-negative quotient.
int StepsFor(long long distance, long long step) { return static_cast<int>((distance + step - 1) / step); }

} // namespace

// Values from 0 to 4 are read as indexes, so 2 gives 40, while 40 itself lies outside the table
// and comes back unchanged.
int KaraokeTextSize(int index)
{
    return index >= 0 && index < static_cast<int>(std::size(kKaraokeTextSizes)) ? kKaraokeTextSizes[index] : index;
}

int KaraokeBallDivisor(int index)
{
    return index >= 0 && index < static_cast<int>(std::size(kKaraokeBallDivisors)) ? kKaraokeBallDivisors[index]
                                                                                  : index;
}

COLORREF KaraokeFadeColor(COLORREF background, COLORREF lyric, int centre, int ballX)
{
    // This also keeps a ballX of zero out of the division below.
    if (centre <= 0 || ballX <= 0)
        return background;
    // Without the limit, a syllable centred to the right of the ball would be pushed past the
    // lyric colour and could overflow its channel.
    centre = std::min(centre, ballX);
    COLORREF result = 0;
    for (int shift : {0, 8, 16}) {
        const int from = Channel(background, shift);
        // With a background channel of 0, a lyric channel of 200, centre 25 and ballX 100, this
        // gives 0 + 25 * 200 / 100 = 50. The arithmetic is signed, so a lyric darker than the
        // background works too.
        const int value = from + centre * (Channel(lyric, shift) - from) / ballX;
        result |= static_cast<COLORREF>(value) << shift;
    }
    return result;
}

CMidiKaraokeView::CMidiKaraokeView()
{
    ballBitmaps[0].LoadBitmap(kKaraokeBallBitmap);
    ballBitmaps[1].LoadBitmap(kKaraokeBallBitmapAlternate);
    // Text size and ball frequency are not read here; they keep their member defaults until the
    // first update with hint 0.
    scrollBall = GetProgramOption(kOptionScrolling, 0) != 0;
    showDashes = GetProgramOption(kOptionShowDashes, 0) != 0;
    ReadColors();
}

// Defined here because the header only forward-declares CFont, and unique_ptr needs the complete
// type to delete it.
CMidiKaraokeView::~CMidiKaraokeView() = default;

void CMidiKaraokeView::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CMidiKaraokeView, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, kCmdShowDashes, &CMidiKaraokeView::OnShowDashes,
                               &CMidiKaraokeView::OnUpdateShowDashes);
    for (int id = kCmdColorBackground; id <= kCmdColorLyric; ++id)
        Registrar::RegisterCommand(registry, id, &CMidiKaraokeView::OnKaraokeColor);
    for (int id = kCmdTextLargest; id <= kCmdTextSmallest; ++id)
        Registrar::RegisterCommand(registry, id, &CMidiKaraokeView::OnTextSize, &CMidiKaraokeView::OnUpdateTextSize);
    for (int id = kCmdBallQuarter; id <= kCmdBallSixteenth; ++id)
        Registrar::RegisterCommand(registry, id, &CMidiKaraokeView::OnBallFrequency,
                                   &CMidiKaraokeView::OnUpdateBallFrequency);
    for (int id : {kCmdScrollLyrics, kCmdScrollBall})
        Registrar::RegisterCommand(registry, id, &CMidiKaraokeView::OnScrolling, &CMidiKaraokeView::OnUpdateScrolling);
}

// ---- Settings -----------------------------------------------------------------------------------

void CMidiKaraokeView::ReadColors()
{
    // Without a current theme the colours keep their last values.
    if (const CTheme* theme = GetCurrentTheme()) {
        backgroundColor = theme->GetKaraokeColor(0);
        currentColor = theme->GetKaraokeColor(1);
        lyricColor = theme->GetKaraokeColor(2);
    }
}

void CMidiKaraokeView::ReadSettings()
{
    scrollBall = GetProgramOption(kOptionScrolling, 0) != 0;
    showDashes = GetProgramOption(kOptionShowDashes, 0) != 0;
    ReadColors();
    ballDivisor = KaraokeBallDivisor(GetProgramOption(kOptionBallFrequency, 0));
    // The caller builds the lines for the new size.
    const int size = KaraokeTextSize(GetProgramOption(kOptionTextSize, 2));
    // EnsureFont only checks that a font exists, not its size, so the old one has to go before the
    // size changes.
    if (size != fontSize)
        font.reset();
    fontSize = size;
    EnsureFont();
}

void CMidiKaraokeView::EnsureFont()
{
    if (font)
        return;
    font = std::make_unique<CFont>();
    font->CreateFont(fontSize, 0, 0, 0, 400, 0, 0, 0, 1, 4, 0, 0, 0, "Times New Roman");
}

void CMidiKaraokeView::SetFontSize(int size)
{
    // The option must already hold this size: the update at the end runs ReadSettings, which takes
    // the size from the option again and would undo a size set only here.
    if (size == fontSize && font)
        return;
    fontSize = size;
    font.reset();
    EnsureFont();
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiKaraokeView::OnShowDashes()
{
    showDashes = !showDashes;
    SetProgramOption(kOptionShowDashes, showDashes ? 1 : 0);
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiKaraokeView::OnUpdateShowDashes(CCmdUI* cmdUI) { cmdUI->SetCheck(showDashes ? 1 : 0); }

void CMidiKaraokeView::OnKaraokeColor(UINT id)
{
    const CTheme* theme = GetCurrentTheme();
    if (theme == nullptr)
        return;
    // The colour commands follow the theme's order, so 57406 is index 0, the background, and 57408
    // is index 2, the lyric colour.
    const int index = static_cast<int>(id) - kCmdColorBackground;
    CJXColorDlg dialog(theme->GetKaraokeColor(index));
    if (dialog.DoModal() != IDOK)
        return;
    theme->SetKaraokeColor(index, dialog.GetColor());
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiKaraokeView::OnTextSize(UINT id)
{
    // Command ids rise as sizes fall: 57394 gives index 4 and size 60, 57398 gives index 0 and
    // size 20. The option is stored first because SetFontSize ends by reading it back.
    SetProgramOption(kOptionTextSize, kCmdTextSmallest - static_cast<int>(id));
    SetFontSize(KaraokeTextSize(kCmdTextSmallest - static_cast<int>(id)));
}

void CMidiKaraokeView::OnUpdateTextSize(CCmdUI* cmdUI)
{
    cmdUI->SetRadio(KaraokeTextSize(kCmdTextSmallest - static_cast<int>(cmdUI->m_nID)) == fontSize);
}

void CMidiKaraokeView::OnBallFrequency(UINT id)
{
    const int index = static_cast<int>(id) - kCmdBallQuarter;
    // Command 57400 gives index 1 and so divisor 2, which halves the ball's beat.
    ballDivisor = KaraokeBallDivisor(index);
    SetProgramOption(kOptionBallFrequency, index);
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiKaraokeView::OnUpdateBallFrequency(CCmdUI* cmdUI)
{
    cmdUI->SetRadio(KaraokeBallDivisor(static_cast<int>(cmdUI->m_nID) - kCmdBallQuarter) == ballDivisor);
}

void CMidiKaraokeView::OnScrolling(UINT id)
{
    scrollBall = static_cast<int>(id) == kCmdScrollBall;
    SetProgramOption(kOptionScrolling, scrollBall ? 1 : 0);
    OnUpdate(nullptr, 0, nullptr);
}

void CMidiKaraokeView::OnUpdateScrolling(CCmdUI* cmdUI)
{
    cmdUI->SetRadio((static_cast<int>(cmdUI->m_nID) == kCmdScrollBall) == scrollBall);
}

void CMidiKaraokeView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    if (activate)
        CMidiViewBase::ActivateMidiUI();
    CMidiScrView::OnActivateView(activate, activateView, deactiveView);
}

void CMidiKaraokeView::OnUpdate(CView* /*sender*/, LPARAM hint, CObject* object)
{
    if (hint == 0) {
        ReadSettings();
        // Ball scrolling moves all lines by one shared pageOffset, so they must be aligned with
        // each other; in Lyrics scrolling each line has its own offset and needs no alignment.
        if (scrollBall)
            AlignLines();
        else
            BuildAllLines();
        RequestRepaint();
    } else if (hint == kHintPlayTime) {
        const auto* time = dynamic_cast<const CPlayTimeHint*>(object);
        // A hint object of another type, a negative time or the tick already shown leaves the view
        // as it is, which saves needless repaints.
        if (time != nullptr && time->GetPerformanceTime() >= 0 && time->GetPerformanceTime() != playTick) {
            playTick = time->GetPerformanceTime();
            RequestRepaint();
        }
    }
}

// ---- Lines --------------------------------------------------------------------------------------

KaraokeLine* CMidiKaraokeView::GetLine(CMidiTrack* track)
{
    // Returns the track's line, creating it at the track's global index if there is none. The
    // pointer is good only until the next call that adds a line, since that may move the vector's
    // storage.
    for (KaraokeLine& line : lines)
        if (line.track == track)
            return &line;
    const CMidiPart* part = track->GetPart();
    const int global = part->GetFirstGlobalTrack() + part->GetTrackIndex(track);
    const std::size_t g = static_cast<std::size_t>(std::max(global, 0));
    lines.resize(g + 1);
    KaraokeLine line;
    line.track = track;
    return &*lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(g), std::move(line));
}

void CMidiKaraokeView::BuildLine(KaraokeLine& line, const CSystemSequence* playOrder)
{
    EnsureFont();
    static const QImage measureDevice(1, 1, QImage::Format_RGB32);
    // Before the view has a widget, a one-pixel image stands in as the device the font is measured
    // on.
    QPaintDevice* device = HandleWidget() != nullptr ? static_cast<QPaintDevice*>(HandleWidget())
                                                     : const_cast<QImage*>(&measureDevice);
    const QFontMetrics metrics(font->ToQFont(device));
    // The layout code gets its text sizes through this callback. The text is decoded by the font
    // before it is measured, and the height is the font's line height, whatever the text.
    BuildKaraokeLine(line, playOrder, showDashes, [&](const CString& text, int& width, int& height) {
        width = metrics.horizontalAdvance(font->DecodeText(text, text.GetLength()));
        height = metrics.height();
    });
}

void CMidiKaraokeView::BuildAllLines()
{
    CMidi* midi = GetMidi();
    if (midi == nullptr)
        return;
    // Built afresh: a line never outlives its track, and lines stand in
    // the order of the tracks' global indexes.
    lines.clear();
    for (int p = 0; p < midi->GetPartCount(); ++p) {
        CMidiPart* part = midi->GetPart(p);
        // One play order serves all tracks of the part and is released before the next part
        // starts.
        const std::unique_ptr<CSystemSequence> playOrder = part->BuildPlayOrder();
        for (int t = 0; t < part->GetTrackCount(false); ++t)
            if (CMidiTrack* track = part->GetTrack(t))
                BuildLine(*GetLine(track), playOrder.get());
    }
}

void CMidiKaraokeView::AlignLines()
{
    // BuildAllLines would return without clearing in this case, and the old lines would then be
    // aligned again.
    if (GetMidi() == nullptr)
        return;
    BuildAllLines();
    AlignKaraokeLines(lines);
}

// ---- Drawing ------------------------------------------------------------------------------------

BOOL CMidiKaraokeView::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, backgroundColor);
    return 1;
}

void CMidiKaraokeView::OnDraw(CDC* dc) { Draw(dc, playTick); }

// Averages the shown lines' positions at the tick and moves pageOffset by whole pages until the
// ball fits. A page is the width less a tenth, so a tenth of the old page stays in view after a
// turn.
int CMidiKaraokeView::BallPageX(int tick, int width, int tenth)
{
    long long sum = 0;
    int count = 0;
    for (KaraokeLine& line : lines) {
        if (!line.IsShown())
            continue;
        sum += XAtTick(line, tick, true);
        ++count;
    }
    const int g = count > 0 ? static_cast<int>((sum - 1) / count) : -1;
    int f = pageOffset;
    // A view no wider than its tenth has no page to turn.
    const int step = width - tenth;
    if (step > 0) {
        // The ball is left of the margin, as after a jump back, so pages are turned backwards, but
        // never to an offset below -tenth. With width 1000, offset 900 and g 500, toBall is 1 and
        // toLeft is 2; the offset becomes 0 and the ball stands at 500.
        if (-tenth < f && g - f < tenth) {
            const int toBall = StepsFor(tenth - (g - f), step);
            const int toLeft = (f + tenth) / step + 1;
            f -= std::min(toBall, toLeft) * step;
            f = std::max(f, -tenth);
        }
        // The ball has run past the last tenth. With width 1000, offset 0 and g 1000, the excess
        // of 100 over the step of 900 takes one page, so the offset becomes 900 and the ball lands
        // at 100.
        if (g - f > step)
            f += StepsFor(static_cast<long long>(g - f - step), step) * step;
    }
    pageOffset = f;
    return g - f;
}

void CMidiKaraokeView::Draw(CDC* dc, int tick)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, backgroundColor);
    EnsureFont();
    // The font belongs to the view and may be replaced later, so the device context gets its
    // earlier font and colours back at the end.
    CFont* previousFont = dc->SelectObject(font.get());
    const COLORREF previousBack = dc->SetBkColor(backgroundColor);
    const COLORREF previousText = dc->SetTextColor(lyricColor);
    CMidi* midi = GetMidi();
    if (midi != nullptr) {
        const int width = client.Width();
        const int tenth = width / 10;
        const int top = client.Height() / 3;
        // In Lyrics scrolling the ball stays a tenth of the width from the left edge and the lines
        // move under it.
        const int ballX = scrollBall ? BallPageX(tick, width, tenth) : tenth;

        // The ball rests on the lyrics at every second beat and reaches the
        // top in between.
        const int beat = std::max(1, midi->GetDivision() / std::max(1, ballDivisor));
        const int rise = std::max(0, top - kBallSize);
        // With a beat of 480 ticks and a rise of 68, the lift is 0 at tick 0, 68 at tick 480 and 0
        // again at tick 960.
        const int lift = static_cast<int>(std::abs(std::sin(tick * std::numbers::pi / 2 / beat)) * rise);
        ballRect = CRect(ballX, top - kBallSize - lift, ballX + kBallSize, top - lift);
        dc->DrawBitmap(ballRect, &ballBitmaps[0], CRect(0, 0, kBallSize, kBallSize));

        int y = top;
        for (KaraokeLine& line : lines) {
            if (!line.IsShown())
                continue;
            // Subtracting the offset from a syllable's x gives its place in the client area; in
            // Lyrics scrolling this puts the position at the tick exactly under the ball.
            line.offset = scrollBall ? pageOffset : XAtTick(line, tick, true) - tenth;
            DrawLine(dc, line, y, width, ballX);
            y += line.height;
        }
    }
    dc->SetTextColor(previousText);
    dc->SetBkColor(previousBack);
    dc->SelectObject(previousFont);
}

void CMidiKaraokeView::DrawLine(CDC* dc, KaraokeLine& line, int y, int clientWidth, int ballX)
{
    const int count = static_cast<int>(line.syllables.size());
    const auto draw = [&](const KaraokeSyllable& syllable, COLORREF colour) {
        const CString text = DisplayText(syllable);
        if (text.IsEmpty())
            return;
        CRect rect(syllable.xStart - line.offset, y, syllable.xEnd - line.offset, y + line.height);
        dc->SetTextColor(colour);
        dc->DrawText(text, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    };
    const int current = line.current;
    if (current >= 0 && current < count)
        draw(line.syllables[static_cast<std::size_t>(current)], currentColor);
    // Sung syllables are walked backwards from the current one. A current of -1 skips this loop,
    // and one at or past the end is limited to count, so that all syllables are treated as sung.
    for (int k = std::min(current, count) - 1; k >= 0; --k) {
        const KaraokeSyllable& syllable = line.syllables[static_cast<std::size_t>(k)];
        // Positions rise along the line, so once one syllable lies left of the view, all earlier
        // ones do too and the walk can stop; the loop below uses the same rule at the right edge.
        if (syllable.xEnd - line.offset < 0)
            break;
        const int centre = (syllable.xStart + syllable.xEnd) / 2 - line.offset;
        draw(syllable, KaraokeFadeColor(backgroundColor, lyricColor, centre, ballX));
    }
    for (int k = std::max(current + 1, 0); k < count; ++k) {
        const KaraokeSyllable& syllable = line.syllables[static_cast<std::size_t>(k)];
        if (syllable.xStart - line.offset > clientWidth)
            break;
        draw(syllable, lyricColor);
    }
}

} // namespace jx
