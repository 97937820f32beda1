// The media module (Qt Multimedia) is opened on first use, from beside the
// program or from the installed library folder. A copy of this test program in
// a temporary folder stands in for an installation: with the module where it is
// looked for, the sound paths use it; without it (or with a damaged one) the
// program plays nothing, says so once and goes on.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "gui/media/media_loader.h"
#include "gui/simulation/audio_output.h"
#include "gui/sounds/sound_player.h"
#include "sound_fixture.h"

using namespace orbelle;
using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

constexpr const char* play_argument = "--play-twice";

// In the copy: plays the file twice and starts the simulation's output, printing what happens.
int play_twice(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SoundPlayer player;
    player.on_note = [](const QString& note) { std::printf("note: %s\n", qPrintable(note)); };
    player.play_sound(QString::fromLocal8Bit(argv[2]));
    player.play_sound(QString::fromLocal8Bit(argv[2]));
    AudioOutput output;
    if (!output.start()) std::printf("simulation: %s\n", qPrintable(output.error()));
    std::printf("module: %s\n", media_backend() ? "yes" : "no");
    return 0;
}

}  // namespace

class MediaModuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void the_build_folder_has_the_module_beside_the_programs() {
        QVERIFY(QFile::exists(media_module_paths().value(0)));
        QVERIFY(media_backend() != nullptr);
    }

    void copy_of_the_program_finds_or_misses_the_module_data() {
        QTest::addColumn<QString>("module_at");  // where the copy gets the module, relative to it
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("loaded");
        const QDir program(QCoreApplication::applicationDirPath());
        const QString module = program.relativeFilePath(media_module_paths().value(0));
        const QString installed = program.relativeFilePath(media_module_paths().value(1));
        QTest::newRow("no module") << QString() << false << false;
        QTest::newRow("beside the program") << module << false << true;
        QTest::newRow("in the installed library folder") << installed << false << true;
        QTest::newRow("damaged module") << module << true << false;
    }
    void copy_of_the_program_finds_or_misses_the_module() {
        QFETCH(QString, module_at);
        QFETCH(bool, damaged);
        QFETCH(bool, loaded);
        QTemporaryDir dir;
        // Deep enough that the installed layout's "../" stays inside the folder.
        const QString bin = dir.filePath(QStringLiteral("a/b/c/bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString copy = bin + QStringLiteral("/program");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        if (!module_at.isEmpty()) {
            const QString target = QDir::cleanPath(bin + QLatin1Char('/') + module_at);
            QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
            if (damaged) write_file(target, QByteArray("not a library"));
            else QVERIFY(QFile::copy(media_module_paths().value(0), target));
        }
        const QString sound = dir.filePath(QStringLiteral("horn.wav"));
        write_file(sound, wav_bytes(1, 44100, 16, 8820));

        QProcess run;
        run.start(copy, {QString::fromLatin1(play_argument), sound});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(run.readAllStandardError());
        QVERIFY2(out.contains(loaded ? QStringLiteral("module: yes") : QStringLiteral("module: no")), qPrintable(out));
        if (loaded) return;  // what it plays then depends on this machine's audio devices
        // Nothing played: the missing device said once, the simulation silent, the reason logged once.
        SoundPlayer defaults;
        QCOMPARE(out.count(QStringLiteral("note: ")), 1);
        QVERIFY(out.contains(QStringLiteral("note: ") + defaults.no_device_text));
        QVERIFY(out.contains(QStringLiteral("simulation: no audio output device")));
        QCOMPARE(err.count(QStringLiteral("Sound output unavailable")), 1);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], play_argument) == 0) return play_twice(argc, argv);
    QCoreApplication app(argc, argv);
    MediaModuleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "media_module_test.moc"
