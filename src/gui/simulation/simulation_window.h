#pragma once
// frm_simulation: the sound simulation window. Two speed sliders with their
// neutral markers, the on/off buttons of both driving sounds, thirty buttons
// for the additional sounds (also F1..F10 and 1..0), a live view of what plays,
// and rendering a drive into a WAV file. The window only shows the simulation
// of the core and hands it the user's actions; a 10 ms timer advances it and
// the samples go to the audio output.
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QVector>
#include <memory>

#include "core/lang/text_table.h"
#include "core/simulation/drive_script.h"
#include "core/simulation/sound_simulation.h"
#include "gui/project/project_dialogs.h"

class QLabel;
class QPushButton;
class QSlider;
class QTableWidget;
class QTimer;

namespace orbelle::gui {

class AudioOutput;
class NeutralMarker;

struct SimulationWindowOptions {
    std::shared_ptr<ProjectDialogs> dialogs;  // null: the standard boxes and file dialogs
    bool audio = true;                        // false: no attempt at a sound device (tests)
    bool timer = true;                        // false: the caller advances with advance() (tests)
    QString folder;                           // where the WAV and script dialogs start
};

class SimulationWindow : public QDialog {
    Q_OBJECT
public:
    SimulationWindow(const SimulationSettings& settings, const SimulationSounds& sounds, const TextTable& texts,
                     SimulationWindowOptions options = {}, QWidget* parent = nullptr);
    ~SimulationWindow() override;

    // Runs `ticks` ticks of 10 ms, sends their sound out and refreshes the window.
    void advance(int ticks);

    SoundSimulation& simulation() { return *simulation_; }
    bool audio_running() const;

    // Renders a script into a WAV file on a worker thread, with a progress box.
    // True when the file was written.
    bool render_to_wav(const DriveScript& script, const QString& path);

    // Parts for tests and the shell.
    QSlider* slider(int n) const { return n == 1 ? slider1_ : slider2_; }
    QPushButton* drive_button(int n) const { return n == 1 ? drive1_button_ : drive2_button_; }
    QPushButton* sound_button(int k) const { return sound_buttons_.value(k - 1); }
    QLabel* speed_label(int n) const { return n == 1 ? speed1_label_ : speed2_label_; }
    QLabel* sound_label(int n) const;  // 1, 2: driving sounds, 3: additional sounds
    QLabel* status_label() const { return status_label_; }
    QTableWidget* live_view() const { return live_view_; }
    NeutralMarker* neutral_marker(int n) const { return n == 1 ? marker1_ : marker2_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void build();
    void start_audio();
    void on_timer();
    void refresh();
    void refresh_live_view();
    void show_messages();
    void render_standard_drive();
    void render_script_file();
    QString text(int id) const;

    SimulationSettings settings_;
    SimulationSounds sounds_;
    const TextTable& texts_;
    SimulationWindowOptions options_;
    std::unique_ptr<SoundSimulation> simulation_;
    AudioOutput* audio_ = nullptr;
    QTimer* timer_ = nullptr;
    QElapsedTimer clock_;
    qint64 ticks_done_ = 0;
    int refresh_counter_ = 0;
    bool showing_message_ = false;

    QSlider* slider1_ = nullptr;
    QSlider* slider2_ = nullptr;
    NeutralMarker* marker1_ = nullptr;
    NeutralMarker* marker2_ = nullptr;
    QPushButton* drive1_button_ = nullptr;
    QPushButton* drive2_button_ = nullptr;
    QLabel* speed1_label_ = nullptr;
    QLabel* speed2_label_ = nullptr;
    QLabel* sound1_label_ = nullptr;
    QLabel* sound2_label_ = nullptr;
    QLabel* extra_label_ = nullptr;
    QLabel* stage_label_ = nullptr;
    QLabel* audio_label_ = nullptr;
    QLabel* status_label_ = nullptr;
    QVector<QPushButton*> sound_buttons_;
    QTableWidget* live_view_ = nullptr;
};

// The green line above a slider at its neutral position.
class NeutralMarker : public QWidget {
    Q_OBJECT
public:
    NeutralMarker(QSlider* slider, int neutral, QWidget* parent = nullptr);
    int neutral() const { return neutral_; }
    // x of the line in the marker's own coordinates.
    int line_x() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSlider* slider_;
    int neutral_;
};

}  // namespace orbelle::gui
