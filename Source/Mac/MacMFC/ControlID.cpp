/*
 * Gives objects an identity, a numeric id with a control kind, kept as a property on the QObject,
 * and finds widgets by it. SetControlID writes it, inferring the kind from the widget's class when
 * none is given, and sets a starting window style for combo boxes and list boxes. GetControlID
 * reads it back, and both searches walk the object tree depth first, comparing what it returns.
 * The functions with an int result answer 0 for success, so a caller must compare with 0 and not
 * test for truth.
 */
#include "ControlID.h"

#include "Controls/JXQtFormWidgets.h"
#include "Controls/JXQtRadioButtonG.h"
#include "Controls/JXQtStaticColor.h"
#include "WinApi/WinApiWindows.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariant>

#include <algorithm>

namespace jx {

namespace {


// Window styles that combo boxes and lists carry from the start.
constexpr DWORD kComboBoxStyle = 0x200;
constexpr DWORD kListBoxStyle = 0x40;

// Uses dynamic_cast, not qobject_cast, so T needs no Q_OBJECT macro.
template <typename T>
bool Is(const QObject* object)
{
    return dynamic_cast<const T*>(object) != nullptr;
}

} // namespace

int GetControlID(const QObject* object, ControlID& out)
{
    if (object == nullptr)
        return 1;
    // On both failure paths below, out keeps its earlier value.
    const QVariant value = object->property(kIdentityProperty);
    if (!value.isValid())
        return 1;
    if (value.metaType() == QMetaType::fromType<ControlID>()) {
        out = value.value<ControlID>();
        return 0;
    }
    // Another type counts only when Qt can convert it (a plain number cannot).
    QVariant converted = value;
    if (!converted.convert(QMetaType::fromType<ControlID>()))
        return 1;
    out = converted.value<ControlID>();
    return 0;
}

int StoreControlID(QObject* object, const ControlID& identity)
{
    object->setProperty(kIdentityProperty, QVariant::fromValue(identity));
    return 0;
}

// The object must not be null. Gives 0 for an object that is no widget and kKindWidget for a
// widget of no listed class.
UINT InferControlKind(const QObject* object)
{
    // Order matters: subclasses before their Qt bases.
    if (!object->isWidgetType())
        return 0;
    if (Is<QLineEdit>(object))
        return kKindEdit;
    if (Is<QLabel>(object))
        return kKindStatic;
    if (Is<JXQtStaticColor>(object))
        return kKindStaticColor;
    if (Is<JXQtEditComboBox>(object))
        return kKindEditComboBox;
    if (Is<QComboBox>(object))
        return kKindComboBox;
    if (Is<QCheckBox>(object))
        return kKindCheckBox;
    if (Is<QPushButton>(object))
        return kKindButton;
    if (Is<QSpinBox>(object))
        return kKindSpin;
    if (Is<QDoubleSpinBox>(object))
        return kKindDoubleSpin;
    if (Is<QProgressBar>(object))
        return kKindProgressBar;
    if (Is<QToolButton>(object))
        return kKindButton;
    if (Is<QTabWidget>(object))
        return kKindTabs;
    if (Is<QListWidget>(object))
        return kKindListBox;
    if (Is<QTreeWidget>(object))
        return kKindTreeCtrl;
    if (Is<QTableWidget>(object))
        return kKindListCtrl;
    if (Is<QScrollBar>(object) || Is<JXQtScrollBar>(object))
        return kKindScrollBar;
    if (Is<QSlider>(object))
        return kKindSlider;
    // Has to come after the label, list, tree and table tests, since those classes derive from
    // QFrame. Placed first, it would turn a QListWidget into kKindStatic instead of kKindListBox.
    if (Is<QFrame>(object))
        return kKindStatic;
    if (Is<JXQtRadioButtonG>(object))
        return kKindGroupRadioButton;
    if (Is<QRadioButton>(object))
        return kKindRadioButton;
    if (Is<QGroupBox>(object))
        return kKindGroupBox;
    return kKindWidget;
}

void SetControlID(QObject* object, int id, UINT kind)
{
    if (object == nullptr)
        return;
    // Kind 0 asks for inference, and it remains 0 when the object is not a widget.
    if (kind == 0)
        kind = InferControlKind(object);
    StoreControlID(object, ControlID{id, kind});
    if (kind == kKindComboBox || kind == kKindEditComboBox)
        SetWindowLongA(object, GWL_STYLE, static_cast<LONG>(kComboBoxStyle));
    else if (kind == kKindListBox)
        SetWindowLongA(object, GWL_STYLE, static_cast<LONG>(kListBoxStyle));
}

namespace {

// Tests a child, then everything below it, then the next sibling, so the first match in that order
// wins even if a later one lies nearer the top. Children that are not widgets cannot match but are
// still searched.
bool FindBelow(const QObject* parent, const ControlID& identity, QWidget*& found)
{
    for (QObject* child : parent->children()) {
        ControlID candidate;
        if (child->isWidgetType() && GetControlID(child, candidate) == 0 && candidate == identity) {
            found = static_cast<QWidget*>(child);
            return true;
        }
        if (FindBelow(child, identity, found))
            return true;
    }
    return false;
}

// Keeps the first widget in walking order of each better rank; a match's own
// descendants are walked too, as they may hold a better kind.
void FindAmongBelow(const QObject* parent, int id, std::span<const UINT> kinds, QWidget*& best, size_t& bestRank)
{
    for (QObject* child : parent->children()) {
        // Rank 0 cannot be beaten, so the whole recursion unwinds.
        if (bestRank == 0)
            return;
        ControlID candidate;
        if (child->isWidgetType() && GetControlID(child, candidate) == 0 && candidate.id == id) {
            // The rank is the kind's position in kinds; an unlisted kind gets kinds.size(), which
            // is never below bestRank. With kinds {kKindEdit, kKindStatic}, a static met first is
            // kept at rank 1, a second static does not replace it, and an edit met later does, at
            // rank 0.
            const auto rank = static_cast<size_t>(std::find(kinds.begin(), kinds.end(), candidate.kind) - kinds.begin());
            if (rank < bestRank) {
                best = static_cast<QWidget*>(child);
                bestRank = rank;
            }
        }
        FindAmongBelow(child, id, kinds, best, bestRank);
    }
}

} // namespace

int FindChildByControlID(const QObject* parent, const ControlID& identity, QWidget*& found)
{
    // Cleared first, so a failed search leaves null and not the caller's old pointer.
    found = nullptr;
    if (parent == nullptr)
        return 1;
    return FindBelow(parent, identity, found) ? 0 : 1;
}

// Finds the widget with this id whose kind stands earliest in kinds, wherever it sits in the tree.
// The caller thus lists kinds in order of preference.
QWidget* FindChildByControlIDAmong(const QObject* parent, int id, std::span<const UINT> kinds, size_t* matched)
{
    if (parent == nullptr)
        return nullptr;
    QWidget* best = nullptr;
    // One past the worst valid rank, so any listed kind improves on it. With an empty list it is
    // 0, which ends the walk at once and gives null.
    size_t bestRank = kinds.size();
    FindAmongBelow(parent, id, kinds, best, bestRank);
    // Without a match, matched is not written, so test the returned pointer before reading it.
    if (best != nullptr && matched != nullptr)
        *matched = bestRank;
    return best;
}

} // namespace jx
