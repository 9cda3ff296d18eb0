#include "generators/letter_stamp.h"

#include "core/errors.h"
#include "core/json_read.h"
#include "core/number_format.h"
#include "i18n/messages.h"

#include <algorithm>

#include <QJsonArray>

void TLetterStamp::parseJson(const QJsonObject& object) {
    FLetter = jsonread::string(object, "lt");
    FWidth = float(jsonread::number(object, "w"));
    FQuantity = jsonread::integer(object, "q");
}

TLetterStamp* TLS_FontSet::findLetterStamp(const QString& letter) {
    for (TLetterStamp& stamp : FLetterStamps)
        if (stamp.FLetter == letter)
            return &stamp;
    return nullptr;
}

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

void TLS_FontSet::parseJson(const QJsonObject& object) {
    FName = jsonread::string(object, "name");
    if (object.contains(QLatin1String("font_face")))
        FFontFace = jsonread::string(object, "font_face");
    const QJsonValue stamps = object.value(QLatin1String("stamps"));
    if (!stamps.isArray())
        return;
    for (const QJsonValue& item : stamps.toArray()) {
        if (!item.isObject())
            continue;
        TLetterStamp stamp;
        stamp.parseJson(item.toObject());
        FLetterStamps.push_back(std::move(stamp));
    }
}

TLS_FontSet* TLS_FontSets::findFontSetByName(const QString& name) {
    for (auto it = rbegin(); it != rend(); ++it)
        if (it->FName == name)
            return &*it;
    return nullptr;
}

TFontSetFileContent readFontSetFile(const QByteArray& bytes) {
    TFontSetFileContent content;
    QJsonObject root;
    try {
        root = jsonread::parseObject(bytes);
    } catch (const FormatError&) {
        return content;  // not a font-set file at all: nothing in it
    }
    content.letterHeight = float(jsonread::number(root, "letter_height", 7.0));
    content.gap = float(jsonread::number(root, "gap", 0.0));
    const QJsonValue sets = root.value(QLatin1String("font_sets"));
    if (!sets.isArray())
        return content;
    try {
        for (const QJsonValue& item : sets.toArray()) {
            TLS_FontSet set;
            set.parseJson(item.toObject());
            if (!content.sets.findFontSetByName(set.FName))
                content.sets.push_back(std::move(set));
        }
    } catch (const FormatError& e) {
        content.error = e.message();
    }
    return content;
}

int addNewFontSets(TLS_FontSets& into, const TLS_FontSets& from) {
    int added = 0;
    for (const TLS_FontSet& set : from) {
        if (into.findFontSetByName(set.FName))
            continue;
        into.push_back(set);
        ++added;
    }
    return added;
}

std::vector<TLetterStamp> readStampGrid(const std::vector<TStampGridRow>& rows) {
    std::vector<TLetterStamp> stamps;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TStampGridRow& row = rows[i];
        if (row.letter.isEmpty())
            continue;
        const QString letter = row.letter == QStringLiteral("SPACE") ? QStringLiteral(" ") : row.letter.left(1);
        bool known = false;
        for (const TLetterStamp& s : stamps)
            known = known || s.FLetter == letter;
        if (known)
            continue;
        TLetterStamp stamp;
        stamp.FLetter = letter;
        bool ok = false;
        stamp.FQuantity = row.quantity.trimmed().toInt(&ok);
        if (!ok)
            throw FormatError(i18n::text(QStringLiteral("LS_ERR_BAD_CELL")).arg(i + 1).arg(row.quantity));
        try {
            stamp.FWidth = float(numfmt::parse(row.width));
        } catch (const FormatError&) {
            throw FormatError(i18n::text(QStringLiteral("LS_ERR_BAD_CELL")).arg(i + 1).arg(row.width));
        }
        stamps.push_back(std::move(stamp));
    }
    return stamps;
}

TStampUsage calcStampUsage(TLS_FontSet& set, const QString& text, double letterHeight, double gap) {
    TStampUsage usage;
    set.clearUsedCount();
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = body.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // a closing line break starts no line of its own
    float widest = 0.0f;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        usage.report << QStringLiteral("<LINE #%1>").arg(i + 1) << QStringLiteral("# of letters=%1").arg(line.size());
        float width = 0.0f;
        bool stamped = false;
        for (const QChar c : line) {
            if (const TLetterStamp* stamp = set.addCount(QString(c))) {
                width = float(double(width) + stamp->FWidth);
                stamped = true;
            } else {
                usage.report << QStringLiteral("Letter ") + c + QStringLiteral(" is not registered.");
            }
        }
        usage.report << QStringLiteral("Total: ") + numfmt::fixed(width, 2) + QStringLiteral("mm") << QString();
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
        if (stamp.FUsedCount > stamp.FQuantity)
            entry += QStringLiteral(" (%1)").arg(stamp.FQuantity - stamp.FUsedCount);
        usage.report << entry;
    }
    return usage;
}
