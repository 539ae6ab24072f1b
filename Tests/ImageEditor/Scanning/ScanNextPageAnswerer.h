// Answers the Scan dialog's "Place next page into scanner." box, which is a
// plain Qt message box: each time one shows, the next button text of the
// queue is clicked. Boxes beyond the queue are cancelled and counted.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <deque>

namespace jx::test {

class ScanNextPageAnswerer {
public:
    explicit ScanNextPageAnswerer(std::deque<QString> answers) : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }
    int Shown() const { return m_shown; }
    int Unexpected() const { return m_unexpected; }
    const QString& LastText() const { return m_text; }

private:
    void Poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible() || box->objectName() != QLatin1String("scanNextPageBox"))
                continue;
            ++m_shown;
            m_text = box->text();
            QString wanted = QStringLiteral("Cancel");
            if (!m_answers.empty()) {
                wanted = m_answers.front();
                m_answers.pop_front();
            } else {
                ++m_unexpected;
            }
            for (QAbstractButton* button : box->buttons())
                if (button->text() == wanted) {
                    button->click();
                    return;
                }
        }
    }

    std::deque<QString> m_answers;
    QTimer m_timer;
    int m_shown = 0;
    int m_unexpected = 0;
    QString m_text;
};

} // namespace jx::test
