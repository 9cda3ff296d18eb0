#pragma once

#include "core/geometry_types.h"
#include "widgets/form_translation.h"
#include "widgets/tool_panel.h"

class QAction;
class QLineEdit;
class QPushButton;
class QToolButton;
struct TTextEditing;
struct TTextSettings;
class TVek_Path;

// The text tool's page: the box a text is typed into, its cancel button, the
// font list and its edit button, and the text's size, rotation, stretch,
// radius and fill. Enter in the text box commits the text under edit; a
// changed setting draws it again.
class TTextPanel : public TToolPanel, public TTranslatedTexts {
public:
    // editing: the window's text under edit; editFontList: the action the
    // font list's button runs.
    TTextPanel(QWidget* parent, TEditorCore& core, TTextEditing& editing, QAction* editFontList);
    // The settings are read when a text is drawn, not kept in the options.
    void writeOptions() override {}
    void translateTexts(TFunctionRef<QString(const QString& key)> lookup) override;

    // A new text at pos: the text box is emptied and opened, the stretch
    // and radius start over.
    void beginEditing(TPointF pos);
    // The edit ends: the text box is emptied and closed.
    void endEditing();
    // The cancel button: a new text goes, a document text gets its own text back.
    void cancelEditing();
    // A text of the document was picked: a text typed into the box is
    // committed first, then the panel shows the picked text's text, font,
    // size, rotation, stretch, fill and radius and edits it.
    void loadText(const TVek_Path& text);

    QLineEdit* textBox() const { return FText; }
    QComboBox* fontNames() const { return FFonts; }
    TNumberBox* fontSize() const { return FSize; }
    TNumberBox* rotation() const { return FRotation; }
    TNumberBox* radius() const { return FRadius; }

private:
    TTextSettings settings() const;
    // Enter in the text box.
    void commitText();

    TTextEditing& FEditing;
    QLineEdit* FText;
    QPushButton* FCancel;
    QComboBox* FFonts;
    QToolButton* FEditFonts;
    TNumberBox* FSize;
    TNumberBox* FRotation;
    TNumberBox* FTracking;
    TNumberBox* FRadius;
    QCheckBox* FFill;
};
