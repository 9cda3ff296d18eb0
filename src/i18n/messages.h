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

// A menu's, button's or label's caption as a message names it: without its
// accelerator marks ("&&" stays one "&") and without the colon that ends a
// label ("Shop:", "Boutique :", "店铺："), so that the message says the words
// the window shows.
QString captionName(const QString& caption);

}  // namespace i18n
