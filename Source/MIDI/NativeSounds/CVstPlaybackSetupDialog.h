// The "VST Playback Setup" dialog: the in-use plug-in records of option
// 1824 as rows to add, change, reorder and remove; OK stores them.
#pragma once

#include "Controls/CDialog.h"

class QListWidget;

namespace jx {

class CVstPlaybackSetupDialog : public CDialog {
public:
    explicit CVstPlaybackSetupDialog(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // A chosen library that is an instrument plug-in becomes a row holding
    // its full record, in use; any other is refused with a message box.
    void OnAdd();
    void OnChange();
    void OnMoveUp();
    void OnMoveDown();
    void OnRemove();
    // The rows of the computed default in-use list.
    void OnDefaultPlugins();

    QListWidget* GetList() const;

private:
    // The in-use record of the library, or "" (with the message box) when
    // it is no instrument plug-in.
    static QString RecordForLibrary(const QString& path);
    void FillRows(const QString& text);
};

} // namespace jx
