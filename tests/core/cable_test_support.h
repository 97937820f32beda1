#pragma once
// The module for cable tests: the real zor-emulator as a child process on a
// real pseudo-terminal, a pseudo-terminal the test answers itself for replies
// no module would send, and an Interaction that records what the user sees.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <atomic>

#include "core/interaction.h"
#include "core/lang/text_table.h"

extern char** environ;

namespace orbelle::test {

// zor-emulator running with the given arguments; its log is collected.
class EmulatorProcess {
public:
    explicit EmulatorProcess(const std::vector<std::string>& arguments) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args{ORBELLE_EMULATOR};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, ORBELLE_EMULATOR, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        fd_ = out[0];
        reader_ = std::thread([this] { collect(); });
        // The first line is the device.
        for (int i = 0; i < 200 && device_.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::lock_guard<std::mutex> lock(mutex_);
            const auto nl = log_.find('\n');
            if (nl != std::string::npos) device_ = log_.substr(0, nl);
        }
    }
    ~EmulatorProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;

    const std::string& device() const { return device_; }
    std::string log() {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }
    // Waits (bounded) until the log holds text; true when it does.
    bool wait_for_log(const std::string& text, double seconds = 3.0) {
        for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
            if (log().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Exit code once the process ended by itself (-1 while it runs).
    int exited(double seconds = 3.0) {
        for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    void collect() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return;
            std::lock_guard<std::mutex> lock(mutex_);
            log_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::string log_;
    std::string device_;
};

// A pseudo-terminal whose master side the test writes and reads itself.
class PtyPeer {
public:
    PtyPeer() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        device_ = ptsname(master_);
        const int slave = ::open(device_.c_str(), O_RDWR | O_NOCTTY);
        termios tio{};
        tcgetattr(slave, &tio);
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
        ::close(slave);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPeer() { close(); }
    const std::string& device() const { return device_; }
    void write(const std::string& bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }
    // Everything the program sent so far.
    std::string read() {
        std::string out;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(master_, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
        return out;
    }
    void close() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    std::string device_;
};

// Answers the program from a script on its own thread: each step waits until
// `after` more bytes came from the program, then writes `reply`. Everything the
// program sent is kept in transcript().
struct ScriptStep {
    std::size_t after;
    std::string reply;
    int delay_ms = 0;  // before the reply
};

class ScriptedPeer {
public:
    explicit ScriptedPeer(std::vector<ScriptStep> script) : script_(std::move(script)) {
        thread_ = std::thread([this] { run(); });
    }
    ~ScriptedPeer() {
        stop_ = true;
        thread_.join();
    }
    const std::string& device() const { return pty_.device(); }
    std::string transcript() {
        std::lock_guard<std::mutex> lock(mutex_);
        return transcript_;
    }
    // The transcript once it holds at least n bytes (or after a second).
    std::string transcript(std::size_t n) {
        for (int i = 0; i < 100 && transcript().size() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return transcript();
    }

private:
    void run() {
        std::size_t needed = 0;
        std::size_t step = 0;
        while (!stop_) {
            const std::string got = pty_.read();
            std::size_t have;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                transcript_ += got;
                have = transcript_.size();
            }
            while (step < script_.size() && have >= needed + script_[step].after) {
                needed += script_[step].after;
                if (script_[step].delay_ms)
                    std::this_thread::sleep_for(std::chrono::milliseconds(script_[step].delay_ms));
                pty_.write(script_[step].reply);
                ++step;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    PtyPeer pty_;
    std::vector<ScriptStep> script_;
    std::thread thread_;
    std::mutex mutex_;
    std::string transcript_;
    std::atomic<bool> stop_{false};
};

// Records what the user would see; questions take the answers queued.
class RecordingUi : public Interaction {
public:
    std::vector<std::string> statuses;
    std::vector<Message> messages;
    std::vector<Question> questions;
    std::vector<int> states;
    std::vector<std::pair<int, int>> progress_values;
    Answer answer = Answer::yes;

    void status(const std::string& text) override { statuses.push_back(text); }
    void progress(int file_percent, int overall_percent) override {
        progress_values.emplace_back(file_percent, overall_percent);
    }
    Answer ask(const Question& question) override {
        questions.push_back(question);
        return answer;
    }
    void show(const Message& message) override { messages.push_back(message); }
    void state(int code) override { states.push_back(code); }
    std::string last_message() const { return messages.empty() ? std::string() : messages.back().message; }
};

// The delivered English texts, as the program shows them.
inline const TextTable& cable_test_texts() {
    static const TextTable table = [] {
        TextTable t;
        t.apply_file(std::string(ORBELLE_LANG_DIR) + "/English.lang");
        return t;
    }();
    return table;
}

}  // namespace orbelle::test
