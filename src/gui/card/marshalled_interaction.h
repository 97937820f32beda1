#pragma once
// An Interaction for a worker thread: every call is carried out on the thread
// of `receiver` (the window's); status, progress and state are posted, while
// questions and message boxes wait for the user's answer.
#include <QObject>
#include <QPointer>

#include "core/interaction.h"

namespace orbelle::gui {

class MarshalledInteraction : public Interaction {
public:
    // `target` lives on the thread of `receiver` and outlives this object's use.
    MarshalledInteraction(QObject* receiver, Interaction& target) : receiver_(receiver), target_(target) {}

    void status(const std::string& text) override;
    void progress(int file_percent, int overall_percent) override;
    Answer ask(const Question& question) override;
    void show(const Message& message) override;
    void state(int code) override;

    // Runs `job` on the receiver's thread and waits for it.
    void run_on_receiver(const std::function<void()>& job);

private:
    QPointer<QObject> receiver_;
    Interaction& target_;
};

}  // namespace orbelle::gui
