/*
 * Opens the sound simulation for the main window's project. It builds the setup and stops with an
 * error box when the stage table fails, then warns about used stages that lack a steady sound. The
 * sounds are converted on a worker thread while a modal progress dialog keeps the event loop
 * running; a cancel or a load failure ends the command there. Otherwise a SimulationWindow runs
 * modally, with a joystick connection whose assignment is read from the settings file and written
 * back to it. Everything the worker and the polling loop share lives on this function's stack, so
 * the loop must not leave before the thread has finished.
 */
#include "gui/simulation/simulation_command.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLayout>
#include <QPushButton>
#include <QProgressDialog>
#include <QThread>
#include <atomic>

#include "core/curves/project_stage_input.h"
#include "core/simulation/module_samples.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/settings_store.h"
#include "gui/simulation/joystick_dialog.h"
#include "gui/simulation/joystick_input.h"
#include "gui/simulation/simulation_window.h"

namespace orbelle::gui {

namespace {

// Step numbers written into the failure text by start_failure: one for loading the sounds, one for
// building the stage table.
constexpr int state_loading = 2;
constexpr int state_stage_table = 3;

// Builds the body of a start failure box: a lead text, a blank line, "State: " with the step
// number, then the error text on the next line, all with CR LF line ends.
QString start_failure(const MainWindow& window, int state, const QString& error) {
    return window.text(439) + QStringLiteral("\r\n\r\nState: ") + QString::number(state) + QStringLiteral("\r\n") +
           error;
}

}  // namespace

// The handler captures the window by reference, so it must not outlive the window. Each run of the
// command shares the one dialogs object held by the lambda.
void install_sound_simulation(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs) {
    // A null dialogs argument gets the standard boxes, so open_sound_simulation can always call
    // through it.
    if (!dialogs) dialogs = std::make_shared<StandardProjectDialogs>();
    window.set_command_handler(Command::sound_simulation,
                               [&window, dialogs](int) { open_sound_simulation(window, dialogs); });
}

void open_sound_simulation(MainWindow& window, const std::shared_ptr<ProjectDialogs>& dialogs) {
    const Project project = window.document().project();
    const SimulationSetup setup = simulation_setup(project);
    // A stage table that could not be built stops the command before any sound is loaded.
    if (setup.stage_table_failure) {
        dialogs->show(&window, window.text(365),
                      start_failure(window, state_stage_table, window.text(1544) + qs(*setup.stage_table_failure)),
                      MessageIcon::error);
        return;
    }
    // A used stage without its steady sound stays silent here as on the module.
    for (const StageSoundMessage& m : missing_stage_sound_messages(project, text_lookup(window.texts())))
        dialogs->show(&window, qs(m.title), qs(m.text), MessageIcon::error);

    // Converting the sounds can take a while: a worker thread does it, the window stays live.
    std::atomic<int> done{0}, total{0};
    // Set by the GUI loop when the user cancels. The worker's progress callback returns its
    // negation, which tells load_simulation_sounds to stop.
    std::atomic<bool> cancel{false};
    // Written only by the worker and read only after the loop has seen the thread finish.
    SoundLoadResult loaded;
    const SampleProvider provider = module_sample_provider(project, text_lookup(window.texts()));
    // The lambda captures these locals by reference, so they must outlive the thread; the loop
    // below keeps the function here until isFinished is true.
    QThread* worker = QThread::create([&] {
        loaded = load_simulation_sounds(setup.settings, provider, [&](int d, int t) {
            done = d;
            total = t;
            return !cancel.load();
        });
    });
    // The range starts at 0..1 until the worker reports a total, which setMaximum then takes over.
    QProgressDialog progress(window.text(1524), window.text(1526), 0, 1, &window);
    progress.setWindowTitle(window.text(365));
    progress.setWindowModality(Qt::WindowModal);
    // A load that ends within 300 ms never shows the box.
    progress.setMinimumDuration(300);
    worker->start();
    // The loop polls instead of blocking. processEvents keeps the main window painted and the
    // Cancel button working, and each pass copies the worker's counters into the dialog. wait(10)
    // paces the loop.
    while (!worker->isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (progress.wasCanceled()) cancel = true;
        // The max with 1 keeps the range non-empty while total is still 0, before the first
        // callback.
        progress.setMaximum(std::max(1, total.load()));
        progress.setValue(done.load());
        worker->wait(10);
    }
    // The thread made by QThread::create has no parent, so it is deleted here once it has
    // finished.
    delete worker;
    progress.reset();
    // A cancelled load ends without any box.
    if (loaded.cancelled) return;
    if (loaded.failure) {
        // 1902 "Fehler: " / "Error: ", 0 "Datei" / "File".
        const QString error = window.text(1902) + qs(loaded.failure->error) + QStringLiteral("\r\n\r\n") +
                              window.text(0) + QStringLiteral(": ") +
                              qs(loaded.failure->path) + QStringLiteral("\r\n\r\n") + window.text(544) +
                              QStringLiteral("\r\n") + window.text(545);
        dialogs->show(&window, window.text(365), start_failure(window, state_loading, error), MessageIcon::error);
        return;
    }

    // The WAV and script dialogs start in the project file's folder, or in the settings file's
    // folder when no project file is set.
    SimulationWindowOptions options;
    options.dialogs = dialogs;
    options.folder = QFileInfo(window.settings_path()).absolutePath();
    if (!window.settings.project_file.empty())
        options.folder = QFileInfo(qs(window.settings.project_file)).absolutePath();
    SimulationWindow simulation(setup.settings, loaded.sounds, window.texts(), options, &window);
    // A transmitter or joystick, where SDL is there: its assignment lives in the settings file.
    JoystickInput joystick_input;
    const SettingsStore store(window.settings_path());
    // The joystick assignment is read from the settings file each time the window opens.
    SimulationJoystick joystick(simulation, joystick_input, JoystickAssignment::load(store.load()));
    // The assign button is added only when the joystick input is running and the window has a
    // layout to take it.
    if (joystick_input.running() && simulation.layout()) {
        auto* assign = new QPushButton(window.text(1615), &simulation);
        assign->setObjectName(QStringLiteral("cmd_joystick"));
        simulation.layout()->addWidget(assign);
        // The slot captures joystick, joystick_input and store by reference. These live until
        // simulation.exec() returns, and no click can come after that.
        QObject::connect(assign, &QPushButton::clicked, &simulation, [&] {
            // Joystick control pauses while the dialog is open and resumes afterwards, whether the
            // dialog was accepted or not.
            joystick.set_enabled(false);
            JoystickDialog dialog(joystick_input, joystick.assignment(), window.texts(), &simulation);
            if (dialog.exec() == QDialog::Accepted) {
                joystick.set_assignment(dialog.assignment());
                // Only an accepted assignment is written back to the settings file, through the
                // store's update.
                store.update([&](IniFile& ini) { dialog.assignment().save(ini); });
            }
            joystick.set_enabled(true);
        });
    }
    // Blocks until the window closes; the joystick objects and the store are destroyed only after
    // that.
    simulation.exec();
}

}  // namespace orbelle::gui
