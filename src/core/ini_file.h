#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// An INI document that keeps its sections and keys in the order they were
// first seen or written, so rewriting a file changes only the values it
// sets and leaves every other key where it was. Section and key names
// match without regard to case, as the INI services on Windows do; the
// first section or key of a repeated name is the one read and written.
//
// Text form: "[Section]" header lines and "key=value" lines; blanks around
// names and values are ignored on reading, lines without "=" (comments,
// blank lines) are kept as they are. Written with CR LF line ends and a
// blank line between sections; read with any line end, with or without a
// UTF-8 byte-order mark.
class IniFile {
public:
    IniFile() = default;

    static IniFile fromText(const QString& text);
    // An empty document when the file does not exist; FileError when it
    // exists but cannot be read, FileTooLargeError (before it is read) when
    // it is larger than kMaxIniFileBytes. The text is read as UTF-8.
    static IniFile load(const QString& path);
    // Settings files are a few kilobytes; this leaves room for long lists.
    static constexpr qint64 kMaxIniFileBytes = qint64(4) << 20;

    QString toText() const;
    // Written atomically: a failed write leaves the previous file intact.
    // A file that holds this text already is not written (its folder may
    // not be writable). Throws FileError.
    void save(const QString& path) const;

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sectionNames() const;
    QStringList keys(const QString& section) const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    // Adds the section at the end, or the key at the end of its section,
    // when missing; otherwise replaces the value in place.
    void setValue(const QString& section, const QString& key, const QString& value);

    // Typed readers: a missing key or a value that does not parse gives
    // the default.
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Any integer; non-zero is true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    std::int64_t readInt64(const QString& section, const QString& key, std::int64_t defaultValue) const;
    // Decimal commas are accepted (a file written under such a locale).
    float readFloat(const QString& section, const QString& key, float defaultValue) const;
    // The low 32 bits of the stored 64-bit integer: colours are written as
    // the unsigned decimal value of AARRGGBB.
    std::uint32_t readColor(const QString& section, const QString& key, std::uint32_t defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeBool(const QString& section, const QString& key, bool value);  // "1" / "0"
    void writeInteger(const QString& section, const QString& key, std::int64_t value);
    // General decimal text of the value widened to double (0.1f is
    // written 0.100000001490116), "." as separator.
    void writeFloat(const QString& section, const QString& key, float value);
    void writeColor(const QString& section, const QString& key, std::uint32_t value);

private:
    struct Line {
        QString key;    // empty for a line kept verbatim
        QString value;  // the value, or the verbatim text
    };
    struct Section {
        QString name;
        QList<Line> lines;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);

    QList<Line> preamble_;  // lines before the first section header
    QList<Section> sections_;
};

// Merges one writer's values into a file that several writers share, key by
// key, in the order of now. read is the file as this writer read it, started
// what it held once it had started (values that start-up derived, such as a
// chosen default, are not its user's changes), now what it holds now, into
// the file as it is at this moment. A value of now goes into the file when
// the file differs from it and either nobody else changed that key since it
// was read, or this writer changed it during its run. Without started every
// value of now counts as changed.
void mergeChangedValues(IniFile& into, const IniFile& read, const IniFile* started, const IniFile& now);
