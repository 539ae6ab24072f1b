/*
 * Builds a preferences page from five group boxes stacked in one column and gives access to its
 * language list. The option widgets carry control ids, while the language list has none and is
 * reached through GetLanguageName and SetLanguageName. Its entries are fetched from the
 * preferences host once, during construction, so the host's names function has to be set before
 * the page is created. A language is identified by its text, not by its position in the list.
 */
#include "JXQtPropertiesUIPage.h"

#include "ControlID.h"
#include "PreferencesHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <initializer_list>
#include <tuple>

namespace jx {

namespace {

QString UIPageText(const char* text) { return QCoreApplication::translate("PropertiesUIPage", text); }

// Hands the widget back with its own type, which lets m_pLanguage be assigned straight from the
// call. With an id of 0 the widget gets a name only; labels, group boxes and the language list use
// that.
template <class W>
W* UIPageWidget(W* widget, const char* name, int controlId)
{
    widget->setObjectName(QLatin1String(name));
    if (controlId != 0)
        SetControlID(widget, controlId, 0);
    return widget;
}

// The new check box has a parent but is in no layout yet; the caller has to add it to one.
QCheckBox* UIPageCheck(QWidget* parent, const char* text, const char* name, int controlId)
{
    return UIPageWidget(new QCheckBox(UIPageText(text), parent), name, controlId);
}

// A box of check boxes, one under the other.
QGroupBox* UIPageChecks(QWidget* parent, const char* title, const char* boxName, const char* layoutName,
                        std::initializer_list<std::tuple<const char*, const char*, int>> checks)
{
    auto* box = UIPageWidget(new QGroupBox(UIPageText(title), parent), boxName, 0);
    auto* column = new QVBoxLayout(box);
    column->setObjectName(QLatin1String(layoutName));
    // The boxes appear in the order of the list. Each tuple is text, object name, control id; the
    // first two have the same type, so swapping them would still compile.
    for (const auto& [text, name, controlId] : checks)
        column->addWidget(UIPageCheck(box, text, name, controlId));
    return box;
}

} // namespace

// The order of the addWidget calls on column is the order of the boxes from top to bottom.
JXQtPropertiesUIPage::JXQtPropertiesUIPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesUIPage"));
    resize(596, 799);
    setWindowTitle(UIPageText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout_6"));

    // The language is the dialog's own business: the box carries no option.
    auto* general = UIPageWidget(new QGroupBox(UIPageText("General"), this), "gBoxGeneral", 0);
    auto* grid = new QGridLayout(general);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(UIPageWidget(new QLabel(UIPageText("Language"), general), "label", 0), 0, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    // The id 0 keeps the list out of the control ids, so code that works by id does not reach it.
    m_pLanguage = UIPageWidget(new QComboBox(general), "comboBoxLanguage", 0);
    // If the host offers no names function the list stays empty. Otherwise the first name added
    // becomes the current entry, as Qt selects the first item put into an empty list, and it stays
    // so until SetLanguageName or the user picks another.
    if (const PreferencesHost& languages = GetPreferencesHost(); languages.names)
        for (const CString& name : languages.names())
            m_pLanguage->addItem(QString::fromUtf8(static_cast<const char*>(name)));
    grid->addWidget(m_pLanguage, 0, 2);
    column->addWidget(general);

    column->addWidget(UIPageChecks(
        this, "Playback", "gBoxPlayback", "verticalLayout_5",
        {{"Keep Playback Console open", "chBoxKeepPlaybackOpen", 83},
         {"Do not open floating Mini Console after new file is created", "chBoxFloatingMiniConsole", 8366}}));

    auto* editing = UIPageWidget(new QGroupBox(UIPageText("Score editing"), this), "gBoxScoreEdit", 0);
    auto* editGrid = new QGridLayout(editing);
    editGrid->setObjectName(QStringLiteral("gridLayout_2"));
    editGrid->addWidget(UIPageWidget(new QLabel(UIPageText("View mode"), editing), "label_2", 0), 1, 0);
    // The spacer stretches column 1 for the whole grid, so it pushes both lists to the right
    // although it stands in the first list's row alone.
    editGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    editGrid->addWidget(UIPageWidget(new QComboBox(editing), "comboViewMode", 8372), 1, 2);
    editGrid->addWidget(UIPageWidget(new QLabel(UIPageText("View pane"), editing), "label_3", 0), 2, 0);
    editGrid->addWidget(UIPageWidget(new QComboBox(editing), "comboViewPane", 8373), 2, 2);
    // The check boxes span all three columns; in one column their long texts would widen it and
    // shift the labels or lists above.
    editGrid->addWidget(UIPageCheck(editing, "Show active staff", "chBoxShowActiveStaff", 65), 3, 0, 1, 3);
    editGrid->addWidget(UIPageCheck(editing, "Show margins", "chBoxShowMargins", 66), 4, 0, 1, 3);
    editGrid->addWidget(UIPageCheck(editing, "Overlay", "chBoxOverlay", 73), 5, 0, 1, 3);
    editGrid->addWidget(
        UIPageCheck(editing, "Suppress auto-open of Symbol Selector", "chBoxSuppressAutoOpen", 8377), 6, 0, 1, 3);
    column->addWidget(editing);

    column->addWidget(UIPageChecks(this, "Starting program", "gBoxStarting", "verticalLayout_3",
                                   {{"Show Task Window on Start", "chBoxShowTaskWindow", 67}}));
    column->addWidget(UIPageChecks(
        this, "Recognition", "gBoxRecognition", "verticalLayout_2",
        {{"Show summary after recognition", "chBoxShowSummary", 8249},
         {"Show 'Save as' dialog after recognition", "chBoxShowSaveAsDialog", 8250},
         {"Launch Raziv Ozara after Recognition", "chBoxLaunchVarorIvezu", 530},
         {"Recognize Tab and Percussion (Default)", "chBoxNonStandardStaffsDefault", 8393}}));
    // Takes the leftover height, so the boxes stay together at the top.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// With no current entry, as in an empty list, the text is empty and so is the result. The text is
// converted to UTF-8, the same encoding in which the constructor reads the names, so a name comes
// back as the host gave it.
CString JXQtPropertiesUIPage::GetLanguageName() const
{
    return CString(m_pLanguage->currentText().toUtf8().constData());
}

// findText looks for the whole text and respects case, and gives -1 when nothing matches. In that
// case the previous selection stays, and the caller is not told. If a name occurs twice, the first
// one is chosen.
void JXQtPropertiesUIPage::SetLanguageName(const CString& name)
{
    const int index = m_pLanguage->findText(QString::fromUtf8(static_cast<const char*>(name)));
    if (index >= 0)
        m_pLanguage->setCurrentIndex(index);
}

} // namespace jx
