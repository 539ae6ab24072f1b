#include "Melvane4Entry.h"

#include "AppFolders.h"
#include "AppIdentity.h"
#include "CMainFrame.h"
#include "CMelvane4App.h"
#include "FilesAndFolders.h"
#include "base/Logging.h"

#include <QCoreApplication>
#include <QPointer>

#include <cstdlib>

namespace jx {

int RunMelvaneApplication(CMelvane4App& app)
{
    if (!app.InitApplication())
        return 1;
    if (!app.InitInstance()) {
        // A start without templates or main window is a failure, never a
        // normal end.
        LOG(ERROR) << "Start-up failed; the program ends";
        return 1;
    }
    QPointer<CMainFrame> main(app.GetMainFrame());
    app.Run();
    // The window object is the Qt main window: nothing of it may outlive
    // the application.
    delete main.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

int MelvaneMain(int argc, char** argv)
{
    setenv("UNICODEMAP_JP", "open-19970715-ms", 1);
    // High-DPI scaling (attribute 20), which Qt 6 always does.
    QCoreApplication::setAttribute(static_cast<Qt::ApplicationAttribute>(20), true);
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(kOrganisationDomain));
    QCoreApplication::setApplicationName(QString::fromLatin1(kProductTitle));
    // The default log file lives in the application-data folder, and no
    // other thread may exist while logging is set up.
    MakeDirectories(GetAppDataPath(""));
    SetUpLogging(argc, argv);
    CMelvane4App app(argc, argv);
    return RunMelvaneApplication(app);
}

} // namespace jx
