/*
 * Shows three rows, each with a function picker and three buttons that send frames to the module
 * over the serial cable. start runs a first job on the cable worker that builds the session, opens
 * the port and sends frame 0x04,1,0, and frames are accepted only once that has worked. Each
 * button press queues a frame in queue_, and next hands the worker one frame at a time. Each job's
 * completion callback calls next again, so a press and its release go out in order. Closing waits
 * for the queue to empty, then sends 0x04,0,0 and closes the link on the worker. A code chosen in
 * a picker is written to the settings file at once.
 */
#include "gui/cable/remote_function_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPortInfo>

#include "gui/cable/serial_port_name.h"

#include "core/cable/cable_session.h"
#include "core/cable/link_recovery.h"
#include "core/cable/native_serial_link.h"
#include "core/ini/ini_file.h"
#include "core/cable/remote_functions.h"
#include "core/model/derived_state.h"
#include "core/model/function_codes.h"
#include "gui/cable/remote_function_button.h"
#include "core/settings/settings.h"
#include "core/text/paths.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

// The code each row falls back to when the settings hold nothing for it, a value of 0 or below, or
// a code the project's picker does not allow.
constexpr int default_functions[3] = {66, 1, 31};

}  // namespace

// The worker's interaction throws away the string, two-int and int callbacks and answers every
// Question with no. Only messages reach the user.
RemoteFunctionWindow::RemoteFunctionWindow(MainWindow& window, QString port, double pause_scale, QWidget* parent)
    : QDialog(parent ? parent : &window),
      window_(window),
      port_(std::move(port)),
      pause_scale_(pause_scale),
      link_(std::make_unique<cable::NativeSerialLink>()),
      worker_(CableUi{[](const QString&) {}, [](int, int) {}, [](const Question&) { return orbelle::Answer::no; },
                      [this](const Message& m) {
                          // A caller that sets show_message receives messages itself instead of
                          // getting a modal box parented on this dialog.
                          if (show_message) show_message(m);
                          else QMessageBox::critical(this, qs(m.title), qs(m.message));
                      },
                      [](int) {}},
              this) {
    setObjectName(QStringLiteral("frm_rs232_function"));
    setWindowTitle(window.text(537));
    auto* grid = new QGridLayout(this);
    // Without a settings file, ini is empty, stored is "" for each row, and every row takes its
    // default.
    const std::optional<IniFile> ini = IniFile::load(ss(window.settings_path()));
    for (int row = 0; row < 3; ++row) {
        const std::string stored = ini ? ini->get("RS232", "FUNCTION_" + std::to_string(row + 1)) : std::string();
        // The value is cut at the first NUL before atoi. "31" gives 31, while "" or text that does
        // not start with digits gives 0, which the check below replaces with the row's default.
        int code = std::atoi(stored.substr(0, stored.find('\0')).c_str());
        if (code <= 0 || !cable::remote_function_allowed(code, derive_state(window.document().project()).picker))
            code = default_functions[row];
        auto* picker = new RemoteFunctionButton(window, code, this);
        picker->setObjectName(QStringLiteral("uctr_funktion_%1").arg(300 + row));
        // Only the row is captured: function_chosen reads the picker's current code when it runs.
        connect(picker, &RemoteFunctionButton::code_chosen, this, [this, row] { function_chosen(row); });
        functions_[row] = picker;
        static_[row] = new QPushButton(window.text(538), this);
        memory_on_[row] = new QPushButton(window.text(539), this);
        memory_off_[row] = new QPushButton(window.text(540), this);
        static_[row]->setObjectName(QStringLiteral("cmd_statisch_%1").arg(row));
        memory_on_[row]->setObjectName(QStringLiteral("cmd_memory_ein_%1").arg(row));
        memory_off_[row]->setObjectName(QStringLiteral("cmd_memory_aus_%1").arg(row));
        // The static button holds the function only while it is pressed: press sends second byte 1
        // and release sends 0. The memory buttons send the same frames on a click, so the state
        // stays until the other button is clicked.
        connect(static_[row], &QPushButton::pressed, this, [this, row] { send(0x05, function_of_row(row), 1); });
        connect(static_[row], &QPushButton::released, this, [this, row] { send(0x05, function_of_row(row), 0); });
        connect(memory_on_[row], &QPushButton::clicked, this, [this, row] { send(0x05, function_of_row(row), 1); });
        connect(memory_off_[row], &QPushButton::clicked, this, [this, row] { send(0x05, function_of_row(row), 0); });
        grid->addWidget(picker, row, 0);
        grid->addWidget(static_[row], row, 1);
        grid->addWidget(memory_on_[row], row, 2);
        grid->addWidget(memory_off_[row], row, 3);
    }
}

// Worker jobs capture this and use link_, session_ and recovery_, so the destructor waits for a
// running job before those members go.
RemoteFunctionWindow::~RemoteFunctionWindow() { worker_.wait(); }

// row must be 0, 1 or 2; there is no bounds check.
int RemoteFunctionWindow::function_of_row(int row) const { return functions_[row]->code(); }

void RemoteFunctionWindow::function_chosen(int row) {
    const int code = function_of_row(row);
    // The settings number is 1-based, so row 0 is written as function 1.
    settings_update(ss(window_.settings_path()), [&](IniFile& ini) { remote_function_write(ini, row + 1, code); });
}

void RemoteFunctionWindow::start() {
    worker_.start(
        [this](Interaction& ui) {
            // The session and the recovery are built inside the first job, and later jobs run only
            // after it finishes with opened_ true.
            session_ = std::make_unique<cable::CableSession>(*link_, ui, text_lookup(window_.texts()));
            session_->port = ss(port_);
            session_->pause_scale = pause_scale_;
            // With an empty port, every serial port listed at this moment becomes a search
            // candidate.
            if (port_.isEmpty()) {
                for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
                    session_->search_candidates.push_back(ss(serial_port_name(info)));
            }
            recovery_ = std::make_unique<cable::LinkRecovery>(*session_);
            // opened_ stays false when the port does not open. When it opens, opened_ is true if
            // the first frame got a reply, or failing that if the link is still open.
            if (session_->rs232_port_open()) opened_ = recovery_->send(0x04, 1, 0).has_value() || link_->is_open();
        },
        [this] {
            // A failed open calls QDialog::reject directly and skips closeEvent, so no closing
            // frame goes out. closed_ makes the close event that follows accept at once.
            if (!opened_) {
                // rs232_port_open has said why; a window without a module has nothing to do.
                closed_ = true;
                QDialog::reject();
                return;
            }
            // Frames queued while the port was opening go out now.
            next();
        });
}

void RemoteFunctionWindow::send(std::uint8_t code, std::uint8_t first, std::uint8_t second) {
    // Once a close has begun, no new frames are queued.
    if (closing_ || closed_) return;
    queue_.push_back({code, first, second});
    next();
}

void RemoteFunctionWindow::next() {
    // Only one job runs at a time. A frame that arrives while the worker is busy, or before the
    // port is open, waits in the queue until a completion callback calls next.
    if (worker_.busy() || queue_.empty() || !opened_) return;
    const Frame frame = queue_.front();
    queue_.pop_front();
    worker_.start(
        [this, frame](Interaction& ui) {
            // A link that has closed is reported once, and operation_failed makes the completion
            // callback end the window.
            if (!link_->is_open()) {
                ui.show(Message{session_->text(289), session_->text(264), MessageIcon::error});
                session_->operation_failed = true;
                return;
            }
            recovery_->send(frame.code, frame.first, frame.second);
        },
        [this] {
            // After a failure, the queued frames are dropped and the dialog closes without the
            // closing frame.
            if (recovery_->gave_up() || session_->operation_failed) {
                queue_.clear();
                closed_ = true;
                QDialog::reject();
                return;
            }
            // A close that closeEvent postponed resumes here once the last frame is answered.
            if (closing_ && queue_.empty()) {
                close();
                return;
            }
            next();
        });
}

// Escape and other rejects go through close, so the draining and the closing frame in closeEvent
// apply to them too.
void RemoteFunctionWindow::reject() { close(); }

void RemoteFunctionWindow::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    closing_ = true;
    // The event is ignored while frames are pending. next calls close again when the queue
    // empties.
    if (worker_.busy() || !queue_.empty()) {
        // Closes once the frames under way are answered.
        event->ignore();
        return;
    }
    closed_ = true;
    // closed_ is set first, so the close and reject calls that follow are accepted at once. The
    // job closes the link even when it was already closed, and wait blocks the window thread until
    // the job ends.
    worker_.start([this](Interaction&) {
        if (link_->is_open()) {
            session_->write_frame(0x04, 0, 0);
            session_->pause_seconds(0.1);
        }
        link_->close();
    });
    worker_.wait();
    event->accept();
    QDialog::reject();
}

// The dialog lives on the stack. start is called before exec, so the port opens while the dialog
// is shown, and exec returns after a reject.
void open_remote_function_window(MainWindow& window, const QString& port, double pause_scale) {
    RemoteFunctionWindow dialog(window, port, pause_scale);
    dialog.start();
    dialog.exec();
}

}  // namespace orbelle::gui
