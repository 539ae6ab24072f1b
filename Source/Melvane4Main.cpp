// Program entry for the builds that come before the application shell: it
// opens one window that says plainly how far the program has come, so that
// starting it never pretends to more than it can do.
#include "AppFolders.h"
#include "FilesAndFolders.h"
#include "base/Logging.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName("Halvorn");
    QCoreApplication::setApplicationName("Melvane");
    // The default log file lives in the application-data folder, and no other
    // thread may exist while logging is set up.
    jx::MakeDirectories(jx::GetAppDataPath(""));
    jx::SetUpLogging(argc, argv);
    QApplication app(argc, argv);

    QString text = QObject::tr(
        "Melvane is being built from its foundation up.\n\n"
        "This build has the class library underneath the program (strings, "
        "collections, texts, files, threads, logging, page images, windows, "
        "controls and dialogs), the first layers of the score model and of the "
        "recognizer, but not yet the windows for recognizing, editing or "
        "playing scores.");
    if (argc > 1 && argv[1][0] != '-')
        text += QObject::tr("\n\nThe file \"%1\" cannot be opened by this build.").arg(QString::fromLocal8Bit(argv[1]));

    QMessageBox box(QMessageBox::Information, QObject::tr("Melvane"), text, QMessageBox::Ok);
    box.exec();
    return 0;
}
