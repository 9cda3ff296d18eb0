#pragma once

#include "core/geometry_types.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

// Font sets of letter stamps: each stamp one character with its printed width
// and the copies the user owns, and what a text to stamp needs of them.

struct TLetterStamp {
    QString FLetter;        // one character; a blank for the space stamp
    float FWidth = 5.0f;    // millimetres
    int FQuantity = 5;      // copies owned
    int FUsedCount = 0;     // copies the last usage report needed; never stored

    // "lt" (text, or a number taken as its text), "w" and "q" (numbers or
    // numeric text); FormatError naming the key when one is missing or bad.
    void parseJson(const QJsonObject& object);
};

struct TLS_FontSet {
    std::vector<TLetterStamp> FLetterStamps;
    QString FName;
    QString FFontFace = QStringLiteral("Arial");

    // The first stamp whose letter is exactly `letter`.
    TLetterStamp* findLetterStamp(const QString& letter);
    // findLetterStamp, its used count raised by one when found.
    TLetterStamp* addCount(const QString& letter);
    void clearStamps() { FLetterStamps.clear(); }
    void clearUsedCount();
    // "name" is required; "font_face" only when present; each object of
    // "stamps" appended, other elements skipped.
    void parseJson(const QJsonObject& object);
};

class TLS_FontSets : public std::vector<TLS_FontSet> {
public:
    // The last set of that exact name, or nullptr.
    TLS_FontSet* findFontSetByName(const QString& name);
};

// What a font-set file holds. Files above kFontSetFileMaxBytes are refused.
inline constexpr qint64 kFontSetFileMaxBytes = 16 * 1024 * 1024;
struct TFontSetFileContent {
    double letterHeight = 7.0;
    double gap = 0.0;
    TLS_FontSets sets;     // in file order; of sets sharing a name, the first
    QString error;         // a damaged set or stamp: the sets before it are kept
};
// Empty content (the defaults) for text that is not a JSON object; a set that
// cannot be read ends the reading with `error` set.
TFontSetFileContent readFontSetFile(const QByteArray& bytes);
// Adds the sets whose names `into` does not hold yet, at the end; returns how many.
int addNewFontSets(TLS_FontSets& into, const TLS_FontSets& from);

// One row of the editing grid as typed: the letter ("SPACE" for the blank),
// the quantity and the width.
struct TStampGridRow {
    QString letter, quantity, width;
};
// The stamps of the grid: empty rows skipped, a letter cut to its first
// character, the first row of a letter winning. Every row is read before
// anything is returned: a bad quantity or width throws FormatError naming
// the row (counted from 1), so a set is never left half filled.
std::vector<TLetterStamp> readStampGrid(const std::vector<TStampGridRow>& rows);

// The usage report of a text for the set, line by line, and the size of the
// stamped block (widest stamped line × lines at the stamp height with the gap
// between them). Sets the stamps' used counts.
struct TStampUsage {
    QStringList report;
    TPointF frameSize;
    int stampedLines = 0;
};
TStampUsage calcStampUsage(TLS_FontSet& set, const QString& text, double letterHeight, double gap);
