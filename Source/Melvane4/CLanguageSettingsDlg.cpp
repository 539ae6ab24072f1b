/*
 * Lets the user pick the interface language and passes the pick to CLanguageManager as the text
 * shown in a combo box. The form fills that box from GetLanguages; StoreShownLanguage later finds
 * it inside the dialog's widget and gives its text to SetLanguageByName. The item texts must
 * therefore stay the exact display names and not be translated.
 */
#include "CLanguageSettingsDlg.h"

#include "CLanguageManager.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace jx {

namespace {

class LanguageSettingsForm : public JXQtUI {
public:
    explicit LanguageSettingsForm(const CLanguageManager& languages) : m_languages(languages) {}

protected:
    void SetupForm(QWidget* widget) override
    {
        // The translation context is given by hand and must match the one used in the translation
        // files, or the English text is shown.
        const auto tr = [](const char* text) { return QCoreApplication::translate("CLanguageSettingsDlg", text); };
        widget->setObjectName(QStringLiteral("CLanguageSettingsDlg"));
        widget->resize(340, 86);
        widget->setWindowTitle(tr("Language Settings"));
        auto* column = new QVBoxLayout(widget);
        column->setObjectName(QStringLiteral("verticalLayout"));
        auto* label = new QLabel(tr("Choose language"), widget);
        label->setObjectName(QStringLiteral("label"));
        column->addWidget(label);
        auto* combo = new QComboBox(widget);
        combo->setObjectName(QStringLiteral("comboBox"));
        for (quint16 language : CLanguageManager::GetLanguages())
            combo->addItem(QString::fromUtf8(static_cast<const char*>(CLanguageManager::GetLanguageName(language))));
        // With nothing stored the box stays on its first item, English, so pressing OK at once
        // stores English.
        const quint16 current = m_languages.GetLanguage();
        if (current != CLanguageManager::kNone)
            combo->setCurrentText(
                QString::fromUtf8(static_cast<const char*>(CLanguageManager::GetLanguageName(current))));
        column->addWidget(combo);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        column->addWidget(box);
    }

private:
    const CLanguageManager& m_languages;
};

} // namespace

IMPLEMENT_DYNAMIC(CLanguageSettingsDlg, CDialog)

CLanguageSettingsDlg::CLanguageSettingsDlg(CLanguageManager& languages, CWnd* parent)
    : CDialog(parent), m_languages(languages)
{
    // The owner is looked up when the factory runs, not when the dialog object is constructed.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new LanguageSettingsForm(m_languages),
                              owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CLanguageSettingsDlg::StoreShownLanguage()
{
    // The form has a single combo box, so the search needs no object name. Without a window the
    // stored language stays as it was.
    if (auto* combo = m_pWindowWidget != nullptr ? m_pWindowWidget->findChild<QComboBox*>() : nullptr)
        m_languages.SetLanguageByName(CString(combo->currentText()));
}

void CLanguageSettingsDlg::OnOK()
{
    // The text is read before the dialog ends, while the combo box is still there.
    StoreShownLanguage();
    EndDialog(IDOK);
}

void CLanguageSettingsDlg::OnClose()
{
    StoreShownLanguage();
    OnCancel();
}

bool AskInterfaceLanguage(CLanguageManager& languages)
{
    if (languages.GetLanguage() != CLanguageManager::kNone)
        return false;
    CLanguageSettingsDlg dialog(languages, nullptr);
    dialog.DoModal();
    // True means that the question was put, whatever way the dialog was left.
    return true;
}

} // namespace jx
