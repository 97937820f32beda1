#pragma once
// Runs cable exchanges off the window's thread, one job at a time. What the
// job shows (status, progress, questions, messages) reaches the window through
// a CableUi on the window's thread; questions wait for the user's answer.
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "core/interaction.h"

namespace orbelle::gui {

// What the window does with the reports of a running job.
struct CableUi {
    std::function<void(const QString&)> status;
    std::function<void(int file_percent, int overall_percent)> progress;  // -1: bar hidden
    std::function<orbelle::Answer(const Question&)> ask;
    std::function<void(const Message&)> show;
    std::function<void(int)> state;
};

class CableWorker : public QObject {
    Q_OBJECT
public:
    explicit CableWorker(CableUi ui, QObject* parent = nullptr);
    ~CableWorker() override;

    bool busy() const { return busy_; }
    // Starts job on the worker thread with an Interaction that reports to the
    // window; done runs on the window's thread afterwards. False while busy.
    bool start(std::function<void(Interaction&)> job, std::function<void()> done = {});
    // Waits for a running job to end (it ends by its own time limits).
    void wait();

private:
    class Bridge;
    CableUi ui_;
    std::unique_ptr<Bridge> bridge_;
    std::thread thread_;
    std::atomic<bool> busy_{false};
    std::atomic<bool> closing_{false};
    std::atomic<bool> running_{false};
};

}  // namespace orbelle::gui
