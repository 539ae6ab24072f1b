// The question asked after a score opens whose page images are not where
// they were: search the home folder for them, open the association view,
// or ignore them and open only the score.
#pragma once

#include "Controls/CDialog.h"

namespace jx {

class CMelvane4Doc;

class CImageAssociateNotFoundDlg : public CDialog {
    DECLARE_DYNAMIC(CImageAssociateNotFoundDlg)

public:
    enum Choice : int { choiceSearch = 0, choiceOpenAssociation = 1, choiceIgnore = 2 };
    // The association view's command.
    static constexpr UINT kAssociateCommand = 32814;

    explicit CImageAssociateNotFoundDlg(CWnd* parent);

    // The checked button's choice; unchanged when none is checked.
    void OnOK() override;
    int GetChoice() const { return m_nChoice; }

private:
    int m_nChoice = choiceIgnore;
};

// The score document's missing-images prompt: the question over the main
// window, then the search (behind a progress dialog), the association view
// (its command posted to the main window) or nothing.
void RunImageAssociateNotFound(CMelvane4Doc& document);

} // namespace jx
