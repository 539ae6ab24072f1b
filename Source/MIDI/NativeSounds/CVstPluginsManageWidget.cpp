/*
 * Supplies the instrument plug-in page with its two models and the actions that fill them. The
 * generic page works on the models bound in BindModels, while AddPlugin extends the library and
 * ResetLibrary replaces both lists. AskForPluginLibrary is shared with the playback setup dialog.
 */
#include "CVstPluginsManageWidget.h"

#include "AfxMessageBox.h"
#include "Controls/JXQtFileDialog.h"
#include "Options/OptionTables.h"
#include "VstPluginLists.h"

#include <QApplication>
#include <QCoreApplication>

namespace jx {

QString AskForPluginLibrary()
{
    const QString filter = QCoreApplication::translate("JXQtFileDialog", "VST plugins (*.so)");
    const JXQtFileDialog::Request request{JXQtFileDialog::Kind::Open,
                                          QCoreApplication::translate("JXQtFileDialog", "Open"), QString(), filter,
                                          filter};
    const QStringList files = JXQtFileDialog::Ask(request);
    // An empty path is the sign of a cancelled dialog, which callers test before doing anything
    // else.
    return files.isEmpty() ? QString() : files.front();
}

CVstPluginsManageWidget::CVstPluginsManageWidget(QWidget* parent)
    : CNativePluginsManagerWidget(parent), m_library(optionVstPluginLibrary), m_inUse(optionVstPluginsInUse)
{
}

void CVstPluginsManageWidget::BindModels()
{
    SetLibraryModel(&m_library);
    SetInUseModel(&m_inUse);
}

// Adds to the library model only; the in-use model is not touched.
void CVstPluginsManageWidget::AddPlugin()
{
    const QString path = AskForPluginLibrary();
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!AddPluginFromFile(m_library, path.toStdString()))
        AfxMessageBox(QCoreApplication::translate("CVstPluginsManageWidget",
                                                  "Your selection wasn\u2019t added. Only valid VST instrument "
                                                  "plug-ins are accepted.")
                          .toUtf8()
                          .constData());
    QApplication::restoreOverrideCursor();
}

void CVstPluginsManageWidget::ResetLibrary()
{
    // Both texts come from one computation, and each model parses its own, dropping its previous
    // rows.
    const auto [library, inUse] = ComputeDefaultPluginLists();
    m_library.FromString(library);
    m_inUse.FromString(inUse);
}

} // namespace jx
