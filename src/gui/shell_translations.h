#pragma once
// Qt's own texts (the buttons of message boxes, the file dialogs, context
// menus of text fields) in the language the user chose for the program.
#include <QString>
#include <memory>

class QTranslator;

namespace orbelle::gui {

// The locale name Qt's translation files use for a language file's stem
// ("Deutsch" gives "de"); empty for English and for languages it does not know.
QString qt_locale_of_language(const QString& language);

// Where Qt's translation files are: the Qt installation's folder, or a folder
// "translations" beside the program (where a packaged program carries them).
QString qt_translations_folder(const QString& program_folder);

class QtTranslations {
public:
    explicit QtTranslations(QString program_folder);
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Replaces the installed translation with the one of `language`; English
    // (and a language without a translation file) leaves Qt's built-in texts.
    // True when a translation is installed afterwards.
    bool switch_to(const QString& language);
    // The locale installed ("de"), empty for none.
    const QString& installed() const { return installed_; }

private:
    QString program_folder_;
    std::unique_ptr<QTranslator> translator_;
    QString installed_;
};

}  // namespace orbelle::gui
