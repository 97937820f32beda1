/*
 * A modal test panel sends DuverIRO controller frames over a serial port and can hand that port to
 * a second dialog that sends S.BUS frames. The device comes from the BUSTEST_PORT setting, and
 * every open_port call reads it again, so choosing a device in the list stores it first and only
 * then reopens. A 20 ms timer calls tick, which builds a frame from the two sliders. Button clicks
 * only record a pending function/on pair, and the next tick sends that pair once. Whoever opens a
 * window must call open_port successfully before starting the timer.
 */
#include "gui/cable/bus_test_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPortInfo>

#include "gui/cable/serial_port_name.h"
#include <QSlider>
#include <QTimer>

#include "core/cable/cable_texts.h"
#include "core/ini/ini_file.h"
#include "core/model/function_codes.h"
#include "gui/cable/remote_function_button.h"
#include "core/settings/settings.h"
#include "gui/cable/cable_commands.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

// Builds the editable device list from the serial ports present and selects the stored device. The
// stored device is added at the top when no present port matches it, so a device that is unplugged
// still shows. For example, present ["/dev/ttyUSB0"] with stored "/dev/ttyS3" gives ["/dev/ttyS3",
// "/dev/ttyUSB0"].
QComboBox* port_choice(MainWindow& window, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("cmb_bus_port"));
    list->setEditable(true);
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names << serial_port_name(info);
    const QString chosen = bus_test_port(window);
    if (!chosen.isEmpty() && !names.contains(chosen)) names.prepend(chosen);
    list->addItems(names);
    list->setCurrentText(chosen);
    return list;
}

// Closes any open port first, so reopening with other speed, parity or stop bits applies the new
// settings. An empty device name returns false without an open being tried.
bool open_serial(QSerialPort& serial, const QString& device, qint32 rate, QSerialPort::Parity parity,
                 QSerialPort::StopBits stop_bits) {
    if (serial.isOpen()) serial.close();
    serial.setPortName(device);
    serial.setBaudRate(rate);
    serial.setDataBits(QSerialPort::Data8);
    serial.setParity(parity);
    serial.setStopBits(stop_bits);
    serial.setFlowControl(QSerialPort::NoFlowControl);
    return !device.isEmpty() && serial.open(QIODevice::ReadWrite);
}

}  // namespace

// Reads the settings file anew on every call; a file that cannot be loaded gives an empty device,
// as does no choice.
QString bus_test_port(const MainWindow& window) {
    const std::optional<IniFile> ini = IniFile::load(ss(window.settings_path()));
    return ini ? qs(ini->get(cable_section, bus_test_port_key)).trimmed() : QString();
}

void store_bus_test_port(const MainWindow& window, const QString& device) {
    settings_update(ss(window.settings_path()),
                    [&](IniFile& ini) { ini.set(cable_section, bus_test_port_key, ss(device)); });
}

DuverIroWindow::DuverIroWindow(MainWindow& window, QWidget* parent) : QDialog(parent ? parent : &window), window_(window) {
    setObjectName(QStringLiteral("frm_rs232_duveriro"));
    setWindowTitle(window.text(cable::text_duveriro_caption));
    auto* grid = new QGridLayout(this);
    port_ = port_choice(window, this);
    grid->addWidget(new QLabel(window.text(cable::text_bus_port), this), 0, 0);
    grid->addWidget(port_, 0, 1, 1, 3);
    // The picker starts at function code 66 (set_code ignores a code the current project does not
    // allow).
    function_ = new RemoteFunctionButton(window, 66, this);
    function_->setObjectName(QStringLiteral("uctr_funktion_0"));
    grid->addWidget(function_, 1, 0, 1, 4);
    off_ = new QPushButton(window.text(cable::text_duveriro_off), this);
    on_ = new QPushButton(window.text(cable::text_duveriro_on), this);
    static_ = new QPushButton(window.text(cable::text_duveriro_static), this);
    grid->addWidget(off_, 2, 0);
    grid->addWidget(on_, 2, 1);
    grid->addWidget(static_, 2, 2);
    speed_ = new QSlider(Qt::Horizontal, this);
    // 0..255 keeps the speed value within the uint8_t that tick casts it to.
    speed_->setRange(0, 255);
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setRange(0, cable::duveriro_volume_max);
    grid->addWidget(new QLabel(window.text(cable::text_duveriro_speed), this), 3, 0);
    grid->addWidget(speed_, 3, 1, 1, 3);
    grid->addWidget(new QLabel(window.text(cable::text_duveriro_volume), this), 4, 0);
    grid->addWidget(volume_, 4, 1, 1, 3);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status_box"));
    grid->addWidget(status_, 5, 0, 1, 4);
    auto* sbus = new QPushButton(window.text(cable::text_sbus_caption), this);
    grid->addWidget(sbus, 6, 3);
    connect(sbus, &QPushButton::clicked, this, [this] {
        // The S.BUS window takes the port for its own settings; the frames pause meanwhile.
        timer_->stop();
        serial_.close();
        SbusTestWindow sbus_window(window_, this);
        // The S.BUS dialog runs only when it could open the port; otherwise its open_port has
        // already reported the error.
        if (sbus_window.open_port()) sbus_window.exec();
        // Back to 19200 baud for DuverIRO frames; if this reopen fails the timer stays stopped and
        // the error was reported.
        if (open_port()) timer_->start();
    });
    connect(on_, &QPushButton::clicked, this, [this] { event_for(1); });
    connect(off_, &QPushButton::clicked, this, [this] { event_for(0); });
    // Pressed/released makes this a momentary switch: on while held, off on release. Only the last
    // event before a tick is sent, so a press and release within one 20 ms period send just the
    // off.
    connect(static_, &QPushButton::pressed, this, [this] { event_for(1); });
    connect(static_, &QPushButton::released, this, [this] { event_for(0); });
    connect(port_, qOverload<int>(&QComboBox::activated), this, [this] {
        // Stored before opening because open_port reads the device from the setting, not from the
        // list.
        store_bus_test_port(window_, port_->currentText());
        if (open_port()) timer_->start();
    });
    timer_ = new QTimer(this);
    timer_->setInterval(20);
    connect(timer_, &QTimer::timeout, this, &DuverIroWindow::tick);
}

DuverIroWindow::~DuverIroWindow() { serial_.close(); }

bool DuverIroWindow::open_port() {
    // DuverIRO line settings: 19200 baud, 8 data bits, no parity, one stop bit.
    if (open_serial(serial_, bus_test_port(window_), 19200, QSerialPort::NoParity, QSerialPort::OneStop)) return true;
    const QString message = window_.text(264);
    // When show_error is set it receives the text in place of the message box.
    if (show_error) show_error(message);
    else QMessageBox::critical(this, window_.text(289), message);
    return false;
}

// Records the event without sending it; tick copies it into exactly one frame and then clears
// pending_.
void DuverIroWindow::event_for(std::uint8_t on) {
    state_.function = static_cast<std::uint8_t>(function_->code());
    state_.on = on;
    pending_ = true;
}

void DuverIroWindow::tick() {
    // Guards against tick being entered again while a frame is being written.
    if (sending_) return;
    // A port that is no longer open ends the session: the timer stops, the error is reported and
    // the window closes.
    if (!serial_.isOpen()) {
        timer_->stop();
        if (show_error) show_error(window_.text(264));
        else QMessageBox::critical(this, window_.text(289), window_.text(264));
        close();
        return;
    }
    sending_ = true;
    cable::DuverIroState s;
    s.speed = static_cast<std::uint8_t>(speed_->value());
    s.volume = static_cast<std::uint8_t>(volume_->value());
    // Without a pending event the frame carries the function and on fields of a
    // default-constructed DuverIroState; only speed and volume are refreshed every tick.
    if (pending_) {
        s.function = state_.function;
        s.on = state_.on;
        pending_ = false;
    }
    const auto frame = cable::duveriro_frame(s);
    serial_.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    serial_.flush();
    // Shows the decoded contents of the frame just sent, with CRLF line breaks turned into plain
    // newlines for the label.
    status_->setText(qs(cable::duveriro_status(frame)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    sending_ = false;
}

void DuverIroWindow::closeEvent(QCloseEvent* event) {
    // The timer stops before the port closes, so no tick finds the port closed and reports an
    // error while the window goes away.
    timer_->stop();
    serial_.close();
    event->accept();
}

SbusTestWindow::SbusTestWindow(MainWindow& window, QWidget* parent) : QDialog(parent ? parent : &window), window_(window) {
    setObjectName(QStringLiteral("frm_sbus_test"));
    setWindowTitle(window.text(cable::text_sbus_caption));
    auto* grid = new QGridLayout(this);
    send_ = new QPushButton(window.text(cable::text_sbus_send), this);
    grid->addWidget(send_, 0, 0);
    connect(send_, &QPushButton::clicked, this, &SbusTestWindow::send_frame);
}

bool SbusTestWindow::open_port() {
    // S.BUS line settings: 115200 baud, 8 data bits, even parity, two stop bits.
    if (open_serial(serial_, bus_test_port(window_), 115200, QSerialPort::EvenParity, QSerialPort::TwoStop)) return true;
    if (show_error) show_error(window_.text(264));
    else QMessageBox::critical(this, window_.text(289), window_.text(264));
    return false;
}

void SbusTestWindow::send_frame() {
    // One frame per click; nothing repeats on a timer here.
    const auto frame = cable::sbus_test_frame();
    serial_.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    serial_.flush();
}

void open_bus_test_window(MainWindow& window) {
    DuverIroWindow dialog(window);
    // With no stored device the window opens idle until a device is chosen in its list; exec
    // blocks until the dialog closes, and the dialog, with its port, is destroyed on return.
    if (!bus_test_port(window).isEmpty() && dialog.open_port()) dialog.timer()->start();
    dialog.exec();
}

}  // namespace orbelle::gui
