#include "JXQtPropertiesUIPage.h"

#include "PreferencesHost.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

JXQtPropertiesUIPage::JXQtPropertiesUIPage(QWidget* parent) : QWidget(parent)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("PropertiesUIPage", text); };
    setObjectName(QStringLiteral("PropertiesUIPage"));
    resize(596, 799);
    setWindowTitle(tr("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto* general = new QGroupBox(tr("General"), this);
    general->setObjectName(QStringLiteral("gBoxGeneral"));
    auto* grid = new QGridLayout(general);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* label = new QLabel(tr("Language"), general);
    label->setObjectName(QStringLiteral("label"));
    grid->addWidget(label, 0, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    m_pLanguage = new QComboBox(general);
    m_pLanguage->setObjectName(QStringLiteral("comboBoxLanguage"));
    if (const PreferencesHost& languages = GetPreferencesHost(); languages.names)
        for (const CString& name : languages.names())
            m_pLanguage->addItem(QString::fromUtf8(static_cast<const char*>(name)));
    grid->addWidget(m_pLanguage, 0, 2);
    column->addWidget(general);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

CString JXQtPropertiesUIPage::GetLanguageName() const
{
    return CString(m_pLanguage->currentText().toUtf8().constData());
}

void JXQtPropertiesUIPage::SetLanguageName(const CString& name)
{
    const int index = m_pLanguage->findText(QString::fromUtf8(static_cast<const char*>(name)));
    if (index >= 0)
        m_pLanguage->setCurrentIndex(index);
}

} // namespace jx
