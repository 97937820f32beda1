#pragma once
// frm_rs232_function: three module functions switched from the PC while the
// module runs. Every frame goes out on the cable worker; a frame that comes
// while one is under way waits its turn, so a release is never lost.
#include <QDialog>
#include <QString>
#include <deque>
#include <memory>

#include "core/cable/native_serial_link.h"
#include "gui/cable/cable_worker.h"

class QComboBox;
class QPushButton;

namespace orbelle::cable {
class CableSession;
class LinkRecovery;
}  // namespace orbelle::cable

namespace orbelle::gui {

class MainWindow;
class RemoteFunctionButton;

class RemoteFunctionWindow : public QDialog {
    Q_OBJECT
public:
    RemoteFunctionWindow(MainWindow& window, QString port, double pause_scale = 1.0, QWidget* parent = nullptr);
    ~RemoteFunctionWindow() override;

    // Opens the port, identifies the module and turns remote mode on.
    void start();
    RemoteFunctionButton* function_picker(int row) const { return functions_[row]; }
    QPushButton* static_button(int row) const { return static_[row]; }
    QPushButton* memory_on_button(int row) const { return memory_on_[row]; }
    QPushButton* memory_off_button(int row) const { return memory_off_[row]; }
    bool busy() const { return worker_.busy() || !queue_.empty(); }
    int function_of_row(int row) const;

    std::function<void(const Message&)> show_message;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct Frame {
        std::uint8_t code, first, second;
    };
    void send(std::uint8_t code, std::uint8_t first, std::uint8_t second);
    void next();
    void function_chosen(int row);

    MainWindow& window_;
    QString port_;
    double pause_scale_;
    std::unique_ptr<cable::NativeSerialLink> link_;
    std::unique_ptr<cable::CableSession> session_;
    std::unique_ptr<cable::LinkRecovery> recovery_;
    CableWorker worker_;
    std::deque<Frame> queue_;
    bool opened_ = false;
    bool closing_ = false;
    bool closed_ = false;
    RemoteFunctionButton* functions_[3] = {};
    QPushButton* static_[3] = {};
    QPushButton* memory_on_[3] = {};
    QPushButton* memory_off_[3] = {};
};

// Opens the window (modal) for the chosen port; empty port: search.
void open_remote_function_window(MainWindow& window, const QString& port, double pause_scale = 1.0);

}  // namespace orbelle::gui
