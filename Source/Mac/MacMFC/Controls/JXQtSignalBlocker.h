// Keeps the Qt signals of a few objects blocked while the program sets their
// values, so that owners hear only about the user's changes.
#pragma once

#include <QPointer>

#include <initializer_list>
#include <vector>

class QObject;

namespace jx {

class JXQtSignalBlocker {
public:
    // Blocks every non-null object, except the companion edits that live
    // inside a JXQtSpinBox: they must keep the spin box in step.
    explicit JXQtSignalBlocker(std::initializer_list<QObject*> objects);
    // Unblocks the objects (also those that were blocked before).
    ~JXQtSignalBlocker();

    JXQtSignalBlocker(const JXQtSignalBlocker&) = delete;
    JXQtSignalBlocker& operator=(const JXQtSignalBlocker&) = delete;

    void SetBlocked(bool blocked);

private:
    // Guarded: an object deleted while blocked is skipped afterwards.
    std::vector<QPointer<QObject>> m_objects;
};

} // namespace jx
