// The main window's palette bars (rests, notes, recent tools) and the three
// custom tools' dialogs, made for the palette manager when the main window
// builds its bars.
#pragma once

#include "CPaletteBar.h"
#include "CPaletteManager.h"

#include <QPointer>

#include <array>
#include <functional>
#include <memory>

namespace jx {

class CPaletteWindows : public IPaletteWindows {
public:
    // Builds the bars into the main window's left area and creates the
    // dialogs modeless and hidden, with the manager's custom values.
    explicit CPaletteWindows(CMDIFrameWnd* mainWindow);
    ~CPaletteWindows() override;

    CMDIFrameWnd* GetMainWindow() const override { return m_pMainWindow; }
    std::size_t GetRecentButtonCount() const override;
    void SetRecentButtonCommand(std::size_t index, int command) override;
    CDialog* GetCustomDialog(int index) const override;
    void CopyCustomValues(int index, CPaletteManager& manager) const override;

    // 0 rests, 1 notes, 2 recent tools.
    CPaletteBar* GetBar(int index) const { return m_bars.at(static_cast<std::size_t>(index)); }

    // The recent-tools bar's first buttons: a spacer, then the bar's toggle.
    static constexpr int kRecentFirstTool = 2;

private:
    CMDIFrameWnd* m_pMainWindow;
    std::array<QPointer<CPaletteBar>, 3> m_bars;
    std::array<std::unique_ptr<CDialog>, 3> m_dialogs;
};

// Makes the palette manager build these windows for a main window.
void InstallPaletteWindows();

// What a click on a palette-bar tool button shows while option 8377 is off:
// the symbol selection dialog. Answers the previous handler.
using SymbolSelectionShower = std::function<void()>;
SymbolSelectionShower SetSymbolSelectionShower(SymbolSelectionShower shower);

} // namespace jx
