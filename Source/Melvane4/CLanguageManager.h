// The interface language: one of a fixed list, stored by display name in the
// profile and applied at start-up by translators for the program's texts and
// for Qt's own.
#pragma once

#include "CString.h"

#include <QtGlobal>

#include <map>
#include <memory>
#include <vector>

class QTranslator;

namespace jx {

class CLanguageManager {
public:
    // QLocale language numbers; 0 means none chosen.
    static constexpr quint16 kNone = 0;
    static constexpr quint16 kEnglish = 75;
    static constexpr quint16 kGerman = 94;

    CLanguageManager();
    ~CLanguageManager();
    CLanguageManager(const CLanguageManager&) = delete;
    CLanguageManager& operator=(const CLanguageManager&) = delete;

    static const std::vector<quint16>& GetLanguages();
    // Empty for a language not in the list.
    static CString GetLanguageName(quint16 language);
    static CString GetLanguageCode(quint16 language);

    // The stored display name, compared exactly; anything else is 0.
    quint16 GetLanguage() const;
    void SetLanguage(quint16 language);
    void SetLanguageByName(const CString& name);

    // Installs the program's translation of the stored language and, when
    // that loaded, Qt's own; a missing file is logged and leaves English.
    void LoadTranslations();

private:
    QTranslator& Translator(int key);

    std::map<int, std::unique_ptr<QTranslator>> m_translators;
};

} // namespace jx
