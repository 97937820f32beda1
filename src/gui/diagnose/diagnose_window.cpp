/*
 * Implements the diagnose dialog in two modes. In recorded mode, a file is opened and the slider
 * or a plot click picks a record; that record is read, turned into a frame and painted, and CSV
 * export runs on its own thread behind a progress dialog. In live mode, the port is opened on a
 * worker thread. A 100 ms timer then queues one cycle at a time on that worker, and cycle_done
 * paints the frame, runs the optional test program and handles link failures. The busy_,
 * close_pending_ and closing_ flags make done wait for a running cycle before the worker is
 * stopped, the session's finish is sent and the stage position -1 goes out.
 */
#include "gui/diagnose/diagnose_window.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "core/diagnose/diagnose_texts.h"
#include "core/diagnose/record_values.h"
#include "gui/diagnose/diagnose_plot.h"
#include "gui/diagnose/diagnose_widgets.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace dg = orbelle::diagnose;

namespace {

// Every value on the window is shown in such a read-only, unfocusable, right-aligned box.
QLineEdit* value_box(QWidget* parent, int width = 52) {
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedWidth(width);
    box->setAlignment(Qt::AlignRight);
    return box;
}

void set_text(QLineEdit* box, const std::string& text) {
    const QString t = qs(text);
    // Only changed text is set, so boxes whose value stays the same are left alone on each frame.
    if (box->text() != t) box->setText(t);
}

// The file filter of the language file ("Name|*.ext|Name|*.*") as Qt writes it.
QString qt_filter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Name and pattern come in pairs: "Files|*.dat|All|*.*" becomes "Files (*.dat);;All (*.*)",
    // and an unpaired last part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + QStringLiteral(" (") + parts[i + 1] + QStringLiteral(")");
    return out.join(QStringLiteral(";;"));
}

QString problem_text(const TextTable& texts, dg::FileProblem problem) {
    switch (problem) {
        case dg::FileProblem::not_found: return qs(texts[dg::text_not_found]);
        case dg::FileProblem::is_folder: return qs(texts[dg::text_is_folder]);
        case dg::FileProblem::no_permission: return qs(texts[dg::text_no_permission]);
        // Any other problem is reported as unreadable.
        default: return qs(texts[dg::text_unreadable]);
    }
}

// Normal and wide window width (8235 and 10665 twips at 15 twips per pixel).
constexpr int normal_width = 8235 / 15 * 2;
// The division comes first: 8235 / 15 = 549, doubled to 1098 pixels; 10665 / 15 = 711, doubled to
// 1422.
constexpr int wide_width = 10665 / 15 * 2;

}  // namespace

DiagnoseWindow::DiagnoseWindow(const TextTable& texts, QWidget* parent) : QDialog(parent), texts_(texts) {
    setWindowTitle(tx(dg::text_window_title));
    // The clock is the time base for the test program's steps and its closing time, in seconds.
    clock_.start();
    timer_ = new QTimer(this);
    // A new cycle is started at most every 100 ms; tick skips while the previous one is still
    // busy.
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &DiagnoseWindow::tick);
    // Default error display; show_error is public and may be replaced, and the port's Messages
    // calls it through the window.
    show_error = [this](const QString& title, const QString& text) { QMessageBox::critical(this, title, text); };
    build();
    test_.clear();
    // The results panel is painted once from the cleared test state before any cycle runs.
    paint_results();
}

DiagnoseWindow::~DiagnoseWindow() {
    timer_->stop();
    // The timer stops first so no cycle is queued meanwhile; then the live worker is stopped and a
    // running export is waited for before the window goes away.
    stop_worker();
    if (export_thread_) {
        export_thread_->wait();
    }
}

QString DiagnoseWindow::tx(int id) const { return qs(texts_[id]); }

// ------------------------------------------------------------------ layout ----

void DiagnoseWindow::build() {
    // Three columns of groups sit above the recorded-file strip, the message line and the exit
    // button; the test panel sits on the right, and apply_layout_width shows it only in test mode.
    auto* outer = new QHBoxLayout(this);
    auto* main = new QVBoxLayout;
    outer->addLayout(main, 1);

    auto* top = new QHBoxLayout;
    auto* col1 = new QVBoxLayout;
    col1->addWidget(build_channels());
    col1->addWidget(build_analog());
    col1->addStretch();
    auto* col2 = new QVBoxLayout;
    col2->addWidget(build_inputs());
    col2->addWidget(build_outputs());
    col2->addStretch();
    auto* col3 = new QVBoxLayout;
    col3->addWidget(build_misc());
    col3->addWidget(build_multiswitch());
    col3->addStretch();
    top->addLayout(col1);
    top->addLayout(col2);
    top->addLayout(col3);
    main->addLayout(top);
    main->addWidget(build_recorded());

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    main->addWidget(message_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    exit_button_ = new QPushButton(tx(45), this);
    exit_button_->setAutoDefault(false);
    connect(exit_button_, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(exit_button_);
    main->addLayout(buttons);

    outer->addWidget(build_test_panel());
    apply_layout_width();
}

QGroupBox* DiagnoseWindow::build_channels() {
    auto* group = new QGroupBox(tx(220), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    for (int k = 0; k < dg::channel_boxes; ++k) {
        ChannelRow& row = channel_rows_[static_cast<std::size_t>(k)];
        const bool second = k == dg::channel1_second_box;
        // The second box of channel 1 has no caption of its own; every other box gets the caption
        // and its 1-based number, so box 0 ends in "#1:".
        row.label = new QLabel(second ? QString() : tx(226) + QStringLiteral("#%1:").arg(k + 1), group);
        row.value = value_box(group);
        row.unit = new QLabel(group);
        row.unit->setFixedWidth(22);
        // Marker ranges in twips: pulses 0.8 .. 2.2 ms, signed values -128 .. 127 around their centre.
        if (second) row.bar = new MarkerBar(1150 + 400 * 0.8, 1150 + 400 * 2.2, group);
        else if (k < 2) row.bar = new MarkerBar(600 + 400 * 0.8, 600 + 400 * 2.2, group);
        else if (k < 5) row.bar = new MarkerBar(1200 - 256, 1200 + 256, group);
        else row.bar = new MarkerBar(3120 - 256, 3120 + 256, group);
        // The second bus value of channel 1 sits right under channel 1.
        const int line = second ? 1 : (k == 0 ? 0 : k + 1);
        grid->addWidget(row.label, line, 0);
        grid->addWidget(row.value, line, 1);
        grid->addWidget(row.unit, line, 2);
        grid->addWidget(row.bar, line, 3);
    }
    return group;
}

QGroupBox* DiagnoseWindow::build_analog() {
    auto* group = new QGroupBox(tx(221), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    static const char* names[] = {"X1/4:", "X1/5:", "X1/6:", "X1/7:"};
    for (int k = 0; k < 4; ++k) {
        grid->addWidget(new QLabel(QString::fromLatin1(names[k]), group), k, 0);
        analog_values_[static_cast<std::size_t>(k)] = value_box(group);
        grid->addWidget(analog_values_[static_cast<std::size_t>(k)], k, 1);
        // Range 1080 - 215.9 .. 1080 + 217.6 twips: 1.7 twips per step over -127 .. 128.
        analog_bars_[static_cast<std::size_t>(k)] = new MarkerBar(1080 - 1.7 * 127, 1080 + 1.7 * 128, group);
        grid->addWidget(analog_bars_[static_cast<std::size_t>(k)], k, 2);
    }
    return group;
}

QGroupBox* DiagnoseWindow::build_inputs() {
    auto* group = new QGroupBox(tx(222), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    for (int k = 0; k < dg::input_lamps; ++k) {
        input_lamps_[static_cast<std::size_t>(k)] = new LampWidget(group);
        // Only the first input gets a caption here; paint_state sets the others whenever the state
        // brings a label.
        input_labels_[static_cast<std::size_t>(k)] = new QLabel(k == 0 ? tx(19) + QStringLiteral(":") : QString(), group);
        grid->addWidget(input_lamps_[static_cast<std::size_t>(k)], k, 0);
        grid->addWidget(input_labels_[static_cast<std::size_t>(k)], k, 1);
    }
    return group;
}

QGroupBox* DiagnoseWindow::build_outputs() {
    auto* group = new QGroupBox(tx(223), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(1);
    for (int k = 0; k < dg::output_lamps; ++k) {
        output_lamps_[static_cast<std::size_t>(k)] = new LampWidget(group);
        output_labels_[static_cast<std::size_t>(k)] = new QLabel(tx(51) + QStringLiteral(" %1").arg(k + 1), group);
        const int column = k < 11 ? 0 : 2;
        grid->addWidget(output_lamps_[static_cast<std::size_t>(k)], k % 11, column);
        grid->addWidget(output_labels_[static_cast<std::size_t>(k)], k % 11, column + 1);
    }
    test_box_ = new QCheckBox(tx(dg::text_test_box), group);
    grid->addWidget(test_box_, 11, 0, 1, 4);
    return group;
}

QGroupBox* DiagnoseWindow::build_misc() {
    auto* group = new QGroupBox(tx(224), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    int line = 0;
    // Places a caption and a box on the current line and advances it; a marker bar added right
    // after a row therefore goes on line - 1.
    const auto row = [&](const QString& caption, QLineEdit*& box, int width = 52) {
        grid->addWidget(new QLabel(caption, group), line, 0);
        box = value_box(group, width);
        grid->addWidget(box, line, 1);
        ++line;
    };
    row(tx(dg::text_firmware), firmware_, 60);
    row(tx(227), battery_);
    row(tx(229), trimmer_);
    trimmer_bar_ = new MarkerBar(2520 - 1.7 * 127, 2520 + 1.7 * 128, group);
    grid->addWidget(trimmer_bar_, line - 1, 2);
    row(tx(232), current_);
    // The TWB-3 current reuses the current caption with " TWB-3" put before "(A)".
    row(tx(232).replace(QStringLiteral("(A)"), QStringLiteral(" TWB-3 (A)")), twb3_);
    row(tx(231), volume_);
    row(tx(228), speed_);
    // Range 5040 - 85 .. 5040 + 348.5 twips: 1.7 twips per step over -50 .. 205.
    speed_bar_ = new MarkerBar(5040 - 1.7 * 50, 5040 + 1.7 * 205, group);
    grid->addWidget(speed_bar_, line - 1, 2);
    row(tx(dg::text_speed2), speed2_);
    row(tx(dg::text_stage_position), stage_);
    grid->addWidget(new QLabel(tx(dg::text_speed_row), group), line, 0);
    // The speed row has two boxes on one line; the second takes the column the bars use.
    row1_ = value_box(group);
    row2_ = value_box(group);
    grid->addWidget(row1_, line, 1);
    grid->addWidget(row2_, line, 2, Qt::AlignLeft);
    ++line;
    grid->addWidget(new QLabel(tx(dg::text_sounds), group), line, 0);
    auto* sounds = new QHBoxLayout;
    for (auto& box : sounds_) {
        box = value_box(group, 36);
        sounds->addWidget(box);
    }
    grid->addLayout(sounds, line, 1, 1, 2);
    ++line;
    row(tx(dg::text_hysteresis), hysteresis_);
    return group;
}

QGroupBox* DiagnoseWindow::build_multiswitch() {
    multiswitch_group_ = new QGroupBox(tx(225), this);
    auto* box = new QVBoxLayout(multiswitch_group_);
    multiswitch_text_ = new QPlainTextEdit(multiswitch_group_);
    multiswitch_text_->setReadOnly(true);
    multiswitch_text_->setFixedHeight(110);
    read_button_ = new QPushButton(tx(46), multiswitch_group_);
    read_button_->setAutoDefault(false);
    // The button only sets read_request_, which the next show_current_frame hands to show_frame.
    connect(read_button_, &QPushButton::clicked, this, [this] { read_request_ = true; });
    box->addWidget(multiswitch_text_);
    box->addWidget(read_button_);
    // Stays disabled until a frame's state enables it in paint_state.
    multiswitch_group_->setEnabled(false);
    return multiswitch_group_;
}

QWidget* DiagnoseWindow::build_recorded() {
    auto* group = new QGroupBox(tx(241), this);
    recorded_ = group;
    auto* box = new QVBoxLayout(group);
    auto* line = new QHBoxLayout;
    slider_ = new QSlider(Qt::Horizontal, group);
    slider_->setMinimum(1);
    // The range is 1..1 until a file is loaded, and records are numbered from 1.
    slider_->setMaximum(1);
    time_label_ = new QLabel(QStringLiteral("000.0s"), group);
    time_label_->setMinimumWidth(80);
    open_button_ = new QPushButton(tx(dg::text_open_file), group);
    export_button_ = new QPushButton(tx(dg::text_export_csv), group);
    plot_button_ = new QPushButton(tx(dg::text_plot), group);
    plot_button_->setCheckable(true);
    for (QPushButton* b : {open_button_, export_button_, plot_button_}) b->setAutoDefault(false);
    line->addWidget(slider_, 1);
    line->addWidget(time_label_);
    line->addWidget(open_button_);
    line->addWidget(export_button_);
    line->addWidget(plot_button_);
    box->addLayout(line);
    plot_ = new DiagnosePlot(group);
    QStringList names;
    for (const auto& s : dg::plot_series()) names << tx(s.text_id);
    plot_->set_names(names);
    plot_->setVisible(false);
    box->addWidget(plot_);

    connect(slider_, &QSlider::valueChanged, this, &DiagnoseWindow::show_record);
    // A plot click moves the slider, whose valueChanged shows the record and moves the plot's
    // cursor; the record is narrowed to int like the slider's range.
    connect(plot_, &DiagnosePlot::record_chosen, this, [this](qint64 r) { slider_->setValue(static_cast<int>(r)); });
    // The checkable button shows and hides the plot directly.
    connect(plot_button_, &QPushButton::toggled, plot_, &QWidget::setVisible);
    connect(open_button_, &QPushButton::clicked, this, &DiagnoseWindow::choose_file);
    connect(export_button_, &QPushButton::clicked, this, &DiagnoseWindow::choose_export);
    // Export and plot stay off until open_recorded succeeds.
    export_button_->setEnabled(false);
    plot_button_->setEnabled(false);
    return group;
}

QGroupBox* DiagnoseWindow::build_test_panel() {
    test_panel_ = new QGroupBox(tx(dg::text_test_frame), this);
    auto* grid = new QGridLayout(test_panel_);
    grid->setVerticalSpacing(1);
    // The test item captions come from the language table through this lookup.
    const TextLookup lookup = text_lookup(texts_);
    for (int k = 0; k < dg::test_items; ++k) {
        grid->addWidget(new QLabel(qs(dg::test_item_caption(k, lookup)), test_panel_), k, 0);
        results_[static_cast<std::size_t>(k)] = new QLabel(test_panel_);
        grid->addWidget(results_[static_cast<std::size_t>(k)], k, 1);
    }
    grid->addWidget(new QLabel(tx(dg::text_overall), test_panel_), dg::test_items, 0);
    overall_ = new QLabel(test_panel_);
    QFont bold = overall_->font();
    bold.setBold(true);
    overall_->setFont(bold);
    grid->addWidget(overall_, dg::test_items, 1);
    grid->addWidget(new QLabel(tx(dg::text_question_speaker), test_panel_), dg::test_items + 1, 0, 1, 2);
    grid->addWidget(new QLabel(tx(dg::text_question_leds), test_panel_), dg::test_items + 2, 0, 1, 2);
    // The stretch row below the questions keeps the rows packed at the top.
    grid->setRowStretch(dg::test_items + 3, 1);
    return test_panel_;
}

void DiagnoseWindow::apply_layout_width() {
    test_panel_->setVisible(test_mode_);
    // A height below 500 becomes 640; a taller window keeps its height.
    resize(test_mode_ ? wide_width : normal_width, height() < 500 ? 640 : height());
}

void DiagnoseWindow::set_test_mode(bool on) {
    test_mode_ = on;
    // The test box follows the mode, so live cycles start ticked in test mode.
    test_box_->setChecked(on);
    apply_layout_width();
}

// ----------------------------------------------------------------- display ----

void DiagnoseWindow::show_current_frame() {
    // show_frame turns the raw frame into display state using the options and the read flag; the
    // stage position then goes out for the curve marker.
    dg::show_frame(state_, frame_, options_, read_request_);
    ++frames_shown_;
    paint_state();
    Q_EMIT stage_position_changed(state_.stage_position_value);
}

void DiagnoseWindow::paint_state() {
    // Copies the state into the widgets each frame, including whether each channel row is visible.
    for (int k = 0; k < dg::channel_boxes; ++k) {
        const dg::ChannelBox& box = state_.channels[static_cast<std::size_t>(k)];
        ChannelRow& row = channel_rows_[static_cast<std::size_t>(k)];
        set_text(row.value, box.value);
        row.unit->setText(qs(box.unit));
        row.label->setEnabled(box.label_enabled);
        row.value->setVisible(box.visible);
        row.unit->setVisible(box.visible);
        row.bar->setVisible(box.visible);
        row.bar->set_x(box.marker_x);
    }
    for (std::size_t k = 0; k < 4; ++k) {
        set_text(analog_values_[k], state_.analog[k]);
        analog_bars_[k]->set_x(state_.analog_marker[k]);
    }
    for (std::size_t k = 0; k < state_.inputs.size(); ++k) {
        const dg::Lamp& lamp = state_.inputs[k];
        input_lamps_[k]->set_state(lamp.lit, lamp.present);
        input_lamps_[k]->setVisible(lamp.visible);
        input_labels_[k]->setVisible(lamp.visible);
        // An empty label keeps the caption the lamp already has.
        if (!lamp.label.empty()) input_labels_[k]->setText(qs(lamp.label));
    }
    for (std::size_t k = 0; k < state_.outputs.size(); ++k) {
        output_lamps_[k]->set_state(state_.outputs[k].lit, state_.outputs[k].present);
        output_labels_[k]->setEnabled(state_.outputs[k].label_enabled);
    }
    set_text(firmware_, state_.firmware);
    set_text(battery_, state_.battery);
    set_text(trimmer_, state_.trimmer);
    set_text(current_, state_.current);
    set_text(twb3_, state_.twb3_current);
    set_text(volume_, state_.volume);
    set_text(speed_, state_.speed);
    set_text(speed2_, state_.speed2);
    set_text(stage_, state_.stage_position);
    set_text(row1_, state_.speed_row1);
    set_text(row2_, state_.speed_row2);
    set_text(hysteresis_, state_.hysteresis);
    for (std::size_t k = 0; k < 4; ++k) set_text(sounds_[k], state_.sounds[k]);
    trimmer_bar_->set_x(state_.trimmer_marker);
    speed_bar_->set_x(state_.speed_marker);
    multiswitch_group_->setEnabled(state_.multiswitch_enabled);
    // Carriage returns are removed before comparing and setting, so the box is only rewritten when
    // the text itself changes.
    if (multiswitch_text_->toPlainText() != qs(state_.multiswitch_text).remove(QLatin1Char('\r')))
        multiswitch_text_->setPlainText(qs(state_.multiswitch_text).remove(QLatin1Char('\r')));
}

// ---------------------------------------------------------------- recorded ----

bool DiagnoseWindow::open_recorded(const QString& path) {
    live_ = false;
    recorded_->setVisible(true);
    // Recorded mode stops any live cycling and shows the file strip.
    timer_->stop();
    const bool ok = file_.open(ss(path));
    export_button_->setEnabled(ok);
    plot_button_->setEnabled(ok);
    if (!ok) {
        // On failure, the message names the path and the file's problem; the slider is disabled
        // and the plot emptied.
        message_->setText(tx(dg::text_file_unreadable) + path + QStringLiteral(" (") + problem_text(texts_, file_.problem()) +
                          QStringLiteral(")"));
        slider_->setEnabled(false);
        plot_->clear();
        return false;
    }
    QString note = QString::number(file_.record_count()) + tx(dg::text_records) + QStringLiteral(": ") + path;
    if (file_.record_count() == 0) note += QStringLiteral("\n") + tx(dg::text_no_records);
    else if (!file_.whole_records()) note += QStringLiteral("\n") + tx(dg::text_partial_record);
    message_->setText(note);
    // Slider positions are ints, so a count above int's maximum is cut to it.
    const std::int64_t count = std::min<std::int64_t>(file_.record_count(), std::numeric_limits<int>::max());
    slider_->setEnabled(count > 0);
    // The blocker keeps setMaximum and setValue from firing valueChanged; record 1 is shown once
    // below, and only if it exists.
    const QSignalBlocker block(slider_);
    slider_->setMaximum(static_cast<int>(std::max<std::int64_t>(count, 1)));
    slider_->setValue(1);
    // The page step is 2% of the records: 1000 records step by 20, and fewer than 100 step by 1.
    slider_->setPageStep(std::max(1, static_cast<int>(count / 50)));
    plot_->load(path);
    if (count > 0) show_record(1);
    return true;
}

void DiagnoseWindow::open_any_file() {
    live_ = false;
    recorded_->setVisible(true);
    timer_->stop();
    export_button_->setEnabled(false);
    plot_button_->setEnabled(false);
    slider_->setEnabled(false);
    // The file dialog is deferred to the event loop, so it opens once exec is running.
    QTimer::singleShot(0, this, &DiagnoseWindow::choose_file);
}

void DiagnoseWindow::show_record(int r) {
    // Ignored in live mode and for numbers outside 1..record_count, as with the slider's 1 on an
    // empty file.
    if (live_ || r < 1 || r > file_.record_count()) return;
    dg::Record record{};
    if (!file_.read(r, record)) {
        message_->setText(tx(dg::text_file_unreadable) + qs(file_.path()) + QStringLiteral(" (") +
                          problem_text(texts_, dg::FileProblem::unreadable) + QStringLiteral(")"));
        return;
    }
    frame_ = dg::DiagnoseFrame::from_record(record);
    read_request_ = true;  // a record always shows its multiswitch data
    show_current_frame();
    // The time label follows the record number, written with the shown decimal separator.
    time_label_->setText(qs(dg::record_time_label(r, options_.decimal_separator)));
    plot_->set_cursor(r);
}

void DiagnoseWindow::choose_file() {
    // The dialog starts in the folder of the current file.
    const QString path = QFileDialog::getOpenFileName(this, tx(dg::text_open_file), QFileInfo(qs(file_.path())).path(),
                                                      qt_filter(tx(dg::text_file_filter)));
    if (!path.isEmpty()) open_recorded(path);
}

void DiagnoseWindow::choose_export() {
    QString suggestion = qs(file_.path());
    // Suggests the source's name with .csv in the same folder: folder/name.dat becomes
    // folder/name.csv.
    suggestion = QFileInfo(suggestion).path() + QStringLiteral("/") + QFileInfo(suggestion).completeBaseName() +
                 QStringLiteral(".csv");
    const QString path = QFileDialog::getSaveFileName(this, tx(dg::text_export_csv), suggestion, qt_filter(tx(dg::text_csv_filter)));
    if (!path.isEmpty()) export_csv_to(path);
}

void DiagnoseWindow::export_csv_to(const QString& path) {
    // Only one export runs at a time, and only once a file has been opened.
    if (export_thread_ || file_.path().empty()) return;
    // Held through a shared_ptr by the thread, the poll timer and the finished handler; cancel and
    // done cross threads as atomics, and the thread writes ok and error before it finishes.
    struct Shared {
        std::atomic<bool> cancel{false};
        std::atomic<long long> done{0};
        long long total = 0;
        bool ok = false;
        std::string error;
    };
    auto shared = std::make_shared<Shared>();
    shared->total = file_.record_count();
    const std::string source = file_.path();
    const std::string target = ss(path);
    // Progress is counted in thousandths, and the dialog appears only if the export runs longer
    // than 300 ms.
    auto* progress = new QProgressDialog(tx(dg::text_exporting), tx(dg::text_cancel), 0, 1000, this);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(300);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    connect(progress, &QProgressDialog::canceled, this, [shared] { shared->cancel = true; });
    auto* poll = new QTimer(progress);
    connect(poll, &QTimer::timeout, progress, [progress, shared] {
        // With 2500 of 10000 records done, the value is 250.
        if (shared->total > 0) progress->setValue(static_cast<int>(shared->done * 1000 / shared->total));
    });
    poll->start(100);
    export_button_->setEnabled(false);

    // The thread opens its own RecordedFile on the path, so the window's file_ stays free for the
    // slider.
    export_thread_ = QThread::create([shared, source, target] {
        namespace fs = std::filesystem;
        dg::RecordedFile file;
        if (!file.open(source)) {
            shared->error = "source";
            return;
        }
        // Written beside the target and renamed over it at the end, so a
        // cancelled or failed export never leaves half a file behind.
        const std::string temporary = target + ".part";
        bool ok = false;
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            // The callback stores the progress and returns false once cancel is set.
            ok = out && dg::export_csv(file, out, [&](std::int64_t done, std::int64_t) {
                shared->done = done;
                return !shared->cancel.load();
            });
            out.close();
            // A failure while closing the stream also counts as a failed export.
            ok = ok && !out.fail();
        }
        std::error_code ec;
        if (ok) fs::rename(temporary, target, ec);
        // On any failure, including a failed rename, the temporary file is removed; ec is reused
        // for that call.
        if (!ok || ec) fs::remove(temporary, ec);
        shared->ok = ok && !ec;
    });
    connect(export_thread_, &QThread::finished, this, [this, shared, path, progress] {
        // Cleared first so export_csv_to accepts the next export; the QThread object is deleted
        // later.
        export_thread_->deleteLater();
        export_thread_ = nullptr;
        progress->close();
        export_button_->setEnabled(true);
        const QString message = shared->ok ? tx(dg::text_csv_written) + path : tx(dg::text_csv_failed) + path;
        // A cancelled export leaves the message line alone, but export_finished still reports it.
        if (!shared->cancel) message_->setText(message);
        Q_EMIT export_finished(shared->ok, message);
    });
    export_thread_->start();
}

// -------------------------------------------------------------------- live ----

void DiagnoseWindow::start_live(std::unique_ptr<dg::DiagnosePort> port) {
    live_ = true;
    recorded_->setVisible(false);
    port_ = std::move(port);
    if (!port_) {
        // A null port closes the dialog once its event loop is running.
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
        return;
    }
    session_ = std::make_unique<dg::LiveDiagnose>(*port_);
    session_->set_test_mode(test_mode_);
    thread_ = new QThread(this);
    // worker_ has no parent; the finished signal of its thread deletes it.
    worker_ = new QObject;
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
    // Opening and identifying waits for the module: it runs on the worker like
    // a cycle, so a close meanwhile waits for it.
    busy_ = true;
    dg::DiagnosePort* p = port_.get();
    QPointer<DiagnoseWindow> self(this);
    // Only the raw port pointer crosses to the worker; the reply is posted back and dropped if the
    // window is gone.
    QMetaObject::invokeMethod(worker_, [p, self] {
        const bool ok = p->open();
        if (self) QMetaObject::invokeMethod(self, [self, ok] { if (self) self->port_opened(ok); }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void DiagnoseWindow::port_opened(bool ok) {
    busy_ = false;
    // A port that will not open closes the window without a word of its own.
    if (!ok || close_pending_) {
        done(QDialog::Rejected);
        return;
    }
    // Cycling starts only after the port has opened.
    timer_->start();
}

void DiagnoseWindow::tick() {
    // One cycle is in flight at a time: busy_ is set here and cleared in cycle_done.
    if (busy_ || !session_) return;
    // In test mode, the test's deadline closes the dialog as accepted before a new cycle starts.
    if (test_mode_ && test_.close_due(clock_.elapsed() / 1000.0)) {
        done(QDialog::Accepted);
        return;
    }
    busy_ = true;
    // The check box is read here on the GUI thread and passed to the worker by value, since
    // widgets belong to the GUI thread.
    const bool ticked = test_box_->isChecked();
    dg::LiveDiagnose* session = session_.get();
    QPointer<DiagnoseWindow> self(this);
    QMetaObject::invokeMethod(worker_, [session, ticked, self] {
        const dg::CycleResult result = session->run_cycle(ticked);
        if (self) QMetaObject::invokeMethod(self, [self, result] { if (self) self->cycle_done(result); }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void DiagnoseWindow::cycle_done(const dg::CycleResult& result) {
    busy_ = false;
    // A cycle may ask for the test box to be unticked.
    if (result.untick) test_box_->setChecked(false);
    if (result.failure_text != 0) {
        timer_->stop();
        close_pending_ = false;
        // The error is shown before the dialog closes; busy_ is already clear, so done closes at
        // once.
        show_error(tx(dg::text_cable_title), tx(dg::text_link_disturbed) + QStringLiteral("\r\n\r\n") + tx(result.failure_text));
        message_->setText(tx(dg::text_live_stopped));
        done(QDialog::Rejected);
        return;
    }
    if (result.show) {
        frame_ = result.frame;
        show_current_frame();
        // A pending F5 uploads the first frame shown after it.
        if (upload_pending_) {
            upload_pending_ = false;
            upload(frame_);
        }
    }
    // A test step runs only while the port is open.
    if (test_mode_ && port_ && port_->is_open()) run_test_step();
    // A close requested during the cycle is carried out now that busy_ is clear.
    if (close_pending_) done(QDialog::Rejected);
}

void DiagnoseWindow::run_test_step() {
    const double now = clock_.elapsed() / 1000.0;
    test_.step(state_, now);
    paint_results();
    if (const auto at = test_.close_at()) {
        // The verdict closes the window 2 s after the last condition; events keep running meanwhile.
        const int wait = std::max(0, static_cast<int>((*at - now) * 1000));
        QTimer::singleShot(wait, this, [this] {
            // Skipped if the dialog is hidden or already closing.
            if (isVisible() && !closing_) done(QDialog::Accepted);
        });
    }
}

void DiagnoseWindow::paint_results() {
    const QString ok = tx(dg::text_ok), not_ok = tx(dg::text_not_ok);
    const auto paint = [](QLabel* label, const QString& text, bool passed) {
        label->setText(text);
        // Passed items are shown in green and the others in red.
        label->setStyleSheet(passed ? QStringLiteral("color: rgb(0, 128, 0);") : QStringLiteral("color: rgb(255, 0, 0);"));
    };
    for (int k = 0; k < dg::test_items; ++k)
        paint(results_[static_cast<std::size_t>(k)], test_.passed(k) ? ok : not_ok, test_.passed(k));
    paint(overall_, test_.all_passed() ? ok : not_ok, test_.all_passed());
}

void DiagnoseWindow::upload(const dg::DiagnoseFrame& frame) {
    // Without an upload_base callback, the base is empty.
    const QString base = upload_base ? upload_base() : QString();
    const std::string address = dg::upload_address(ss(base), frame);
    if (address.empty()) {
        message_->setText(tx(dg::text_upload_no_address));
        return;
    }
    if (open_address) open_address(qs(address));
    // The message shows only the host of the address.
    message_->setText(tx(dg::text_upload_sent) + QUrl(qs(address)).host());
}

void DiagnoseWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        // Live: the next cycle uploads its frame; recorded: the record shown now.
        if (live_) upload_pending_ = true;
        else if (frames_shown_ > 0) upload(frame_);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);  // Esc closes
}

void DiagnoseWindow::stop_worker() {
    // Nothing to stop when no live session was ever started.
    if (!thread_) return;
    if (session_) {
        dg::LiveDiagnose* session = session_.get();
        // The close command goes out before the port closes; the worker is idle here.
        QMetaObject::invokeMethod(worker_, [session] { session->finish(); }, Qt::BlockingQueuedConnection);
    }
    // quit ends the worker's event loop and wait returns once the thread has ended; finished has
    // then scheduled worker_'s deletion.
    thread_->quit();
    thread_->wait();
    thread_ = nullptr;
    worker_ = nullptr;
    // The session is reset before the port it was built on.
    session_.reset();
    port_.reset();
}

void DiagnoseWindow::done(int result) {
    if (closing_) return;
    if (busy_) {
        // A cycle waits for its reply: close as soon as it ends.
        timer_->stop();
        close_pending_ = true;
        return;
    }
    // From here on, repeated calls return at once.
    closing_ = true;
    timer_->stop();
    stop_worker();
    // -1 goes out as the last stage position when the dialog closes.
    Q_EMIT stage_position_changed(-1);
    QDialog::done(result);
}

}  // namespace orbelle::gui
