/*
 * Builds and runs the sound simulation dialog. The constructor creates a SoundSimulation from the
 * window's copies of the settings and sounds, lays out the controls and starts a timer. The timer
 * advances the simulation in simulation_tick_ms ticks, measured against an elapsed clock rather
 * than counted per timeout. User actions reach the simulation directly: slider moves, drive and
 * sound buttons, and F-keys and digits caught by an application-wide event filter. Each action is
 * followed by refresh(), which reads the simulation's view back into the widgets. Each tick's
 * samples go to the AudioOutput when it started, the live table is redone every tenth tick, and
 * queued simulation messages appear as boxes after each advance. WAV rendering runs a separate
 * SoundSimulation on a worker thread, leaving the live one untouched.
 */
#include "gui/simulation/simulation_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <optional>

#include "core/ini/file_io.h"
#include "core/simulation/offline_render.h"
#include "gui/qt_text.h"
#include "gui/simulation/audio_output.h"

namespace orbelle::gui {

namespace {

// Ticks beyond this are counted as done without being rendered, so after a stall the sound jumps
// ahead instead of racing through the backlog.
constexpr int max_ticks_at_once = 20;      // after a stall, catch up at most 200 ms
// The live table is redone once per this many ticks, which is every 100 ms at 10 ms ticks.
constexpr int ticks_per_live_refresh = 10;

// F1..F10 map to f1 onwards and the digits 0..9 map to d0 onwards, which takes the enumerators to
// be consecutive; for example, Key_F3 gives f1 + 2. Any other key gives nullopt, and the event
// then goes on unhandled.
std::optional<SimulationKey> simulation_key(const QKeyEvent* e) {
    const int key = e->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10)
        return static_cast<SimulationKey>(static_cast<int>(SimulationKey::f1) + (key - Qt::Key_F1));
    // Digits of the main keyboard row only, not of the number pad.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !(e->modifiers() & Qt::KeypadModifier) &&
        !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
        return static_cast<SimulationKey>(static_cast<int>(SimulationKey::d0) + (key - Qt::Key_0));
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- marker ----

NeutralMarker::NeutralMarker(QSlider* slider, int neutral, QWidget* parent)
    : QWidget(parent), slider_(slider), neutral_(neutral) {
    // Eight pixels high, placed in the grid row above its slider.
    setFixedHeight(8);
}

// Puts the line under the centre the slider's handle would have at the neutral value. The handle
// width comes from the slider's style, and the travel span is the slider width minus one handle.
// The result is mapped from slider to marker coordinates through global points. Example: width
// 440, handle 20 and neutral 127 on 0..255 give 127*420/255 ≈ 209, plus 10, so 219 in slider
// coordinates.
int NeutralMarker::line_x() const {
    QStyleOptionSlider option;
    option.initFrom(slider_);
    option.orientation = Qt::Horizontal;
    option.minimum = slider_->minimum();
    option.maximum = slider_->maximum();
    const QRect handle = slider_->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider_);
    const int span = slider_->width() - handle.width();
    const int x = QStyle::sliderPositionFromValue(slider_->minimum(), slider_->maximum(), neutral_, span) +
                  handle.width() / 2;
    return mapFromGlobal(slider_->mapToGlobal(QPoint(x, 0))).x();
}

// Draws a 2-pixel green vertical line over the whole height at line_x(). The position is worked
// out again on every paint, not stored.
void NeutralMarker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 160, 0), 2));
    const int x = line_x();
    painter.drawLine(x, 0, x, height());
}

// ---------------------------------------------------------------- window ----

SimulationWindow::SimulationWindow(const SimulationSettings& settings, const SimulationSounds& sounds,
                                   const TextTable& texts, SimulationWindowOptions options, QWidget* parent)
    : QDialog(parent), settings_(settings), sounds_(sounds), texts_(texts), options_(std::move(options)) {
    setObjectName(QStringLiteral("frm_simulation"));
    // Null dialogs get the standard boxes, so show_messages, start_audio and the render commands
    // can call options_.dialogs without a check.
    if (!options_.dialogs) options_.dialogs = std::make_shared<StandardProjectDialogs>();
    // Built from the members settings_ and sounds_. These are declared before simulation_, so they
    // are destroyed after it.
    simulation_ = std::make_unique<SoundSimulation>(settings_, sounds_);
    // build must come before refresh, which writes into the widgets that build makes.
    build();
    refresh();
    // Keys reach the window before its controls.
    qApp->installEventFilter(this);
    // The timer only wakes the window. on_timer works out the due ticks from clock_, so late
    // timeouts do not slow the simulation down.
    timer_ = new QTimer(this);
    timer_->setInterval(simulation_tick_ms);
    connect(timer_, &QTimer::timeout, this, &SimulationWindow::on_timer);
    if (options_.timer) {
        clock_.start();
        timer_->start();
    }
    // Audio starts from the event loop after the constructor has returned. Without audio, the
    // label gets the no-device text at once.
    if (options_.audio) QTimer::singleShot(0, this, &SimulationWindow::start_audio);
    else audio_label_->setText(text(1542) + text(1543));
}

// The event filter is installed on the whole application, so it is removed here before the
// window's members go.
SimulationWindow::~SimulationWindow() {
    qApp->removeEventFilter(this);
    if (audio_) audio_->stop();
}

QString SimulationWindow::text(int id) const { return qs(texts_[id]); }

// Any n other than 1 or 2 gives the additional-sound label.
QLabel* SimulationWindow::sound_label(int n) const {
    return n == 1 ? sound1_label_ : n == 2 ? sound2_label_ : extra_label_;
}

bool SimulationWindow::audio_running() const { return audio_ && audio_->running(); }

// Lays out, from top to bottom: the two drive frames, the additional-sound buttons with their
// label, the live group, the render and exit buttons, and the status row. Every widget has a
// parent, so Qt deletes them with the window.
void SimulationWindow::build() {
    setWindowTitle(text(365));
    auto* layout = new QVBoxLayout(this);

    // Makes one drive frame and hands its widgets back through the reference parameters. n (1 or
    // 2) picks the object names and the drive that the slider and button steer.
    const auto drive_frame = [this](int n, QSlider*& slider, NeutralMarker*& marker, QPushButton*& button,
                                    QLabel*& speed, QLabel*& sound, int neutral) {
        auto* frame = new QGroupBox(n == 1 ? text(19) : text(19) + QStringLiteral(" 2"), this);
        frame->setObjectName(n == 1 ? QStringLiteral("fra_fahrsound") : QStringLiteral("fra_fahrsound_2"));
        auto* grid = new QGridLayout(frame);
        slider = new QSlider(Qt::Horizontal, frame);
        slider->setObjectName(n == 1 ? QStringLiteral("sli_speed") : QStringLiteral("sli_speed_2"));
        // The start value of 127 lasts only until refresh() sets the value the simulation reports.
        slider->setRange(0, 255);
        slider->setSingleStep(1);
        slider->setPageStep(16);
        slider->setValue(127);
        slider->setTickPosition(QSlider::NoTicks);
        slider->setMinimumWidth(420);
        marker = new NeutralMarker(slider, neutral, frame);
        auto* backward = new QLabel(text(148), frame);
        auto* forward = new QLabel(text(147), frame);
        forward->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(marker, 0, 0, 1, 2);
        grid->addWidget(slider, 1, 0, 1, 2);
        grid->addWidget(backward, 2, 0);
        grid->addWidget(forward, 2, 1);
        speed = new QLabel(frame);
        speed->setObjectName(n == 1 ? QStringLiteral("lab_speed") : QStringLiteral("lab_speed_2"));
        sound = new QLabel(frame);
        sound->setObjectName(n == 1 ? QStringLiteral("lab_sound_fs") : QStringLiteral("lab_sound_fs_2"));
        button = new QPushButton(frame);
        button->setObjectName(n == 1 ? QStringLiteral("cmd_fahrsound") : QStringLiteral("cmd_fahrsound_2"));
        // Tab reaches every control; a click leaves the focus on the sliders.
        button->setFocusPolicy(Qt::TabFocus);
        grid->addWidget(speed, 3, 0);
        grid->addWidget(button, 3, 1, Qt::AlignRight);
        grid->addWidget(sound, 4, 0, 1, 2);
        // A slider move goes to the simulation first. refresh then writes back what the simulation
        // made of it, under signal blockers, so this slot does not fire again.
        connect(slider, &QSlider::valueChanged, this, [this, n](int value) {
            simulation_->move_slider(n, value);
            refresh();
        });
        connect(button, &QPushButton::clicked, this, [this, n] {
            simulation_->toggle_drive(n);
            refresh();
        });
        return frame;
    };
    layout->addWidget(drive_frame(1, slider1_, marker1_, drive1_button_, speed1_label_, sound1_label_,
                                  settings_.neutral));
    layout->addWidget(drive_frame(2, slider2_, marker2_, drive2_button_, speed2_label_, sound2_label_,
                                  settings_.drive2_neutral));

    auto* extras = new QGroupBox(text(20), this);
    extras->setObjectName(QStringLiteral("fra_zusatzsounds"));
    auto* extra_grid = new QGridLayout(extras);
    // The buttons go in rows of ten: button k sits at row (k-1)/10, column (k-1)%10, so button 23
    // is at row 2, column 2. The label goes on grid row 3 below them.
    for (int k = 1; k <= simulation_button_count; ++k) {
        auto* button = new QPushButton(QString::number(k), extras);
        // Object names count from 0, while the captions count from 1.
        button->setObjectName(QStringLiteral("cmd_zusatzsound_%1").arg(k - 1));
        button->setFocusPolicy(Qt::TabFocus);
        button->setFixedWidth(44);
        extra_grid->addWidget(button, (k - 1) / 10, (k - 1) % 10);
        // Press and release go to the simulation separately, as key_down and key_up do for the
        // keys.
        connect(button, &QPushButton::pressed, this, [this, k] {
            simulation_->press_button(k);
            refresh();
        });
        connect(button, &QPushButton::released, this, [this, k] {
            simulation_->release_button(k);
            refresh();
        });
        sound_buttons_.append(button);
    }
    extra_label_ = new QLabel(extras);
    extra_label_->setObjectName(QStringLiteral("lab_sound"));
    extra_grid->addWidget(extra_label_, 3, 0, 1, 10);
    layout->addWidget(extras);

    auto* live = new QGroupBox(text(1531), this);
    live->setObjectName(QStringLiteral("fra_live"));
    auto* live_layout = new QVBoxLayout(live);
    stage_label_ = new QLabel(live);
    stage_label_->setObjectName(QStringLiteral("lab_stage"));
    live_layout->addWidget(stage_label_);
    live_view_ = new QTableWidget(0, 4, live);
    live_view_->setObjectName(QStringLiteral("tab_playing"));
    live_view_->setHorizontalHeaderLabels({text(1532), text(1533), text(1534), text(1535)});
    live_view_->verticalHeader()->hide();
    live_view_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    live_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    live_view_->setFocusPolicy(Qt::TabFocus);
    live_view_->setMinimumHeight(120);
    live_layout->addWidget(live_view_);
    // Stretch 1 gives the live group the window's extra height.
    layout->addWidget(live, 1);

    auto* bottom = new QHBoxLayout;
    auto* render = new QPushButton(text(1536), this);
    render->setObjectName(QStringLiteral("cmd_render_wav"));
    auto* render_script = new QPushButton(text(1537), this);
    render_script->setObjectName(QStringLiteral("cmd_render_script"));
    auto* exit = new QPushButton(text(45), this);
    exit->setObjectName(QStringLiteral("cmd_exit"));
    for (QPushButton* b : {render, render_script, exit}) {
        // None of these buttons becomes the dialog's default button, so Enter starts no render and
        // does not close the window.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
    }
    connect(render, &QPushButton::clicked, this, &SimulationWindow::render_standard_drive);
    connect(render_script, &QPushButton::clicked, this, &SimulationWindow::render_script_file);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(render);
    bottom->addWidget(render_script);
    bottom->addStretch(1);
    bottom->addWidget(exit);
    layout->addLayout(bottom);

    auto* status = new QHBoxLayout;
    audio_label_ = new QLabel(this);
    audio_label_->setObjectName(QStringLiteral("lab_audio"));
    status_label_ = new QLabel(this);
    status_label_->setObjectName(QStringLiteral("lab_status"));
    status->addWidget(status_label_, 1);
    status->addWidget(audio_label_);
    layout->addLayout(status);
}

void SimulationWindow::start_audio() {
    // The output is parented to the window and deleted with it. On success the label names the
    // device; on failure it gets the no-device text.
    audio_ = new AudioOutput(this);
    if (audio_->start()) {
        audio_label_->setText(text(1542) + audio_->device_name());
        return;
    }
    audio_label_->setText(text(1542) + text(1543));
    // The simulation stays usable without sound: the sliders, labels and live view work.
    // Said once per session; the label keeps saying it.
    static bool told = false;
    if (told) return;
    told = true;
    options_.dialogs->show(this, text(365), text(439) + QStringLiteral("\r\n\r\n") + text(1530),
                           MessageIcon::exclamation);
}

// Due ticks are the whole ticks since the clock started, minus the ticks already run. Example:
// 1234 ms elapsed at 10 ms ticks with 100 done gives 23 due. With 350 due after a stall, 330 are
// written off as done and 20 are run.
void SimulationWindow::on_timer() {
    const qint64 due = clock_.elapsed() / simulation_tick_ms - ticks_done_;
    if (due <= 0) return;
    // Skipped ticks still count in ticks_done_, so the next call does not try to catch them up
    // again.
    if (due > max_ticks_at_once) ticks_done_ += due - max_ticks_at_once;
    advance(static_cast<int>(std::min<qint64>(due, max_ticks_at_once)));
}

// Renders the ticks one after another into one buffer, value-initialised once and then reused.
// refresh and show_messages run once per call, not once per tick.
void SimulationWindow::advance(int ticks) {
    std::array<std::int16_t, samples_per_tick> block{};
    for (int i = 0; i < ticks; ++i) {
        simulation_->tick_and_render(block);
        ++ticks_done_;
        // Without an AudioOutput the simulation still runs, and its samples are dropped.
        if (audio_) audio_->write(block);
        // refresh_counter_ carries over between calls, so the tenth tick is counted across timer
        // calls.
        if (++refresh_counter_ >= ticks_per_live_refresh) {
            refresh_counter_ = 0;
            refresh_live_view();
        }
    }
    refresh();
    show_messages();
}

void SimulationWindow::refresh() {
    // Writes the simulation's view into every control: slider positions, shown speeds, sound
    // labels, button texts and the stage line.
    const SimulationView& v = simulation_->view();
    {
        // Blocked so that setting a slider from the view does not emit valueChanged and send the
        // value back to the simulation as if the user had moved it.
        const QSignalBlocker b1(slider1_);
        const QSignalBlocker b2(slider2_);
        slider1_->setValue(v.slider1);
        slider2_->setValue(v.slider2);
    }
    speed1_label_->setText(text(228) + QStringLiteral(" ") + QString::number(v.drive1_shown_speed));
    speed2_label_->setText(text(228) + QStringLiteral(" ") + QString::number(v.drive2_shown_speed));
    sound1_label_->setText(text(361) + QStringLiteral(" ") + qs(v.drive1_label));
    sound2_label_->setText(text(361) + QStringLiteral(" ") + qs(v.drive2_label));
    extra_label_->setText(text(361) + QStringLiteral(" ") + qs(v.extra_label));
    drive1_button_->setText(text(v.drive1_on ? 363 : 362));
    drive2_button_->setText(text(v.drive2_on ? 573 : 572));
    // drive1_speed is clamped to 0..255 before it indexes the stage tables.
    const std::size_t s = static_cast<std::size_t>(std::clamp(v.drive1_speed, 0, 255));
    stage_label_->setText(text(1540) + QStringLiteral(" %1 (%2 / 112)")
                                           .arg(settings_.stage_slots[s])
                                           .arg(settings_.stage_divisors[s]));
}

// Rebuilds the table from the mixer's playing voices, one row per voice. setRowCount drops the
// rows beyond the count, and cells are created on first use and only get new text after that.
void SimulationWindow::refresh_live_view() {
    const std::vector<VoiceState> voices = simulation_->mixer().playing_voices();
    live_view_->setRowCount(static_cast<int>(voices.size()));
    for (int row = 0; row < static_cast<int>(voices.size()); ++row) {
        const VoiceState& voice = voices[static_cast<std::size_t>(row)];
        const auto cell = [this, row](int column, const QString& value) {
            auto* item = live_view_->item(row, column);
            if (!item) live_view_->setItem(row, column, item = new QTableWidgetItem);
            item->setText(value);
        };
        // voice.id indexes settings_.slots directly.
        QString name = qs(settings_.slots[static_cast<std::size_t>(voice.id)].name);
        if (voice.looping) name += QStringLiteral(" (") + text(1541) + QStringLiteral(")");
        cell(0, QString::number(voice.id));
        cell(1, name);
        // The pitch against the module's own rate, as the stage curve shows it.
        cell(2, QStringLiteral("%1 (%2 %)").arg(voice.frequency).arg(voice.frequency * 100 / simulation_sample_rate));
        // The position as a percentage of the length; for example, 2205 of 44100 gives 5 %. A
        // length of 0 leaves the cell empty, and the division never runs.
        cell(3, voice.length ? QStringLiteral("%1 %").arg(voice.position * 100 / voice.length) : QString());
    }
}

// Drains the simulation's queued messages into error boxes. Timer calls that arrive while a box is
// open return here at once because showing_message_ is set. Messages queued in the meantime wait
// for a later call.
void SimulationWindow::show_messages() {
    // A box lets the timer run on; one box at a time.
    if (showing_message_) return;
    showing_message_ = true;
    for (const SimulationMessage& m : simulation_->take_messages())
        options_.dialogs->show(this, text(365), text(m.text_id) + QStringLiteral("\r\n") + qs(m.path),
                               MessageIcon::error);
    showing_message_ = false;
}

// Sees the key events of every widget in the application but keeps only those of widgets in this
// window. It turns simulation keys into key_down and key_up; other keys and other windows' events
// go on unhandled.
bool SimulationWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return false;
    auto* key_event = static_cast<QKeyEvent*>(event);
    const std::optional<SimulationKey> key = simulation_key(key_event);
    if (!key) return false;
    // Accepting ShortcutOverride claims the key for the widget, so no shortcut or mnemonic takes
    // it first; the KeyPress that follows then comes through this filter.
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (type == QEvent::KeyPress) {
        simulation_->key_down(*key);  // repeats included: the simulation ignores them
    } else if (!key_event->isAutoRepeat()) {
        simulation_->key_up(*key);
    }
    refresh();
    return true;
}

// Closing the dialog by any route passes through here. The timer stops first, so no tick runs
// after the simulation's sounds and the audio output have been stopped.
void SimulationWindow::done(int result) {
    timer_->stop();
    simulation_->stop_all();
    if (audio_) audio_->stop();
    QDialog::done(result);
}

// ---------------------------------------------------------------- WAV ----

bool SimulationWindow::render_to_wav(const DriveScript& script, const QString& path) {
    // The worker renders on its own SoundSimulation, built from local copies of the settings and
    // sounds, so the live simulation and its timer go on untouched. The copies and the result live
    // on this stack, and the polling loop keeps the stack alive until the thread ends.
    std::atomic<double> fraction{0.0};
    std::atomic<bool> cancel{false};
    RenderedDrive drive;
    const SimulationSettings settings = settings_;
    const SimulationSounds sounds = sounds_;
    QThread* worker = QThread::create([&] {
        SoundSimulation sim(settings, sounds);
        drive = render_drive(sim, script, [&](double f) {
            fraction = f;
            return !cancel.load();
        });
    });
    // The 0..1 fraction is scaled by 999 against a maximum of 1000, so 0.5 shows 499 and the value
    // stays below the maximum. With Qt's default auto-reset, reaching the maximum would reset the
    // dialog.
    QProgressDialog progress(text(1525), text(1526), 0, 1000, this);
    progress.setWindowTitle(text(365));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    worker->start();
    while (!worker->isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (progress.wasCanceled()) cancel = true;
        progress.setValue(static_cast<int>(fraction.load() * 999));
        worker->wait(10);
    }
    delete worker;
    progress.reset();
    // A cancelled render writes nothing and returns false without a box.
    if (drive.cancelled) return false;
    std::string error;
    // On a write failure the box names the path and the error text, and the function returns
    // false.
    if (!write_file_atomically(ss(path), wav_file_bytes(drive.samples), &error)) {
        options_.dialogs->show(this, text(365), text(1523) + path + QStringLiteral("\r\n") + qs(error),
                               MessageIcon::error);
        return false;
    }
    // Success is reported in the status line, not in a box.
    status_label_->setText(text(1522) + path);
    return true;
}

// Asks for the WAV path first; an empty answer ends the command before anything is rendered.
void SimulationWindow::render_standard_drive() {
    const QString path = options_.dialogs->save_file_name(this, options_.folder, QStringLiteral("drive.wav"),
                                                          text(1538));
    if (path.isEmpty()) return;
    // The built-in script is taken to parse: std::get throws std::bad_variant_access if the result
    // holds a ScriptError.
    const auto script = parse_drive_script(standard_drive_script(), "drive");
    render_to_wav(std::get<DriveScript>(script), path);
}

// A script that fails to parse is shown with its message, and nothing is rendered. The WAV name is
// suggested from the script's base name in the script's own folder, so tour.drv suggests tour.wav.
void SimulationWindow::render_script_file() {
    const QString script_path = options_.dialogs->open_file_name(this, options_.folder, text(1539));
    if (script_path.isEmpty()) return;
    const auto script = read_drive_script(ss(script_path));
    if (const ScriptError* error = std::get_if<ScriptError>(&script)) {
        options_.dialogs->show(this, text(365), qs(script_error_message(*error, text_lookup(texts_))),
                               MessageIcon::error);
        return;
    }
    const QFileInfo info(script_path);
    const QString suggestion = info.completeBaseName() + QStringLiteral(".wav");
    const QString path = options_.dialogs->save_file_name(this, info.absolutePath(), suggestion, text(1538));
    if (path.isEmpty()) return;
    render_to_wav(std::get<DriveScript>(script), path);
}

}  // namespace orbelle::gui
