#pragma once
// What the cable verbs share: status lines and messages on stderr, opening the
// module (searching when no port is named) with one message per failure, and
// Ctrl+C as a cancel that stops at the next file.
#include <string>

#include "core/cable/cable_session.h"
#include "core/interaction.h"

namespace orbelle::cli {

// Status lines and messages on stderr; questions answered by --yes. While
// `hold` is set, status lines wait: open_module drops them when its own
// one-line message says the same.
class CliCableInteraction : public Interaction {
public:
    explicit CliCableInteraction(bool yes = false) : yes_(yes) {}
    void status(const std::string& text) override;
    Answer ask(const Question& question) override;
    void show(const Message& message) override;

    void hold(bool on);
    void drop_held() { held_.clear(); }

private:
    bool yes_;
    bool holding_ = false;
    std::string held_;
};

// Opens the port and identifies the module; an empty port searches for it.
// Each failure says so once: the port that cannot be opened (the session's
// message), no module on the port, or a search that found none.
bool open_module(cable::CableSession& session, CliCableInteraction& ui, const std::string& port);

// A message as one terminal line block: the window's CR LF line ends become LF.
std::string without_cr(const std::string& text);

// Ctrl+C while a transfer runs asks it to stop at the next file (a second
// Ctrl+C ends the program at once). The guard installs the handler for its lifetime.
class CtrlCCancel {
public:
    explicit CtrlCCancel(const std::string& notice);
    ~CtrlCCancel();
    CtrlCCancel(const CtrlCCancel&) = delete;
    CtrlCCancel& operator=(const CtrlCCancel&) = delete;
    static bool requested();
};

// Exit code of a job stopped by Ctrl+C.
inline constexpr int exit_cancelled = 130;

}  // namespace orbelle::cli
