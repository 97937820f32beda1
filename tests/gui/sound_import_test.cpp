// Any audio file into a sound slot through the window: a refused WAV file's
// message offers the import, other formats are imported at once into a
// "sounds" folder, each row shows its loudness, "Match loudness" sets the
// volumes and the waveform window shows the loop join.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QDropEvent>
#include <QUrl>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "core/sounds/audio_import.h"
#include "core/sounds/wav_check.h"
#include "gui/sounds/sound_slot_table.h"
#include "gui/sounds/waveform_view.h"
#include "sound_fixture.h"

#ifdef ORBELLE_AUDIO_LIBS
#include <sndfile.h>
#endif

using namespace orbelle;
using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

// A 1 kHz sine of `seconds` at `dbfs` in a file of the given format, written by libsndfile.
bool write_sine(const QString& path, int format, int rate, int channels, double dbfs, double seconds) {
#ifdef ORBELLE_AUDIO_LIBS
    // SF_INFO carries the wanted rate, channel count and format into sf_open; a null handle means
    // no file was made, and the caller's QVERIFY then fails.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    // Frames are truncated to whole samples: 0.3 s at 48000 Hz gives 14400 frames, and 1.0 s gives
    // 48000.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<double> samples(frames * static_cast<std::size_t>(channels));
    // A dBFS level becomes a linear peak: -20 dBFS gives 10^(-1) = 0.1, and -12 dBFS gives about
    // 0.251.
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    // The frames are interleaved and every channel gets the same sample, so a stereo file holds
    // the same sine twice.
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                amplitude * std::sin(2.0 * 3.14159265358979 * 1000.0 * static_cast<double>(f) / rate);
    // All frames are handed over as doubles; libsndfile converts them to the 16-bit PCM named in
    // the format.
    sf_writef_double(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return true;
#else
    (void)path, (void)format, (void)rate, (void)channels, (void)dbfs, (void)seconds;
    // Without the audio libraries nothing is written; in that build init skips every test before
    // this result matters.
    return false;
#endif
}

#ifdef ORBELLE_AUDIO_LIBS
// These are the formats passed to write_sine: 16-bit PCM in a FLAC or a WAV container.
constexpr int flac16 = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
constexpr int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
#else
// Without the libraries both formats are 0, and write_sine ignores them.
constexpr int flac16 = 0;
constexpr int wav16 = 0;
#endif

}  // namespace

// Each test builds its own SoundWindow, so no project, file or dialog script carries over from one
// test to the next.
class SoundImportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // Runs before each test; the German locale makes figures read with a decimal comma, as in
        // "-23,0 / -20,0".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Importing needs the audio libraries, so every test of this class is skipped in a build
        // without them.
        if (!audio_libraries_available()) QSKIP("this build has no audio libraries");
    }

    void a_refused_wav_file_is_imported_when_the_user_says_so() {
        SoundWindow w;
        // Half a second of 16-bit stereo at 48000 Hz.
        const QString source = w.write_wav(QStringLiteral("hifi.wav"), 2, 48000, 16, 96000);
        // The source bytes are kept so a later check can show that the import writes a new file
        // and leaves the source as it was.
        const QByteArray before = read_file(source);
        // The chooser ignores the slot number and always returns this file, so no real file dialog
        // opens.
        w.sounds->set_file_chooser([source](int) { return source; });
        // A single scripted Yes accepts the offer to import; ask returns No once the scripted
        // answers run out.
        w.dialogs->answers = {orbelle::Answer::yes};

        click_row_button(w.panel(), 0, SoundPanel::row_open);

        QCOMPARE(w.dialogs->asked.size(), 1);
        QVERIFY(w.dialogs->asked[0].contains(QStringLiteral("48000")));
        QVERIFY(w.dialogs->asked[0].contains(de(1183)));
        const QString imported = w.sound_file(QStringLiteral("sounds/hifi.wav"));
        QCOMPARE(qs(w.project().sound(1).file), imported);
        const WavReadResult check = read_wav_info(ss(imported));
        QVERIFY(check.info);
        // The import writes 44100 Hz mono, so half a second becomes 22050 samples.
        QCOMPARE(check.info->rate, 44100u);
        QCOMPARE(check.info->channels, 1);
        QCOMPARE(w.project().sound(1).samples, 22050u);
        QCOMPARE(read_file(source), before);
        // The fixture's sample pattern is a saw tooth near full scale: resampling would clip it.
        QCOMPARE(w.dialogs->shown.size(), 1);
        // Only the text before the message's first %1 is compared, so the check holds whatever
        // value fills that placeholder.
        QVERIFY2(w.dialogs->shown[0].contains(de(1584).section(QStringLiteral("%1"), 0, 0)), qPrintable(w.dialogs->shown[0]));

        // The same source again: a new name, the first import stays.
        w.dialogs->answers = {orbelle::Answer::yes};
        // Row 1 shows slot 2. Importing the same source again must not overwrite sounds/hifi.wav,
        // which slot 1 still uses.
        click_row_button(w.panel(), 1, SoundPanel::row_open);
        QCOMPARE(qs(w.project().sound(2).file), w.sound_file(QStringLiteral("sounds/hifi (2).wav")));
    }

    void other_formats_are_imported_at_once_and_show_their_loudness() {
        SoundWindow w;
        const QString source = w.sound_file(QStringLiteral("tone.flac"));
        // One second of a 1 kHz stereo sine at -20 dBFS, written as FLAC at 48000 Hz.
        QVERIFY(write_sine(source, flac16, 48000, 2, -20.0, 1.0));
        w.sounds->set_file_chooser([source](int) { return source; });

        click_row_button(w.panel(), 0, SoundPanel::row_open);

        // A format other than WAV is imported without any question being asked first.
        QVERIFY(w.dialogs->asked.isEmpty());
        QCOMPARE(qs(w.project().sound(1).file), w.sound_file(QStringLiteral("sounds/tone.wav")));
        // Measured in the background; a mono mix of an equal stereo sine keeps its level.
        QTRY_COMPARE(w.panel().row(0).loudness->text(), QStringLiteral("-23,0 / -20,0"));

        // Shorter than one 400 ms measuring block: no integrated loudness, a dash instead of "-inf".
        const QString short_source = w.sound_file(QStringLiteral("blip.flac"));
        // 0.3 s is 14400 frames at 48000 Hz, which is shorter than one 400 ms measuring block.
        QVERIFY(write_sine(short_source, flac16, 48000, 2, -20.0, 0.3));
        w.sounds->set_file_chooser([short_source](int) { return short_source; });
        click_row_button(w.panel(), 1, SoundPanel::row_open);
        // The first figure becomes an en dash, while the second figure still reads -20,0.
        QTRY_COMPARE(w.panel().row(1).loudness->text(), QString(QChar(0x2013)) + QStringLiteral(" / -20,0"));
    }

    void a_file_dropped_on_a_row_is_imported_into_its_slot() {
        SoundWindow w;
        const QString source = w.sound_file(QStringLiteral("idle.flac"));
        QVERIFY(write_sine(source, flac16, 48000, 1, -12.0, 0.5));
        // Scrolls page 1 until slot 3 is in a row; rows are reused for whichever slots the scroll
        // position shows, so the row number is looked up.
        const int row = w.show_slot(1, 3);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(source)});
        QLineEdit* box = w.panel().row(row).file;
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        // The file box must accept the drag enter; otherwise a real drag would never deliver the
        // drop.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        // Half a second at 48000 Hz imports to 22050 samples at 44100 Hz.
        QCOMPARE(qs(w.project().sound(3).file), w.sound_file(QStringLiteral("sounds/idle.wav")));
        QCOMPARE(w.project().sound(3).samples, 22050u);
        QVERIFY(w.panel().sounds_changed());
    }

    void a_file_no_library_reads_is_refused_with_its_cause() {
        SoundWindow w;
        const QString source = w.sound_file(QStringLiteral("notes.ogg"));
        // The file starts like Ogg but holds nothing decodable after that.
        write_file(source, "OggS and then nothing");
        w.sounds->set_file_chooser([source](int) { return source; });
        click_row_button(w.panel(), 0, SoundPanel::row_open);
        // The slot stays empty. The one message holds text 1185 directly followed by the path, and
        // it also holds text 1593.
        QCOMPARE(qs(w.project().sound(1).file), QString());
        QCOMPARE(w.dialogs->shown.size(), 1);
        QVERIFY(w.dialogs->shown[0].contains(de(1185) + source));
        QVERIFY(w.dialogs->shown[0].contains(de(1593)));
    }

    void match_loudness_sets_the_volumes_and_names_the_slot_that_cannot_reach_the_target() {
        SoundWindow w;
        const double levels[] = {-20.0, -25.0, -60.0};  // -23, -28 and -63 LUFS
        // Writes three one-second WAV files and sets them straight into slots 1 to 3, with no
        // import step.
        for (int slot = 1; slot <= 3; ++slot) {
            const QString file = w.sound_file(QStringLiteral("s%1.wav").arg(slot));
            QVERIFY(write_sine(file, wav16, 44100, 1, levels[slot - 1], 1.0));
            w.panel().set_slot_file(slot, file);
        }
        // The changed flag is cleared here so the later check shows that the match itself set it.
        w.panel().clear_sounds_changed();
        w.show_slot(1, 1);
        std::vector<int> offered;
        // The callback records the offered slots and returns all of them, as if every slot were
        // ticked.
        w.sounds->set_match_choice([&offered](const std::vector<LoudnessMatchChoice>& choices) {
            for (const LoudnessMatchChoice& c : choices) offered.push_back(c.slot);
            return offered;
        });

        QTest::mouseClick(w.sounds->match_button(), Qt::LeftButton);

        QCOMPARE(offered, (std::vector<int>{1, 2, 3}));
        // The expected volumes fit the -28 LUFS target named in the message. Slot 1 at -23 LUFS
        // needs -5 dB, and 10^(-5/20) ≈ 0.56 gives 56. Slot 2 is already at the target and stays
        // at 100. Slot 3 would need +35 dB and stops at 300.
        QCOMPARE(w.project().sound(1).volume, 56);
        QCOMPARE(w.project().sound(2).volume, 100);
        QCOMPARE(w.project().sound(3).volume, 300);
        QCOMPARE(w.panel().row(0).volume->text(), QStringLiteral("56"));
        QVERIFY(w.panel().sounds_changed());
        QCOMPARE(w.dialogs->shown.size(), 1);
        const QString message = w.dialogs->shown[0];
        QVERIFY(message.contains(QStringLiteral("-28,0 LUFS")));
        // Only the slot held at 300 % is named in the message; slot 1 reached its target and is
        // absent.
        QVERIFY(message.contains(qs(sound_row_name(3, text_lookup(german()))) + QStringLiteral(": 300 %")));
        QVERIFY(!message.contains(qs(sound_row_name(1, text_lookup(german())))));
    }

    void the_waveform_window_shows_the_sound_and_its_loop_join() {
        SoundWindow w;
        // Slot 1 gets another file, so the window must pick the row clicked last rather than the
        // first filled slot.
        w.panel().set_slot_file(1, w.write_wav(QStringLiteral("other.wav"), 1, 44100, 16, 2000));
        // 8820 bytes of 16-bit mono are 4410 samples, the count the waveform must report.
        const QString file = w.write_wav(QStringLiteral("loop.wav"), 1, 44100, 16, 8820);
        w.panel().set_slot_file(3, file);
        const int row = w.show_slot(1, 3);
        // The window opens at the row last clicked.
        ControlStrip* texts = w.panel().row(row).texts;
        // Clicking the length cell of slot 3's row makes it the row last clicked.
        QTest::mouseClick(texts, Qt::LeftButton, {}, texts->box_rect(SoundPanel::row_length).center());
        bool seen = false;
        // The dialog is modal, so this runs from its event loop once it shows. If no modal dialog
        // is active, seen stays false and the test fails.
        QTimer::singleShot(0, [&seen] {
            auto* dialog = qobject_cast<WaveformDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            seen = dialog->view()->waveform() && dialog->view()->waveform()->samples == 4410 &&
                   dialog->join_label()->text().startsWith(de(1199).section(QStringLiteral("%1"), 0, 0));
            // Rejecting ends the modal loop, so the button click below returns.
            dialog->reject();
        });
        QTest::mouseClick(w.sounds->waveform_button(), Qt::LeftButton);
        QVERIFY(seen);
    }
};

QTEST_MAIN(SoundImportTest)
#include "sound_import_test.moc"
