// The preferences dialog: one page per option group of an owner's
// preferences set, the page list on the left and the current page under its
// title on the right. The pages only carry widgets with the control ids of
// their options; the dialog binds the widgets to the options by id, sets
// them up from the registration and moves values between them and the
// options' edit copies. Apply and OK make the edit copies live, store the
// program's options at once and bring the open score in line.
#pragma once

#include "CDPMExceptionalBehavior.h"
#include "CString.h"
#include "Controls/CDialog.h"
#include "Controls/CStatic.h"
#include "GDI/CFont.h"

#include <QPointer>

#include <map>
#include <memory>

class QWidget;

namespace jx {

class CPropertyItem;
class CPropertySet;
class CScrollBar;
class CSliderCtrl;
class IPropertiesOwner;
struct NMUPDOWN;

// The page title above the current page.
class CPropertiesManagerCtrl : public CStatic {
    DECLARE_DYNAMIC(CPropertiesManagerCtrl)
};

class CDialogPropertiesManager : public CDialog {
    DECLARE_DYNAMIC(CDialogPropertiesManager)

public:
    static constexpr UINT kResourceId = 305;
    static constexpr int kPageListId = 2039;
    static constexpr int kPageTitleId = 2040;

    // The pages by their title text ids.
    enum PageKey : int {
        pageAutosave = 50020,
        pageColors = 50001,
        pageChordSymbols = 53000,
        pageUnits = 50000,
        pageDynamics = 54008,
        pageLnfPdf = 50049,
        pageMidi = 50005,
        pageNotifications = 50004,
        pagePageNumbers = 54019,
        pagePageType = 50028,
        pagePlayback = 53017,
        pageScanning = 50037,
        pageScore = 53001,
        pageSystems = 53002,
        pageTextSymbols = 54005,
        pageUserInterface = 50002,
        pageMp3Export = 64778,
    };

    // Makes the pages; the form is made when the dialog runs.
    CDialogPropertiesManager(bool document, int initialPage, CWnd* parent);
    // Every item forgets its controls first, then the pages go.
    ~CDialogPropertiesManager() override;

    // ---- What the pages call ---------------------------------------------------

    virtual void OnPageChanged();
    // A click on the control with that id: the item's button (font, colour,
    // command) or the item's second button (a file path).
    virtual void OnItemCommand(UINT id);
    virtual void OnSpinDelta(UINT id, NMUPDOWN* step);
    virtual void OnItemChanged();
    virtual void OnItemClicked(UINT id);

    BOOL OnInitDialog() override;
    // Nothing is applied when a value cannot be read from its control.
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;

    void OnApplyClicked();
    void OnRestoreDefaultsClicked();

    // The value text of a slider that asks for one; false when it has none.
    // Pages whose labels follow their sliders as they move call it.
    bool UpdateSliderText(CSliderCtrl* slider);

    // The page widget of a title text id; null for a page not built.
    QWidget* GetPage(int key) const;

    bool m_bDocument;
    int m_nInitialPage;
    CPropertySet* m_pSet = nullptr;
    CWnd* m_pView = nullptr;   // kept for the pages, not used here
    std::map<UINT, std::unique_ptr<CPropertyItem>>* m_pItems = nullptr;
    CDPMExceptionalBehavior m_behavior;
    CString m_strTitle;
    CFont m_titleFont;
    CPropertiesManagerCtrl m_titleCtrl;

private:
    void ShowCurrentPage();
    void Apply();
    // Every '2' item's swatch shows its edit copy.
    void UpdateColorSwatches();
    CPropertyItem* FindItem(UINT id) const;
    // The score of the main window's active view follows the applied values.
    void RefreshActiveScore();

    // Null where a page is not built; Qt deletes a listed page with the
    // dialog's window, the dialog the rest.
    std::map<int, QPointer<QWidget>> m_pages;
};

// Runs the owner's preferences set in the dialog: the runner every owner's
// ShowPreferences uses once installed.
INT_PTR RunPreferencesDialog(IPropertiesOwner& owner, CWnd* view, bool document, int initialPage);

} // namespace jx
