/*
 * The constructor filters the list once, and SetBlocked then works on that list alone. Qt's block
 * is a flag and not a count, so when two blockers share an object, the first to end unblocks it.
 */
#include "Controls/JXQtSignalBlocker.h"

#include "Controls/JXQtSpinBox.h"

namespace jx {

JXQtSignalBlocker::JXQtSignalBlocker(std::initializer_list<QObject*> objects)
{
    for (QObject* object : objects) {
        if (object != nullptr && dynamic_cast<JXQtSpinBox*>(object->parent()) == nullptr)
            m_objects.emplace_back(object);
    }
    SetBlocked(true);
}

JXQtSignalBlocker::~JXQtSignalBlocker() { SetBlocked(false); }

void JXQtSignalBlocker::SetBlocked(bool blocked)
{
    for (const QPointer<QObject>& object : m_objects) {
        if (!object.isNull())
            object->blockSignals(blocked);
    }
}

} // namespace jx
