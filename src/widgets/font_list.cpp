/*
 * A dialog in which the memo's text is the list itself and everything else follows from it. Each
 * edit copies the memo's family names into the combo box, and the entry chosen there sets the font
 * of the preview text. Reset only replaces the memo's text and lets the same path do the rest. The
 * memo starts empty, and fontNames() reads the result from it. OK and Cancel merely end the dialog
 * with their result.
 */
#include "widgets/font_list.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>

#include <algorithm>

TfrmFontList::TfrmFontList(QWidget* parent, std::function<QStringList()> systemFamilies)
    : QDialog(parent), FSystemFamilies(std::move(systemFamilies)) {
    // Object names are what translateForm looks phrases up by, so a renamed control asks for a
    // different phrase.
    setObjectName(QStringLiteral("frmFontList"));
    setWindowTitle(tr("Font List"));
    resize(640, 420);
    auto* grid = new QGridLayout(this);

    lblFontList = new QLabel(tr("Font List:"), this);
    lblFontList->setObjectName(QStringLiteral("lblFontList"));
    grid->addWidget(lblFontList, 0, 0);
    memoFontList = new QPlainTextEdit(this);
    memoFontList->setObjectName(QStringLiteral("memoFontList"));
    // Spans two rows, so the memo reaches down beside both the preview text and the buttons.
    grid->addWidget(memoFontList, 1, 0, 2, 1);

    auto* previewRow = new QHBoxLayout;
    auto* previewLabel = new QLabel(tr("Preview:"), this);
    previewLabel->setObjectName(QStringLiteral("lblFontPreview"));
    previewRow->addWidget(previewLabel);
    cmbFontList = new QComboBox(this);
    cmbFontList->setObjectName(QStringLiteral("cmbFontList"));
    previewRow->addWidget(cmbFontList, 1);
    grid->addLayout(previewRow, 0, 1);
    memoPreviewText = new QPlainTextEdit(this);
    memoPreviewText->setObjectName(QStringLiteral("memoPreviewText"));
    memoPreviewText->setFont(QFont(QStringLiteral("Arial"), 16));
    grid->addWidget(memoPreviewText, 1, 1);

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(tr("Reset"), this);
    Button1->setObjectName(QStringLiteral("btnFontListReset"));
    // An auto-default button becomes the default while it has the focus; switching that off here
    // and on OK leaves Cancel as the button that Enter presses.
    Button1->setAutoDefault(false);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnDialog_OK"));
    btnOK->setAutoDefault(false);
    buttons->addWidget(btnOK);
    btnBJ_Cancel = new QPushButton(tr("Cancel"), this);
    btnBJ_Cancel->setObjectName(QStringLiteral("btnBJ_Cancel"));
    btnBJ_Cancel->setDefault(true);
    buttons->addWidget(btnBJ_Cancel);
    grid->addLayout(buttons, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);

    connect(Button1, &QPushButton::clicked, this, &TfrmFontList::Button1Click);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnBJ_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(memoFontList, &QPlainTextEdit::textChanged, this, &TfrmFontList::memoFontListChangeTracking);
    connect(cmbFontList, &QComboBox::currentIndexChanged, this, &TfrmFontList::cmbFontListChange);
    // No signal has fired yet, so the preview's look for an empty choice is set by hand.
    updateFontPreview();
}

QString TfrmFontList::familyName(const QString& name) {
    // Matches one tag at the very end together with the blanks around it: "A [B] [C]" becomes "A
    // [B]", and brackets in the middle of a name stay.
    static const QRegularExpression foundryTag(QStringLiteral("\\s*\\[[^\\[\\]]*\\]\\s*$"));
    const QString trimmed = name.trimmed();
    const QString family = QString(trimmed).remove(foundryTag);
    // A name that is nothing but a tag is kept as it is.
    return family.isEmpty() ? trimmed : family;
}

QStringList TfrmFontList::familyNames(const QStringList& names) {
    QStringList result;
    QSet<QString> seen;
    for (const QString& name : names) {
        const QString family = familyName(name);
        // Names are compared without regard to case after the tag is gone, and the first spelling
        // wins: "Arial", "ARIAL" and "Arial [X]" give "Arial".
        if (family.isEmpty() || seen.contains(family.toCaseFolded()))
            continue;
        seen.insert(family.toCaseFolded());
        result.append(family);
    }
    return result;
}

QStringList TfrmFontList::cleanFontFamilies(const QStringList& families) {
    QStringList result = familyNames(families);
    // Runs after familyNames has trimmed the names, so a blank in front of the "@" does not hide
    // it. remove_if only moves the kept names forward; erase then cuts off the rest.
    result.erase(std::remove_if(result.begin(), result.end(),
                                [](const QString& name) { return name.startsWith(QLatin1Char('@')); }),
                 result.end());
    std::sort(result.begin(), result.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return result;
}

void TfrmFontList::GetSystemFonts(QStringList& FontList) const {
    // Calling an empty std::function throws, hence the test before the call.
    FontList = cleanFontFamilies(FSystemFamilies ? FSystemFamilies() : QFontDatabase::families());
}

QStringList TfrmFontList::fontNames() const {
    QStringList names;
    for (QTextBlock block = memoFontList->document()->begin(); block.isValid(); block = block.next()) {
        // Repeated families are kept here, unlike in familyNames, so a name typed on two lines
        // also appears twice in the combo box.
        const QString name = familyName(block.text());
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

void TfrmFontList::Button1Click() {
    QStringList families;
    GetSystemFonts(families);
    // Setting the text emits textChanged, which refills the combo box and the preview.
    memoFontList->setPlainText(families.join(QLatin1Char('\n')));
}

void TfrmFontList::cmbFontListChange() {
    updateFontPreview();
}

void TfrmFontList::memoFontListChangeTracking() {
    const QStringList names = fontNames();
    // Without the blocker, changes of the current index would restyle the preview in the middle of
    // the update; it is refreshed once at the end instead.
    const QSignalBlocker quiet(cmbFontList);
    for (int k = 0; k < names.size(); ++k) {
        // Entries are overwritten in place rather than cleared and added again, so the chosen row
        // stays chosen while its line is being edited.
        if (k < cmbFontList->count())
            cmbFontList->setItemText(k, names[k]);
        else
            cmbFontList->addItem(names[k]);
    }
    // Surplus entries go from the end, which leaves the indexes of the others unchanged.
    while (cmbFontList->count() > names.size())
        cmbFontList->removeItem(cmbFontList->count() - 1);
    if (!names.isEmpty() && cmbFontList->currentIndex() < 0)
        cmbFontList->setCurrentIndex(0);
    updateFontPreview();
}

void TfrmFontList::updateFontPreview() {
    QPalette palette = memoPreviewText->palette();
    if (cmbFontList->currentIndex() < 0) {
        palette.setColor(QPalette::Text, QColor(0xFF808080));
    } else {
        palette.setColor(QPalette::Text, QColor(0xFF000000));
        // Starts from the preview's present font, so only the family changes and the size stays.
        QFont font = memoPreviewText->font();
        font.setFamily(cmbFontList->currentText());
        memoPreviewText->setFont(font);
    }
    memoPreviewText->setPalette(palette);
    memoPreviewText->viewport()->update();
}
