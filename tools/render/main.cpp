// melvane-render FILE.lnf OUTDIR [--page N] [--dpi D] [--colors] [--pdf]
#include "ScoreRenderer.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Returns 0 when the pages are written, 1 when rendering fails and 2 for a bad command line.
int main(int argc, char** argv)
{
    // QGuiApplication picks its platform when it is constructed, so the default that needs no
    // display is set before; a value already in the environment wins.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments();
    jx::ScoreRenderOptions options;
    QStringList positional;
    for (int i = 1; i < args.size(); ++i) {
        bool ok = true;
        // An option given last, without its value, fails this test and ends as a bad option
        // further down.
        if (args[i] == "--page" && i + 1 < args.size())
            options.page = args[++i].toInt(&ok);
        else if (args[i] == "--dpi" && i + 1 < args.size())
            options.dpi = args[++i].toInt(&ok);
        else if (args[i] == "--colors")
            options.colours = true;
        else if (args[i] == "--pdf")
            options.pdf = true;
        else if (args[i].startsWith("--"))
            ok = false;
        else
            positional << args[i];
        // After an option with a value, i already stands on the value, so for "--dpi 5" the
        // message names 5.
        if (!ok || options.page < 0 || options.dpi < 10 || options.dpi > 1200) {
            std::fprintf(stderr, "Bad option: %s\n", args[i].toUtf8().constData());
            return 2;
        }
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "Usage: melvane-render FILE.lnf OUTDIR [--page N] [--dpi D] [--colors] [--pdf]\n");
        return 2;
    }
    QString message;
    if (!jx::RenderScoreFile(positional[0], positional[1], options, message)) {
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
        return 1;
    }
    return 0;
}
