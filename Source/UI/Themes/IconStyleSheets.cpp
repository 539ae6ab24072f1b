#include "IconStyleSheets.h"

#include "CResourcePaths.h"
#include "GDI/CBitmap.h"

namespace jx {

namespace {

// An id the resource map lacks gives an empty url().
QString IconStyleSheetPath(int id)
{
    const char* path = g_resourcePaths.GetIconPath(id);
    return path != nullptr ? QString::fromUtf8(path) : QString();
}

QString IconStyleSheetOrientation(int horizontal)
{
    return horizontal != 0 ? QStringLiteral("horizontal") : QStringLiteral("vertical");
}

} // namespace

QString CheckBoxIconStyleSheet(int unchecked, int checked, int hover, int disabled)
{
    const QString rule = QStringLiteral("QCheckBox::indicator%1 { image: url(%2); subcontrol-position: center; }");
    QString sheet = rule.arg(QStringLiteral(":unchecked"), IconStyleSheetPath(unchecked));
    if (hover != 0)
        sheet += rule.arg(QStringLiteral(":hover"), IconStyleSheetPath(hover));
    if (checked != 0)
        sheet += rule.arg(QStringLiteral(":checked"), IconStyleSheetPath(checked));
    if (disabled != 0)
        sheet += rule.arg(QStringLiteral(":disabled"), IconStyleSheetPath(disabled));
    return sheet;
}

QString ToolButtonIconStyleSheet(int normal, int checked, int hover, int disabled)
{
    const QString rule = QStringLiteral("QToolButton%1 { border: none; image: url(%2) top center no-repeat;}\n");
    QString sheet = rule.arg(QString(), IconStyleSheetPath(normal));
    if (hover != 0)
        sheet += rule.arg(QStringLiteral(":hover"), IconStyleSheetPath(hover));
    if (checked != 0) {
        sheet += rule.arg(QStringLiteral(":checked"), IconStyleSheetPath(checked));
        sheet += rule.arg(QStringLiteral(":pressed"), IconStyleSheetPath(checked));
    }
    if (disabled != 0)
        sheet += rule.arg(QStringLiteral(":disabled"), IconStyleSheetPath(disabled));
    return sheet;
}

QString SliderHandleStyleSheet(int pressed, int hover, int disabled, int horizontal)
{
    const QString rule =
        QStringLiteral("QSlider::handle:") + IconStyleSheetOrientation(horizontal) + QStringLiteral("%1 { border: none; image: url(%2)}\n");
    QString sheet;
    if (hover != 0)
        sheet += rule.arg(QStringLiteral(":hover"), IconStyleSheetPath(hover));
    if (pressed != 0) {
        sheet += rule.arg(QStringLiteral(":checked"), IconStyleSheetPath(pressed));
        sheet += rule.arg(QStringLiteral(":pressed"), IconStyleSheetPath(pressed));
    }
    if (disabled != 0)
        sheet += rule.arg(QStringLiteral(":disabled"), IconStyleSheetPath(disabled));
    return sheet;
}

QString SliderGrooveStyleSheet(int groove, int handle, int addPage, int subPage, int horizontal)
{
    const QString orientation = IconStyleSheetOrientation(horizontal);
    const QString picture =
        QStringLiteral("QSlider%1:") + orientation + QStringLiteral(" { image: url(%2) top center no-repeat; %3 }\n");
    const QString emptyPage = QStringLiteral("QSlider%1:") + orientation + QStringLiteral(" { ")
                              + (horizontal != 0 ? QStringLiteral("width") : QStringLiteral("height"))
                              + QStringLiteral(": 0px; }\n");

    QString sheet = picture.arg(QStringLiteral("::groove"), IconStyleSheetPath(groove), QString());
    if (handle != 0) {
        const CSize size = CBitmap(static_cast<UINT>(handle), CBitmap::kIconResource).GetSize();
        const QString extent = QStringLiteral("width: %1; height: %2;").arg(size.cx).arg(size.cy);
        sheet += picture.arg(QStringLiteral("::handle"), IconStyleSheetPath(handle), extent);
    }
    const auto page = [&](const QString& name, int id) {
        sheet += id != 0 ? picture.arg(name, IconStyleSheetPath(id), QString()) : emptyPage.arg(name);
    };
    page(QStringLiteral("::add-page"), addPage);
    page(QStringLiteral("::sub-page"), subPage);
    return sheet;
}

QString SliderIconStyleSheet(int groove, int handle, int pressed, int hover, int disabled)
{
    return SliderGrooveStyleSheet(groove, handle, 0, 0, 1) + SliderHandleStyleSheet(pressed, hover, disabled, 1);
}

} // namespace jx
