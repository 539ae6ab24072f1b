// An owner of numbered options: the application (program-wide options,
// written to the profile as soon as they change) and the score document
// (options of one score, carried in its score file). Each owner has the
// preferences set, which the preferences dialog shows, and the main set,
// which the program sets and reads itself. Readers address options by id;
// an unknown id or an item of another kind never fails but answers the
// fallback of its getter.
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <memory>
#include <vector>

namespace jx {

class CPropertyItem;
class CPropertySet;
class CScoreStreamReader;
class CScoreStreamWriter;

// Where registrations go: the set made last and the item registered last.
struct CPropertyItemFactory {
    CPropertySet* m_pCurrentSet = nullptr;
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

    CPropertySet* GetPrefSet() const { return m_pPrefSet.get(); }
    CPropertySet* GetMainSet() const { return m_pMainSet.get(); }

    // Height 10, face "Times New Roman", every other field 0.
    LOGFONT m_lfDefault;

private:
    void Register(std::unique_ptr<CPropertyItem> item, bool load);

    std::unique_ptr<CPropertySet> m_pPrefSet;
    std::unique_ptr<CPropertySet> m_pMainSet;
    std::unique_ptr<CPropertyItemFactory> m_pFactory;
};

// The owner of the program-wide options: the application stores itself
// here at start-up, before any option is read.
IPropertiesOwner** GetSettingsApp();

} // namespace jx
