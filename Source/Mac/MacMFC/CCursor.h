// Cursors by resource id: each applies one QCursor to a widget. All cursors
// made live in one registry by id until it is cleared.
#pragma once

#include "WinTypes.h"

#include <QCursor>

class QWidget;

namespace jx {

class CCursor {
public:
    virtual ~CCursor() = default;
    // Sets the cursor on the widget; TRUE when applied.
    virtual BOOL Apply(QWidget* widget) = 0;

    const QCursor& GetQCursor() const { return m_cursor; }

protected:
    explicit CCursor(const QCursor& cursor) : m_cursor(cursor) {}

    QCursor m_cursor;
};

// One of the system cursors, drawn by Qt's own shapes.
class CThemeCursor : public CCursor {
public:
    // The cursor for a system cursor id (IDC_ARROW ...), entered in the
    // registry; null for any other id.
    static CThemeCursor* Create(UINT id);

    BOOL Apply(QWidget* widget) override;

private:
    explicit CThemeCursor(Qt::CursorShape shape) : CCursor(QCursor(shape)) {}
};

// A cursor of the program's own: the pixmap of a ".cur" resource with the hot
// spot its file gives.
class CNamedPixMapCursor : public CCursor {
public:
    // The cursor for a cursor resource id, entered in the registry; null when
    // the id has no resource or its file is missing, unreadable or damaged.
    static CNamedPixMapCursor* Create(UINT id);

    BOOL Apply(QWidget* widget) override;

private:
    explicit CNamedPixMapCursor(const QCursor& cursor) : CCursor(cursor) {}
};

// The hot spot of the first image of a ".cur" file; FALSE when the file is
// missing, unreadable, shorter than its header or not of a cursor file's
// length (2 more than a multiple of 4).
BOOL ReadCursorHotSpot(LPCTSTR path, int& x, int& y);

// The registry entry for the id, or null.
CCursor* FindRegisteredCursor(UINT id);
// Enters a cursor under the id; the registry owns it (a cursor already there
// is deleted).
void RegisterCursor(UINT id, CCursor* cursor);
// Deletes every cursor; cursors handed out before are invalid afterwards.
void ClearCursorRegistry();

} // namespace jx
