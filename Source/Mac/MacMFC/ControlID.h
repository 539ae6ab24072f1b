// The identity of a control: its control id and four-character kind, kept
// by value in the "WPID" dynamic property of its widget.
#pragma once

#include <QMetaType>

#include <cstddef>
#include <span>

#include "WinTypes.h"

class QObject;
class QWidget;

namespace jx {

// The widget property that holds a window's control id.
inline constexpr const char* kIdentityProperty = "WPID";

// A four-character kind tag as one 32-bit value, first character in the most
// significant byte ("Edit" is 0x45646974).
constexpr UINT MakeControlKind(const char (&tag)[5])
{
    return (UINT(BYTE(tag[0])) << 24) | (UINT(BYTE(tag[1])) << 16) | (UINT(BYTE(tag[2])) << 8) | UINT(BYTE(tag[3]));
}

inline constexpr UINT kKindButton = MakeControlKind("Bton");
inline constexpr UINT kKindCheckBox = MakeControlKind("CBox");
inline constexpr UINT kKindRadioButton = MakeControlKind("RBut");
inline constexpr UINT kKindGroupRadioButton = MakeControlKind("GBut");
inline constexpr UINT kKindComboBox = MakeControlKind("Comb");
inline constexpr UINT kKindEditComboBox = MakeControlKind("ComE");
inline constexpr UINT kKindEdit = MakeControlKind("Edit");
inline constexpr UINT kKindStatic = MakeControlKind("STTC");
inline constexpr UINT kKindGroupBox = MakeControlKind("GBox");
inline constexpr UINT kKindStaticColor = MakeControlKind("StCr");
inline constexpr UINT kKindListBox = MakeControlKind("LBox");
inline constexpr UINT kKindListCtrl = MakeControlKind("LCtr");
inline constexpr UINT kKindTreeCtrl = MakeControlKind("TCtr");
inline constexpr UINT kKindTabs = MakeControlKind("Tabs");
inline constexpr UINT kKindScrollBar = MakeControlKind("Scrl");
inline constexpr UINT kKindSlider = MakeControlKind("Slid");
inline constexpr UINT kKindSpin = MakeControlKind("Spin");
inline constexpr UINT kKindDoubleSpin = MakeControlKind("SpiD");
inline constexpr UINT kKindProgressBar = MakeControlKind("PrBr");
inline constexpr UINT kKindWidget = MakeControlKind("Wdgt");
inline constexpr UINT kKindView = MakeControlKind("View");   // marks a real window, not a control

struct ControlID {
    int id = 0;
    UINT kind = 0;

    friend bool operator==(const ControlID&, const ControlID&) = default;
};

// 0 when the object carries a ControlID (written to `out`), 1 when it does
// not: the Win32-style inverted sense of the callers.
int GetControlID(const QObject* object, ControlID& out);

// Writes the identity into "WPID", replacing what was there; answers 0.
int StoreControlID(QObject* object, const ControlID& identity);

// Gives a widget its identity. Kind 0 is inferred from the widget's Qt class
// (a non-widget object gets kind 0); combo boxes and lists also get the
// window style their controls expect.
void SetControlID(QObject* object, int id, UINT kind);

// The kind SetControlID infers for an object of kind 0.
UINT InferControlKind(const QObject* object);

// Depth-first search, in Qt's child order, of the descendant widgets of
// `parent` for the first with that identity. 0 when found, 1 when not;
// `found` is null unless found.
int FindChildByControlID(const QObject* parent, const ControlID& identity, QWidget*& found);

// The widget that trying FindChildByControlID with the id and each of the
// kinds in turn would give, found in one walk; null when none. The index of
// its kind in `kinds` goes to `matched`.
QWidget* FindChildByControlIDAmong(const QObject* parent, int id, std::span<const UINT> kinds,
                                   size_t* matched = nullptr);

} // namespace jx

Q_DECLARE_METATYPE(jx::ControlID)
