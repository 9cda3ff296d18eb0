#pragma once

// Cut and paste of the editor core's document: io's clipboard functions
// (io/clipboard.h) run inside one change, so each is one undo step, and none
// when nothing was cut or pasted. Copy changes nothing and stays with io.

#include "io/clipboard.h"

#include <QString>

#include <vector>

class TEditorCore;

// The selection into the clipboard buffer and file, then out of the
// document (a selected mandala section takes its whole set). The file is
// written first: when that fails (FileError) the document stays as it was.
// Returns whether any shape was removed.
bool cutSelectionCommand(TEditorCore& core, const QString& dataFolder);

// The clipboard buffer's shapes into the document (see pasteShapes), their
// intersections computed once they are placed and the markers shown.
// Returns the identifiers of the pasted shapes; empty, and no step, for an
// empty buffer.
std::vector<int> pasteCommand(TEditorCore& core, const TPasteOptions& options, const TPasteHooks& hooks = {});
