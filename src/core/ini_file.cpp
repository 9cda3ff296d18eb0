/*
 * Turns INI text into an ordered list of sections, each holding its lines in order, and turns that
 * list back into text. A line with an empty key is text kept verbatim, and lookups skip it. The
 * typed readers go through value() and the typed writers through setValue(), so case matching and
 * the first-match rule live in one place. Lookups scan the lists from the front. The merge at the
 * end uses the same public calls to combine several states of one document.
 */
#include "core/ini_file.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/number_format.h"

#include <QFile>

#include <cmath>
#include <limits>

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Accepts decimal digits with an optional sign and surrounding blanks. Empty text, "12.5" and
// numbers beyond 64 bits give no result, which the callers turn into their default.
std::optional<std::int64_t> parseInteger(const QString& text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return std::int64_t(v);
}

}  // namespace

IniFile IniFile::fromText(const QString& text) {
    IniFile ini;
    QString body = text;
    // Left in place, the mark would be the first character of the first line, and a "[Section]"
    // there would not be seen as a header.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    const QStringList lines = body.split(QLatin1Char('\n'));
    // Null until the first header, so earlier lines go to the preamble, which value() and keys()
    // don't search.
    Section* current = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        // Splitting at the line feed leaves the carriage return of a CR LF pair. In a verbatim
        // line it would be written back in front of a new CR LF.
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // The split leaves one empty piece after a final line end.
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            ini.sections_.append(Section{trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            // Taken again after each append, because growing the list may move its sections and
            // leave an older pointer dangling.
            current = &ini.sections_.last();
            continue;
        }
        Line line;
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c". A line starting
        // with ";" or with nothing but blanks before the "=" stays verbatim.
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !raw.left(eq).trimmed().isEmpty()) {
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
        } else {
            line.value = raw;
        }
        (current ? current->lines : ini.preamble_).append(line);
    }
    // Blank separator lines are rewritten by toText(); keeping them too
    // would make every rewrite add one more.
    for (Section& s : ini.sections_)
        while (!s.lines.isEmpty() && s.lines.last().key.isEmpty() && s.lines.last().value.trimmed().isEmpty())
            s.lines.removeLast();
    while (!ini.preamble_.isEmpty() && ini.preamble_.last().value.trimmed().isEmpty())
        ini.preamble_.removeLast();
    return ini;
}

IniFile IniFile::load(const QString& path) {
    if (!QFile::exists(path))
        return {};
    return fromText(QString::fromUtf8(readFileWithin(path, kMaxIniFileBytes)));
}

QString IniFile::toText() const {
    static const QString eol = QStringLiteral("\r\n");
    QString out;
    auto writeLines = [&](const QList<Line>& lines) {
        for (const Line& l : lines)
            out += (l.key.isEmpty() ? l.value : l.key + QLatin1Char('=') + l.value) + eol;
    };
    writeLines(preamble_);
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        // The separator goes in front of a section rather than after it, so the text neither
        // starts nor ends with an added blank line.
        if (i > 0 || !preamble_.isEmpty())
            out += eol;
        out += QLatin1Char('[') + sections_[i].name + QLatin1Char(']') + eol;
        writeLines(sections_[i].lines);
    }
    return out;
}

void IniFile::save(const QString& path) const {
    writeFileAtomicallyIfChanged(path, toText().toUtf8());
}

// The pointer leads into sections_ and holds only until that list changes.
const IniFile::Section* IniFile::findSection(const QString& name) const {
    for (const Section& s : sections_)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name) {
    // Non-const iteration detaches the shared section list, so a change made
    // through the result never shows in a copy of this document.
    for (Section& s : sections_)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) != nullptr;
}

// A key with an empty value, as in "key=", counts as present.
bool IniFile::hasKey(const QString& section, const QString& key) const {
    return value(section, key).has_value();
}

QStringList IniFile::sectionNames() const {
    QStringList names;
    for (const Section& s : sections_)
        names.append(s.name);
    return names;
}

// Lists the first section of that name only; a key repeated in it appears once for each line.
QStringList IniFile::keys(const QString& section) const {
    QStringList names;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty())
                names.append(l.key);
    return names;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty() && sameName(l.key, key))
                return l.value;
    return std::nullopt;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    Section* s = findSection(section);
    if (!s) {
        sections_.append(Section{section, {}});
        // Fetched after the append, since findSection() returned null and the new section now sits
        // last.
        s = &sections_.last();
    }
    for (Line& l : s->lines)
        if (!l.key.isEmpty() && sameName(l.key, key)) {
            // Only the value changes; the key keeps the spelling it has in the file.
            l.value = value;
            return;
        }
    s->lines.append(Line{key, value});
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    return value(section, key).value_or(defaultValue);
}

// Words such as "true" are not integers and so give the default.
bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInt64(section, key, defaultValue ? 1 : 0) != 0;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const std::int64_t v = readInt64(section, key, defaultValue);
    // Checked before narrowing: 3000000000 fits 64 bits but not a 32-bit int, and gives the
    // default instead of a wrapped number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return defaultValue;
    return int(v);
}

std::int64_t IniFile::readInt64(const QString& section, const QString& key, std::int64_t defaultValue) const {
    const auto text = value(section, key);
    if (!text)
        return defaultValue;
    return parseInteger(*text).value_or(defaultValue);
}

float IniFile::readFloat(const QString& section, const QString& key, float defaultValue) const {
    const auto text = value(section, key);
    if (!text)
        return defaultValue;
    QString normalised = *text;
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    try {
        const double v = numfmt::parse(normalised);
        const float f = float(v);
        // A hand-edited value beyond single range would become infinite and
        // spread through every computation that uses it.
        return std::isfinite(f) ? f : defaultValue;
    } catch (const FormatError&) {
        return defaultValue;
    }
}

std::uint32_t IniFile::readColor(const QString& section, const QString& key, std::uint32_t defaultValue) const {
    // Read as 64 bits because opaque colours exceed a signed 32-bit int: FF000000 is stored as
    // 4278190080. The mask also maps the signed form -16777216 to the same colour.
    return std::uint32_t(std::uint64_t(readInt64(section, key, std::int64_t(defaultValue))) & 0xFFFFFFFFu);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    setValue(section, key, value);
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeInteger(const QString& section, const QString& key, std::int64_t value) {
    setValue(section, key, QString::number(qlonglong(value)));
}

void IniFile::writeFloat(const QString& section, const QString& key, float value) {
    setValue(section, key, numfmt::general(double(value)));
}

void IniFile::writeColor(const QString& section, const QString& key, std::uint32_t value) {
    setValue(section, key, QString::number(qulonglong(value)));
}

// Walks the keys of now only, so a key missing from now is left alone in the file and never
// deleted.
void mergeChangedValues(IniFile& into, const IniFile& read, const IniFile* started, const IniFile& now) {
    for (const QString& section : now.sectionNames()) {
        for (const QString& key : now.keys(section)) {
            // Safe to dereference: the key was just listed from the same first matching section
            // that value() searches.
            const QString mine = *now.value(section, key);
            const std::optional<QString> current = into.value(section, key);
            if (current == mine)
                continue;
            // Also true when the key is absent both from the file and from what was read, as for a
            // key this writer introduces.
            const bool untouchedByOthers = current == read.value(section, key);
            const bool changedHere = !started || started->value(section, key) != mine;
            // With read and started both "1" and the file now "3", a value of "2" here is written,
            // while an unchanged "1" leaves the other writer's "3". A key no longer in the file is
            // put back even if this writer never changed it.
            if (untouchedByOthers || changedHere || !current)
                into.setValue(section, key, mine);
        }
    }
}
