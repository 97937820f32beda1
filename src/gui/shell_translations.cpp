/*
 * Maps the program's language names to Qt locale codes and installs Qt's own translation for the
 * chosen language. QtTranslations holds at most one installed QTranslator. switch_to removes the
 * current one before it loads the next. The destructor also removes it, so the application never
 * keeps a pointer to a freed translator.
 */
#include "gui/shell_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace orbelle::gui {

namespace {

// Language files are named after the language in its own words; these are the
// names the program and its users have delivered so far.
struct LanguageLocale {
    const char* language;
    const char* locale;
};
// Names are matched case-insensitively, and some languages are listed with both a plain and an
// accented spelling, so "deutsch" and "Deutsch" both give "de".
constexpr LanguageLocale language_locales[] = {
    {"Deutsch", "de"},  {"Francais", "fr"}, {"Français", "fr"}, {"Dansk", "da"},    {"Nederlands", "nl"},
    {"Italiano", "it"}, {"Espanol", "es"},  {"Español", "es"},  {"Polski", "pl"},   {"Cesky", "cs"},
    {"Čeština", "cs"},  {"Svenska", "sv"},  {"Norsk", "nb"},    {"Suomi", "fi"},    {"Magyar", "hu"},
    {"Portugues", "pt"}, {"Português", "pt"}, {"Slovensky", "sk"}, {"Slovenčina", "sk"},
};

}  // namespace

QString qt_locale_of_language(const QString& language) {
    for (const LanguageLocale& entry : language_locales)
        if (language.compare(QString::fromUtf8(entry.language), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.locale);
    return {};
}

QString qt_translations_folder(const QString& program_folder) {
    // A translations folder beside the program wins over Qt's installation path whenever it
    // exists.
    const QString beside = QDir(program_folder).filePath(QStringLiteral("translations"));
    if (QFileInfo(beside).isDir()) return beside;
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QtTranslations::QtTranslations(QString program_folder) : program_folder_(std::move(program_folder)) {}

QtTranslations::~QtTranslations() {
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
}

bool QtTranslations::switch_to(const QString& language) {
    const QString locale = qt_locale_of_language(language);
    // Returns early when the wanted state is already in place. Switching to "Deutsch" twice keeps
    // the loaded "de" translator and returns true. English with nothing installed returns false
    // without doing any work.
    if (locale == installed_ && (translator_ != nullptr) == !locale.isEmpty()) return !installed_.isEmpty();
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    // From here on the old translation is gone, so a language whose files fail to load ends with
    // none installed and installed() empty.
    installed_.clear();
    if (locale.isEmpty()) return false;
    // If neither file loads, the unique_ptr drops this translator, which was never installed.
    auto translator = std::make_unique<QTranslator>();
    // "qt_de" bundles qtbase and the other modules' texts.
    if (!translator->load(QStringLiteral("qt_") + locale, qt_translations_folder(program_folder_)) &&
        !translator->load(QStringLiteral("qtbase_") + locale, qt_translations_folder(program_folder_)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    installed_ = locale;
    return true;
}

}  // namespace orbelle::gui
