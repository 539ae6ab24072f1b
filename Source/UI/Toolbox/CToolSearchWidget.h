// The tool search field of the status bar: the user types part of a tool's
// name, a pop-up offers the matching tools with their icons, and the one
// chosen is triggered as its palette button would be.
#pragma once

#include "Controls/JXQtFormWidgetBase.h"

#include <QWidget>

class QAbstractItemModel;
class QCompleter;
class QLineEdit;

namespace jx {

class CToolSearchWidget : public QWidget, public JXQtFormWidgetBase {
    Q_OBJECT

public:
    explicit CToolSearchWidget(QWidget* parent = nullptr);

    // The first call makes the completer; later ones only change its model.
    void SetModel(QAbstractItemModel* model);
    QString GetText() const;
    void SetText(const QString& text);
    void SelectAll();

    QLineEdit* GetLineEdit() const { return m_lineEdit; }
    QCompleter* GetCompleter() const { return m_completer; }

signals:
    // A tool was chosen and its command triggered.
    void Activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateCompletion();
    void OnCompleterActivated(const QModelIndex& index);
    void FocusWidgetAt(QPoint globalPoint);

    QLineEdit* m_lineEdit = nullptr;
    QCompleter* m_completer = nullptr;
};

} // namespace jx
