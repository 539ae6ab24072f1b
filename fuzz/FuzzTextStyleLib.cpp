// The text-style library file: read as the program reads it at start-up,
// then a short text drawn in every style it holds, as the Text Styles
// dialog's preview and a score text in a chosen style draw it.
#include "FuzzTarget.h"

#include "CTextDataDrawer.h"
#include "GDI/CDC.h"
#include "Items/CTextData.h"
#include "Tables/CETextStyleLib.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// Enough styles to reach every path; a longer library draws the same way.
constexpr int kDrawnStyles = 32;

int Run(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 18))
        return -1;
    const QString folder = QDir(jx::fuzz::ProcessFolder()).filePath(QStringLiteral("styles"));
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QString::fromLatin1(jx::kETextStyleLibFileName)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    jx::CETextStyleLib library{jx::CString(folder.toUtf8().constData())};
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    jx::CDC dc;
    dc.Attach(&painter);
    for (int style = 0; style < std::min(library.GetSize(), kDrawnStyles); ++style) {
        const jx::CTextData text(jx::CString("Allegro ma non troppo"), style);
        for (const double zoom : {20.0, 100.0}) {
            jx::CTextDataDrawer drawer(&dc, &text, &library, zoom, 0);
            drawer.Draw(10, 10);
        }
    }
    dc.Detach();
    painter.end();
    return 0;
}

} // namespace

MELVANE_FUZZ_TARGET("textstylelib", jx::fuzz::StartGuiApplication, Run)
