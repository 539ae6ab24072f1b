/*
 * Keeps an edit and a scroll bar showing the same number while the value itself stays with the
 * caller. Typing is checked at each change, TakeText reads the result when the caller wants it,
 * and Scroll works out a new value from a bar code. Neither of the last two stores or shows its
 * answer: the caller passes it to Show.
 */
#include "MidiNumberField.h"

#include "Controls/CEdit.h"
#include "Controls/CScrollBar.h"
#include "Controls/LambdaEventFilter.h"
#include "MidiEditDialogText.h"
#include "WinApi/WinApiWindows.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

namespace jx {

MidiNumberField::MidiNumberField(CEdit& edit, CScrollBar& bar, std::function<void()> selectAll)
    : m_edit(edit), m_bar(bar), m_selectAll(std::move(selectAll))
{
}

MidiNumberField::~MidiNumberField()
{
    // The filter's handler captures this. The QPointer is null if the filter was destroyed
    // earlier, and deleting null does nothing.
    delete m_focusFilter.data();
}

void MidiNumberField::Connect(QObject* context, const std::function<void()>& focusOut,
                              const std::function<void(UINT code, UINT position, CScrollBar* bar)>& scroll)
{
    QObject::connect(&m_bar, &CScrollBar::scrollActionTriggered, context,
                     [scroll](UINT code, UINT position, CScrollBar* sender) { scroll(code, position, sender); });
    auto* line = qobject_cast<QLineEdit*>(m_edit.HandleWidget());
    if (!line)
        return;
    // textEdited comes from the user's changes only, not from text set by the program.
    QObject::connect(line, &QLineEdit::textEdited, context, [this] { OnTextEdited(); });
    auto* focus = new LambdaEventFilter(line);
    focus->AddHandler(QEvent::FocusIn, [this](QObject*, QEvent*) {
        SelectAll();
        // False lets the line edit handle the focus event as well.
        return false;
    });
    focus->AddHandler(QEvent::FocusOut, [focusOut](QObject*, QEvent*) {
        focusOut();
        return false;
    });
    line->installEventFilter(focus);
    m_focusFilter = focus;
}

void MidiNumberField::SelectAll() const
{
    if (m_selectAll)
        m_selectAll();
    else
        m_edit.SetSel(0, -1);
}

void MidiNumberField::Refuse() const
{
    if (m_edit.CanUndo()) {
        // Blocked so that the undone text does not come back through OnTextEdited.
        const QSignalBlocker quiet(m_edit.HandleWidget());
        m_edit.Undo();
    }
    MessageBeep(MB_ICONHAND);
    SelectAll();
}

void MidiNumberField::OnTextEdited() const
{
    CString text;
    m_edit.GetWindowText(text);
    if (text.IsEmpty())
        return;
    if (!IsPositiveNumberText(text))
        Refuse();
    m_edit.EmptyUndoBuffer();
}

std::optional<long long> MidiNumberField::TakeText() const
{
    CString text;
    m_edit.GetWindowText(text);
    // The cast matters: isdigit is undefined for a negative char.
    if (text.IsEmpty() || !std::isdigit(static_cast<unsigned char>(text[0]))) {
        Refuse();
        return std::nullopt;
    }
    return ParseLeadingNumber(text);
}

std::optional<long long> MidiNumberField::Scroll(UINT code, UINT position, long long current) const
{
    int minimum = 0;
    int maximum = 0;
    m_bar.GetScrollRange(&minimum, &maximum);
    long long value = current;
    switch (code) {
    case SB_LINELEFT: value -= 1; break;
    case SB_LINERIGHT: value += 1; break;
    case SB_PAGELEFT: value -= 10; break;
    case SB_PAGERIGHT: value += 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: value = position; break;
    case SB_LEFT: value = minimum; break;
    case SB_RIGHT: value = maximum; break;
    default: return std::nullopt;
    }
    // With a range of 1 to 100, a page right from 95 gives 105 and is cut to 100.
    return std::clamp<long long>(value, minimum, maximum);
}

long long MidiNumberField::Show(long long value) const
{
    // The bar's range and position are ints.
    value = std::clamp<long long>(value, 1, INT_MAX);
    int minimum = 0;
    int maximum = 0;
    m_bar.GetScrollRange(&minimum, &maximum);
    // Widened before the position is set, so that the position lies inside: 600 turns a range of 1
    // to 500 into 1 to 600.
    if (value < minimum || value > maximum)
        m_bar.SetScrollRange(static_cast<int>(std::min<long long>(minimum, value)),
                             static_cast<int>(std::max<long long>(maximum, value)), FALSE);
    m_bar.SetScrollPos(static_cast<int>(value));
    if (QWidget* edit = m_edit.HandleWidget()) {
        const QSignalBlocker quiet(edit);
        m_edit.SetWindowText(std::to_string(value).c_str());
    }
    // A later Refuse must not undo the text shown here.
    m_edit.EmptyUndoBuffer();
    return value;
}

} // namespace jx
