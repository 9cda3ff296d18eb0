#pragma once

#include "core/geometry_types.h"
#include "model/groups.h"
#include "model/pricking_iron_group.h"
#include "model/vek_path.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class TSelection;
class TShapeList;
class TIntersections;
class TShapeIdCounter;

// Copy, cut and paste go through a file in the per-user data folder rather
// than the system clipboard, so that every window of the program (each its
// own process) pastes what any of them copied last.

// The copied shapes of a window: plain copies, keeping identifiers, GUIDs,
// layers, groups, mandala fields, stitch links and iron references.
using TCopyBuffer = std::vector<TVek_Path>;

inline const QString kCopiedShapesFileName = QStringLiteral("copied_shapes.json");
QString getCopiedShapesFilePath(const QString& dataFolder);

// {"meta": {"file_type": "TesvanoCAD_Copied_Shapes", "version"}, "shapes": [...]}
// as one line, byte-order mark first, CR LF last.
QByteArray copyBufferFileBytes(const TCopyBuffer& buffer);
// Written atomically: another window reading at the same moment sees the
// previous file or this one, never half of it. FileError when the write fails
// (the previous file stays).
void saveCopyBufferFile(const TCopyBuffer& buffer, const QString& dataFolder);
// Empties list, then appends the file's shapes in order, each made in the
// given style with palette index −1 and identifier −1 and then read (no
// other repair). A file that is not JSON, not an object or has no "shapes"
// array leaves the list empty. FileError when the file cannot be read (also
// when nothing was ever copied); FormatError from a malformed shape, the
// shapes before it staying in the list.
void loadCopyBufferFile(TCopyBuffer& list, const QString& dataFolder, TPrickingIronResolver& irons,
                        const TShapeStyle& style);

// Copy: the selected shapes in document order into the buffer and the file.
// Nothing selected: false, buffer and file untouched. The document does not
// change.
bool copySelectionToClipboard(const TShapeList& doc, const TSelection& selection, TCopyBuffer& buffer,
                              const QString& dataFolder);

// Cut: like copy, but a selected mandala section stands for its whole set,
// which goes (the buffer keeps the set's first shape, from which a paste in
// mandala mode makes the set again). The file is written before anything is
// removed, so a failed write (FileError) leaves the document as it was.
// Then the shapes leave the document with their intersections. Returns
// whether any shape was removed. (The editor's command,
// tools/clipboard_commands.h, makes it one history step.)
bool cutSelection(TShapeList& doc, const TSelection& selection, TIntersections& intersections, TCopyBuffer& buffer,
                  const QString& dataFolder);

// Mandala mode as the paste finds it.
struct TMandalaPasteMode {
    bool active = false;
    TPointF center;         // FLastMandalaCenter
    float rotation = 0.0f;  // nbMandala_Rotation
    double sections = 0;    // nbMandala_NumSections, rounded when used
};

// What the paste asks of the editing tools.
struct TPasteHooks {
    // Moves one shape (outside any document) by offset. Empty: every point
    // of the shape is translated (translateShape).
    std::function<void(TVek_Path&, TPointF)> moveShapeBy;
    // Makes the other sections of the mandala set of the document's shape at
    // index, with or without their intersections. Empty: no sections are made.
    std::function<void(TShapeList&, TIntersections&, int index, bool withIntersections)> updateMandalaCopies;
};

struct TPasteOptions {
    TPointF offset;                 // see mousePasteOffset for a paste at the pointer
    bool addIntersections = false;  // the clipboard paste adds them once the shapes are placed
    int activeLayer = 0;
    TMandalaPasteMode mandala;
};

// Every point of the shape (ends, centre, control points, thread points,
// clicked point, outline) moved by offset.
void translateShape(TVek_Path& shape, TPointF offset);

// The offset that centres the buffer's bounding rectangle on the pointer.
TPointF mousePasteOffset(const TCopyBuffer& buffer, TPointF pointerModelPoint);

// Adds copies of the buffer to the document on the active layer, after
// deselecting every shape: new identifiers, one new group per distinct old
// group, mandala sets made anew in mandala mode (left outside it), stitch
// links kept between pasted holes and cut (−1) where they named a hole not
// pasted. The pasted shapes are selected; the generated mandala sections are
// not. Returns the identifiers of the pasted shapes, in order (empty for an
// empty buffer). (The editor's command, tools/clipboard_commands.h, makes it
// one history step.)
std::vector<int> pasteShapes(TShapeList& doc, TSelection& selection, TIntersections& intersections,
                             const TCopyBuffer& buffer, const TPasteOptions& options, TShapeIdCounter& ids,
                             const TPasteHooks& hooks = {});
