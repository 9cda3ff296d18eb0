#pragma once

#include "core/function_ref.h"
#include "io/export_progress.h"
#include "io/svg_import.h"

#include <QString>

#include <vector>

class TEditorCore;
class TVek_Path;

// Scales the new shapes by s about one centre before they join the
// document (scaleShapes works on the document's): the centre of a single
// free outline, else the middle of their bounding rectangle. Line widths
// keep their size; a text's font size follows.
void scaleImportedShapes(std::vector<TVek_Path>& shapes, float s);

// How the window runs a step of the import that may take long (reading a
// large file, adding thousands of shapes): the step tells how far it has
// come, the window shows that once the step has run for its delay and takes
// no input meanwhile. Without one, the steps run under the busy cursor alone.
class TImportLongWork {
public:
    virtual void run(const QString& label, TFunctionRef<void(TProgressReport&)> step) = 0;

protected:
    ~TImportLongWork() = default;
};

// The File menu's "Import SVG...": the file, whether to split the drawing
// into lines and curves, its width in millimetres (the drawing's true width
// offered); then the new shapes, selected, on the active layer, as one undo
// step, and the view fitted to the drawing; texts in the text box's font.
// What the file holds that is not imported is named in one message after
// the import, and an import that brings in nothing says so. Cancelling any
// question adds nothing. Errors are shown through the prompts, with nothing
// added.
void actImportSVGExecute(TEditorCore& core, TImportLongWork* work = nullptr);

// The same after the file dialog and the question: reads the file, asks for
// the width (the width of what is drawn offered) and adds the shapes.
// Returns how many were added (0 when cancelled). Throws UserError with
// nothing added.
int importSVGIntoDocument(TEditorCore& core, const QString& fileName, bool split, TImportLongWork* work = nullptr);
