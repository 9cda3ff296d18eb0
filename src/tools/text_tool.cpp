/*
 * Carries a text from first typing to its place in the document. The session holds either a shape
 * of its own, not yet in the document, or the identifier of a document shape; the first commit
 * that yields an outline moves it from one to the other. Later commits look the shape up again by
 * identifier and redraw or remove it, while settings changes redraw it without a history step.
 */
#include "tools/text_tool.h"

#include "model/vek_path.h"
#include "tools/drawing_steps.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"

// Ending the earlier edit also clears its identifier, so a new text and a document text are not
// under edit together.
void beginTextEditing(TEditorCore& core, TTextEditing& editing, TPointF pos, bool fill) {
    endTextEditing(editing);
    editing.FTextEditPosRp = pos;
    TVek_Path text = drawing_steps::newShapeInCurrentStyle(core);
    text.setStartPt(pos);
    text.setTextFill(fill);
    editing.FNewText = std::move(text);
}

void endTextEditing(TTextEditing& editing) {
    editing.FNewText.reset();
    editing.FEditingText = kNoShape;
    editing.FLastTextEditKey = 0;
}

std::optional<QString> cancelTextEditing(TEditorCore& core, TTextEditing& editing) {
    if (editing.FNewText) {
        endTextEditing(editing);
        return std::nullopt;
    }
    // Looked up afresh, since the shape may have gone since the edit began.
    if (const TVek_Path* text = core.document().findPathByID(editing.FEditingText))
        return text->Text();
    // The text left the document behind the edit's back: nothing to go back to.
    endTextEditing(editing);
    return std::nullopt;
}

namespace {

// Passes the shape's own start back in, so a redraw keeps the text in place.
void drawText(TVek_Path& shape, const QString& text, const TTextSettings& s) {
    shape.drawTextPath(text, shape.StartPt(), s.fontSize, s.rotation, s.fontFamily, s.radius, s.stretch);
    shape.setTextFill(s.fill);
}

bool hasOutline(const TVek_Path& shape) {
    return shape.Data().count() > 0;
}

}  // namespace

bool commitEditedText(TEditorCore& core, TTextEditing& editing, const QString& typed, const TTextSettings& settings) {
    if (!editing.isEditing())
        return false;
    const TShapeList& doc = core.document();
    const QString text = typed.trimmed();
    if (editing.FNewText) {
        if (text.isEmpty())
            return true;  // nothing in the document yet
        // Drawn on a copy: if no outline results, the session's text stays as it was for the next
        // commit.
        TVek_Path shape = *editing.FNewText;
        drawText(shape, text, settings);
        if (!hasOutline(shape))
            return true;
        TChange change = core.change();
        const int index = change.add(std::move(shape));
        core.selection().select(doc.keyAt(index));
        editing.FNewText.reset();
        // From here on the session follows the document shape, so the next commit takes the path
        // below.
        editing.FEditingText = doc.at(index).ID();
        change.commit();
        return true;
    }
    const int index = doc.indexOfID(editing.FEditingText);
    if (index < 0) {
        endTextEditing(editing);
        return false;
    }
    TChange change = core.change();
    // Done while the shape is still there to give its key, and before its outline changes or goes.
    change.intersections().removeIntersectionsOfPath(doc.keyAt(index));
    // Empty text skips the drawing, and text that draws no outline is caught after it; both are
    // removed within this same change.
    bool keep = !text.isEmpty();
    if (keep) {
        TVek_Path& shape = change.edit(index);
        drawText(shape, text, settings);
        keep = hasOutline(shape);
    }
    if (!keep) {
        change.remove(index);
        editing.FEditingText = kNoShape;
    }
    change.commit();
    return true;
}

bool applyTextSettings(TEditorCore& core, TTextEditing& editing, const TTextSettings& s) {
    // A new text has no outline before its first commit.
    if (editing.FNewText || editing.FEditingText == kNoShape)
        return false;
    const TShapeList& doc = core.document();
    const int index = doc.indexOfID(editing.FEditingText);
    if (index < 0)
        return false;
    const TVek_Path& text = doc.at(index);
    if (text.FontSize() == s.fontSize && text.Rotation() == s.rotation && text.FontFamily() == s.fontFamily
        && text.TextStretch() == s.stretch && text.TextRadius() == s.radius && text.TextFill() == s.fill)
        return false;
    // Shown at once; the step comes with the text's commit.
    auto change = core.change();
    TVek_Path& shape = change.edit(index);
    drawText(shape, shape.Text(), s);
    change.commitWithoutStep();
    core.requestRefresh();
    return true;
}

TPointF measureText(const QString& fontFamily, float fontSize, const QString& text) {
    // A throwaway shape, drawn straight, unrotated and unstretched, so the box reflects only font,
    // size and text.
    TVek_Path probe(-1, 0, 0.0f, TStrokeDash::Solid, -1);
    probe.drawTextPath(text, {0, 0}, fontSize, 0.0f, fontFamily, 0.0f, 1.0f);
    const TRectF box = probe.getBoundary();
    return {box.width(), box.height()};
}
