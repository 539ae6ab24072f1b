/*
 * Shows a plug-in library and puts the chosen plug-in into a second, in-use list. The constructor
 * builds the form and connects its buttons, but the two models arrive only when Load calls the
 * subclass's BindModels. Load then fills both and makes the row of the plug-in in use current.
 * Apply copies the current row into the in-use model and saves both.
 */
#include "CNativePluginsManagerWidget.h"

#include "CNativePluginsModel.h"
#include "Controls/JXQtUI.h"
#include "base/Logging.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpacerItem>

namespace jx {

namespace {

// The constructor of the page finds the list view and the three buttons by the object names given
// here, so those must match on both sides.
class NativePluginsManagerForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) {
            return QCoreApplication::translate("CNativePluginsManagerWidget", text);
        };
        widget->setObjectName(QStringLiteral("CNativePluginsManagerWidget"));
        widget->resize(346, 306);
        widget->setWindowTitle(tr("Native Plugins Manager"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        auto* inner = new QGridLayout();
        inner->setObjectName(QStringLiteral("gridLayout_2"));
        auto* label = new QLabel(tr("Plug-in Library"), widget);
        label->setObjectName(QStringLiteral("label"));
        inner->addWidget(label, 0, 0);
        auto* list = new QListView(widget);
        list->setObjectName(QStringLiteral("listViewLibrary"));
        inner->addWidget(list, 1, 0);
        grid->addLayout(inner, 0, 0);
        auto* row = new QHBoxLayout();
        row->setObjectName(QStringLiteral("horizontalLayout"));
        for (const auto& [name, text] : {std::pair{"btnAdd", "Add"}, std::pair{"btnRemove", "Remove"}}) {
            auto* button = new QPushButton(tr(text), widget);
            button->setObjectName(QLatin1String(name));
            row->addWidget(button);
        }
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        auto* reset = new QPushButton(tr("Reset"), widget);
        reset->setObjectName(QStringLiteral("btnReset"));
        row->addWidget(reset);
        grid->addLayout(row, 1, 0);
    }
};

} // namespace

// The form base receives this widget and builds the children on it before the body runs, which is
// why findChild can succeed here.
CNativePluginsManagerWidget::CNativePluginsManagerWidget(QWidget* parent)
    : QWidget(parent), JXQtFormWidgetBase(new NativePluginsManagerForm, this)
{
    m_pList = findChild<QListView*>(QStringLiteral("listViewLibrary"));
    connect(findChild<QPushButton*>(QStringLiteral("btnAdd")), &QPushButton::clicked, this, [this] { AddPlugin(); });
    connect(findChild<QPushButton*>(QStringLiteral("btnRemove")), &QPushButton::clicked, this, [this] {
        // The library pointer stays null until SetLibraryModel is called. With no current row the
        // index is invalid and RemoveAt does nothing.
        if (m_pLibrary != nullptr)
            m_pLibrary->RemoveAt(m_pList->currentIndex());
    });
    connect(findChild<QPushButton*>(QStringLiteral("btnReset")), &QPushButton::clicked, this, [this] {
        ResetLibrary();
        // Resetting a model makes the view lose its current row, so the plug-in in use is selected
        // again afterwards.
        SelectInUse();
    });
}

void CNativePluginsManagerWidget::SetLibraryModel(CNativePluginsModel* model)
{
    // The view does not take ownership of the model; the model must outlive its use by this page.
    m_pLibrary = model;
    m_pList->setModel(model);
}

void CNativePluginsManagerWidget::SelectInUse()
{
    if (m_pInUse == nullptr || m_pLibrary == nullptr)
        return;
    for (int row = 0; row < m_pInUse->GetCount(); ++row) {
        const CNativePluginsModel::Plugin* plugin = m_pInUse->GetAt(row);
        if (plugin->flags & CNativePluginsModel::Plugin::kInUse) {
            // When the library no longer lists that name, IndexFor gives an invalid index and the
            // view ends up with no current row.
            m_pList->setCurrentIndex(m_pLibrary->IndexFor(plugin->name));
            return;
        }
    }
}

void CNativePluginsManagerWidget::Load()
{
    // Must come first, since both model pointers are used unchecked in the next lines.
    BindModels();
    m_pLibrary->Load();
    m_pInUse->Load();
    SelectInUse();
}

void CNativePluginsManagerWidget::Apply()
{
    const QModelIndex current = m_pList->currentIndex();
    if (current.isValid() && current.model() != nullptr) {
        if (const CNativePluginsModel::Plugin* chosen = m_pLibrary->GetAt(current.row())) {
            // The library keeps its own record and the in-use model takes ownership of what it is
            // given, so a copy is needed. Setting the flag on the copy also leaves the library's
            // record unmarked.
            std::unique_ptr<CNativePluginsModel::Plugin> copy = chosen->Clone();
            // An instrument with flags 2 becomes 3, which makes Add put it in the first row. An
            // effect keeps its flags and is filed among the others by name.
            if (copy->flags & CNativePluginsModel::Plugin::kInstrument)
                copy->flags |= CNativePluginsModel::Plugin::kInUse;
            else
                LOG(WARNING) << "Adding plugin of type effect is not allowed";
            // Applying the plug-in already in use changes nothing: Add refuses a listed name and
            // the copy is dropped.
            m_pInUse->Add(std::move(copy));
        }
    }
    // Saved even when no row is current, because rows removed on this page have changed only the
    // model so far.
    m_pInUse->Save();
    m_pLibrary->Save();
}

} // namespace jx
