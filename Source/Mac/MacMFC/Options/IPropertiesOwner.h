// An owner of numbered options: the application (program-wide options,
// written to the profile as soon as they change) and the score document
// (options of one score, carried in its score file). Each owner has the
// preferences set, which the preferences dialog shows, and the main set,
// which the program sets and reads itself. Readers address options by id;
// an unknown id or an item of another kind never fails but answers the
// fallback of its getter.
#pragma once

#include "CString.h"
#include "Geometry.h"
#include "WinTypes.h"

#include <memory>
#include <vector>

namespace jx {

struct CPropertyControl;
class CPropertyFrame;
class CPropertyGroup;
class CPropertyItem;
class CPropertySet;
class CScoreStreamReader;
class CScoreStreamWriter;
class CWnd;

// Where registrations go: the set made last, its page and frame registered
// last, and the item registered last. One counter numbers pages and frames
// together in registration order.
struct CPropertyItemFactory {
    CPropertySet* m_pCurrentSet = nullptr;
    CPropertyGroup* m_pCurrentPage = nullptr;
    int m_nCounter = 0;
    CPropertyFrame* m_pCurrentFrame = nullptr;
    CPropertyItem* m_pCurrentItem = nullptr;
};

class IPropertiesOwner {
public:
    IPropertiesOwner();
    // Deletes the preferences set, then the main set.
    virtual ~IPropertiesOwner();
    IPropertiesOwner(const IPropertiesOwner&) = delete;
    IPropertiesOwner& operator=(const IPropertiesOwner&) = delete;

    // ---- Sets ----------------------------------------------------------------

    // Replace the set of that role with an empty one, which becomes the
    // target of the registrations that follow.
    void CreateMainSet(bool saveImmediately);
    void CreatePrefSet(bool saveImmediately);

    // ---- Registration into the current set --------------------------------------

    // With load the value comes from the profile (the default when absent),
    // else from the default.
    void AddBinary(UINT id, bool load, const std::vector<BYTE>& defaultValue);
    void AddBool(UINT id, bool load, bool defaultValue);
    // A command number the preferences dialog runs; never loaded or saved.
    void AddCommand(UINT id, int command);
    void AddDouble(UINT id, bool load, double defaultValue);
    void AddDWord(UINT id, bool load, DWORD defaultValue);
    void AddInt(UINT id, bool load, int defaultValue);
    // With emptyMeansDefault an empty text from the profile gives the default.
    void AddString(UINT id, bool load, const CString& defaultValue, bool emptyMeansDefault);

    // ---- Pages, frames and controls of the preferences dialog ----------------
    // Pages and frames become current; a control is added to the current
    // item (nothing without one). A text id of 0 gives an empty text. The
    // binding is one of PropertyBinding.

    // Items registered after a page and before the next frame stay in the
    // previous frame.
    void AddGroup(int titleTextId);
    void AddFrame(int titleTextId, const CRect& rect);
    void AddFrame(const CString& title, const CRect& rect);
    void AddLabel(UINT textId, const CRect& rect, int binding, int value1, int value2);
    void AddLabel(const CString& text, const CRect& rect, int binding, int value1, int value2);
    void AddButton(UINT textId, const CRect& rect, int binding);
    void AddCheckBox(UINT textId, const CRect& rect, int binding);
    void AddCheckBox(const CString& text, const CRect& rect, int binding);
    // Radio buttons of one item have the ids item id + index.
    void AddRadioButton(UINT textId, const CRect& rect, int binding, int index);
    // The second rectangle and the label text are kept when a second
    // rectangle is given.
    void AddEdit(const CRect& rect, int binding, int style, int minimum, int maximum);
    void AddEdit(const CRect& rect, int binding, int style, int minimum, int maximum, const CRect& second,
                 UINT labelTextId);
    void AddSpin(const CRect& rect, int binding, int minimum, int maximum);
    void AddDoubleSpin(const CRect& rect, int binding, double minimum, double maximum);
    void AddComboBox(const std::vector<UINT>& textIds, const CRect& rect, int binding);
    void AddComboBox(const std::vector<CString>& texts, const CRect& rect, int binding, BYTE flag);
    void AddSlider(const CRect& rect, int minimum, int maximum, int binding, int style);
    void AddSlider(const CRect& rect, int minimum, int maximum, int binding, int style, const CRect& second);
    void AddSlider(const CRect& rect, int minimum, int maximum, int binding, int style, const CRect& second,
                   const CString& format);

    // ---- Reading (main set) -------------------------------------------------

    // A shared empty vector when the id names no binary item.
    const std::vector<BYTE>& GetBinary(UINT id) const;
    BOOL GetBool(UINT id) const;                // FALSE
    DWORD GetDWord(UINT id) const;              // 0
    int GetInt(UINT id) const;                  // -1; 0 without the set
    CString GetString(UINT id) const;           // "error"; empty without the set

    // ---- Reading (preferences set) ----------------------------------------------

    BOOL GetPrefBool(UINT id) const;            // FALSE
    double GetPrefDouble(UINT id) const;        // -1.0; 0.0 without the set
    DWORD GetPrefDWord(UINT id) const;          // 0
    int GetPrefInt(UINT id) const;              // -1; 0 without the set
    CString GetPrefString(UINT id) const;       // "error"; empty without the set

    // ---- Changing values ------------------------------------------------------
    // Only the value changes, and only for an item of the setter's kind; a
    // set that saves immediately writes the item to the profile at once.

    void SetBinary(UINT id, const std::vector<BYTE>& value);
    void SetBool(UINT id, bool value);
    void SetDWord(UINT id, DWORD value);
    void SetInt(UINT id, int value);
    void SetString(UINT id, const CString& value);
    void SetPrefBool(UINT id, bool value);
    void SetPrefDWord(UINT id, DWORD value);
    void SetPrefInt(UINT id, int value);
    // A document's face names are text items of its preferences set.
    void SetPrefString(UINT id, const CString& value);
    void SetPrefTitle(const CString& title);

    // ---- The whole owner --------------------------------------------------------

    // Preferences set, then main set: edit copies from the defaults (or the
    // profile), then every value from its edit copy.
    void ResetToDefaults();
    void LoadFromProfile();
    // The records of the preferences set, then of the main set, each list
    // ended by a zero id; a set that does not exist writes and reads nothing.
    void WriteOptions(CScoreStreamWriter& stream) const;
    void ReadOptions(CScoreStreamReader& stream);

    // ---- The preferences dialog -----------------------------------------------

    // Every edit copy from its value, then the preferences set in the
    // dialog the interface layer installed (IDCANCEL without one); `view`
    // is the score view that asks, `initialPage` the title text id of the
    // page to show first (0 or less: the first).
    INT_PTR ShowPreferences(CWnd* view, bool document, int initialPage);

    CPropertySet* GetPrefSet() const { return m_pPrefSet.get(); }
    CPropertySet* GetMainSet() const { return m_pMainSet.get(); }

    // Height 10, face "Times New Roman", every other field 0.
    LOGFONT m_lfDefault;

private:
    void Register(std::unique_ptr<CPropertyItem> item, bool load);
    // A description of the kind for the current item, its id and container
    // set from the binding; null without a current item.
    CPropertyControl* AddControl(int kind, const CRect& rect, int binding, int index = 0);

    std::unique_ptr<CPropertySet> m_pPrefSet;
    std::unique_ptr<CPropertySet> m_pMainSet;
    std::unique_ptr<CPropertyItemFactory> m_pFactory;
};

// Runs the preferences dialog on an owner's set; the interface layer, which
// holds the dialog, installs it.
using PreferencesRunner = INT_PTR (*)(IPropertiesOwner& owner, CWnd* view, bool document, int initialPage);
void SetPreferencesRunner(PreferencesRunner runner);

// The owner of the program-wide options: the application stores itself
// here at start-up, before any option is read.
IPropertiesOwner** GetSettingsApp();

// A program-wide int option of the main (preferences) set, or the fallback
// when there is no owner or the option is not registered: a missing option
// would read as -1, which no caller can use as a value.
int GetProgramInt(UINT id, int fallback);
int GetProgramPrefInt(UINT id, int fallback);
// The same for a yes/no option of the main set.
bool GetProgramBool(UINT id, bool fallback);

} // namespace jx
