/*
 * Sets up the live diagnose over the real cable: a serial link, a cable session that reports
 * through Messages, and the diagnose port built on that session. Messages is called on the worker
 * thread. It posts each status line and error to the window's thread with a queued call. A
 * QPointer guards each call, so nothing is shown once the window is gone.
 */
#include "gui/diagnose/cable_live_port.h"

#include <QLabel>
#include <QMetaObject>

#include "core/interaction.h"
#include "gui/diagnose/diagnose_window.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

// Runs on the worker thread: everything it shows is posted to the window.
class CableLivePort::Messages : public Interaction {
public:
    explicit Messages(DiagnoseWindow* window) : window_(window) {}
    void status(const std::string& text) override {
        QPointer<DiagnoseWindow> w = window_;
        const QString t = qs(text);
        // The text is converted here, on the worker, and only the finished QString is captured by
        // the queued lambda.
        QMetaObject::invokeMethod(w, [w, t] { if (w) w->message_label()->setText(t); }, Qt::QueuedConnection);
    }
    // Every question from the session is answered no without asking the user.
    Answer ask(const Question&) override { return Answer::no; }
    void show(const Message& message) override {
        QPointer<DiagnoseWindow> w = window_;
        const QString title = qs(message.title), text = qs(message.message);
        // The error goes through the window's replaceable show_error callback, and only when one
        // is set.
        QMetaObject::invokeMethod(w, [w, title, text] { if (w && w->show_error) w->show_error(title, text); },
                                  Qt::QueuedConnection);
    }

private:
    QPointer<DiagnoseWindow> window_;
};

// Members are built in declaration order, so link_ and messages_ already exist when session_ is
// given them, and session_ exists before port_.
CableLivePort::CableLivePort(const TextTable& texts, DiagnoseWindow* window, std::string device)
    : messages_(std::make_unique<Messages>(window)),
      session_(link_, *messages_, text_lookup(texts)),
      port_(session_, std::move(device)) {}

CableLivePort::~CableLivePort() = default;

}  // namespace orbelle::gui
