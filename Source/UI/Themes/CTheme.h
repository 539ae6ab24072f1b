// The look of the user interface: a map of numbered colours, the icon-set
// slots, fader pictures and karaoke colour options of one theme, the style
// sheets built from its colours, and the application palette it fills. The
// application owns one theme; everything else reaches it through
// GetCurrentTheme (CurrentTheme.h).
#pragma once

#include "WinTypes.h"

#include <QColor>
#include <QString>

#include <map>

class QPalette;

namespace jx {

class CTheme {
public:
    virtual ~CTheme();
    CTheme(const CTheme&) = delete;
    CTheme& operator=(const CTheme&) = delete;

    // The picture id of a fader part: key 1175, 64712, 647969 or 647997,
    // index 0 to 5 (groove, groove, knob, hover, pressed, disabled).
    virtual UINT GetFaderBitmapId(int key, const int& index) const = 0;
    // The slot, 0 to 7, of an icon set that shows the icon state.
    virtual int GetIconSlot(const int& state) const = 0;
    // The preferences option of karaoke colour 0 (background), 1 (current
    // line) or 2 (other lines); other indexes give the first.
    virtual UINT GetKaraokeColorOptionId(const int& index) const = 0;

    // The picture id of a command's icon set in the state (ICON_STATE_*) as
    // this theme shows it; 0 when the key has no set (CommandIconTable.h).
    UINT GetIconId(int key, int state, int variant, bool large) const;

    // Throws std::out_of_range for an id the map lacks.
    const QColor& GetColor(const int& id) const;

    // The karaoke colours live in the program's preferences: 0 until stored.
    COLORREF GetKaraokeColor(const int& index) const;
    void SetKaraokeColor(const int& index, COLORREF colour) const;

    // Overwrites the palette's roles that the theme governs; the others keep
    // their values.
    void FillPalette(QPalette& palette) const;

    // Style sheets with the theme's colours, for setStyleSheet.
    QString SeparatorStyleSheet(int width, int height) const;
    QString RibbonBackgroundStyleSheet() const;
    QString RibbonPageStyleSheet() const;
    QString RibbonTabStyleSheet() const;
    QString TitleLabelStyleSheet() const;
    QString ToolButtonStyleSheet() const;
    QString PaletteToolBarStyleSheet() const;
    QString StatusBarStyleSheet() const;

protected:
    struct ColorRow {
        int id;
        const char* value;   // "#rrggbb"
    };

    // Takes the highlight colours from the application's current palette.
    CTheme();
    void SetColors(const ColorRow* rows, int count);

private:
    // "#rrggbb" of the id.
    QString ColorName(int id) const;

    std::map<int, QColor> m_colors;
};

} // namespace jx
