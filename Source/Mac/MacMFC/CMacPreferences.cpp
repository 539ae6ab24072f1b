/*
 * Reads and writes integers, strings and byte blocks in QSettings, addressed by organisation,
 * application, section and entry. Each read or write opens its section, does its work and releases
 * the settings object before it returns. Outside a batch that object belongs to the store and
 * lives for one call. While a CMacPreferencesBatch is open, stores on the same thread borrow
 * shared objects from t_batch instead, and their changes are written together at the end.
 */
#include "CMacPreferences.h"

#include <QByteArray>
#include <QSettings>
#include <QVariant>

#include <cstring>
#include <map>
#include <utility>

namespace jx {

namespace {

// The settings objects a thread's open batches hold, one per organisation
// and application; their writes reach the file when the last batch closes.
struct TPreferencesBatch {
    int depth = 0;
    std::map<std::pair<QString, QString>, std::unique_ptr<QSettings>> held;
};

// One per thread, so a batch must be closed on the thread that opened it and does not affect
// stores on other threads.
thread_local TPreferencesBatch t_batch;

} // namespace

CMacPreferencesBatch::CMacPreferencesBatch()
{
    ++t_batch.depth;
}

CMacPreferencesBatch::~CMacPreferencesBatch()
{
    // Batches nest: with two open, the inner one takes the depth from 2 to 1 and keeps the
    // objects, and the outer one reaches 0 and drops them.
    if (--t_batch.depth > 0)
        return;
    // Deleting a settings object writes its pending changes once.
    t_batch.held.clear();
}

CMacPreferences::CMacPreferences(const char* organisation, const char* application)
    : m_organisation(QString::fromUtf8(organisation ? organisation : ""))
    , m_application(QString::fromUtf8(application ? application : ""))
{
}

CMacPreferences::~CMacPreferences()
{
    Release();
}

void CMacPreferences::Release()
{
    if (m_settings == nullptr)
        return;
    if (m_owned) {
        // Deleting the settings object writes what is still pending.
        m_owned.reset();
    } else {
        // A shared object outlives this store, so its group must be closed. Otherwise opening "B"
        // after "A" would address "A/B".
        m_settings->endGroup();
    }
    m_settings = nullptr;
}

QSettings* CMacPreferences::OpenSettings()
{
    if (t_batch.depth == 0) {
        m_owned = std::make_unique<QSettings>(m_organisation, m_application);
        // Without this, a missing entry would be looked up in the organisation-wide and
        // system-wide settings as well, and the caller's default would not be used.
        m_owned->setFallbacksEnabled(false);
        return m_owned.get();
    }
    // Within a batch every store of the thread shares one object: a second
    // object on the same file would write the batch's changes when it opens.
    std::unique_ptr<QSettings>& held = t_batch.held[{m_organisation, m_application}];
    // The map lookup creates an empty slot for a new pair, which is filled on first use.
    if (!held) {
        held = std::make_unique<QSettings>(m_organisation, m_application);
        held->setFallbacksEnabled(false);
    }
    return held.get();
}

BOOL CMacPreferences::OpenSection(const char* section)
{
    // An empty application name would make QSettings address the settings of the whole
    // organisation.
    if (m_application.isEmpty() || section == nullptr)
        return FALSE;
    Release();
    m_settings = OpenSettings();
    m_settings->beginGroup(QString::fromUtf8(section));
    return TRUE;
}

int CMacPreferences::GetProfileInt(const char* section, const char* entry, int defaultValue)
{
    if (!OpenSection(section))
        return defaultValue;
    const QVariant value = entry ? m_settings->value(QString::fromUtf8(entry)) : QVariant();
    Release();
    // A missing entry or a null name gives the default. Stored text is converted: "12" gives 12,
    // while text that is no number gives 0 and not the default.
    return value.isValid() && value.canConvert<int>() ? value.toInt() : defaultValue;
}

CString CMacPreferences::GetProfileString(const char* section, const char* entry, const char* defaultValue)
{
    if (!OpenSection(section))
        return CString(defaultValue);
    const QVariant value = entry ? m_settings->value(QString::fromUtf8(entry)) : QVariant();
    Release();
    // The type must match exactly, so an entry stored as an integer yields the default and not its
    // digits.
    if (value.typeId() != QMetaType::QString)
        return CString(defaultValue);
    return CString(value.toString());
}

// On TRUE the caller owns the array and frees it with delete[]. An empty stored value gives TRUE
// with a null pointer and size 0; on FALSE neither output is written.
BOOL CMacPreferences::GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes)
{
    if (data == nullptr || bytes == nullptr || !OpenSection(section))
        return FALSE;
    const QVariant value = entry ? m_settings->value(QString::fromUtf8(entry)) : QVariant();
    Release();
    if (value.typeId() != QMetaType::QByteArray)
        return FALSE;
    const QByteArray stored = value.toByteArray();
    *bytes = static_cast<UINT>(stored.size());
    if (stored.isEmpty()) {
        *data = nullptr;
    } else {
        *data = new BYTE[stored.size()];
        std::memcpy(*data, stored.constData(), stored.size());
    }
    return TRUE;
}

BOOL CMacPreferences::FlushAndRelease()
{
    // No own object means that a batch holds it, so TRUE here says only that the change was
    // accepted.
    if (!m_owned) {
        // Batched: written when the batch closes.
        Release();
        return TRUE;
    }
    // Writes at once so that the status can report a failure; it must be read before Release
    // deletes the object.
    m_settings->sync();
    const bool flushed = m_settings->status() == QSettings::NoError;
    Release();
    return flushed ? TRUE : FALSE;
}

// Needs a section opened by OpenSection and closes it on both paths, also when the entry name is
// null.
BOOL CMacPreferences::StoreAndRelease(const char* entry, const QVariant& value)
{
    if (entry == nullptr) {
        Release();
        return FALSE;
    }
    m_settings->setValue(QString::fromUtf8(entry), value);
    return FlushAndRelease();
}

BOOL CMacPreferences::WriteProfileInt(const char* section, const char* entry, int value)
{
    if (!OpenSection(section))
        return FALSE;
    return StoreAndRelease(entry, QVariant(value));
}

BOOL CMacPreferences::WriteProfileString(const char* section, const char* entry, const char* value)
{
    // A null value is refused and does not remove the entry; RemoveEntry is there for that.
    if (value == nullptr || !OpenSection(section))
        return FALSE;
    return StoreAndRelease(entry, QVariant(QString::fromUtf8(value)));
}

BOOL CMacPreferences::WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes)
{
    if (data == nullptr || bytes == 0 || !OpenSection(section))
        return FALSE;
    return StoreAndRelease(entry, QVariant(QByteArray(reinterpret_cast<const char*>(data), qsizetype(bytes))));
}

BOOL CMacPreferences::RemoveEntry(const char* section, const char* entry)
{
    // The names are tested before the section is opened, so a refusal leaves nothing to release.
    if (section == nullptr || entry == nullptr || !OpenSection(section))
        return FALSE;
    m_settings->remove(QString::fromUtf8(entry));
    return FlushAndRelease();
}

BOOL CMacPreferences::RemoveSection(const char* section)
{
    if (!OpenSection(section))
        return FALSE;
    // The empty key stands for the whole group.
    m_settings->remove(QString());
    return FlushAndRelease();
}

void CMacPreferences::ClearAll()
{
    // Tested here because OpenSettings, called directly below, does not check the name itself.
    if (m_application.isEmpty())
        return;
    // Closes an open section first, since OpenSettings may replace the object that m_settings
    // points to.
    Release();
    OpenSettings()->clear();
    // Deleting an own object writes the clearing; a batch writes it later.
    m_owned.reset();
}

} // namespace jx
