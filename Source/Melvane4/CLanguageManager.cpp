/*
 * Keeps the interface language in the application's profile as a display name and turns it into
 * installed Qt translators. GetLanguages is the list that both name lookups walk, so a language
 * missing from it cannot be read back. LoadTranslations asks GetLanguage what is stored, so a new
 * choice must be written before it runs. The translators stay in m_translators until the
 * destructor takes them out of the application.
 */
#include "CLanguageManager.h"

#include "AfxState.h"
#include "CWinApp.h"
#include "base/Logging.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace jx {

namespace {

constexpr const char* kLanguageSection = "Language";
constexpr const char* kLanguageEntry = "Language";

} // namespace

CLanguageManager::CLanguageManager() = default;

CLanguageManager::~CLanguageManager()
{
    for (auto& [key, translator] : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}

const std::vector<quint16>& CLanguageManager::GetLanguages()
{
    static const std::vector<quint16> languages = {kEnglish, kGerman};
    return languages;
}

// These names are also the stored values: renaming "Deutsch" would turn an existing German setting
// into kNone.
CString CLanguageManager::GetLanguageName(quint16 language)
{
    switch (language) {
    case kEnglish:
        return CString("English");
    case kGerman:
        return CString("Deutsch");
    default:
        return CString();
    }
}

CString CLanguageManager::GetLanguageCode(quint16 language)
{
    switch (language) {
    case kEnglish:
        return CString("eng");
    case kGerman:
        return CString("ger");
    default:
        return CString();
    }
}

quint16 CLanguageManager::GetLanguage() const
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return kNone;
    const CString stored = app->GetProfileString(kLanguageSection, kLanguageEntry, "");
    for (quint16 language : GetLanguages())
        if (stored == GetLanguageName(language))
            return language;
    return kNone;
}

// kNone has an empty name, so writing it clears an earlier choice. Without an application object
// nothing is written.
void CLanguageManager::SetLanguage(quint16 language)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kLanguageSection, kLanguageEntry, GetLanguageName(language));
}

void CLanguageManager::SetLanguageByName(const CString& name)
{
    // A name that matches nothing leaves kNone here, and SetLanguage then replaces the stored
    // choice with it.
    quint16 chosen = kNone;
    for (quint16 language : GetLanguages())
        if (name == GetLanguageName(language))
            chosen = language;
    SetLanguage(chosen);
}

QTranslator& CLanguageManager::Translator(int key)
{
    // Indexing adds a null entry for a new key, which is filled below; later calls with that key
    // return the same object.
    std::unique_ptr<QTranslator>& translator = m_translators[key];
    if (translator == nullptr)
        translator = std::make_unique<QTranslator>();
    return *translator;
}

void CLanguageManager::LoadTranslations()
{
    const QLocale locale(static_cast<QLocale::Language>(GetLanguage()), QLocale::AnyScript, QLocale::AnyTerritory);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations/");
    QTranslator& program = Translator(0);
    if (!program.load(locale, QStringLiteral("Melvane"), QStringLiteral("_"), folder, QString())) {
        LOG(WARNING) << "Translation file not loaded";
        // Stopping here avoids a mixed interface, with Qt's own texts translated and the program's
        // not.
        return;
    }
    QCoreApplication::installTranslator(&program);
    QTranslator& qt = Translator(1);
    if (qt.load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder, QString()))
        QCoreApplication::installTranslator(&qt);
    else
        LOG(WARNING) << "Qt translation file not loaded from directory: " << folder.toStdString();
}

} // namespace jx
