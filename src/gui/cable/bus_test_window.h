#pragma once
// The two bus test windows: frm_rs232_duveriro sends the DuverIRO controller
// frame every 20 ms at 19200 baud, frm_sbus_test one S.BUS frame at 115200
// baud, even parity, two stop bits. Their port is a setting (RS232
// BUSTEST_PORT), chosen in the window.
#include <QDialog>
#include <QSerialPort>

#include "core/cable/bus_test_frames.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace orbelle::gui {

class MainWindow;
class RemoteFunctionButton;

class DuverIroWindow : public QDialog {
    Q_OBJECT
public:
    explicit DuverIroWindow(MainWindow& window, QWidget* parent = nullptr);
    ~DuverIroWindow() override;

    // Opens the port of the setting; false (and the message) when it cannot.
    bool open_port();
    void tick();
    QComboBox* port_list() const { return port_; }
    RemoteFunctionButton* function_picker() const { return function_; }
    QSlider* speed_slider() const { return speed_; }
    QSlider* volume_slider() const { return volume_; }
    QPushButton* on_button() const { return on_; }
    QPushButton* off_button() const { return off_; }
    QPushButton* static_button() const { return static_; }
    QLabel* status_box() const { return status_; }
    QTimer* timer() const { return timer_; }

    std::function<void(const QString&)> show_error;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void event_for(std::uint8_t on);

    MainWindow& window_;
    QSerialPort serial_;
    QComboBox* port_ = nullptr;
    RemoteFunctionButton* function_ = nullptr;
    QSlider* speed_ = nullptr;
    QSlider* volume_ = nullptr;
    QPushButton* on_ = nullptr;
    QPushButton* off_ = nullptr;
    QPushButton* static_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* timer_ = nullptr;
    bool pending_ = false;
    cable::DuverIroState state_;
    bool sending_ = false;
};

class SbusTestWindow : public QDialog {
    Q_OBJECT
public:
    explicit SbusTestWindow(MainWindow& window, QWidget* parent = nullptr);
    bool open_port();
    void send_frame();
    QPushButton* send_button() const { return send_; }

    std::function<void(const QString&)> show_error;

private:
    MainWindow& window_;
    QSerialPort serial_;
    QPushButton* send_ = nullptr;
};

// The bus test command: the DuverIRO window (with a button for the S.BUS one).
void open_bus_test_window(MainWindow& window);

// Device of the bus test windows (setting), empty when none was chosen.
QString bus_test_port(const MainWindow& window);
void store_bus_test_port(const MainWindow& window, const QString& device);

}  // namespace orbelle::gui
