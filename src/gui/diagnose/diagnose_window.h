#pragma once
// frm_diagnose: the module's inner state, live over the data cable (polled
// every 100 ms on a worker thread, so the window never waits) or recorded on
// the card (a slider over the records, a plot of the whole file, CSV export).
// With the test mode (F12 in the main window) it is wide and runs the bench
// test program.
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "core/diagnose/diagnose_display.h"
#include "core/diagnose/live_diagnose.h"
#include "core/diagnose/recorded_file.h"
#include "core/diagnose/test_program.h"
#include "core/lang/text_table.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QThread;
class QTimer;

namespace orbelle::gui {

class DiagnosePlot;
class LampWidget;
class MarkerBar;

class DiagnoseWindow : public QDialog {
    Q_OBJECT
public:
    explicit DiagnoseWindow(const TextTable& texts, QWidget* parent = nullptr);
    ~DiagnoseWindow() override;

    void set_display_options(const diagnose::DisplayOptions& options) { options_ = options; }
    // Test mode: the wide window with the test results; the test box is ticked.
    void set_test_mode(bool on);
    bool test_mode() const { return test_mode_; }

    // Recorded mode: opens a recorded file and shows its first record. False
    // (and the reason in the window) when it cannot be read.
    bool open_recorded(const QString& path);
    // Recorded mode without a file yet: asks for any recorded file (no card needed).
    void open_any_file();
    // Live mode: opens port (on the worker thread) and polls through it. A
    // port that does not open closes the window at once.
    void start_live(std::unique_ptr<diagnose::DiagnosePort> port);
    bool live() const { return live_; }

    // Exports the open recorded file to path on a worker thread; export_finished tells the end.
    void export_csv_to(const QString& path);

    // Where F5 sends the frame: the address the user set (empty: nothing is sent).
    std::function<QString()> upload_base;
    // Opens an address (the main window's link opener).
    std::function<void(const QString&)> open_address;
    // Shows the failure box of the live link (title, text); a message box unless replaced.
    std::function<void(const QString&, const QString&)> show_error;

    // ---- what the window shows (for the stage curve and tests) ----
    const diagnose::DisplayState& state() const { return state_; }
    const diagnose::TestProgram& test_program() const { return test_; }
    QSlider* record_slider() const { return slider_; }
    QLabel* time_label() const { return time_label_; }
    QLabel* message_label() const { return message_; }
    QCheckBox* test_box() const { return test_box_; }
    DiagnosePlot* plot() const { return plot_; }
    QLabel* result_label(int item) const { return results_[static_cast<std::size_t>(item)]; }
    QLabel* overall_label() const { return overall_; }
    int frames_shown() const { return frames_shown_; }
    bool busy() const { return busy_; }

Q_SIGNALS:
    // The stage-table position of the shown frame; -1 when the window closes.
    void stage_position_changed(int position);
    void export_finished(bool ok, const QString& message);

public:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString tx(int id) const;
    void build();
    QGroupBox* build_channels();
    QGroupBox* build_analog();
    QGroupBox* build_inputs();
    QGroupBox* build_outputs();
    QGroupBox* build_misc();
    QGroupBox* build_multiswitch();
    QWidget* build_recorded();
    QGroupBox* build_test_panel();
    void apply_layout_width();

    void show_current_frame();
    void paint_state();
    void show_record(int r);
    void choose_file();
    void choose_export();

    void port_opened(bool ok);
    void tick();
    void cycle_done(const diagnose::CycleResult& result);
    void upload(const diagnose::DiagnoseFrame& frame);
    void run_test_step();
    void paint_results();
    void stop_worker();

    const TextTable& texts_;
    diagnose::DisplayOptions options_;
    diagnose::DisplayState state_;
    diagnose::DiagnoseFrame frame_;
    diagnose::TestProgram test_;
    diagnose::RecordedFile file_;
    bool read_request_ = false;
    bool test_mode_ = false;
    bool live_ = false;
    bool busy_ = false;
    bool close_pending_ = false;
    bool upload_pending_ = false;
    bool closing_ = false;
    int frames_shown_ = 0;
    QElapsedTimer clock_;

    // live
    QTimer* timer_ = nullptr;
    QThread* thread_ = nullptr;
    std::unique_ptr<diagnose::DiagnosePort> port_;
    std::unique_ptr<diagnose::LiveDiagnose> session_;
    QObject* worker_ = nullptr;  // lives on thread_

    // widgets
    struct ChannelRow {
        QLabel* label;
        QLineEdit* value;
        QLabel* unit;
        MarkerBar* bar;
    };
    std::array<ChannelRow, diagnose::channel_boxes> channel_rows_{};
    std::array<QLineEdit*, 4> analog_values_{};
    std::array<MarkerBar*, 4> analog_bars_{};
    std::array<LampWidget*, diagnose::input_lamps> input_lamps_{};
    std::array<QLabel*, diagnose::input_lamps> input_labels_{};
    std::array<LampWidget*, diagnose::output_lamps> output_lamps_{};
    std::array<QLabel*, diagnose::output_lamps> output_labels_{};
    QLineEdit *firmware_ = nullptr, *battery_ = nullptr, *trimmer_ = nullptr, *current_ = nullptr, *twb3_ = nullptr,
              *volume_ = nullptr, *speed_ = nullptr, *speed2_ = nullptr, *stage_ = nullptr, *row1_ = nullptr,
              *row2_ = nullptr, *hysteresis_ = nullptr;
    std::array<QLineEdit*, 4> sounds_{};
    MarkerBar* trimmer_bar_ = nullptr;
    MarkerBar* speed_bar_ = nullptr;
    QGroupBox* multiswitch_group_ = nullptr;
    QPlainTextEdit* multiswitch_text_ = nullptr;
    QPushButton* read_button_ = nullptr;
    QWidget* recorded_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* time_label_ = nullptr;
    QPushButton* open_button_ = nullptr;
    QPushButton* export_button_ = nullptr;
    QPushButton* plot_button_ = nullptr;
    DiagnosePlot* plot_ = nullptr;
    QLabel* message_ = nullptr;
    QCheckBox* test_box_ = nullptr;
    QGroupBox* test_panel_ = nullptr;
    std::array<QLabel*, diagnose::test_items> results_{};
    QLabel* overall_ = nullptr;
    QPushButton* exit_button_ = nullptr;
    QThread* export_thread_ = nullptr;
};

}  // namespace orbelle::gui
