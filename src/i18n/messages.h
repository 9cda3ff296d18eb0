#pragma once

#include <QString>

class TMultiLang;

// Process-wide lookup of message texts for library code that has no window to
// ask, and may run before any window exists. User-interface thread only.
namespace i18n {

// Called by the main window whenever its store or language changes, and with
// nullptr before its store is destroyed: the store is not owned here.
void setCurrent(const TMultiLang* store, const QString& langId);

// The key's phrase in the current language (English where that language lacks
// it). With no store set, or when the current store has no phrase, the English
// phrase of the built-in table; empty only for a key no table knows.
QString text(const QString& key);

}  // namespace i18n
