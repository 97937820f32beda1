/*
 * Forwards Interaction calls from a worker thread to target_ on the thread of receiver_. status,
 * progress and state are queued and return at once. ask, show and run_on_receiver block until
 * target_ has finished, because their lambdas hold references to the caller's locals. With no
 * receiver every call is dropped, and ask answers no.
 */
#include "gui/card/marshalled_interaction.h"

#include <QThread>

namespace orbelle::gui {

namespace {

// Blocking across threads, direct on the receiver's own thread (no dead lock).
Qt::ConnectionType waiting_connection(QObject* receiver) {
    // A blocking queued call from the receiver's own thread would wait on itself forever, so that
    // thread calls directly.
    return receiver->thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
}

}  // namespace

void MarshalledInteraction::status(const std::string& text) {
    if (!receiver_) return;
    // The text is captured by value because the call returns before the lambda runs.
    QMetaObject::invokeMethod(receiver_, [this, text] { target_.status(text); }, Qt::QueuedConnection);
}

void MarshalledInteraction::progress(int file_percent, int overall_percent) {
    if (!receiver_) return;
    QMetaObject::invokeMethod(
        receiver_, [this, file_percent, overall_percent] { target_.progress(file_percent, overall_percent); },
        Qt::QueuedConnection);
}

void MarshalledInteraction::state(int code) {
    if (!receiver_) return;
    QMetaObject::invokeMethod(receiver_, [this, code] { target_.state(code); }, Qt::QueuedConnection);
}

Answer MarshalledInteraction::ask(const Question& question) {
    Answer answer = Answer::no;
    if (!receiver_) return answer;
    QMetaObject::invokeMethod(
        receiver_, [this, &question, &answer] { answer = target_.ask(question); }, waiting_connection(receiver_));
    return answer;
}

void MarshalledInteraction::show(const Message& message) {
    if (!receiver_) return;
    QMetaObject::invokeMethod(receiver_, [this, &message] { target_.show(message); }, waiting_connection(receiver_));
}

void MarshalledInteraction::run_on_receiver(const std::function<void()>& job) {
    if (!receiver_ || !job) return;
    QMetaObject::invokeMethod(receiver_, [&job] { job(); }, waiting_connection(receiver_));
}

}  // namespace orbelle::gui
