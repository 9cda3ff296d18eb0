#pragma once

// The text tool without its widgets: the text under edit, its start, its
// commits and its cancellation. A new text is a shape of this session until
// the first commit of a non-empty text puts it into the document; from then
// on (and for a document text opened for editing) the session names it by
// identifier.

#include "core/geometry_types.h"
#include "model/vek_path.h"
#include "tools/editor_state.h"

#include <QString>

#include <optional>

class TEditorCore;
class TVek_Path;

// The text tab's settings, lengths in millimetres.
struct TTextSettings {
    float fontSize = 10.0f;   // nbFontSize
    float rotation = 0.0f;    // nbTextRotation, degrees
    QString fontFamily;       // cmbFontNames
    float stretch = 1.0f;     // nbTextTracking
    float radius = 0.0f;      // nbTextRadius1; 0 is straight
    bool fill = true;         // chkTextFill
};

struct TTextEditing {
    TShapeId FEditingText = kNoShape;    // the document text under edit
    std::optional<TVek_Path> FNewText;   // a new text not yet in the document
    TPointF FTextEditPosRp;              // where the new text starts
    int FLastTextEditKey = 0;            // last key pressed in the text box

    bool isEditing() const { return FEditingText != kNoShape || FNewText.has_value(); }
};

// Starts a new text at pos in the current style with the given fill. An
// earlier edit is given up first (a new text never typed into is dropped).
void beginTextEditing(TEditorCore& core, TTextEditing& editing, TPointF pos, bool fill);

// Ends the edit: nothing is under edit any more (a new text not yet in the
// document is dropped).
void endTextEditing(TTextEditing& editing);

// Cancels the edit: a new text never typed into is dropped and the edit
// ends; for a document text the edit stays open and its own text comes
// back, to be put into the text box.
std::optional<QString> cancelTextEditing(TEditorCore& core, TTextEditing& editing);

// A commit of the text box: the text, trimmed, is drawn with the settings
// at the text's start. A new text joins the document on the active layer,
// selected; an empty text (or one without outline) leaves it. Every commit
// that has a document text, or removes one, is one history step. False when
// nothing is under edit.
bool commitEditedText(TEditorCore& core, TTextEditing& editing, const QString& text, const TTextSettings& settings);

// A change of the tab's settings: the text under edit is drawn again from
// its own text with them, without a history step. False when nothing is
// under edit, nothing was typed yet, or every setting equals the text's.
bool applyTextSettings(TEditorCore& core, TTextEditing& editing, const TTextSettings& settings);

// Width and height in millimetres of the text's outline at that size.
TPointF measureText(const QString& fontFamily, float fontSize, const QString& text);
