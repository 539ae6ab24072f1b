// "Language Settings": the interface language chooser shown at the first
// start. OK stores the shown language, and so does closing the window by
// its frame (which then cancels), so the choice shown is applied either way.
#pragma once

#include "Controls/CDialog.h"

namespace jx {

class CLanguageManager;

class CLanguageSettingsDlg : public CDialog {
    DECLARE_DYNAMIC(CLanguageSettingsDlg)

public:
    CLanguageSettingsDlg(CLanguageManager& languages, CWnd* parent);

    void OnOK() override;
    void OnClose() override;

private:
    void StoreShownLanguage();

    CLanguageManager& m_languages;
};

// The first start's question: runs the chooser when no language is stored;
// true when it asked.
bool AskInterfaceLanguage(CLanguageManager& languages);

} // namespace jx
