/*
 * Keeps at most one Qt translator installed on the application and exchanges it when the language
 * changes. install removes the former translator, then tries the file names that fileNamesFor
 * lists for the code and keeps the first that loads.
 */
#include "i18n/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace qt_translations {

QStringList fileNamesFor(const QString& langId) {
    // The program's codes are its own ("pb" is Brazilian Portuguese, "no"
    // Norwegian); Qt names its files by locale. Armenian and Romanian have
    // no Qt translation.
    struct Entry {
        const char* code;
        QStringList files;
    };
    static const Entry table[] = {
        {"ja", {"qtbase_ja"}},    {"de", {"qtbase_de"}},       {"es", {"qtbase_es"}},
        {"fr", {"qtbase_fr"}},    {"it", {"qtbase_it"}},       {"pl", {"qtbase_pl"}},
        {"ru", {"qtbase_ru"}},    {"tr", {"qtbase_tr"}},       {"zh-cn", {"qtbase_zh_CN"}},
        {"pb", {"qtbase_pt_BR"}}, {"no", {"qtbase_nb", "qtbase_no", "qtbase_nn"}},
    };
    // Codes compare exactly, case included, so "zh-CN" would not match the entry "zh-cn".
    for (const Entry& e : table)
        if (langId == QLatin1String(e.code))
            return e.files;
    return {};
}

bool install(const QString& langId) {
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        // Taken off the application before it is destroyed, so the application holds no dangling
        // pointer.
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& name : fileNamesFor(langId)) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator.get());
            // installTranslator does not take ownership; the static pointer keeps the translator
            // alive after this function returns.
            installed = std::move(translator);
            return true;
        }
    }
    return false;
}

}  // namespace qt_translations
