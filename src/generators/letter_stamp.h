#pragma once

#include "core/geometry_types.h"
#include "core/json_stream.h"
#include "core/json_writer.h"

#include <QByteArray>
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

    // {"lt", "w", "q"}.
    JsonObject toJson() const;
    // "lt" (text, or a number taken as its text), "w" and "q" (numbers or
    // numeric text) of a streamed object at that depth; FormatError naming
    // the key when one is missing or bad, or "w" is beyond the range of a single.
    void parseJson(jsonstream::od::value object, int depth);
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
    // {"name", "font_face", "stamps"}, the stamps in their order.
    JsonObject toJson() const;
    // "name" is required; "font_face" only when present; each object of
    // "stamps" appended, other elements skipped; FormatError when they are
    // more than kMaxStampsPerSet. A streamed object at that depth.
    void parseJson(jsonstream::od::value object, int depth);
};

// The most stamps one set holds. A case of letter stamps has a hundred or
// so, a set of several alphabets a few hundred; a set beyond this, read from
// a file or saved from the grid, is refused, so that no file keeps the
// dialog busy for minutes.
inline constexpr int kMaxStampsPerSet = 5000;
// The most sets the dialog holds, and so a font-set file: a few dozen in
// real use. A file of more is read as far as this, and no set is added
// beyond it, so that the dialog never lists hundreds of thousands.
inline constexpr int kMaxFontSets = 1000;
// The messages refusing more.
QString tooManyStampsMessage();
QString tooManyFontSetsMessage();

class TLS_FontSets : public std::vector<TLS_FontSet> {
public:
    // The last set of that exact name, or nullptr.
    TLS_FontSet* findFontSetByName(const QString& name);
};

// The program's own font-set file in the data folder; files of the same form
// are exported and imported by the user. Files above kFontSetFileMaxBytes
// are refused before they are read.
inline constexpr const char* kFontSetFileName = "scrt_fontsets.vekls";
inline constexpr qint64 kFontSetFileMaxBytes = 16 * 1024 * 1024;
QString fontSetFilePath(const QString& dataFolder);

// What a font-set file holds.
struct TFontSetFileContent {
    double letterHeight = 7.0;  // taken through a single, as the boxes hold it
    double gap = 0.0;
    TLS_FontSets sets;     // in file order; of sets sharing a name, the first
    bool read = false;     // the text was a JSON object: height and gap come from it
    QString error;         // why the file could not be read whole; the sets before the fault are kept
};
// The content of a file's bytes. Text that is not a JSON object gives the
// defaults and an error; a set that cannot be read (a stamp missing a value,
// a height, gap or width beyond the range of a single, too many stamps) ends
// the reading with the error set, and so does a set beyond kMaxFontSets.
TFontSetFileContent readFontSetFile(const QByteArray& bytes);
// readFontSetFile of the file; nothing (no error) when there is no such
// file. A file that cannot be read, or is larger than the limit, gives the
// error in the user's language naming the file.
TFontSetFileContent loadFontSetFile(const QString& path);
// The file's bytes: one JSON line after a byte-order mark, then CR LF.
QByteArray fontSetFileBytes(double letterHeight, double gap, const TLS_FontSets& sets);
// Replaces the file with these sets, whole or not at all; FileError when it
// cannot be written.
void writeFontSetFile(const QString& path, double letterHeight, double gap, const TLS_FontSets& sets);
// Copies a file that could not be read whole to a free name beside it
// ("…_unreadable.vekls", then "…_unreadable_2.vekls" …), so that replacing it
// loses nothing; the copy is written atomically, whole or not at all.
// Returns the copy's path; FileError when it cannot be copied.
QString keepFontSetFileAside(const QString& path);
// Adds the sets whose names `into` does not hold yet, at the end; returns how many.
int addNewFontSets(TLS_FontSets& into, const TLS_FontSets& from);

// One row of the editing grid as typed: the letter ("SPACE" for the blank),
// the quantity and the width.
struct TStampGridRow {
    QString letter, quantity, width;
};
// The stamps of the grid: empty rows skipped, a letter cut to its first
// character, the first row of a letter winning. Every row is read before
// anything is returned: a bad quantity or width (one beyond the range of a
// single too) throws FormatError naming the row (counted from 1), and more
// than kMaxStampsPerSet letters throw FormatError, so a set is never left
// half filled.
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
