#pragma once
// The live diagnose's port on the real data cable: a POSIX serial link with
// its cable session, used on the diagnose window's worker thread. Messages of
// the session (the port cannot be opened, no module) go to the window's thread.
#include <QPointer>
#include <memory>
#include <string>

#include "core/cable/cable_session.h"
#include "core/cable/native_serial_link.h"
#include "core/diagnose/cable_diagnose_port.h"
#include "core/lang/text_table.h"

namespace orbelle::gui {

class DiagnoseWindow;

class CableLivePort : public diagnose::DiagnosePort {
public:
    // device: the port; empty searches for the module.
    CableLivePort(const TextTable& texts, DiagnoseWindow* window, std::string device);
    ~CableLivePort() override;

    bool open() override { return port_.open(); }
    bool is_open() override { return port_.is_open(); }
    std::string exchange(const std::string& request, double time_limit) override {
        return port_.exchange(request, time_limit);
    }
    void recover() override { port_.recover(); }
    void finish() override { port_.finish(); }
    void close() override { port_.close(); }

private:
    class Messages;
    cable::NativeSerialLink link_;
    std::unique_ptr<Messages> messages_;
    cable::CableSession session_;
    diagnose::CableDiagnosePort port_;
};

}  // namespace orbelle::gui
