/*
 * Keeps sets of letter stamps in a JSON file and works out what stamping a text takes. On reading,
 * the document, each set and each stamp parse their own level of one stream and hand the nesting
 * depth down; failures come back as text beside whatever was read. Writing builds a JSON tree and
 * replaces the file atomically. The usage count lives in the stamps themselves, so calcStampUsage
 * clears it, counts the text, then reports from it.
 */
#include "generators/letter_stamp.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_reals.h"
#include "core/json_read.h"
#include "core/number_format.h"
#include "i18n/error_messages.h"
#include "i18n/messages.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// A width, height or gap as the single it is kept in. Beyond the range of a
// single it would be infinite there (and NaN is nothing), and no file could
// hold it again.
float single(double value, const char* key) {
    // Negated on purpose: NaN fails every comparison, so a plain "greater than" test would let it
    // through.
    if (!(std::fabs(value) <= double(std::numeric_limits<float>::max())))
        throw FormatError(QStringLiteral("The value \"%1\" is out of range.").arg(QLatin1String(key)));
    return float(value);
}

}  // namespace

QString tooManyStampsMessage() { return i18n::text(QStringLiteral("LS_TooManyStamps")).arg(kMaxStampsPerSet); }

QString tooManyFontSetsMessage() { return i18n::text(QStringLiteral("LS_TooManySets")).arg(kMaxFontSets); }

// FUsedCount is left out, being a tally for one text and not part of the stock.
JsonObject TLetterStamp::toJson() const {
    JsonObject object;
    object.reserve(3);
    object.insert(QStringLiteral("lt"), FLetter);
    object.insert(QStringLiteral("w"), double(FWidth));
    object.insert(QStringLiteral("q"), FQuantity);
    return object;
}

// The depth is this object's nesting level, and its values are read one deeper. In the font set
// file the root is 1, a set 3 and a stamp 5.
void TLetterStamp::parseJson(jsonstream::od::value object, int depth) {
    jsonread::Value lt, w, q;  // the last of a repeated key counts
    jsonstream::forEachField(object, depth, [&](std::string_view key, jsonstream::od::value value) {
        if (key == "lt")
            lt = jsonstream::read(value, depth + 1);
        else if (key == "w")
            w = jsonstream::read(value, depth + 1);
        else if (key == "q")
            q = jsonstream::read(value, depth + 1);
        else
            jsonstream::skip(value, depth + 1);
    });
    // The types are checked only after the loop, so the keys may come in any order and an earlier
    // repeat of the wrong type does not matter.
    FLetter = jsonread::string(lt, "lt");
    FWidth = single(jsonread::number(w, "w"), "w");
    FQuantity = jsonread::integer(q, "q");
}

// The first match wins. The pointer reaches into the set's own list, so a change made through it
// changes the set.
TLetterStamp* TLS_FontSet::findLetterStamp(const QString& letter) {
    for (TLetterStamp& stamp : FLetterStamps)
        if (stamp.FLetter == letter)
            return &stamp;
    return nullptr;
}

// Counts even when the stock is used up; the shortage is worked out in the report. Null tells the
// caller that the letter has no stamp, and nothing is counted.
TLetterStamp* TLS_FontSet::addCount(const QString& letter) {
    TLetterStamp* stamp = findLetterStamp(letter);
    if (stamp)
        ++stamp->FUsedCount;
    return stamp;
}

void TLS_FontSet::clearUsedCount() {
    for (TLetterStamp& stamp : FLetterStamps)
        stamp.FUsedCount = 0;
}

JsonObject TLS_FontSet::toJson() const {
    JsonArray stamps;
    stamps.reserve(FLetterStamps.size());
    for (const TLetterStamp& stamp : FLetterStamps)
        stamps.append(stamp.toJson());
    JsonObject object;
    object.reserve(3);
    object.insert(QStringLiteral("name"), FName);
    object.insert(QStringLiteral("font_face"), FFontFace);
    object.insert(QStringLiteral("stamps"), std::move(stamps));
    return object;
}

// The stamps are gathered in a local list and added at the very end, so a failure adds none of
// them. They are appended to what the set already holds, so a fresh set is needed for an exact
// copy of the file.
void TLS_FontSet::parseJson(jsonstream::od::value object, int depth) {
    jsonread::Value name, face;
    std::vector<TLetterStamp> stamps;
    jsonstream::forEachField(object, depth, [&](std::string_view key, jsonstream::od::value value) {
        if (key == "name") {
            name = jsonstream::read(value, depth + 1);
        } else if (key == "font_face") {
            face = jsonstream::read(value, depth + 1);
        } else if (key == "stamps" && jsonstream::isArray(value)) {
            // A repeated "stamps" key replaces the earlier list instead of adding to it.
            stamps.clear();
            jsonstream::forEachItem(value, depth + 1, [&](qsizetype, jsonstream::od::value item) {
                if (!jsonstream::isObject(item)) {
                    jsonstream::skip(item, depth + 2);
                    return;
                }
                // Tested before the item is parsed, so an overlong list is refused at the first
                // stamp too many and not after all of it has been built.
                if (stamps.size() >= std::size_t(kMaxStampsPerSet))
                    throw FormatError(tooManyStampsMessage());
                TLetterStamp stamp;
                stamp.parseJson(item, depth + 2);
                stamps.push_back(std::move(stamp));
            });
        } else {
            // A later "stamps" that is not an array counts as the last one too and leaves the list
            // empty.
            if (key == "stamps")
                stamps.clear();
            jsonstream::skip(value, depth + 1);
        }
    });
    FName = jsonread::string(name, "name");
    // The font face may be missing, and the set then keeps the value it was created with.
    if (!face.isUndefined())
        FFontFace = jsonread::string(face, "font_face");
    for (TLetterStamp& stamp : stamps)
        FLetterStamps.push_back(std::move(stamp));
}

// Searches from the end, so of two sets with the same name the one added later is found.
TLS_FontSet* TLS_FontSets::findFontSetByName(const QString& name) {
    for (auto it = rbegin(); it != rend(); ++it)
        if (it->FName == name)
            return &*it;
    return nullptr;
}

QString fontSetFilePath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QString::fromLatin1(kFontSetFileName));
}

TFontSetFileContent readFontSetFile(const QByteArray& bytes) {
    TFontSetFileContent content;
    // Lets a repeated name be found without walking the list. It must be cleared whenever
    // content.sets is, or sets would be dropped as repeats of ones no longer there.
    QSet<QString> names;  // of content.sets
    try {
        jsonstream::readDocument(bytes, [&](jsonstream::od::value root) {
            // The stream may run again when Qt had to decide: start afresh.
            content = {};
            names.clear();
            // Set as soon as the root is reached, so it can be true together with an error; a
            // caller has to look at both.
            content.read = true;
            jsonstream::forEachField(root, 1, [&](std::string_view key, jsonstream::od::value value) {
                if (key == "letter_height") {
                    content.letterHeight =
                        single(jsonread::number(jsonstream::read(value, 2), "letter_height", 7.0), "letter_height");
                } else if (key == "gap") {
                    content.gap = single(jsonread::number(jsonstream::read(value, 2), "gap", 0.0), "gap");
                } else if (key == "font_sets" && jsonstream::isArray(value)) {
                    content.sets.clear();
                    names.clear();
                    jsonstream::forEachItem(value, 2, [&](qsizetype, jsonstream::od::value item) {
                        // Only kept sets count towards the limit, but once it is reached any
                        // further item is refused, even one that repeats a name.
                        if (content.sets.size() >= std::size_t(kMaxFontSets))
                            throw FormatError(tooManyFontSetsMessage());
                        TLS_FontSet set;
                        // This branch relies on the string call throwing for an undefined value:
                        // the item has been consumed by then, and parseJson must not run on it.
                        if (!jsonstream::isObject(item)) {
                            // Not a set: read as one, it lacks its name.
                            jsonstream::skip(item, 3);
                            (void)jsonread::string(jsonread::Value(), "name");
                        }
                        set.parseJson(item, 3);
                        // Of sets with the same name the first is kept, whereas of repeated keys
                        // the last one counts.
                        if (!names.contains(set.FName)) {
                            names.insert(set.FName);
                            content.sets.push_back(std::move(set));
                        }
                    });
                } else {
                    if (key == "font_sets") {
                        content.sets.clear();
                        names.clear();
                    }
                    jsonstream::skip(value, 2);
                }
            });
        });
    } catch (const FormatError& e) {
        // What was read before the failure stays: if the third set is bad, the first two are still
        // in content.sets.
        content.error = e.message();
    }
    return content;
}

TFontSetFileContent loadFontSetFile(const QString& path) {
    // A file that does not exist is no failure: the caller gets default content without a message
    // from here.
    if (!QFileInfo::exists(path))
        return {};
    QByteArray bytes;
    try {
        bytes = readFileWithin(path, kFontSetFileMaxBytes);
    } catch (const FileError& e) {
        TFontSetFileContent refused;
        // A file that cannot be read reports through the same field as one that cannot be parsed,
        // so callers need no handler of their own for either.
        refused.error = i18n::messageOf(e);
        return refused;
    }
    TFontSetFileContent content = readFontSetFile(bytes);
    if (!content.error.isEmpty())
        content.error = i18n::text(QStringLiteral("LS_FileUnreadable"))
                            .arg(QDir::toNativeSeparators(path), content.error);
    return content;
}

QByteArray fontSetFileBytes(double letterHeight, double gap, const TLS_FontSets& sets) {
    JsonArray items;
    items.reserve(sets.size());
    for (const TLS_FontSet& set : sets)
        items.append(set.toJson());
    JsonObject root;
    root.insert(QStringLiteral("letter_height"), letterHeight);
    root.insert(QStringLiteral("gap"), gap);
    root.insert(QStringLiteral("font_sets"), std::move(items));
    // Heights, gaps and widths are reals in the file: 7 is written 7.0.
    return toJsonFileBytesWithReals(root, {QStringLiteral("letter_height"), QStringLiteral("gap"), QStringLiteral("w")});
}

void writeFontSetFile(const QString& path, double letterHeight, double gap, const TLS_FontSets& sets) {
    writeFileAtomically(path, fontSetFileBytes(letterHeight, gap, sets));
}

QString keepFontSetFileAside(const QString& path) {
    const QFileInfo info(path);
    const QDir dir = info.dir();
    for (int n = 1;; ++n) {
        const QString name = info.completeBaseName() + QStringLiteral("_unreadable") +
                             (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + QLatin1Char('.') + info.suffix();
        const QString aside = dir.filePath(name);
        if (QFileInfo::exists(aside))
            continue;
        // Written as every file is, so that a copy cut short by a crash
        // never stands under the copy's name.
        try {
            QFile source(path);
            if (!source.open(QIODevice::ReadOnly))
                throw FileError(source.errorString());
            writeFileAtomicallyInPieces(aside, [&](const FilePieceWriter& write) {
                // One buffer of 1 MiB serves for all pieces, so memory use does not grow with the
                // file, which may be over the size that loadFontSetFile accepts.
                QByteArray piece(1 << 20, Qt::Uninitialized);
                for (;;) {
                    const qint64 read = source.read(piece.data(), piece.size());
                    // A read error has to leave the writer by an exception; ending the loop as at
                    // the end of the file would pass a partial copy off as complete.
                    if (read < 0)
                        throw FileError(source.errorString());
                    if (read == 0)
                        break;
                    write(QByteArrayView(piece.constData(), read));
                }
            });
        } catch (const FileError&) {
            throw FileError(i18n::text(QStringLiteral("LS_KeepAsideFailed")).arg(QDir::toNativeSeparators(aside)));
        }
        return aside;
    }
}

int addNewFontSets(TLS_FontSets& into, const TLS_FontSets& from) {
    QSet<QString> names;
    for (const TLS_FontSet& set : into)
        names.insert(set.FName);
    int added = 0;
    for (const TLS_FontSet& set : from) {
        if (names.contains(set.FName))
            continue;
        // Added as the loop goes, so a name repeated within the source is taken once: A, B merged
        // with B, C, C gains one set, and the B already there stays as it is.
        names.insert(set.FName);
        into.push_back(set);
        ++added;
    }
    return added;
}

std::vector<TLetterStamp> readStampGrid(const std::vector<TStampGridRow>& rows) {
    std::vector<TLetterStamp> stamps;
    QSet<QString> letters;  // of stamps
    for (size_t i = 0; i < rows.size(); ++i) {
        const TStampGridRow& row = rows[i];
        // A row without a letter is passed over whatever its other cells hold.
        if (row.letter.isEmpty())
            continue;
        // A blank would be invisible in a grid, so it is typed as the word SPACE. Otherwise only
        // the first character counts: "AB" becomes "A".
        const QString letter = row.letter == QStringLiteral("SPACE") ? QStringLiteral(" ") : row.letter.left(1);
        // The first row for a letter wins, and a later one is dropped before its numbers are
        // looked at, so a bad cell there raises no error.
        if (letters.contains(letter))
            continue;
        if (stamps.size() >= std::size_t(kMaxStampsPerSet))
            throw FormatError(tooManyStampsMessage());
        TLetterStamp stamp;
        stamp.FLetter = letter;
        bool ok = false;
        // Blanks around the number are accepted, but it must be whole: " 3 " gives 3, while "3.5"
        // is refused.
        stamp.FQuantity = row.quantity.trimmed().toInt(&ok);
        if (!ok)
            throw FormatError(i18n::text(QStringLiteral("LS_ERR_BAD_CELL")).arg(i + 1).arg(row.quantity));
        try {
            // Bad syntax and a value too large for a float both end in the same message, which
            // names the row counted from 1 and quotes the cell.
            stamp.FWidth = single(numfmt::parse(row.width), "w");
        } catch (const FormatError&) {
            throw FormatError(i18n::text(QStringLiteral("LS_ERR_BAD_CELL")).arg(i + 1).arg(row.width));
        }
        letters.insert(letter);
        stamps.push_back(std::move(stamp));
    }
    return stamps;
}

TStampUsage calcStampUsage(TLS_FontSet& set, const QString& text, double letterHeight, double gap) {
    TStampUsage usage;
    // Counts left by an earlier text would otherwise add up with this one. The new counts stay in
    // the set after the return.
    set.clearUsedCount();
    QString body = text;
    // Otherwise the carriage return would remain at the end of each line and be reported as a
    // letter that is not registered.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = body.split(u'\n');
    // "AB" with a closing break gives one line, and a second break after it adds a blank one. An
    // empty text splits into a single empty line, which goes too and leaves none.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // a closing line break starts no line of its own
    float widest = 0.0f;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        usage.report << QStringLiteral("<LINE #%1>").arg(i + 1) << QStringLiteral("# of letters=%1").arg(line.size());
        float width = 0.0f;
        bool stamped = false;
        for (const QChar c : line) {
            // One call looks the letter up and counts it. A letter without a stamp is reported and
            // adds nothing to the width, though it is included in the number of letters.
            if (const TLetterStamp* stamp = set.addCount(QString(c))) {
                width = float(double(width) + stamp->FWidth);
                stamped = true;
            } else {
                usage.report << QStringLiteral("Letter ") + c + QStringLiteral(" is not registered.");
            }
        }
        usage.report << QStringLiteral("Total: ") + numfmt::fixed(width, 2) + QStringLiteral("mm") << QString();
        // A line without a single registered letter still gets its report entries but takes up no
        // height in the frame.
        if (stamped) {
            ++usage.stampedLines;
            widest = std::max(widest, width);
        }
    }
    const int n = usage.stampedLines;
    const double height = letterHeight * n + (n - 1) * gap;
    usage.report << QString(33, u'-')
                 << QStringLiteral("Size: ") + numfmt::fixed(widest, 2) + QStringLiteral("mm x ")
            + numfmt::fixed(height, 2) + QStringLiteral("mm");
    usage.frameSize = {widest, float(height)};
    for (const TLetterStamp& stamp : set.FLetterStamps) {
        if (stamp.FUsedCount <= 0)
            continue;
        QString entry = QStringLiteral("[%1]=%2")
                            .arg(stamp.FLetter == QStringLiteral(" ") ? QStringLiteral("SPACE") : stamp.FLetter)
                            .arg(stamp.FUsedCount);
        // The difference is negative here and shows how many are lacking: 5 used with 2 in stock
        // reads "=5 (-3)".
        if (stamp.FUsedCount > stamp.FQuantity)
            entry += QStringLiteral(" (%1)").arg(stamp.FQuantity - stamp.FUsedCount);
        usage.report << entry;
    }
    return usage;
}
