// The events of the scanner layer as Qt signals, for the scan dialogs. The
// device layer emits them from the thread that does the work: status and
// progress of a scan come from the scanning worker.
#pragma once

#include "CString.h"

#include <QObject>

namespace jx {

class CScannerSignals : public QObject {
    Q_OBJECT

public:
    // What a request to the device was about; the SANE layer sends none, and
    // the receivers only print the value.
    enum Request : int { kRequestNone = 0 };
    Q_ENUM(Request)

    explicit CScannerSignals(QObject* parent = nullptr) : QObject(parent) {}

signals:
    // A status line for the user ("Device is ready", "Scanning...").
    void status(jx::CString statusMessage);
    // Transfer progress in percent; a receiver sets `cancelled` to ask the
    // device layer to cancel the transfer. Receivers must connect directly.
    void progress(bool done, float percentProgress, bool& cancelled);
    void ready();
    void unready();
    void deviceChanged(jx::CString id);
    void deviceRequested(jx::CScannerSignals::Request request);
    void deviceAnswered(jx::CScannerSignals::Request request);
    // The device list held by the manager has been replaced.
    void deviceListRefreshed();
};

} // namespace jx
