// A strip of a development-set page around one stave, cut once and copied
// into a test page of its own with the truth's stave record, for the
// searches that run on one stave (clefs, key signatures).
#pragma once

#include "../Locator/RlePageFixture.h"
#include "../Staves/DevsetPages.h"
#include "Clefs/ClefTypes.h"
#include "Staves/StaveRecords.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace jx {

// A strip of a development-set page around one stave, from the page's left
// edge, copied into a page of its own with the truth's stave record.
struct StaveStrip {
    std::unique_ptr<TestRlePage> page;
    std::unique_ptr<TStaveList> staves = std::make_unique<TStaveList>();
    std::vector<std::int16_t> profile, scratch;
    std::vector<TShortRect> objects;
    TClefWork work;
    int top = 0;   // page row of the strip's first row

    // A strip of the other's ink and staves, to be changed and built anew.
    void CopyInk(const StaveStrip& other)
    {
        page = std::make_unique<TestRlePage>(other.page->width, other.page->height);
        page->dpi = other.page->dpi;
        page->black = other.page->black;
        *staves = *other.staves;
    }

    // Stave index of the truth; width pixels of the page from its left edge
    // at dpi (the truth's 300-dpi positions scaled to it), of the page as
    // the treatment leaves it (its lines placed where the turn took them).
    bool Cut(const QString& name, int stave, int width, int dpi = 300, int treatment = DevsetPage::kClean)
    {
        const DevsetPage* source = DevsetPage::Shared(name, dpi, treatment);
        CPageRecognizer* full = source != nullptr ? BuiltPage(*source) : nullptr;
        if (full == nullptr)
            return false;
        const QJsonObject truth = source->truth[QStringLiteral("staves")].toArray()[stave].toObject();
        const double scale = dpi / 300.0;
        const QJsonArray lines = truth[QStringLiteral("lines")].toArray();
        const double spacing = truth[QStringLiteral("spacing")].toDouble() * scale;
        const double left = truth[QStringLiteral("left")].toDouble() * scale;
        // Line i at column x of the prepared page.
        const auto lineAt = [&](int i, double x) {
            double px = x, py = lines[i].toDouble() * scale;
            source->Map(px, py);
            return py;
        };
        const auto line = [&](int i) { return std::min(lineAt(i, left), lineAt(i, width - 1)); };
        top = static_cast<int>(line(0) - 3 * spacing);
        const int height = static_cast<int>(std::max(lineAt(4, left), lineAt(4, width - 1)) + 3 * spacing) - top;
        page = std::make_unique<TestRlePage>(width, height);
        page->dpi = dpi;
        // The grid starts white: only the black runs are filled.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width;) {
                int to = 0, from = x;
                const bool black = full->Image().GetRowRun(from, to, top + y) == 0;
                std::uint8_t* row = page->black[static_cast<std::size_t>(y)].data();
                if (black && std::min(to, width) > x)
                    std::fill(row + x, row + std::min(to, width), std::uint8_t{1});
                x = std::max(to, x + 1);
            }
        TStaveInfo& info = staves->staves[0];
        staves->count = 1;
        info.spacing = static_cast<int>(std::lround(spacing));
        info.lineInk = static_cast<int>(15 * scale);
        info.leftX = static_cast<int>(left);
        info.rightX = width - 1;
        info.columnCount = 2;
        for (int c = 0; c < 2; ++c) {
            TStaveLines& column = info.columns[static_cast<std::size_t>(c)];
            column.x = c == 0 ? info.leftX : width - 1;
            column.lineCount = 5;
            for (int i = 0; i < 5; ++i)
                column.y[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(lineAt(i, column.x))) - top;
        }
        return Build();
    }
    bool Build()
    {
        if (!page->Build())
            return false;
        page->recognizer.SetStaveList(staves.get());
        const std::size_t size = 4 * static_cast<std::size_t>(std::max(page->width, page->height));
        profile.assign(size, 0);
        scratch.assign(size, 0);
        work.profile = profile.data();
        work.scratch = scratch.data();
        work.capacity = static_cast<int>(size);
        work.objects = &objects;
        return true;
    }
    // The run-length image of a whole page. Strips are cut page after page,
    // so the last page built serves every strip of it; null when the page
    // does not build.
    static CPageRecognizer* BuiltPage(const DevsetPage& source)
    {
        static const DevsetPage* built = nullptr;
        static std::unique_ptr<CPageRecognizer> full;
        if (built != &source) {
            built = nullptr;
            full = std::make_unique<CPageRecognizer>();
            if (!source.Build(*full))
                return nullptr;
            built = &source;
        }
        return full.get();
    }
    CPageRecognizer& Recognizer() { return page->recognizer; }
    const TStaveInfo& Stave() const { return staves->staves[0]; }
    int Recognize(TShortRect& out) { return Recognizer().RecognizeStaveClef(out, work, Stave(), 0); }
    void Erase(int left, int from, int right, int to)
    {
        for (int y = std::max(0, from); y < std::min(to, page->height); ++y)
            for (int x = std::max(0, left); x < std::min(right, page->width); ++x)
                page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = false;
    }
    int Line(int i) const { return Stave().columns[0].y[static_cast<std::size_t>(i)]; }
};

} // namespace jx
