/*
 * Parses tab-separated translation text into one phrase table per language and answers lookups
 * with English as the fallback. Both the built-in resource and an imported file pass through
 * addRows, where a header row assigns language codes to columns and the later rows fill those
 * languages through addTranslation. An import is collected in a separate store and swapped in at
 * the end, so an exception on the way leaves the present languages untouched.
 */
#include "i18n/multi_lang.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "i18n/messages.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <mutex>

// The resource lives in this static library; without an explicit reference
// the linker would drop its registration.
static void registerBuiltInTableResource() {
    // The function stands outside any namespace because Q_INIT_RESOURCE cannot be used inside one.
    // call_once lets every store that loads the table call it again without harm.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(translations); });
}

namespace {

// Views of literals: usable whatever the order of static initialisation.
constexpr QStringView kEnglish = u"en";
constexpr QStringView kHeaderKey = u"two-letter-codes";
constexpr QStringView kBuiltInTable = u":/i18n/builtin_translations.tsv";

// Splits at CR LF, LF or CR; a final line ending does not start another line.
// Stops past kMaxTranslationLines lines, which the reader refuses.
QList<QStringView> splitLines(QStringView text) {
    // The views point into the given text, which must outlive them. "a\r\nb\n" gives two lines,
    // "a" and "b".
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && lines.size() <= kMaxTranslationLines; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // An unended last line, or what is left after the loop stopped early, becomes one more entry;
    // the count is then still above the limit, so the reader refuses it.
    if (start < n)
        lines.append(text.sliced(start));
    return lines;
}

QString decodeUtf8(const QByteArray& bytes, const QString& fileName) {
    // The default decoder skips a leading byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoding happens in this conversion to QString, so hasError() tells something only after
    // it.
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw FormatError(QStringLiteral("The translation file \"%1\" is not UTF-8 text.").arg(fileName));
    return text;
}

}  // namespace

std::optional<QString> TIndividualLang::find(const QString& key) const {
    const auto it = FPhrases.constFind(key);
    if (it == FPhrases.constEnd())
        return std::nullopt;
    return *it;
}

void TIndividualLang::add(const QString& key, const QString& phrase) {
    if (FPhrases.contains(key))
        throw FormatError(QStringLiteral("The key \"%1\" is given twice.").arg(key));
    FPhrases.insert(key, phrase);
}

TMultiLang::TMultiLang() { loadBuiltInTranslations(); }

// Goes through the private tag constructor, since the default one would fill the store with the
// built-in table and its keys would clash with those of a file.
TMultiLang TMultiLang::empty() { return TMultiLang(NoLanguages{}); }

void TMultiLang::addTranslation(const QString& langId, const QString& key, const QString& phrase) {
    TIndividualLang& lang = FLangDict[langId];
    // Checked here although add() refuses duplicates too, because only this level can name the
    // language in the message.
    if (lang.contains(key))
        throw FormatError(QStringLiteral("The key \"%1\" is given twice for the language \"%2\".").arg(key, langId));
    lang.add(key, phrase);
}

QString TMultiLang::getTranslation(const QString& langId, const QString& key) const {
    const auto lang = FLangDict.find(langId);
    if (lang == FLangDict.end())
        return {};
    if (auto phrase = lang->second.find(key))
        return *phrase;
    // English has just been searched, so a second look could find nothing more.
    if (langId == kEnglish)
        return {};
    const auto english = FLangDict.find(kEnglish.toString());
    if (english == FLangDict.end())
        return {};
    return english->second.find(key).value_or(QString());
}

QStringList TMultiLang::languageIds() const {
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(FLangDict.size()));
    for (const auto& entry : FLangDict)
        ids.append(entry.first);
    // The hash map has no order of its own. Codes that differ only in case are ordered by an exact
    // comparison, which keeps the result the same from run to run.
    std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return ids;
}

const TIndividualLang* TMultiLang::language(const QString& langId) const {
    const auto it = FLangDict.find(langId);
    // The pointer survives the adding of further languages, as unordered_map does not move its
    // elements when it grows.
    return it == FLangDict.end() ? nullptr : &it->second;
}

bool TMultiLang::addRows(QStringView text, const QString& source) {
    QStringList columnCodes;
    bool added = false;
    int lineNumber = 0;
    const QList<QStringView> lines = splitLines(text);
    if (lines.size() > kMaxTranslationLines)
        throw FormatError(i18n::text(QStringLiteral("TranslationTooManyLines"))
                              .arg(QDir::toNativeSeparators(source))
                              .arg(kMaxTranslationLines));
    for (const QStringView line : lines) {
        // Skipped lines count too, so the number in a message matches the one an editor shows.
        ++lineNumber;
        if (line.size() > kMaxTranslationLineLength)
            throw FormatError(i18n::text(QStringLiteral("TranslationLineTooLong"))
                                  .arg(QDir::toNativeSeparators(source))
                                  .arg(lineNumber)
                                  .arg(kMaxTranslationLineLength));
        if (line.startsWith(u"//"))
            continue;
        const QList<QStringView> fields = line.split(u'\t');
        // A note, a key and two phrase columns are the least a row can have; blank lines fall out
        // here as well.
        if (fields.size() < 4)
            continue;
        // Field 1 is free for notes; field 2 is the key, the rest are phrases.
        const QString key = fields[1].toString();
        const QList<QStringView> phrases = fields.sliced(2);
        // The header row also runs through the loop below, so each language stores its own code as
        // the phrase of this key. A later header that repeats a filled column is therefore refused
        // as a duplicate key.
        if (key == kHeaderKey) {
            for (const QStringView code : phrases)
                columnCodes.append(code.toString());
            if (columnCodes.size() > kMaxTranslationLanguages)
                throw FormatError(i18n::text(QStringLiteral("TranslationTooManyLanguages"))
                                      .arg(QDir::toNativeSeparators(source))
                                      .arg(kMaxTranslationLanguages));
        }
        // Phrases go to languages by position: after a header with the codes en and de, the fields
        // "", "Cancel", "Cancel", "Abbrechen" add "Cancel" to en and "Abbrechen" to de. Rows
        // before a header, and fields beyond its last code, have no language and are dropped.
        for (qsizetype column = 0; column < phrases.size() && column < columnCodes.size(); ++column) {
            // An empty cell is left out and not stored, so that getTranslation finds the key
            // missing and falls back to English.
            if (phrases[column].isEmpty())
                continue;
            try {
                addTranslation(columnCodes[column], key, phrases[column].toString());
            } catch (const FormatError& e) {
                throw FormatError(QStringLiteral("%1, line %2: %3").arg(source).arg(lineNumber).arg(e.message()));
            }
            added = true;
        }
    }
    return added;
}

void TMultiLang::loadBuiltInTranslations() {
    // Must come before the open, which finds the file only once the resource is registered.
    registerBuiltInTableResource();
    QFile file(kBuiltInTable.toString());
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("The built-in translation table is missing from the program."));
    addRows(QString::fromUtf8(file.readAll()), file.fileName());
}

void TMultiLang::importTSV(const QString& fileName) {
    if (!QFile::exists(fileName))
        return;
    const QByteArray bytes = readFileWithin(fileName, kMaxTranslationFileBytes);

    // Read into a store of its own: a bad row must not leave the program
    // without texts.
    TMultiLang imported = empty();
    // When false comes back nothing was added, so the built-in rows cannot meet a key that is
    // already there.
    if (!imported.addRows(decodeUtf8(bytes, fileName), fileName))
        imported.loadBuiltInTranslations();
    // The old tables go into the local store and die with it, and pointers got from language()
    // before the import die with them.
    FLangDict.swap(imported.FLangDict);
}
