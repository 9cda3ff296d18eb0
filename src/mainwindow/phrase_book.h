#pragma once

#include <QString>

// The current language's text of a translation key; empty when the key has
// none, and the caller keeps its English text.
class PhraseBook {
public:
    virtual ~PhraseBook() = default;
    virtual QString phrase(const QString& key) const = 0;
};
