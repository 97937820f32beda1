#pragma once
// The live diagnose over the data cable: a DiagnosePort on a cable session.
#include <string>

#include "core/cable/cable_session.h"
#include "core/diagnose/live_diagnose.h"

namespace orbelle::diagnose {

class CableDiagnosePort : public DiagnosePort {
public:
    // device: the port to open; empty searches for the module.
    CableDiagnosePort(cable::CableSession& session, std::string device);

    bool open() override;
    bool is_open() override;
    std::string exchange(const std::string& request, double time_limit) override;
    void recover() override;
    void finish() override;
    void close() override;

private:
    cable::CableSession& session_;
    std::string device_;
};

}  // namespace orbelle::diagnose
