#include "core/diagnose/live_diagnose.h"

namespace orbelle::diagnose {

CycleResult LiveDiagnose::run_cycle(bool test_ticked) {
    CycleResult result;
    result.test_step = cycle_.next_test_step(test_ticked);
    result.untick = cycle_.take_untick_request();
    const std::string reply = port_.exchange(diagnose_request(result.test_step), reply_time_limit);
    const RequestCycle::Verdict v = cycle_.on_reply(reply);
    if (v.failure_text != 0) {
        port_.close();
        result.failure_text = v.failure_text;
        return result;
    }
    // A lost reply is also a wrong echo: the port is recovered twice, as the module expects.
    if (v.timed_out) port_.recover();
    if (v.wrong_echo) port_.recover();
    if (v.show) {
        result.show = true;
        result.frame = DiagnoseFrame::from_reply(reply);
    }
    return result;
}

void LiveDiagnose::finish() {
    if (port_.is_open()) port_.finish();
}

}  // namespace orbelle::diagnose
