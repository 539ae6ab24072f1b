/*
 * Builds the jukebox panel from Qt widgets and edits the playlist held by the process-wide
 * jukebox. The form gives its controls the IDs by which the dialog finds them; data exchange
 * attaches the list, the play button and the slider, and OnInitDialog connects the edit buttons.
 * Each edit changes the playlist first and then refills the list box from it, so a row number is
 * also a playlist index. While it is open the dialog listens to the playback to keep the play
 * button's state current.
 */
#include "CJukeboxDialog.h"

#include "CDataExchange.h"
#include "CJukebox.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtFileDialog.h"
#include "Controls/JXQtUI.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include <utility>

namespace jx {

namespace {

class JukeboxDialogForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        // The texts are looked up under the context "CJukeboxDialog", so translations have to be
        // filed under that name.
        const auto tr = [](const char* text) { return QCoreApplication::translate("CJukeboxDialog", text); };
        widget->setObjectName(QStringLiteral("CJukeboxDialog"));
        widget->setWindowTitle(tr("Jukebox"));
        widget->resize(642, 350);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        const auto button = [&](const char* text, const char* name, int id) {
            auto* b = new QPushButton(tr(text), widget);
            b->setObjectName(QString::fromLatin1(name));
            // Push buttons in a Qt dialog are auto-default otherwise, and Enter could then press
            // one of the edit buttons.
            b->setAutoDefault(false);
            SetControlID(b, id, kKindButton);
            return b;
        };
        const auto label = [&](const char* text, const char* name) {
            auto* l = new QLabel(tr(text), widget);
            l->setObjectName(QString::fromLatin1(name));
            return l;
        };

        auto* top = new QHBoxLayout;
        top->addWidget(button("Add a file", "add", CJukeboxDialog::kAddId));
        top->addStretch(1);
        top->addWidget(button("Move up", "moveup", CJukeboxDialog::kMoveUpId));
        top->addWidget(button("Move down", "movedown", CJukeboxDialog::kMoveDownId));
        top->addWidget(button("Remove", "remove", CJukeboxDialog::kRemoveId));
        grid->addLayout(top, 0, 0);

        grid->addWidget(label("Playlist", "static0"), 1, 0);
        auto* list = new QListWidget(widget);
        list->setObjectName(QStringLiteral("listWidget"));
        SetControlID(list, CJukeboxDialog::kListId, kKindListBox);
        grid->addWidget(list, 2, 0);
        // Only the list's row stretches, so extra height goes to the playlist.
        grid->setRowStretch(2, 1);

        auto* pause = new QHBoxLayout;
        pause->addWidget(label("Pause between files:", "static1"));
        pause->addWidget(label("0", "static2"));
        auto* slider = new QSlider(Qt::Horizontal, widget);
        slider->setObjectName(QStringLiteral("pauseSlider"));
        slider->setRange(0, CJukebox::kMaxPauseSeconds);
        slider->setTickPosition(QSlider::TicksBelow);
        SetControlID(slider, CJukeboxDialog::kPauseSliderId, kKindSlider);
        pause->addWidget(slider, 1);
        // The end labels are fixed texts: the slider's range follows kMaxPauseSeconds, but this
        // "5" has to be changed by hand with it.
        pause->addWidget(label("5", "static3"));
        pause->addWidget(label("seconds", "static4"));
        grid->addLayout(pause, 3, 0);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->button(QDialogButtonBox::Ok)->setText(tr("Play this list"));
        box->button(QDialogButtonBox::Cancel)->setText(tr("Close Jukebox"));
        // The standard IDs route both buttons to OnOK and OnCancel, and DoDataExchange finds the
        // play button by IDOK.
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 4, 0);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CJukeboxDialog, CDialog)

CJukeboxDialog::CJukeboxDialog(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // Makes the jukebox if there is none yet, so the edit methods find it with GetJukebox(false).
    // The pause is read here for the first data exchange to put on the slider.
    if (const CJukebox* jukebox = GetJukebox(true))
        m_nPauseBetweenFiles = jukebox->GetPauseBetweenFiles();
    // The owner is looked up when the factory runs, not when the dialog object is constructed.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new JukeboxDialogForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

// Covers a dialog that goes without OnOK or OnCancel, which would leave a dangling pointer in the
// playback's listener list.
CJukeboxDialog::~CJukeboxDialog() { LeavePlayback(); }

BOOL CJukeboxDialog::OnInitDialog()
{
    // The base class runs the first data exchange, which attaches the play button that
    // UpdatePlayButton needs below.
    if (!CDialog::OnInitDialog())
        return FALSE;
    const std::pair<int, void (CJukeboxDialog::*)()> handlers[] = {
        {kAddId, &CJukeboxDialog::AddFiles},
        {kRemoveId, &CJukeboxDialog::Remove},
        {kMoveUpId, &CJukeboxDialog::MoveUp},
        {kMoveDownId, &CJukeboxDialog::MoveDown}};
    // The method pointer is copied into each lambda because the table is local to this function.
    // With the dialog as context object, the connections end when it is destroyed.
    for (const auto& entry : handlers)
        if (CWnd* item = GetDlgItem(entry.first))
            if (auto* button = qobject_cast<QPushButton*>(item->HandleWidget()))
                QObject::connect(button, &QPushButton::clicked, this,
                                 [this, handler = entry.second] { (this->*handler)(); });
    if (CMidiPlayback* playback = CMidiPlayback::Find())
        playback->AddListener(this);
    UpdatePlayButton();
    return TRUE;
}

void CJukeboxDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Data exchange runs on loading and on saving, so each control is attached only while it has
    // no widget yet.
    if (m_list.HandleWidget() == nullptr)
        DDX_Control(pDX, kListId, m_list);
    // Has to follow the attachment of the list, as Refill does nothing without its widget.
    if (!pDX->m_bSaveAndValidate)
        Refill(-1);
    if (m_playButton.HandleWidget() == nullptr)
        DDX_Control(pDX, IDOK, m_playButton);
    if (m_pauseSlider.HandleWidget() == nullptr)
        DDX_Control(pDX, kPauseSliderId, m_pauseSlider);
    // The range is set before the value is transferred, so that a pause of up to 5 fits the
    // slider.
    if (!pDX->m_bSaveAndValidate)
        m_pauseSlider.SetRange(0, CJukebox::kMaxPauseSeconds);
    DDX_Slider(pDX, kPauseSliderId, m_nPauseBetweenFiles);
    DDV_MinMaxInt(pDX, m_nPauseBetweenFiles, 0, CJukebox::kMaxPauseSeconds);
    // The pause reaches the jukebox only when the dialog saves, after the range check; playlist
    // edits take effect at once and Cancel does not undo them.
    if (pDX->m_bSaveAndValidate)
        GetJukebox(true)->SetPauseBetweenFiles(m_nPauseBetweenFiles);
}

void CJukeboxDialog::LeavePlayback()
{
    if (CMidiPlayback* playback = CMidiPlayback::Find())
        playback->RemoveListener(this);
}

void CJukeboxDialog::OnOK()
{
    // Leaves first, so no playback notification reaches the dialog while it closes.
    LeavePlayback();
    CDialog::OnOK();
}

void CJukeboxDialog::OnCancel()
{
    LeavePlayback();
    CDialog::OnCancel();
}

void CJukeboxDialog::UpdatePlayButton()
{
    const CMidiPlayback* playback = CMidiPlayback::Find();
    // Without a playback window nothing can be running, so the button is enabled.
    if (m_playButton.HandleWidget() != nullptr)
        m_playButton.EnableWindow(playback == nullptr || !playback->IsRunning());
}

// The flag is not needed, since UpdatePlayButton asks the playback for its state.
void CJukeboxDialog::OnPlaybackStarted(bool /*started*/) { UpdatePlayButton(); }

void CJukeboxDialog::OnPlaybackStopped() { UpdatePlayButton(); }

void CJukeboxDialog::Refill(int selected)
{
    if (m_list.HandleWidget() == nullptr)
        return;
    // Rebuilding the whole box keeps row k equal to playlist entry k, which Remove, MoveUp and
    // MoveDown rely on. A selection of -1 leaves no row selected.
    m_list.ResetContent();
    const CJukebox* jukebox = GetJukebox(false);
    const std::size_t count = jukebox != nullptr ? jukebox->GetPlaylist().size() : 0;
    for (std::size_t k = 0; k < count; ++k)
        m_list.AddString(jukebox->GetFileName(k));
    if (selected != -1)
        m_list.SetCurSel(selected);
}

void CJukeboxDialog::AddFiles()
{
    const QStringList paths = JXQtFileDialog::GetOpenFileNames(
        JXQtFileDialog::kMelvaneFiles | JXQtFileDialog::kMidiFiles | JXQtFileDialog::kMusicXml
            | JXQtFileDialog::kAllFiles,
        JXQtFileDialog::kMelvaneFiles, QString());
    // An empty selection of files adds nothing. Chosen paths go to the end as UTF-8, so existing
    // rows keep their numbers.
    if (CJukebox* jukebox = GetJukebox(false))
        for (const QString& path : paths)
            jukebox->GetPlaylist().emplace_back(path.toUtf8().constData());
    // The selected row is read before Refill empties the box, so it stays selected after the files
    // are added.
    Refill(m_list.GetCurSel());
}

void CJukeboxDialog::Remove()
{
    CJukebox* jukebox = GetJukebox(false);
    // The row is negative when nothing is selected.
    const int row = m_list.GetCurSel();
    if (jukebox == nullptr || row < 0)
        return;
    std::vector<CString>& playlist = jukebox->GetPlaylist();
    if (static_cast<std::size_t>(row) >= playlist.size())
        return;
    // The first entry of that text goes, which is the earlier one when a
    // path stands twice.
    const CString entry = playlist[static_cast<std::size_t>(row)];
    for (auto it = playlist.begin(); it != playlist.end(); ++it)
        if (*it == entry) {
            // erase invalidates the iterator, so the loop has to end here.
            playlist.erase(it);
            break;
        }
    Refill(-1);
}

void CJukeboxDialog::MoveUp()
{
    CJukebox* jukebox = GetJukebox(false);
    const int row = m_list.GetCurSel();
    // Row 0 has no entry above it, so it is turned away together with the case of no selection.
    if (jukebox == nullptr || row <= 0 || static_cast<std::size_t>(row) >= jukebox->GetPlaylist().size())
        return;
    std::vector<CString>& playlist = jukebox->GetPlaylist();
    std::swap(playlist[static_cast<std::size_t>(row) - 1], playlist[static_cast<std::size_t>(row)]);
    // The selection follows the moved entry: from row 2 it goes to row 1, and another click moves
    // the same entry on.
    Refill(row - 1);
}

void CJukeboxDialog::MoveDown()
{
    CJukebox* jukebox = GetJukebox(false);
    const int row = m_list.GetCurSel();
    // With three entries, row 2 gives 3 >= 3 and stays. Adding to the row instead of subtracting
    // from the unsigned size avoids a wrap on an empty list.
    if (jukebox == nullptr || row < 0 || static_cast<std::size_t>(row) + 1 >= jukebox->GetPlaylist().size())
        return;
    std::vector<CString>& playlist = jukebox->GetPlaylist();
    std::swap(playlist[static_cast<std::size_t>(row)], playlist[static_cast<std::size_t>(row) + 1]);
    Refill(row + 1);
}

} // namespace jx
