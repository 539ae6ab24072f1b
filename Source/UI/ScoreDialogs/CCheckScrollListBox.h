// The score list with a check box on every row. Rows start unchecked;
// changes made here never reach the owner's toggle handling (the model's
// signals are blocked), while a box the user toggles does, through the
// model's data-changed signal.
#pragma once

#include "CScrollListBox.h"

#include <QObject>

namespace jx {

class CCheckScrollListBox : public QObject, public CScrollListBox {
    DECLARE_DYNAMIC(CCheckScrollListBox)

public:
    // The owners hand a toggled row on as this command id plus the row.
    static constexpr int kRowToggleBase = 1040;

    int OnItemInserted(int index, LPARAM unused) override;

    bool IsChecked(int row) const;
    int GetCheckedCount() const;
    void SetCheck(int row, bool checked);
    // Whether the user may toggle the row's box.
    void EnableCheck(int row, bool enable);
    void SetItemFlagBits(Qt::ItemFlags mask, int row, bool set);

private:
    QListWidget* CheckList() const;
};

} // namespace jx
