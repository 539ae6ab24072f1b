// The profile store: MFC-style profile sections holding entries of integer,
// string or binary values, kept in the Qt settings of an organisation and an
// application name (native format, user scope, no fallbacks to organisation
// or system settings). A section is a settings group, an entry a key in it.
//
// The store keeps nothing between calls: each operation opens a fresh
// settings object on its section and releases it before it returns, and
// each write is flushed, so every store of the process sees it at once.
// Within a `CMacPreferencesBatch` the writes of the thread are flushed once,
// when the batch closes; reads in between see them.
#pragma once

#include <QString>

#include <memory>

#include "CString.h"
#include "WinTypes.h"

class QSettings;
class QVariant;

namespace jx {

class CMacPreferences {
public:
    // Names are zero-terminated UTF-8; null reads as empty. Without an
    // application name every read gives its default and every change fails.
    CMacPreferences(const char* organisation, const char* application);
    ~CMacPreferences();
    CMacPreferences(const CMacPreferences&) = delete;
    CMacPreferences& operator=(const CMacPreferences&) = delete;

    // Opens a settings object on the section's group, replacing one still
    // held. FALSE without an application name or section.
    BOOL OpenSection(const char* section);

    // The entry's value when Qt can convert it to an int, else the default.
    int GetProfileInt(const char* section, const char* entry, int defaultValue);
    // The entry's value when it is a string, else the default.
    CString GetProfileString(const char* section, const char* entry, const char* defaultValue);
    // For a binary entry: its length into `bytes` and a copy into a new
    // buffer (new[]; the caller deletes it), or null for an empty value; TRUE.
    // FALSE, both outputs untouched, for anything else.
    BOOL GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes);

    // TRUE when the value was stored and flushed; a FALSE write leaves the
    // stored value as it was.
    BOOL WriteProfileInt(const char* section, const char* entry, int value);
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);
    // FALSE for no data or a count of 0.
    BOOL WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes);

    BOOL RemoveEntry(const char* section, const char* entry);
    // Removes every entry of the section, nested sections included.
    BOOL RemoveSection(const char* section);
    // Removes every entry of the application's settings.
    void ClearAll();

private:
    // The settings object an operation works on: a new one, or the one the
    // thread's open batch holds for this organisation and application.
    QSettings* OpenSettings();
    // Leaves the section; deletes the object unless a batch holds it.
    void Release();
    // setValue and a flush of the held settings; released afterwards.
    BOOL StoreAndRelease(const char* entry, const QVariant& value);
    BOOL FlushAndRelease();

    QString m_organisation;
    QString m_application;
    QSettings* m_settings = nullptr;
    std::unique_ptr<QSettings> m_owned;
};

// Groups many profile writes of the calling thread into one write of the
// file (storing every option otherwise rewrites the file once per option).
// Batches nest; the outermost one writes.
class CMacPreferencesBatch {
public:
    CMacPreferencesBatch();
    ~CMacPreferencesBatch();
    CMacPreferencesBatch(const CMacPreferencesBatch&) = delete;
    CMacPreferencesBatch& operator=(const CMacPreferencesBatch&) = delete;
};

} // namespace jx
