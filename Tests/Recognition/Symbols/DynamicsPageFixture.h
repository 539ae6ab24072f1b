// A drawn page with two staves and blocky letters in the gap between them:
// an m of three legs under an arch, a p with its stem and a bowl open below
// at the right, an f stem with its hook, a star as a thick cross and a Ped
// as a stem between two bars. Spacing 20; rectangles name the last black
// column and row, as the recognizer's fitting leaves them.
#pragma once

#include "../Locator/LocatorPageFixture.h"
#include "Locator/RleImage.h"
#include "Managers/SymbolManagers.h"

namespace jx {

struct DynamicsPage : LocatorPage {
    static constexpr int kGlyphTop = 200;

    DynamicsPage() : LocatorPage(420, 460)
    {
        AddStave(20, 400, 60);
        AddStave(20, 400, 320);
    }
    bool Begin()
    {
        if (!LocatorPage::Begin())
            return false;
        for (int k = 0; k < CLocDynamics::kKinds; ++k)
            Locator().dynamics.Of(static_cast<EDynamicKind>(k)).Bind(staves.get());
        return true;
    }
    // An m of height 20 at (x, top), 29 wide; a white column cut through
    // the arch between the first two legs when broken.
    CRect M(int x, int top, bool broken = false)
    {
        for (const int leg : {0, 12, 24})
            Fill(x + leg, top, x + leg + 5, top + 20);
        Fill(x, top, x + 29, top + 4);
        if (broken)
            for (int y = top; y < top + 4; ++y)
                page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x + 8)] = false;
        return CRect(x, top, x + 28, top + 19);
    }
    // A p 30 wide and 40 high whose bowl fills the upper half. closure 1
    // draws the bowl's far side down to the bottom, 2 a block under it;
    // closure 3 cuts a gap of two columns through the top stroke, which
    // leaves the bowl open like the arms of a capital F.
    CRect P(int x, int top, int closure = 0)
    {
        Fill(x, top, x + 5, top + 40);
        Fill(x, top, x + 30, top + 4);
        Fill(x, top + 16, x + 30, top + 20);
        Fill(x + 25, top, x + 30, closure == 1 ? top + 40 : top + 20);
        if (closure == 2)
            Fill(x + 20, top + 30, x + 30, top + 34);
        if (closure == 3)
            for (int y = top; y < top + 4; ++y)
                for (int k = x + 20; k < x + 22; ++k)
                    page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(k)] = false;
        return CRect(x, top, x + 29, top + 39);
    }
    // An f: a stem 7 wide and 60 high with a hook 20 wide (or as given) on
    // top.
    CRect F(int x, int top, int hook = 20)
    {
        Fill(x, top, x + 7, top + 60);
        Fill(x, top, x + hook, top + 4);
        return CRect(x, top, x + hook - 1, top + 59);
    }
    // An sf 50 x 60: a blocky s (its top stroke 20 wide, the stroke down
    // its upper left 7 wide or as wide as the top, a spine 22 wide, the
    // lower bowl) in the left half and an f stem right of the centre. A
    // narrow s is 15 wide, three quarters of a spacing, its strokes as
    // much narrower; a tight pair sets an f with a hook 13 wide 9 past it,
    // 37 wide in all.
    CRect SF(int x, int top, bool wideMiddle, bool narrow = false, bool tight = false)
    {
        const int s = top + 25;
        const auto at = [narrow](int dx) { return narrow ? dx * 15 / 24 : dx; };
        Fill(x + at(3), s, x + at(23), s + 5);
        Fill(x, s + 5, x + at(wideMiddle ? 20 : 7), s + 15);
        Fill(x, s + 15, x + at(22), s + 20);
        Fill(x + at(16), s + 20, x + at(24), s + 28);
        Fill(x, s + 28, x + at(24), s + 32);
        return CRect(x, top, (tight ? F(x + 24, top, 13) : F(x + 30, top)).right, top + 59);
    }
    // A star 24 square: a vertical bar 10 wide and a horizontal bar 6 high
    // whose first row is barRow.
    CRect Star(int x, int top, int barRow)
    {
        Fill(x + 7, top, x + 17, top + 24);
        Fill(x, top + barRow, x + 24, top + barRow + 6);
        return CRect(x, top, x + 23, top + 23);
    }
    // A Ped 64 x 40: bars along the top and the bottom, a stem whose first
    // column is stem.
    CRect Ped(int x, int top, int stem)
    {
        Fill(x, top, x + 64, top + 6);
        Fill(x, top + 34, x + 64, top + 40);
        Fill(x + stem, top, x + stem + 6, top + 40);
        return CRect(x, top, x + 63, top + 39);
    }
    // The glyph's ink with a manager's own prototype as its features.
    TGlyphFeatures Features(const CRect& rect, const std::array<int, 6>& prototype)
    {
        TGlyphFeatures glyph;
        glyph.f = prototype;
        glyph.blackCount
            = page.recognizer.Image().CountColumnsBlack(rect.left, rect.top, rect.Width(), rect.Height(), nullptr);
        return glyph;
    }
};

// The prototypes the checks compare with.
inline constexpr std::array<int, 6> kPrototypeP{265, 136, 66, 21, 0, 7};
inline constexpr std::array<int, 6> kPrototypeMP{287, 178, 59, 12, 0, 1};
inline constexpr std::array<int, 6> kPrototypeMF{253, 137, 88, 28, 1, 6};
inline constexpr std::array<int, 6> kSecondPrototypeMF{223, 81, 85, 16, 0, 3};
inline constexpr std::array<int, 6> kPrototypeSF{262, 170, 59, 17, 0, 6};
inline constexpr std::array<int, 6> kPrototypePed{278, 167, 25, 13, 0, 5};
inline constexpr std::array<int, 6> kPrototypeStar{227, 8, 5, 2, 0, 0};

} // namespace jx
