/*
 * Turns the parts and tracks of the MIDI data into one run of console rows, sorted by instrument
 * within each track. Setting the data or binding a widget builds nothing, so BuildRows has to
 * follow; it first drops the earlier rows and the cached combo sizes. The object owns its rows and
 * deletes them on a rebuild, on window destruction and in its destructor. The two free update
 * functions bypass it and walk the linked list that starts at CTrPlRow::First().
 */
#include "CTrPlDlg.h"

#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "JXQtMidiConsoleChannelsWidget.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/TListedInstrument.h"

#include <QComboBox>

#include <algorithm>

namespace jx {

IMPLEMENT_DYNAMIC(CTrPlDlg, CWnd)

namespace {

// Where a staff stands in its score: part, then staff within the part.
std::pair<int, int> TrPlStaffPlace(const CStaff* staff, const CScore* score)
{
    for (std::size_t p = 0; score && p < score->GetPartCount(); ++p) {
        const CSystemManager* manager = score->GetPart(p)->GetSystemManager();
        for (std::size_t s = 0; manager && s < manager->GetStaffCount(); ++s)
            if (manager->GetStaff(static_cast<int>(s)) == staff)
                return {static_cast<int>(p), static_cast<int>(s)};
    }
    // A staff not found, or a null score, gets a place that sorts ahead of every real one.
    return {-1, -1};
}

// Staff instruments first, in score order and by their voice; the others by
// device and channel.
bool TrPlInstrumentBefore(const TListedInstrument* a, const TListedInstrument* b, const CScore* score)
{
    const CStaff* sa = a->GetStaff();
    const CStaff* sb = b->GetStaff();
    if ((sa != nullptr) != (sb != nullptr))
        return sa != nullptr;
    // The port decides before the channel: port 0, channel 9 comes before port 1, channel 2.
    if (sa == nullptr)
        return std::pair{a->GetPort(), a->GetChannel()} < std::pair{b->GetPort(), b->GetChannel()};
    if (sa == sb)
        return a->voice < b->voice;
    return TrPlStaffPlace(sa, score) < TrPlStaffPlace(sb, score);
}

} // namespace

CTrPlDlg::CTrPlDlg()
{
    for (int kind = 0; kind < static_cast<int>(m_fields.size()); ++kind)
        m_fields[static_cast<std::size_t>(kind)] = TrPlField{kind, kind, 0, 0};
}

CTrPlDlg::~CTrPlDlg()
{
    DestroyRows();
    if (m_hWnd != nullptr)
        Detach();
}

void CTrPlDlg::Bind(JXQtMidiConsoleChannelsWidget* widget)
{
    m_pChannels = widget;
    if (m_hWnd != nullptr)
        Detach();
    if (widget != nullptr)
        Attach(widget);
}

void CTrPlDlg::BuildRows()
{
    DestroyRows();
    // The cache is keyed by the address of an item list, so sizes kept across builds could be
    // matched to a different list at a reused address.
    m_comboHints.clear();
    if (m_pChannels != nullptr)
        m_pChannels->ClearRows();
    if (m_pMidi == nullptr)
        return;
    // A shown grid lays itself out again for every widget shown in it: the
    // rows are built out of sight and laid out once.
    QWidget* content = m_pChannels != nullptr ? m_pChannels->Content() : nullptr;
    // isHidden() reflects the widget's own hidden state, so content under a parent not yet on
    // screen can still count as shown.
    const bool shown = content != nullptr && !content->isHidden();
    if (shown)
        content->hide();
    int number = 0;
    const CScore* score = m_pMidi->GetScore();
    for (int p = 0; p < m_pMidi->GetPartCount(); ++p) {
        const CMidiPart* part = m_pMidi->GetPart(p);
        for (int t = 0; t < part->GetTrackCount(false); ++t) {
            CMidiTrack* track = part->GetTrack(t);
            if (track == nullptr)
                continue;
            std::vector<TListedInstrument*> instruments;
            for (const auto& [instrument, uses] : track->GetInstrumentUses())
                if (instrument != nullptr)
                    instruments.push_back(instrument);
            std::sort(instruments.begin(), instruments.end(),
                      [score](const TListedInstrument* a, const TListedInstrument* b) {
                          return TrPlInstrumentBefore(a, b, score);
                      });
            for (TListedInstrument* instrument : instruments) {
                auto* row = new CTrPlRow;
                // The row number runs on across tracks and parts, and rows start 16 control ids
                // apart: row 0 at m_nFirstId, row 3 at m_nFirstId + 48.
                row->Init(track, instrument, this, number, m_nFirstId + 16 * number);
                row->Connect();
                m_rows.push_back(row);
                ++number;
            }
        }
    }
    if (shown)
        content->show();
}

const CTrPlDlg::ComboHints* CTrPlDlg::FindComboHints(int kind, const void* items) const
{
    const auto found = m_comboHints.find({kind, items});
    // The pointer leads into the map: storing other hints leaves it valid, but the next BuildRows
    // clears the map.
    return found != m_comboHints.end() ? &found->second : nullptr;
}

void CTrPlDlg::StoreComboHints(int kind, const void* items, const ComboHints& hints)
{
    m_comboHints[{kind, items}] = hints;
}

void CTrPlDlg::DestroyRows()
{
    for (CTrPlRow* row : m_rows)
        delete row;
    m_rows.clear();
}

void CTrPlDlg::OnDestroy()
{
    // Clearing the list here makes the destructor's later DestroyRows harmless.
    DestroyRows();
    CWnd::OnDestroy();
}

void CTrPlDlg::SetScoreFollowing(bool following)
{
    const bool was = m_bScoreFollowing;
    m_bScoreFollowing = following;
    // Only the step from on to off enables cbTransp; switching on leaves it as it is.
    if (was && !following && m_pMidi != nullptr)
        for (CTrPlRow* row : m_rows)
            row->cbTransp.EnableWindow(TRUE);
}

void UpdateConsoleRows(const TListedInstrument* instrument, int first, int last)
{
    // A null instrument selects every row that has one; rows without an instrument are skipped.
    for (CTrPlRow* row = CTrPlRow::First(); row != nullptr; row = row->next)
        if (row->instrument != nullptr &&
            (instrument == nullptr || TListedInstrument::SameChannelAndPort(*row->instrument, instrument)))
            row->Update(first, last);
}

void UpdateTrackRows(const CMidiTrack* track, const TListedInstrument* instrument, int first, int last)
{
    for (CTrPlRow* row = CTrPlRow::First(); row != nullptr; row = row->next)
        if (row->track == track && row->instrument != nullptr &&
            (instrument == nullptr || TListedInstrument::SameChannelAndPort(*row->instrument, instrument)))
            row->Update(first, last);
}

} // namespace jx
