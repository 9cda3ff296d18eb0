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

    // Every installed family once, without the vertical-writing variants
    // whose names begin with "@", sorted.
    void GetSystemFonts(QStringList& FontList) const;
    // The same rule on a list of family names.
    static QStringList cleanFontFamilies(const QStringList& families);

    // The memo's lines, trimmed, without empty ones.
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
