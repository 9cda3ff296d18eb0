#pragma once

#include "model/backdrop.h"
#include "core/errors.h"
#include "model/groups.h"
#include "model/intersections.h"
#include "core/json_writer.h"
#include "model/pricking_iron_group.h"
#include "model/shape_list.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TPalletList;
class TProgressReport;

// The project file (".vekc"): one JSON object in one line,
//   {"meta": {"file_type": "TesvanoCAD", "version": ..., "memo": ...},
//    "layers": [{"id", "chk", "nam", "indp"}...], "shapes": [...],
//    "backdrops": [...], "printareas": [{"offset", "target", "scalepos"}...]}
// written as UTF-8 with a byte-order mark and a final CR LF. Saving, reading
// and saving again gives the same bytes.

inline const QString kProjectFileType = QStringLiteral("TesvanoCAD");
inline const QString kProjectFileSuffix = QStringLiteral("vekc");

// ---- Writing --------------------------------------------------------------

JsonObject projectToJsonObject(const TShapeList& doc, const TBackdropList& backdrops);
QByteArray projectFileBytes(const TShapeList& doc, const TBackdropList& backdrops);
// Writes atomically: the previous file stays whole unless every byte of the
// new one was written. Throws FileError (cannot write) or FormatError (a
// value that has no JSON form, such as a NaN coordinate) before anything on
// disk changed. progress, when given, hears the part of the shapes written.
void saveProject(const QString& path, const TShapeList& doc, const TBackdropList& backdrops,
                 TProgressReport* progress = nullptr);

// ---- Reading --------------------------------------------------------------

// A file that is not a project: not JSON, not a JSON object, or an element
// that cannot be read (a missing key, a value of the wrong form, a layer
// defined twice). what() and message() are the user's message, the
// translation of "NotVekCFile"; detail() says what the reader stumbled on.
class TProjectReadError : public FormatError {
public:
    explicit TProjectReadError(const QString& detail);
    const QString& detail() const { return detail_; }

private:
    QString detail_;
};

// What the reader takes at most. A project is text, so these leave room for
// drawings far beyond any pattern sheet (a million shapes take some 3 GB);
// anything larger is refused before it is read (the file) or before it
// reaches the window (a text, which the memo box or the canvas would spend
// minutes laying out). The stream parser takes documents below 4 GiB.
inline constexpr qint64 kMaxProjectFileBytes = (qint64(4) << 30) - (qint64(1) << 20);
// Characters of the memo, a layer name, or a shape's text, name or font.
inline constexpr qsizetype kMaxProjectTextLength = qsizetype(1) << 20;

// A file beyond those limits. The message says which limit and what the
// file holds; the current document stays.
class TProjectTooLargeError : public FormatError {
public:
    using FormatError::FormatError;
};

// What a read needs of the rest of the program. Everything may be left
// empty: a reader without irons resolves hole references to made-up irons,
// one without a palette gives a shape stored without a palette entry entry 0,
// and without the hooks ellipses stay ellipses, links are left as stored and
// tracing images stored without their picture are skipped.
struct TProjectReadContext {
    const TPrickingIronGroups* irons = nullptr;
    const TPalletList* pallet = nullptr;
    // Colour, thickness and dash a shape has before its object is read
    // (they stay only where the object lacks them).
    TShapeStyle style;
    // The Bézier pieces that replace an ELLIPSE whose width and height
    // differ by more than 0.01 mm; their identifiers are given afterwards.
    std::function<std::vector<TVek_Path>(const TVek_Path& ellipse)> convertEllipse;
    // Makes the stitch links of the read shapes consistent.
    std::function<void(TShapeList&)> repairStitchLinks;
    // A tracing image stored without its picture, loaded from storedPath (or
    // from the project's folder); nullptr when there is none.
    std::function<std::shared_ptr<TBackdrop>(const QString& projectFile, const QString& storedPath)> loadBackdropImage;
    // Hears the part of the file read, now and then.
    TProgressReport* progress = nullptr;
};

// A project as read, ready to replace the window's state.
struct TProject {
    TShapeList document;           // unchanged, times zero
    TIntersections intersections;  // of the document's runtime keys
    TBackdropList backdrops;
    int lastID = 0;                // the identifier counter after the read
};

// Reads a project from its bytes; fileName is only used to find tracing
// images stored without their picture. Shapes are read in file order:
// stitching holes go to palette entry 36 (a hole lost far away becomes a
// 10 mm square at the origin), lines whose ends meet on the 0.01 mm grid
// are dropped, other lines are rounded, uneven ellipses become Bézier
// pieces; then every shape with a negative identifier, one a shape before it
// had, or one made from an ellipse gets a new one above every identifier of
// the file, in file order; then the intersections are added shape by shape.
// Throws TProjectReadError or TProjectTooLargeError; nothing is handed on
// from a failed read.
TProject readProject(const QByteArray& bytes, const QString& fileName, const TProjectReadContext& context);
// readProject of the file's content. A file that cannot be read throws FileError.
TProject loadProjectFile(const QString& fileName, const TProjectReadContext& context);
