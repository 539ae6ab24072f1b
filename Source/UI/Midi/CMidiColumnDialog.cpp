/*
 * Fills, reads and applies the tempo, time signature and key controls shared by the measure column
 * dialogs. A dialog's fields start as plain values; InitColumnControls turns the two signature
 * fields into list indexes, and GetSettings turns the indexes back into values. The tempo stays a
 * number throughout, and the edit field and scroll bar both work on it through one number field.
 * ApplyMidiColumnSettings then writes the result to a column within the caller's transaction.
 */
#include "CMidiColumnDialog.h"

#include "CDataExchange.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiSystem.h"
#include "WinApi/WinApiWindows.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

namespace jx {

namespace {

constexpr int kLargestNumerator = 32;
constexpr int kLargestDenominatorPower = 6;
// Index of 7 sharps: 14 less the offset 7.
constexpr int kKeyListLast = 14;

// The entry that shows the value, selected (none when there is none); its
// index.
int FillAndSelect(CComboBox& list, int first, int count, int (*value)(int), int wanted)
{
    list.ResetContent();
    int selected = -1;
    for (int k = 0; k < count; ++k) {
        list.AddString(std::to_string(value(first + k)).c_str());
        if (value(first + k) == wanted)
            selected = k;
    }
    // A value that is not in the list, such as a numerator of 33, leaves -1, which GetSettings
    // later reports as missing.
    list.SetCurSel(selected);
    return selected;
}

} // namespace

// A tempo of 120 gives 500000. A tempo of 1 would give 60000000 and is held at 0xFFFFFF, and a
// tempo above 60000000 divides to 0 and is raised to 1.
int MidiTempoToMicroseconds(int tempo)
{
    // What a tempo event can hold: 0 would stop time from advancing and
    // three bytes hold at most 0xFFFFFF.
    return tempo > 0 ? std::clamp(60000000 / tempo, 1, 0xFFFFFF) : 0;
}

void ApplyMidiColumnSettings(CEditTransaction& transaction, CMidiSystem& column, CMidiMeasure* keyMeasure,
                             const MidiColumnSettings& settings)
{
    // Each half falls back on its own: a numerator of 3 with no denominator turns a 4/4 column
    // into 3/4.
    column.SetMeter(transaction, settings.numerator.value_or(column.GetNumerator()),
                    settings.denominator.value_or(column.GetDenominator()));
    if (settings.key) {
        if (keyMeasure)
            keyMeasure->SetKeySignature(transaction, *settings.key, settings.mode);
        else
            column.SetKeySignature(transaction, *settings.key, settings.mode);
    }
    // A tempo of 0 or less leaves the column's tempo untouched.
    if (settings.tempo > 0)
        column.SetTempo(transaction, MidiTempoToMicroseconds(settings.tempo));
}

IMPLEMENT_DYNAMIC(CMidiColumnDialog, CDialog)

CMidiColumnDialog::CMidiColumnDialog(UINT templateId, CWnd* pParent, std::function<void()> selectAll)
    : CDialog(templateId, pParent), m_tempoField(m_editTempo, m_scrollTempo, std::move(selectAll))
{
}

void CMidiColumnDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The controls are bound in the first exchange only; later ones just move values.
    if (m_editTempo.HandleWidget() == nullptr) {
        DDX_Control(pDX, kTempoEditId, m_editTempo);
        DDX_Control(pDX, kTimeSigNumId, m_comboTimeSigNum);
        DDX_Control(pDX, kTimeSigDenId, m_comboTimeSigDen);
        DDX_Control(pDX, kKeyId, m_comboKey);
        DDX_Control(pDX, kTempoBarId, m_scrollTempo);
    }
    DDX_CBIndex(pDX, kKeyId, m_nKey);
    DDX_CBIndex(pDX, kTimeSigDenId, m_nTimeSigDen);
    DDX_CBIndex(pDX, kTimeSigNumId, m_nTimeSigNum);
    DDX_Text(pDX, kTempoEditId, m_nTempo);
    DDX_Radio(pDX, kMajorId, m_nMode);
}

void CMidiColumnDialog::InitColumnControls()
{
    // The field changes its meaning here: a numerator of 3 becomes index 2, and below a
    // denominator of 8 becomes index 3. A second run would take the indexes for values.
    m_nTimeSigNum = FillAndSelect(
        m_comboTimeSigNum, 1, kLargestNumerator, [](int n) { return n; }, m_nTimeSigNum);
    m_nTimeSigDen = FillAndSelect(
        m_comboTimeSigDen, 0, kLargestDenominatorPower + 1, [](int power) { return 1 << power; }, m_nTimeSigDen);
    m_scrollTempo.SetScrollRange(kTempoMinimum, kTempoMaximum, FALSE);
    m_scrollTempo.SetScrollPos(m_nTempo);
    m_editTempo.EmptyUndoBuffer();
    m_tempoField.Connect(this, [this] { OnTempoFocusOut(); },
                         [this](UINT code, UINT position, CScrollBar* bar) { OnHScroll(code, position, bar); });
}

void CMidiColumnDialog::OnTempoFocusOut()
{
    if (!IsWindow(m_editTempo.m_hWnd))
        return;
    // Limited before the cast, so a huge typed number becomes INT_MAX instead of wrapping.
    if (const auto value = m_tempoField.TakeText())
        m_nTempo = static_cast<int>(std::min<long long>(*value, INT_MAX));
    // An edit left empty or refused shows the last valid tempo again.
    m_nTempo = static_cast<int>(m_tempoField.Show(m_nTempo));
}

void CMidiColumnDialog::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    if (!bar) {
        CDialog::OnHScroll(code, position, bar);
        return;
    }
    if (bar != &m_scrollTempo)
        return;
    // The field keeps what Show returns, so the stored tempo and the displayed one agree.
    if (const auto value = m_tempoField.Scroll(code, position, m_nTempo))
        m_nTempo = static_cast<int>(m_tempoField.Show(*value));
}

void CMidiColumnDialog::TakeKeyOf(const CMidiSystem& column)
{
    // A column without a key signature reads as index 7, no sharps or flats, in major.
    m_nKey = kKeyListOffset;
    m_nMode = 0;
    for (int track = 0; track < column.GetTrackSlotCount(); ++track)
        if (const CMidiMetaKeySignature* key = column.GetKeySignature(track)) {
            // The first track slot with a key decides, and later ones are not looked at. Two
            // flats, held as -2, become index 5.
            m_nKey = key->GetSharps() + kKeyListOffset;
            m_nMode = key->GetMode();
            return;
        }
}

int CMidiColumnDialog::TempoAt(const CMidiSystem& column)
{
    const CMidiTempo* tempo = column.GetTempoEvent();
    return tempo ? tempo->GetBPM() : 0;
}

MidiColumnSettings CMidiColumnDialog::GetSettings() const
{
    MidiColumnSettings settings;
    if (m_nTimeSigNum >= 0 && m_nTimeSigNum < kLargestNumerator)
        settings.numerator = GetTimeSigNumerator();
    if (m_nTimeSigDen >= 0 && m_nTimeSigDen <= kLargestDenominatorPower)
        settings.denominator = GetTimeSigDenominator();
    if (m_nKey >= 0 && m_nKey <= kKeyListLast)
        settings.key = GetKeySignature();
    // A mode of -1, with neither button chosen, counts as major.
    settings.mode = m_nMode == 1 ? 1 : 0;
    settings.tempo = m_nTempo;
    return settings;
}

} // namespace jx
