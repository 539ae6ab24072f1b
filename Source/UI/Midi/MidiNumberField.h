// A whole-number edit of the MIDI dialogs paired with a horizontal scroll
// bar: typing that leaves anything but a positive number is taken back at
// once with a beep, leaving the edit takes the value, the bar's codes step
// the value within the bar's range, and a value outside that range widens
// the range just enough to hold it. The dialog keeps the value itself.
#pragma once

#include "WinTypes.h"

#include <QPointer>

#include <functional>
#include <optional>

class QObject;

namespace jx {

class CEdit;
class CScrollBar;

class MidiNumberField {
public:
    // selectAll selects the edit's whole text; by default at once.
    MidiNumberField(CEdit& edit, CScrollBar& bar, std::function<void()> selectAll = {});
    // The edit's focus reaches the dialog no more: the form can outlive it.
    ~MidiNumberField();
    MidiNumberField(const MidiNumberField&) = delete;
    MidiNumberField& operator=(const MidiNumberField&) = delete;

    CEdit& Edit() const { return m_edit; }
    CScrollBar& Bar() const { return m_bar; }

    // Routes the edit's focus and text changes and the bar's actions to the
    // handlers; the dialog answers the bar itself, as its OnHScroll.
    void Connect(QObject* context, const std::function<void()>& focusOut,
                 const std::function<void(UINT code, UINT position, CScrollBar* bar)>& scroll);

    void SelectAll() const;
    // Empty text waits for more; a positive number is kept (the undo history
    // emptied, so that a later refusal takes back only its own change); any
    // other text is refused.
    void OnTextEdited() const;
    // The value of the leading digits; nothing (and the text refused) when
    // the text does not start with a digit.
    std::optional<long long> TakeText() const;
    // The value after a bar code from the current one, kept to the bar's
    // range; nothing for a code that does not move it.
    std::optional<long long> Scroll(UINT code, UINT position, long long current) const;
    // Shows the value (below 1 taken as 1) in the bar, widening its range
    // when needed, and in the edit; answers the value shown.
    long long Show(long long value) const;
    // The last change taken back where the edit can, a beep, the text
    // selected.
    void Refuse() const;

private:
    CEdit& m_edit;
    CScrollBar& m_bar;
    std::function<void()> m_selectAll;
    QPointer<QObject> m_focusFilter;
};

} // namespace jx
