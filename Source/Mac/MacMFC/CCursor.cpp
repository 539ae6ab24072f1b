#include "CCursor.h"

#include <QWidget>

#include <map>
#include <memory>

namespace jx {

namespace {

// User-interface thread only, like the widgets the cursors go on.
std::map<UINT, std::unique_ptr<CCursor>>& Registry()
{
    static std::map<UINT, std::unique_ptr<CCursor>> registry;
    return registry;
}

bool ThemeShape(UINT id, Qt::CursorShape& shape)
{
    struct Entry {
        UINT id;
        Qt::CursorShape shape;
    };
    static constexpr Entry kShapes[] = {
        {IDC_ARROW, Qt::ArrowCursor},        {IDC_IBEAM, Qt::IBeamCursor},
        {IDC_WAIT, Qt::WaitCursor},          {IDC_CROSS, Qt::CrossCursor},
        {IDC_UPARROW, Qt::UpArrowCursor},    {IDC_SIZE, Qt::SizeAllCursor},
        {IDC_ICON, Qt::ArrowCursor},         {IDC_SIZENWSE, Qt::SizeFDiagCursor},
        {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},
        {IDC_SIZENS, Qt::SizeVerCursor},     {IDC_SIZEALL, Qt::SizeAllCursor},
        {IDC_NO, Qt::BlankCursor},           {IDC_HAND, Qt::OpenHandCursor},
        {IDC_APPSTARTING, Qt::BusyCursor},   {IDC_HELP, Qt::WhatsThisCursor},
    };
    for (const Entry& entry : kShapes) {
        if (entry.id == id) {
            shape = entry.shape;
            return true;
        }
    }
    return false;
}

} // namespace

CThemeCursor* CThemeCursor::Create(UINT id)
{
    Qt::CursorShape shape;
    if (!ThemeShape(id, shape))
        return nullptr;
    auto* cursor = new CThemeCursor(shape);
    RegisterCursor(id, cursor);
    return cursor;
}

BOOL CThemeCursor::Apply(QWidget* widget)
{
    if (widget == nullptr)
        return FALSE;
    widget->setCursor(m_cursor);
    return TRUE;
}

CCursor* FindRegisteredCursor(UINT id)
{
    const auto found = Registry().find(id);
    return found != Registry().end() ? found->second.get() : nullptr;
}

void RegisterCursor(UINT id, CCursor* cursor) { Registry()[id].reset(cursor); }

void ClearCursorRegistry() { Registry().clear(); }

} // namespace jx
