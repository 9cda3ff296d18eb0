// Every text the user reads comes from the translation table: a scan of the
// window, tool and canvas sources for string literals handed to a call that
// shows text (captions, titles, tips, menu entries, status lines, messages,
// the prompts, the exceptions shown as messages). A literal passes when it is
// a key, when it is the English phrase of a key the same file names (the text
// a component shows until its key's phrase replaces it), when it is a name
// (an identifier such as an object name) or when it holds no words (signs,
// numbers, units, format marks).
#include "i18n/multi_lang.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <string>

namespace {

const TMultiLang& builtIn() {
    static const TMultiLang store;
    return store;
}

// Texts that read the same in every language: the unit words, the program's
// and the formats' names, the radius sign, and the language menu's title,
// which names itself in Japanese and English so that a user lost in a
// language they cannot read still finds it.
const QSet<QString> kAllowed = {QStringLiteral("mm"),      QStringLiteral("in"),      QStringLiteral("Tesvano CAD"),
                                QStringLiteral("PDF"),     QStringLiteral("SVG"),     QStringLiteral("DXF R12"),
                                QStringLiteral("DXF R14"), QStringLiteral("R = "),    QStringLiteral("言語(Language)")};

// Calls whose literal arguments reach the screen.
const QRegularExpression kSink(QStringLiteral(
    "\\b(setText|setWindowTitle|setToolTip|setStatusTip|setWhatsThis|setPlaceholderText|setTitle|setTabText|"
    "addTab|insertTab|addItem|addItems|insertItem|addAction|addMenu|QLabel|QPushButton|QCheckBox|QRadioButton|"
    "QGroupBox|QToolButton|QAction|QMenu|information|warning|critical|question|showStatus|showCursorStatus|"
    "showMessage|showError|showRangeText|inputText|ask|setLabelText|tr|translate|setAccessibleName|addRow|"
    "openFileName|openFileNames|saveFileName|getOpenFileName|getSaveFileName|getExistingDirectory|setHtml|"
    "setPlainText|UserError|FileError|FormatError|label|setCaptionText|makeOn|makeAction|add|addCheck|addLabel|"
    "addButton|named|group|phrase)\\s*\\("));

// A C++ string literal, with an optional encoding prefix.
const QRegularExpression kLiteral(QStringLiteral("(?:u8|u|L|U)?\"((?:[^\"\\\\\\n]|\\\\.)*)\""));

// Literals with nothing but blanks between them read as one text.
const QRegularExpression kJoin(QStringLiteral("^\\s*$"));

// A name rather than a text: starts in lower case, or holds "_", a digit or a
// lower-case letter followed by a capital ("edName", "Button1", "lblTG_Caption").
const QRegularExpression kName(QStringLiteral("^(?:[a-z]\\w*|\\w*(?:_|\\d|[a-z][A-Z])\\w*)$"));

// Markup, format marks, file patterns and unit words; a text that is nothing
// else holds no words.
const QRegularExpression kNoWords(QStringLiteral("<[^>]*>|%\\d|&amp;|\\*\\.\\w+|\\b(?:mm|cm|in|px|pt|dpi|DPI)\\b"));
const QRegularExpression kLetter(QStringLiteral("\\p{L}"));

// Comments become blanks (lines keep their numbers); literals stay.
QString withoutComments(const QString& source) {
    QString out = source;
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = source[i];
        if (c == u'"' || c == u'\'') {
            qsizetype j = i + 1;
            while (j < n && source[j] != c)
                j += source[j] == u'\\' ? 2 : 1;
            i = j + 1;
        } else if (source.mid(i, 2) == u"//") {
            while (i < n && source[i] != u'\n')
                out[i++] = u' ';
        } else if (source.mid(i, 2) == u"/*") {
            const qsizetype end = source.indexOf(u"*/", i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            for (; i < stop; ++i)
                if (source[i] != u'\n')
                    out[i] = u' ';
        } else {
            ++i;
        }
    }
    return out;
}

// The index of the parenthesis closing the one at open.
qsizetype closingParenthesis(const QString& s, qsizetype open) {
    int depth = 0;
    for (qsizetype j = open; j < s.size(); ++j) {
        const QChar c = s[j];
        if (c == u'"') {
            for (++j; j < s.size() && s[j] != u'"';)
                j += s[j] == u'\\' ? 2 : 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return j;
        }
    }
    return s.size();
}

QString unescaped(const QString& literal) {
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] != u'\\' || i + 1 == literal.size()) {
            text += literal[i];
            continue;
        }
        const QChar e = literal[++i];
        text += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e;
    }
    return text;
}

class SourceTexts : public ::testing::Test {
protected:
    void SetUp() override {
        const TIndividualLang* english = builtIn().language(QStringLiteral("en"));
        ASSERT_NE(english, nullptr);
        for (const QString& key : english->keys())
            FKeysOfEnglish[*english->find(key)].insert(key);
        FEnglish = english;
    }

    // The texts of one file that come from no key, as "line: text".
    QStringList strayTexts(const QString& path) const {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            return {};
        }
        const QString source = withoutComments(QString::fromUtf8(file.readAll()));
        QSet<QString> keysNamed;
        for (const auto& m : kLiteral.globalMatch(source))
            if (FEnglish->contains(m.captured(1)))
                keysNamed.insert(m.captured(1));

        QStringList stray;
        QSet<qsizetype> seen;  // a literal inside nested calls counts once
        for (const auto& call : kSink.globalMatch(source)) {
            const qsizetype end = closingParenthesis(source, call.capturedEnd() - 1);
            const QString arguments = source.left(end);
            QList<QRegularExpressionMatch> pieces;
            QList<QList<QRegularExpressionMatch>> texts;
            for (auto it = kLiteral.globalMatch(arguments, call.capturedEnd()); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (!texts.isEmpty()) {
                    const qsizetype after = texts.last().last().capturedEnd();
                    if (kJoin.match(arguments.mid(after, m.capturedStart() - after)).hasMatch()) {
                        texts.last() << m;
                        continue;
                    }
                }
                texts << QList<QRegularExpressionMatch>{m};
            }
            for (const auto& parts : texts) {
                if (seen.contains(parts.first().capturedStart()))
                    continue;
                seen.insert(parts.first().capturedStart());
                QString text;
                for (const auto& part : parts)
                    text += part.captured(1);
                text = unescaped(text);
                if (!isTableText(text, keysNamed)) {
                    const qsizetype line = source.left(parts.first().capturedStart()).count(u'\n') + 1;
                    stray << QStringLiteral("%1: \"%2\"").arg(line).arg(text);
                }
            }
        }
        return stray;
    }

    bool isTableText(const QString& text, const QSet<QString>& keysNamed) const {
        if (FEnglish->contains(text) || kName.match(text).hasMatch() || kAllowed.contains(text))
            return true;
        if (!QString(text).remove(kNoWords).contains(kLetter))
            return true;
        const auto keys = FKeysOfEnglish.constFind(text);
        return keys != FKeysOfEnglish.constEnd() && keys->intersects(keysNamed);
    }

    const TIndividualLang* FEnglish = nullptr;
    QHash<QString, QSet<QString>> FKeysOfEnglish;
};

TEST_F(SourceTexts, EveryTextShownComesFromTheTable) {
    const QDir sources(QStringLiteral(TESVANO_SOURCE_DIR));
    int files = 0;
    for (const char* folder : {"widgets", "mainwindow", "tools", "canvas", "app"}) {
        const QDir dir(sources.filePath(QString::fromLatin1(folder)));
        for (const QString& name : dir.entryList({QStringLiteral("*.cpp")}, QDir::Files, QDir::Name)) {
            ++files;
            for (const QString& stray : strayTexts(dir.filePath(name)))
                ADD_FAILURE() << folder << '/' << name.toStdString() << ':' << stray.toStdString();
        }
    }
    EXPECT_GT(files, 100);
}

// The scan itself: what it takes for a text and what it lets pass.
TEST_F(SourceTexts, TellsTextsFromKeysNamesAndSigns) {
    const QString path = QDir::temp().filePath(QStringLiteral("tesvano_source_texts_case.cpp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"(
        // setText(QStringLiteral("In a comment"));
        label->setText(QStringLiteral("Stray caption"));
        auto* ok = named(new QPushButton(QStringLiteral("OK"), this), "btnDialog_OK");
        box->setToolTip(phrase("actUndo", "Undo"));
        prompts.showError(QStringLiteral("Two literals "
                                         "read as one."));
        edit->setText(QStringLiteral("%1 × %2 mm").arg(w).arg(h));
        frame->setObjectName(QStringLiteral("pnlDemo")); addItem(QStringLiteral("edName"));
        status->setText(QStringLiteral("Width:"));
        throw UserError(QStringLiteral("Cannot open \"%1\"").arg(name));
    )");
    file.close();
    EXPECT_EQ(strayTexts(path), (QStringList{QStringLiteral("3: \"Stray caption\""),
                                             QStringLiteral("6: \"Two literals read as one.\""),
                                             QStringLiteral("10: \"Width:\""),
                                             QStringLiteral("11: \"Cannot open \"%1\"\"")}));
    QFile::remove(path);
}

}  // namespace
