#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The font list: which font families the text tool's font box offers. The
// user edits one family per line, previews each in the chosen family, and
// may reset the list to the installed families.
class TfrmFontList : public QDialog {
    Q_OBJECT
public:
    // systemFamilies: the installed families as the system lists them
    // (empty: Qt's font database).
    explicit TfrmFontList(QWidget* parent = nullptr, std::function<QStringList()> systemFamilies = {});

    // Every installed family once, by the name QFont takes, without the
    // vertical-writing variants whose names begin with "@", sorted.
    void GetSystemFonts(QStringList& FontList) const;
    // The same rule on a list of family names.
    static QStringList cleanFontFamilies(const QStringList& families);
    // The family a name stands for: the font database tells families that
    // several foundries make apart by a tag ("C059 [UKWN]"), which is no part
    // of the family's name.
    static QString familyName(const QString& name);
    // Each name as its family, once, in the order given.
    static QStringList familyNames(const QStringList& names);

    // The memo's lines as family names, trimmed, without empty ones.
    QStringList fontNames() const;

    void Button1Click();
    void cmbFontListChange();
    void memoFontListChangeTracking();

    QLabel* lblFontList = nullptr;
    QPlainTextEdit* memoFontList = nullptr;
    QComboBox* cmbFontList = nullptr;
    QPlainTextEdit* memoPreviewText = nullptr;
    QPushButton* Button1 = nullptr;       // "Reset"
    QPushButton* btnOK = nullptr;
    QPushButton* btnBJ_Cancel = nullptr;  // the default button

private:
    void updateFontPreview();
    std::function<QStringList()> FSystemFamilies;
};
