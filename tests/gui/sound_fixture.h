#pragma once
// A main window with the sound pages and the card commands, the delivered
// German texts, scripted answers to every box and dialog, a fake card drive
// that points at a temporary folder, and real WAV files.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTemporaryDir>
#include <deque>
#include <memory>

#include "core/lang/text_table.h"
#include "gui/card/card_commands.h"
#include "gui/project/project_dialogs.h"
#include "gui/sound_panel.h"
#include "gui/sounds/sound_pages.h"
#include "gui/widgets/control_strip.h"
#include "gui/widgets/tab_strip.h"
#include "shell_fixture.h"

namespace orbelle::gui::test {

struct ScriptedDialogs : ProjectDialogs {
    std::deque<orbelle::Answer> answers;  // none left: No
    QStringList open_names;
    QStringList asked;  // title + "|" + text
    QStringList shown;
    QList<bool> locked_while_shown;
    QPointer<MainWindow> window;

    orbelle::Answer ask(QWidget*, const QString& title, const QString& text, AskButtons, MessageIcon) override {
        asked << title + QStringLiteral("|") + text;
        if (answers.empty()) return orbelle::Answer::no;
        const orbelle::Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void show(QWidget*, const QString& title, const QString& text, MessageIcon) override {
        shown << title + QStringLiteral("|") + text;
        locked_while_shown << (window && window->commands_locked());
    }
    QString open_file_name(QWidget*, const QString&, const QString&) override {
        return open_names.isEmpty() ? QString() : open_names.takeFirst();
    }
    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};

inline const TextTable& german() {
    static const TextTable table = [] {
        TextTable t;
        t.apply_file(ORBELLE_LANG_DIR "/Deutsch.lang");
        return t;
    }();
    return table;
}
inline QString de(int id) { return qs(german()[id]); }

// Moves the mouse onto a cell of a strip (-1: off its cells), as pointing at it does.
inline void point_at_cell(ControlStrip* strip, int cell) {
    const QPoint place = cell >= 0 ? strip->box_rect(cell).center() : QPoint(-1, -1);
    QMouseEvent move(QEvent::MouseMove, place, strip->mapToGlobal(place), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &move);
}

// Clicks a row's open, delete or play button (SoundPanel::row_open ...).
inline void click_row_button(const SoundPanel& panel, int row, int button) {
    ControlStrip* buttons = panel.row(row).buttons;
    QTest::mouseClick(buttons, Qt::LeftButton, {}, buttons->box_rect(button).center());
}

// A RIFF WAV file with `data_bytes` bytes of samples (a rising pattern).
inline QByteArray wav_bytes(int channels, int rate, int bits, int data_bytes) {
    QByteArray bytes;
    const auto u16 = [&bytes](int v) {
        bytes.append(static_cast<char>(v & 0xFF));
        bytes.append(static_cast<char>((v >> 8) & 0xFF));
    };
    const auto u32 = [&](quint32 v) {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>(v >> 16));
    };
    bytes.append("RIFF");
    u32(static_cast<quint32>(36 + data_bytes));
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(channels);
    u32(static_cast<quint32>(rate));
    u32(static_cast<quint32>(rate * channels * bits / 8));
    u16(channels * bits / 8);
    u16(bits);
    bytes.append("data");
    u32(static_cast<quint32>(data_bytes));
    for (int i = 0; i < data_bytes; ++i) bytes.append(static_cast<char>(i % 200));
    return bytes;
}

class SoundWindow {
public:
    SoundWindow() {
        QFile::remove(shell.file(QStringLiteral("Deutsch.lang")));
        QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/Deutsch.lang"), shell.file(QStringLiteral("Deutsch.lang")));
        shell.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        QDir(shell.path()).mkpath(QStringLiteral("sounds"));
        QDir(shell.path()).mkpath(QStringLiteral("card"));
        // The card: a removable volume of 8 GB mounted at the card folder.
        shell.probe->info = CardInfo{QStringLiteral("Removable"), QStringLiteral("ZOR"), 8e9};
        shell.probe->drives = {card_folder()};
        window = std::make_unique<MainWindow>(shell.environment());
        dialogs->window = window.get();
        sounds = install_sound_pages(*window, dialogs);
        card = install_card_commands(*window, dialogs);
        window->start_up();
        window->choose_card_drive(card_folder());
    }
    ~SoundWindow() {
        // A card write still running must end before the window goes.
        if (window) (void)QTest::qWaitFor([this] { return !card->running(); }, 60000);
    }

    QString sound_file(const QString& name) const { return shell.file(QStringLiteral("sounds/") + name); }
    QString card_folder() const { return shell.file(QStringLiteral("card")); }
    QString card_file(const QString& name) const { return QDir(card_folder()).filePath(name); }
    QString write_wav(const QString& name, int channels, int rate, int bits, int data_bytes) const {
        write_file(sound_file(name), wav_bytes(channels, rate, bits, data_bytes));
        return sound_file(name);
    }

    SoundPanel& panel() const { return *window->sound_panel(); }
    Project& project() const { return window->document().project(); }
    // Shows `page` and scrolls until `slot` is in a row; its row number.
    int show_slot(int page, int slot) const {
        window->main_tabs()->setCurrentIndex(page - 1);
        for (int position = 0; position <= panel().scroll_bar()->maximum(); ++position) {
            panel().set_scroll_position(position);
            if (const int row = panel().row_of_slot(slot); row >= 0) return row;
        }
        return -1;
    }

    ShellFolder shell;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::unique_ptr<MainWindow> window;
    SoundPages* sounds = nullptr;
    CardCommands* card = nullptr;
};

}  // namespace orbelle::gui::test
