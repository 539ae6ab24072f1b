// The "Soundfonts Library" dialog: the SoundFonts of option 8392, which the
// SoundFont devices' setup page offers. Add and Remove change only the
// list until OK; Reset stores the built-in library at once.
#pragma once

#include "CFluidSynthSoundfontsManager.h"
#include "Controls/CDialog.h"

class QListWidget;

namespace jx {

class CFluidSynthSoundfontsLibraryDlg : public CDialog {
public:
    static constexpr std::int32_t kSoundfontLibrary = 8392;

    explicit CFluidSynthSoundfontsLibraryDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAddSoundfont();
    void OnRemoveSoundfont();
    void OnReset();

    QListWidget* GetList() const;

private:
    CFluidSynthSoundfontsManager m_library;
};

} // namespace jx
