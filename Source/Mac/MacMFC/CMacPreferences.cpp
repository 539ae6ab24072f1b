#include "CMacPreferences.h"

#include <QByteArray>
#include <QSettings>
#include <QVariant>

#include <cstring>

namespace jx {

CMacPreferences::CMacPreferences(const char* organisation, const char* application)
    : m_organisation(QString::fromUtf8(organisation ? organisation : ""))
    , m_application(QString::fromUtf8(application ? application : ""))
{
}

CMacPreferences::~CMacPreferences() = default;

void CMacPreferences::Release()
{
    // Deleting the settings object writes what is still pending.
    m_settings.reset();
}

BOOL CMacPreferences::OpenSection(const char* section)
{
    if (m_application.isEmpty() || section == nullptr)
        return FALSE;
    m_settings = std::make_unique<QSettings>(m_organisation, m_application);
    m_settings->setFallbacksEnabled(false);
    m_settings->beginGroup(QString::fromUtf8(section));
    return TRUE;
}

int CMacPreferences::GetProfileInt(const char* section, const char* entry, int defaultValue)
{
    if (!OpenSection(section))
        return defaultValue;
    const QVariant value = entry ? m_settings->value(QString::fromUtf8(entry)) : QVariant();
    Release();
    return value.isValid() && value.canConvert<int>() ? value.toInt() : defaultValue;
}

CString CMacPreferences::GetProfileString(const char* section, const char* entry, const char* defaultValue)
{
    if (!OpenSection(section))
        return CString(defaultValue);
    const QVariant value = entry ? m_settings->value(QString::fromUtf8(entry)) : QVariant();
    Release();
    if (value.typeId() != QMetaType::QString)
        return CString(defaultValue);
    return CString(value.toString());
}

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
    m_settings->sync();
    const bool flushed = m_settings->status() == QSettings::NoError;
    Release();
    return flushed ? TRUE : FALSE;
}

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
    if (m_application.isEmpty())
        return;
    m_settings = std::make_unique<QSettings>(m_organisation, m_application);
    m_settings->setFallbacksEnabled(false);
    m_settings->clear();
    Release();
}

} // namespace jx
