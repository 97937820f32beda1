/*
 * Runs one cable job at a time on its own std::thread and gives it a Bridge as its Interaction.
 * The Bridge queues status, progress and state reports to the window thread without waiting. ask
 * and show block the worker until the window thread has run them. busy_ stays set until the done
 * callback runs on the window thread. During destruction closing_ makes blocked and later
 * questions skip the window, so the job can run to its end and be joined.
 */
#include "gui/cable/cable_worker.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "gui/qt_text.h"

namespace orbelle::gui {

class CableWorker::Bridge : public Interaction {
public:
    explicit Bridge(CableWorker* owner) : owner_(owner) {}

    void status(const std::string& text) override {
        // The text is converted on the worker thread; the QPointer drops the report if the worker
        // is destroyed before the queued call runs.
        post([t = qs(text)](CableWorker& w) {
            if (w.ui_.status) w.ui_.status(t);
        });
    }
    void progress(int file_percent, int overall_percent) override {
        post([=](CableWorker& w) {
            if (w.ui_.progress) w.ui_.progress(file_percent, overall_percent);
        });
    }
    void state(int code) override {
        post([=](CableWorker& w) {
            if (w.ui_.state) w.ui_.state(code);
        });
    }
    orbelle::Answer ask(const Question& question) override {
        // Stays no when the worker is closing or no ask handler is set.
        orbelle::Answer answer = orbelle::Answer::no;
        wait_for([&](CableWorker& w) {
            if (w.ui_.ask) answer = w.ui_.ask(question);
        });
        return answer;
    }
    void show(const Message& message) override {
        wait_for([&](CableWorker& w) {
            if (w.ui_.show) w.ui_.show(message);
        });
    }

private:
    void post(std::function<void(CableWorker&)> f) {
        QPointer<CableWorker> w = owner_;
        QMetaObject::invokeMethod(owner_, [w, f] { if (w) f(*w); }, Qt::QueuedConnection);
    }
    void wait_for(const std::function<void(CableWorker&)>& f) {
        // Skips the blocking call during destruction, when the window thread may no longer serve
        // it.
        if (owner_->closing_) return;
        QPointer<CableWorker> w = owner_;
        // Capturing f by reference is valid because BlockingQueuedConnection holds this thread
        // until the call returns.
        QMetaObject::invokeMethod(owner_, [w, &f] { if (w && !w->closing_) f(*w); }, Qt::BlockingQueuedConnection);
    }
    CableWorker* owner_;
};

CableWorker::CableWorker(CableUi ui, QObject* parent)
    : QObject(parent), ui_(std::move(ui)), bridge_(std::make_unique<Bridge>(this)) {}

CableWorker::~CableWorker() {
    closing_ = true;
    // A job may be waiting for the window to take a message; let it through.
    while (running_) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    wait();
}

bool CableWorker::start(std::function<void(Interaction&)> job, std::function<void()> done) {
    if (busy_) return false;
    // Joins the previous, already finished thread, since assigning to a joinable std::thread
    // terminates the program.
    wait();
    busy_ = true;
    QPointer<CableWorker> self = this;
    running_ = true;
    thread_ = std::thread([this, self, job = std::move(job), done = std::move(done)] {
        job(*bridge_);
        running_ = false;
        QMetaObject::invokeMethod(
            this,
            [this, self, done] {
                if (!self) return;
                // busy_ clears on the window thread just before done, so busy() stays true until
                // done begins.
                busy_ = false;
                if (done) done();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void CableWorker::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace orbelle::gui
