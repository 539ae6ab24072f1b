// The title row at the top of a context menu: an item that is a label
// rather than a command, styled like the theme's title labels.
#pragma once

#include <QString>
#include <QWidgetAction>

namespace jx {

class JXQtContextMenuTitleAction : public QWidgetAction {
public:
    JXQtContextMenuTitleAction(const QString& title, QObject* parent);

    const QString& GetTitle() const { return m_title; }

protected:
    QWidget* createWidget(QWidget* parent) override;
    void deleteWidget(QWidget* widget) override;

private:
    QString m_title;
};

} // namespace jx
