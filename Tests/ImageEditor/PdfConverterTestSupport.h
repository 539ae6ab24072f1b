// What the PDF conversion tests share: a folder of fake converters, a
// progress receiver that writes down what it is given, and a watcher that
// answers a dialog once it shows.
#pragma once

#include "PdfToTiff.h"
#include "Threads/CMacProgressThread.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace jx::test {

// A temporary folder that the conversion takes its converter from while the
// object lives. The fake is a shell script; its arguments are those of the
// real converter, so $5 is the PDF path and $6 the TIFF path.
class FakeConverterFolder {
public:
    FakeConverterFolder() { SetPdfConverterFolder(CString(m_folder.path())); }
    ~FakeConverterFolder() { SetPdfConverterFolder(CString()); }

    void Write(const char* body)
    {
        QFile script(Path(kPdfConverterProgram));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\n");
        script.write(body);
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    QString Path(const char* name) const { return m_folder.filePath(QLatin1String(name)); }

private:
    QTemporaryDir m_folder;
};

// "(n" opens a range of n steps, " =i" sets step i, " +k" steps k, ")"
// closes the range. Cancel is reported once the test's condition holds.
class ProgressRecorder : public CProgressInterface {
public:
    void BeginRange(int n) override { log += "(" + std::to_string(n); }
    void EndRange() override { log += ")"; }
    double SetStep(int i) override
    {
        log += " =" + std::to_string(i);
        return 0.0;
    }
    double Step(int k) override
    {
        log += " +" + std::to_string(k);
        return 0.0;
    }
    void SetText(const CString& value) override { text = static_cast<const char*>(value); }
    void SetTextId(UINT) override {}
    void Cancel() override {}
    BOOL IsCancelled() override { return cancelWhen && cancelWhen() ? TRUE : FALSE; }
    void Reset() override {}

    std::string log;
    std::string text;
    std::function<bool()> cancelWhen;
};

// Names the top-level windows shown while it lives, in order.
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            names.append(watched->objectName());
        return false;
    }
    QStringList names;
};

// Acts once on the visible dialog of that object name as soon as the test's
// condition holds, polling the event loop of whatever modal run is going on.
class WhenShown {
public:
    using Action = std::function<void(QDialog*)>;
    WhenShown(const char* objectName, Action action, std::function<bool()> ready = {})
        : m_name(QLatin1String(objectName)), m_action(std::move(action)), m_ready(std::move(ready))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QDialog* dialog = Find(); dialog != nullptr && (!m_ready || m_ready())) {
                m_timer.stop();
                m_done = true;
                m_action(dialog);
            }
        });
        m_timer.start(10);
    }
    bool Done() const { return m_done; }

private:
    QDialog* Find() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget);
                dialog != nullptr && dialog->isVisible() && dialog->objectName() == m_name)
                return dialog;
        return nullptr;
    }

    QString m_name;
    Action m_action;
    std::function<bool()> m_ready;
    QTimer m_timer;
    bool m_done = false;
};

} // namespace jx::test
