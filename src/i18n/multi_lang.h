#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <unordered_map>

// The phrases of one language, key to phrase. Keys compare exactly: ordinal,
// case-sensitive, no trimming. Phrases keep their blanks and "&" marks.
class TIndividualLang {
public:
    bool contains(const QString& key) const { return FPhrases.contains(key); }
    std::optional<QString> find(const QString& key) const;
    // Refuses a key that is already present (FormatError); the first phrase stays.
    void add(const QString& key, const QString& phrase);
    qsizetype count() const { return FPhrases.size(); }
    QStringList keys() const { return FPhrases.keys(); }

private:
    QHash<QString, QString> FPhrases;
};

// What a translation file may hold: far more than the built-in table (some
// 130 KB, 14 languages, lines below 3,000 characters), checked before the
// rows are read.
inline constexpr qint64 kMaxTranslationFileBytes = qint64(8) << 20;
inline constexpr qsizetype kMaxTranslationLineLength = 65536;
inline constexpr int kMaxTranslationLines = 100000;
inline constexpr int kMaxTranslationLanguages = 64;

// The translation store: one table per loaded language, keyed by the
// language's code. "en" is the fallback of every lookup.
class TMultiLang {
public:
    // The store filled with the built-in table of 14 languages.
    TMultiLang();
    // A store with no language loaded.
    static TMultiLang empty();

    // The first phrase of a language creates the language. A key the language
    // already holds is refused with FormatError; nothing is replaced.
    void addTranslation(const QString& langId, const QString& key, const QString& phrase);

    // The key's phrase in that language; when the language is loaded but lacks
    // the key, the English phrase. Empty when the language is not loaded or no
    // phrase exists: callers then keep the text they show.
    QString getTranslation(const QString& langId, const QString& key) const;

    void clearLanguages() { FLangDict.clear(); }
    bool isSupported(const QString& langId) const { return FLangDict.count(langId) != 0; }

    // Replaces the loaded languages by those of a tab-separated translation
    // file. A file that does not exist changes nothing. The file is read into a
    // new store that takes the place of this one only when every row was read,
    // so a failing import leaves the languages as they were: FileError when the
    // file cannot be read or is larger than kMaxTranslationFileBytes
    // (FileTooLargeError, before it is read), FormatError when it is not
    // UTF-8 text, gives one key twice for a language, or passes one of the
    // limits above (the message, in the user's language, names the file and
    // the limit). A file that yields no phrase at all brings the built-in
    // table back.
    void importTSV(const QString& fileName);

    // The codes of the loaded languages, sorted case-insensitively (the order
    // of the language menu).
    QStringList languageIds() const;
    // The table of a loaded language, or nullptr. Valid until the languages are
    // cleared or replaced by an import.
    const TIndividualLang* language(const QString& langId) const;

private:
    struct NoLanguages {};
    explicit TMultiLang(NoLanguages) {}

    void loadBuiltInTranslations();
    // Adds every phrase of the rows of a translation text; true when any was added.
    bool addRows(QStringView text, const QString& source);

    std::unordered_map<QString, TIndividualLang> FLangDict;
};
