#pragma once

#include <QString>
#include <QStringList>

// Qt's own texts in the program's language: the standard buttons of message
// boxes and dialogs (Yes, No, Cancel, OK) and the texts of Qt's file and input
// dialogs, from the translations that Qt ships (Debian: qt6-translations-l10n).
namespace qt_translations {

// The base names of Qt's translation files for one of the program's
// language codes, the best first; empty for English and for a language Qt
// has no translation of.
QStringList fileNamesFor(const QString& langId);

// Makes Qt's texts follow langId: installs its translation on the
// application in place of the one installed before, or removes that one
// when there is none (English). Open windows receive a language change and
// the standard buttons retranslate themselves. Returns whether a
// translation is installed now.
bool install(const QString& langId);

}  // namespace qt_translations
