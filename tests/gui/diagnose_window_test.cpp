// The diagnose window: recorded files with slider, plot and CSV export; live
// polling through a port on a worker thread; the test program's verdict.
#include <QCheckBox>
#include <QCoreApplication>
#include <QProcess>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <mutex>
#include <thread>

#include "core/diagnose/emulated_record.h"
#include "core/lang/text_table.h"
#include "gui/diagnose/cable_live_port.h"
#include "gui/diagnose/diagnose_plot.h"
#include "gui/curves/stage_curve_widget.h"
#include "gui/diagnose/diagnose_window.h"
#include "gui/diagnose/stage_marker.h"
#include "gui/project_document.h"

using namespace orbelle;
using namespace orbelle::gui;
namespace dg = orbelle::diagnose;

namespace {

// Loads the German table once and shares it, so expected texts can be looked up by number with
// german()[n].
const TextTable& german() {
    static const TextTable table = [] {
        TextTable t;
        t.apply_file(ORBELLE_LANG_DIR "/Deutsch.lang");
        return t;
    }();
    return table;
}

// Joins n emulated records whose first argument rises by 0.1 per record. The tests treat the
// result as 128-byte records, so byte 21 of record k sits at k*128+21.
QByteArray recording(int n) {
    QByteArray bytes;
    for (int r = 0; r < n; ++r) {
        const auto rec = dg::emulated_diagnose_record(r * 0.1, 0);
        bytes.append(reinterpret_cast<const char*>(rec.data()), static_cast<qsizetype>(rec.size()));
    }
    return bytes;
}

// Writes the bytes to a file in the temporary directory and returns its path. Neither open nor
// write is checked, so a failed write shows up only when the window tries to open the file.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// A module on a port that answers from the emulated records, or stays silent,
// or answers garbage, as the test chooses. Runs on the window's worker thread.
// The module's state outlives the port, which the window destroys when it closes.
struct Module {
    enum class Mode { answer, silent, garbage };
    // mode, delay_ms, open and the counters are atomic because the port uses them on the window's
    // worker thread while the test thread sets and reads them.
    std::atomic<Mode> mode{Mode::answer};
    std::atomic<int> delay_ms{0};
    std::atomic<bool> open{true};
    std::atomic<int> requests{0};
    std::atomic<int> recoveries{0};
    std::mutex lock;
    // Every request the port sent, in order, guarded by lock. finish() also appends its four
    // closing bytes here.
    std::vector<std::string> written;

    // Returns a copy taken under the lock, so the test can inspect it while the worker may still
    // be appending.
    std::vector<std::string> sent() {
        std::lock_guard<std::mutex> g(lock);
        return written;
    }
};

class ScriptedPort : public dg::DiagnosePort {
public:
    using Mode = Module::Mode;
    explicit ScriptedPort(std::shared_ptr<Module> m) : m_(std::move(m)) {}
    bool is_open() override { return m_->open; }
    // Logs the request, counts it and optionally sleeps, then answers according to mode. Silent
    // mode returns the timeout marker and garbage mode returns 128 'x' bytes. Answer mode returns
    // 0x02 followed by 127 bytes of an emulated record built from the request count times 0.5 and
    // the request's third byte, so each answer differs.
    std::string exchange(const std::string& request, double) override {
        {
            std::lock_guard<std::mutex> g(m_->lock);
            m_->written.push_back(request);
        }
        // The request is counted before the delay, so a cycle that is still waiting has already
        // been counted.
        const int n = ++m_->requests;
        if (m_->delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_->delay_ms));
        if (m_->mode == Mode::silent) return "***TIMEOUT***";
        if (m_->mode == Mode::garbage) return std::string(128, 'x');
        const auto rec = dg::emulated_diagnose_record(n * 0.5, static_cast<unsigned char>(request[2]));
        std::string reply(1, '\x02');
        reply.append(reinterpret_cast<const char*>(rec.data()), 127);
        return reply;
    }
    void recover() override { ++m_->recoveries; }
    // Records the four bytes the tests expect as the last thing sent, then marks the module as no
    // longer open.
    void finish() override {
        std::lock_guard<std::mutex> g(m_->lock);
        m_->written.push_back(std::string("\xAA\x04\x00\x00", 4));
        m_->open = false;
    }
    // Unlike finish(), close() sends nothing.
    void close() override { m_->open = false; }

private:
    std::shared_ptr<Module> m_;
};

}  // namespace

class DiagnoseWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recorded_file_slider_time_and_plot_cursor() {
        QTemporaryDir dir;
        QByteArray bytes = recording(10);
        // Setting byte 21 of the tenth record to 200 is what the window must report as the stage
        // position once the slider reaches 10.
        bytes[9 * 128 + 21] = char(200);  // record 10: stage position 200
        const QString path = write(dir, QStringLiteral("diagnose.dat"), bytes);
        DiagnoseWindow window(german());
        QSignalSpy positions(&window, &DiagnoseWindow::stage_position_changed);
        QVERIFY(window.open_recorded(path));
        window.show();
        // Slider positions start at 1, so ten records give a maximum of 10. Position 1 shows
        // 000,0s and position 10 shows (10-1)*0.1 = 000,9s.
        QCOMPARE(window.record_slider()->maximum(), 10);
        QCOMPARE(window.time_label()->text(), QStringLiteral("000,0s"));
        window.record_slider()->setValue(10);
        QCOMPARE(window.time_label()->text(), QStringLiteral("000,9s"));
        QCOMPARE(window.state().stage_position, std::string("200"));
        QCOMPARE(positions.last().at(0).toInt(), 200);
        QCOMPARE(window.plot()->cursor(), 10);
        QCOMPARE(window.plot()->record_count(), 10);
        // Clicking the plot's left end goes back to record 1.
        window.plot()->setVisible(true);
        window.plot()->resize(600, 300);
        QTest::mouseClick(window.plot(), Qt::LeftButton, {}, QPoint(151, 50));
        QCOMPARE(window.record_slider()->value(), 1);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        // Closing with Escape emits -1 as the stage position, which clears any marker that listens
        // to it.
        QCOMPARE(positions.last().at(0).toInt(), -1);
    }

    void stage_curve_marks_the_table_position_while_the_window_is_open() {
        QTemporaryDir dir;
        QByteArray bytes = recording(3);
        bytes[21] = char(40);
        bytes[128 + 21] = char(180);
        QWidget main_window;
        ProjectDocument document;
        auto* curve = new StageCurveWidget(document, &main_window);
        DiagnoseWindow window(german(), &main_window);
        // Links the window's stage position to the curve under the same main window. Opening the
        // file already sets the marker from record 1.
        connect_stage_marker(main_window, window);
        QVERIFY(window.open_recorded(write(dir, QStringLiteral("d.dat"), bytes)));
        QCOMPARE(curve->marker(), std::optional<int>(40));
        window.record_slider()->setValue(2);
        QCOMPARE(curve->marker(), std::optional<int>(180));
        window.show();
        // reject() hides the window, and the marker must go away with it.
        window.reject();
        QVERIFY(!curve->marker().has_value());
    }

    void bad_recorded_files_open_with_what_they_hold() {
        QTemporaryDir dir;
        {
            DiagnoseWindow window(german());
            // A missing file is refused, and the message both names the file and says it was not
            // found.
            QVERIFY(!window.open_recorded(dir.filePath(QStringLiteral("missing.dat"))));
            QVERIFY(window.message_label()->text().contains(QStringLiteral("missing.dat")));
            QVERIFY(window.message_label()->text().contains(QStringLiteral("nicht gefunden")));
        }
        {
            DiagnoseWindow window(german());
            // An empty file still opens, but the slider stays disabled because there is nothing to
            // step through.
            QVERIFY(window.open_recorded(write(dir, QStringLiteral("empty.dat"), {})));
            QVERIFY(!window.record_slider()->isEnabled());
        }
        {
            DiagnoseWindow window(german());
            QByteArray noise(128 * 3 + 100, '\0');
            for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919) & 0xFF);
            QVERIFY(window.open_recorded(write(dir, QStringLiteral("noise.dat"), noise)));
            // The 484 bytes hold three full 128-byte records plus 100 leftover bytes, and the
            // leftover counts as a fourth record. Position 4 therefore shows (4-1)*0.1 = 000,3s.
            QCOMPARE(window.record_slider()->maximum(), 4);
            window.record_slider()->setValue(4);
            QCOMPARE(window.time_label()->text(), QStringLiteral("000,3s"));
        }
        {
            // Two gigabytes that are mostly holes: opened at once, records read on demand.
            const QString path = dir.filePath(QStringLiteral("huge.dat"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // resize makes a 2 GiB file that is mostly holes where the filesystem allows it;
            // otherwise this case is skipped.
            if (!f.resize(qint64(2) * 1024 * 1024 * 1024)) QSKIP("no sparse files here");
            f.close();
            DiagnoseWindow window(german());
            QVERIFY(window.open_recorded(path));
            // 2 GiB divided by 128 bytes gives 16777216 records. The last one shows
            // (16777216-1)*0.1 = 1677721,5s, so the time text must grow past three integer digits.
            QCOMPARE(window.record_slider()->maximum(), 16777216);
            window.record_slider()->setValue(16777216);
            QCOMPARE(window.time_label()->text(), QStringLiteral("1677721,5s"));
        }
    }

    void csv_export_runs_beside_the_window() {
        QTemporaryDir dir;
        DiagnoseWindow window(german());
        QVERIFY(window.open_recorded(write(dir, QStringLiteral("d.dat"), recording(25))));
        QSignalSpy finished(&window, &DiagnoseWindow::export_finished);
        const QString csv = dir.filePath(QStringLiteral("d.csv"));
        // The export runs beside the window and reports through export_finished, whose first
        // argument is its success flag.
        window.export_csv_to(csv);
        QVERIFY(finished.wait(10000));
        QVERIFY(finished.at(0).at(0).toBool());
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // 25 records give 26 lines, one more than the record count. No file with ".part" appended
        // to the name may remain afterwards.
        QCOMPARE(f.readAll().count('\n'), 26);
        QVERIFY(!QFile::exists(csv + QStringLiteral(".part")));
    }

    void live_window_shows_changing_values_and_closes_with_the_close_command() {
        auto module = std::make_shared<Module>();
        auto port = std::make_unique<ScriptedPort>(module);
        DiagnoseWindow window(german());
        window.show();
        window.start_live(std::move(port));
        // The worker delivers frames over time, so QTRY polls for up to 5 s instead of checking
        // once.
        QTRY_VERIFY_WITH_TIMEOUT(window.frames_shown() >= 5, 5000);
        QVERIFY(!window.record_slider()->isVisible());
        const std::string speed_before = window.state().speed;
        // Each scripted answer uses a new time value, so the speed shown must change between
        // frames.
        QTRY_VERIFY_WITH_TIMEOUT(window.state().speed != speed_before, 5000);
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
        const auto sent = module->sent();
        // The last bytes sent are those appended by finish(), so closing with Escape must have
        // gone through it. The first request is checked against its own fixed four bytes.
        QCOMPARE(sent.back(), std::string("\xAA\x04\x00\x00", 4));
        QCOMPARE(sent.front(), std::string("\xAA\x02\x00\x00", 4));
    }

    void close_while_a_cycle_waits_closes_after_its_reply() {
        auto module = std::make_shared<Module>();
        auto port = std::make_unique<ScriptedPort>(module);
        // A 600 ms delay per reply keeps a request outstanding long enough for reject() to arrive
        // while the window is busy.
        module->delay_ms = 600;
        DiagnoseWindow window(german());
        window.show();
        window.start_live(std::move(port));
        QTRY_VERIFY_WITH_TIMEOUT(window.busy(), 2000);
        window.reject();
        QVERIFY(window.isVisible());  // refused while the request waits
        // The close is put off rather than dropped: once the reply arrives the window closes on
        // its own, and the closing bytes are still sent.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 3000);
        QCOMPARE(module->sent().back(), std::string("\xAA\x04\x00\x00", 4));
    }

    void five_lost_replies_end_with_text_266() {
        auto module = std::make_shared<Module>();
        module->mode = Module::Mode::silent;
        auto port = std::make_unique<ScriptedPort>(module);
        DiagnoseWindow window(german());
        QString shown;
        // show_error replaces the error dialog, so the test captures the title and text instead of
        // blocking on a dialog.
        window.show_error = [&shown](const QString& title, const QString& text) { shown = title + QStringLiteral("|") + text; };
        window.show();
        window.start_live(std::move(port));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
        // Five timeouts in a row close the window with title 289 and a text ending in text 266,
        // and no frame is ever shown.
        QVERIFY(shown.startsWith(QString::fromStdString(german()[289]) + QStringLiteral("|")));
        QVERIFY(shown.endsWith(QString::fromStdString(german()[266])));
        QCOMPARE(window.frames_shown(), 0);
    }

    void five_wrong_echoes_end_with_text_267() {
        auto module = std::make_shared<Module>();
        module->mode = Module::Mode::garbage;
        auto port = std::make_unique<ScriptedPort>(module);
        DiagnoseWindow window(german());
        QString shown;
        window.show_error = [&shown](const QString&, const QString& text) { shown = text; };
        window.show();
        window.start_live(std::move(port));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
        // Answers made of 128 garbage bytes end instead with text 267.
        QVERIFY(shown.endsWith(QString::fromStdString(german()[267])));
    }

    void test_program_against_the_emulated_module_reaches_its_verdict() {
        auto port = std::make_unique<ScriptedPort>(std::make_shared<Module>());
        DiagnoseWindow window(german());
        // Test mode checks the test box, and the overall verdict stays NIO until every step of the
        // program has passed.
        window.set_test_mode(true);
        QVERIFY(window.test_box()->isChecked());
        QCOMPARE(window.overall_label()->text(), QStringLiteral("NIO"));
        window.show();
        window.start_live(std::move(port));
        // 20 s leaves room for the whole test program to run against the scripted answers before
        // the verdict turns to OK.
        QTRY_VERIFY_WITH_TIMEOUT(window.test_program().all_passed(), 20000);
        QCOMPARE(window.overall_label()->text(), QStringLiteral("OK"));
        QVERIFY(window.isVisible());  // 2 s pass before it closes
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 4000);
    }

    void live_window_against_the_emulator() {
        // Runs only when the emulator program was built next to the test binary. The first line of
        // its output names the device to open.
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/zor-emulator");
        if (!QFile::exists(program)) QSKIP("zor-emulator is not built");
        QProcess emulator;
        emulator.start(program, {QStringLiteral("--verbose")});
        QVERIFY(emulator.waitForStarted());
        QVERIFY(emulator.waitForReadyRead(5000));
        const QString device = QString::fromUtf8(emulator.readLine()).trimmed();
        QVERIFY(!device.isEmpty());
        {
            DiagnoseWindow window(german());
            QString error;
            window.show_error = [&error](const QString&, const QString& text) { error = text; };
            window.show();
            // CableLivePort opens that device, so this case exchanges real bytes with a separate
            // process instead of using the scripted port.
            window.start_live(std::make_unique<CableLivePort>(german(), &window, device.toStdString()));
            QTRY_VERIFY_WITH_TIMEOUT(window.frames_shown() >= 3, 10000);
            const std::string stage = window.state().stage_position;
            QTRY_VERIFY_WITH_TIMEOUT(window.state().stage_position != stage, 10000);
            QCOMPARE(window.state().firmware, std::string("1.60b"));
            QTest::keyClick(&window, Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
            QVERIFY(error.isEmpty());
        }
        // The module heard the close command before the port closed.
        QByteArray log;
        // Output is gathered across retries because each readAllStandardOutput call returns only
        // what arrived since the previous call.
        QTRY_VERIFY_WITH_TIMEOUT((log += emulator.readAllStandardOutput()).contains("remote mode off"), 3000);
        emulator.terminate();
        emulator.waitForFinished(3000);
    }

    void f5_uploads_only_to_an_address_the_user_set() {
        DiagnoseWindow window(german());
        QString base;
        QStringList opened;
        // upload_base and open_address are replaced so that F5 reads its base from the test and
        // records each address instead of opening it.
        window.upload_base = [&base] { return base; };
        window.open_address = [&opened](const QString& address) { opened << address; };
        window.show();
        window.start_live(std::make_unique<ScriptedPort>(std::make_shared<Module>()));
        QTRY_VERIFY_WITH_TIMEOUT(window.frames_shown() >= 1, 5000);
        QTest::keyClick(&window, Qt::Key_F5);
        // With an empty base, F5 opens nothing and shows text 1420 instead.
        QTRY_COMPARE_WITH_TIMEOUT(window.message_label()->text(), QString::fromStdString(german()[1420]), 3000);
        QVERIFY(opened.isEmpty());
        base = QStringLiteral("https://diagnose.example");
        QTest::keyClick(&window, Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 3000);
        QVERIFY(opened[0].startsWith(QStringLiteral(
            "https://diagnose.example/modellbau/service/zor-tk-4/diagnose/diagnose.php?data=049|")));
        // The data part after "data=" has 59 separators, which means 60 values.
        QCOMPARE(opened[0].section(QStringLiteral("data="), 1).count(QLatin1Char('|')), 59);
        window.reject();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 3000);
    }

    void port_not_open_closes_at_once() {
        auto module = std::make_shared<Module>();
        // A port that reports itself not open from the start makes the window close by itself
        // within 2 s.
        module->open = false;
        auto port = std::make_unique<ScriptedPort>(module);
        DiagnoseWindow window(german());
        window.show();
        window.start_live(std::move(port));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 2000);
    }
};

QTEST_MAIN(DiagnoseWindowTest)
#include "diagnose_window_test.moc"
