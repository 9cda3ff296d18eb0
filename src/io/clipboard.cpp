/*
 * Moves shapes between a document, an in-memory buffer and a JSON file that serves as the
 * clipboard. Copy and cut collect the selected shapes in document order, fill the buffer and write
 * the file; loading reads the file back into a buffer, and paste adds changed copies of the buffer
 * to a document. Since adding and removing shapes shifts indices, shapes are remembered by key and
 * their index is looked up again when needed. The caller passes in the document, selection,
 * intersections and identifier counter, and nothing is kept here between calls.
 */
#include "io/clipboard.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "geometry/geometry_routines.h"
#include "model/intersection_upkeep.h"
#include "core/json_read.h"
#include "core/json_writer.h"
#include "model/shape_ids.h"
#include "model/selection.h"
#include "model/shape_list.h"
#include "core/version.h"
#include "io/shape_text_limits.h"
#include "model/vek_path_json.h"
#include "model/vek_path_stream.h"
#include "core/json_stream.h"

#include <QDir>

#include <algorithm>
#include <exception>
#include <cmath>
#include <map>
#include <unordered_map>

QString getCopiedShapesFilePath(const QString& dataFolder) { return QDir(dataFolder).filePath(kCopiedShapesFileName); }

QByteArray copyBufferFileBytes(const TCopyBuffer& buffer) {
    JsonObject meta;
    meta.insert(QStringLiteral("file_type"), QStringLiteral("TesvanoCAD_Copied_Shapes"));
    meta.insert(QStringLiteral("version"), tesvano::kProgramVersion);
    JsonArray shapes;
    shapes.reserve(buffer.size());
    for (const TVek_Path& s : buffer)
        shapes.append(toJsonObject(s));
    JsonObject root;
    root.insert(QStringLiteral("meta"), std::move(meta));
    root.insert(QStringLiteral("shapes"), std::move(shapes));
    return toJsonFileBytes(root);
}

void saveCopyBufferFile(const TCopyBuffer& buffer, const QString& dataFolder) {
    writeFileAtomically(getCopiedShapesFilePath(dataFolder), copyBufferFileBytes(buffer));
}

namespace {

// The clipboard file read at most: copies of whole large drawings fit.
constexpr qint64 kMaxCopyBufferFileBytes = qint64(512) << 20;

}  // namespace

void loadCopyBufferFile(TCopyBuffer& list, const QString& dataFolder, TPrickingIronResolver& irons,
                        const TShapeStyle& style) {
    // Emptied before the read, so a FileError also leaves the caller with an empty list and not
    // with the former shapes.
    list.clear();
    // simdjson may read some bytes past the end of its input, hence the padding passed along with
    // the size limit.
    const QByteArray bytes = readFileWithin(getCopiedShapesFilePath(dataFolder), kMaxCopyBufferFileBytes,
                                            qsizetype(simdjson::SIMDJSON_PADDING));
    // The shapes before the first that cannot be read, and its error; the
    // file is read to its end first, and when it is not JSON nothing counts.
    TCopyBuffer read;
    std::exception_ptr error;
    try {
        jsonstream::readDocument(bytes, [&](jsonstream::od::value root) {
            read.clear();
            error = nullptr;
            TShapeFields fields;
            jsonstream::forEachField(root, 1, [&](std::string_view key, jsonstream::od::value value) {
                if (key != "shapes") {
                    jsonstream::skip(value, 2);
                    return;
                }
                // The last "shapes" counts; one that is no array gives nothing.
                read.clear();
                // An error from an earlier "shapes" is forgotten together with its shapes, as that
                // array no longer counts.
                error = nullptr;
                if (!jsonstream::isArray(value)) {
                    jsonstream::skip(value, 2);
                    return;
                }
                jsonstream::forEachItem(value, 2, [&](qsizetype, jsonstream::od::value element) {
                    // After the first bad shape the rest is still walked through, because broken
                    // JSON further on must empty the result as a whole.
                    if (error) {
                        jsonstream::skip(element, 3);
                        return;
                    }
                    // An element that is no object reads as an empty one.
                    if (jsonstream::isObject(element)) {
                        readShapeFields(element, 3, fields);
                    } else {
                        jsonstream::skip(element, 3);
                        // The fields object is reused for all elements; without this the shape
                        // would take over the values of the element before it.
                        fields.clear();
                    }
                    // The error is kept and not thrown on: a FormatError leaving this callback
                    // would reach the outer handler, which takes it for a file that is not JSON
                    // and drops it silently.
                    try {
                        TVek_Path shape(-1, style.color, style.thickness, style.dash, -1);
                        loadJson(shape, fields, resolvePrickingIron(fields, irons));
                        refuseOverlongShapeTexts(shape);
                        read.push_back(std::move(shape));
                    } catch (...) {
                        error = std::current_exception();
                    }
                });
            });
        });
    } catch (const FormatError&) {
        return;  // not JSON, or no object: nothing to paste, and nothing to tell
    }
    // Handed over before the rethrow, so the caller has the good shapes even when an exception
    // arrives. With three shapes of which the second is malformed, the list holds the first, the
    // third is skipped and the second's error is thrown.
    list = std::move(read);
    if (error)
        std::rethrow_exception(error);
}

namespace {

std::vector<int> selectedIndices(const TShapeList& doc, const TSelection& selection) {
    std::vector<int> out;
    if (selection.isEmpty())
        return out;
    // Walks the document and not the selection, which gives ascending indices and so the
    // document's order.
    for (int i = 0; i < doc.count(); ++i)
        if (selection.contains(doc.keyAt(i)))
            out.push_back(i);
    return out;
}

void removeShapeWithIntersections(TShapeList& doc, TIntersections& intersections, int index) {
    // The intersections go first, because the key is read through the index, which names another
    // shape or none after removeAt.
    removeIntersectionsOfPath(intersections, doc.keyAt(index));
    doc.removeAt(index);
}

}  // namespace

bool copySelectionToClipboard(const TShapeList& doc, const TSelection& selection, TCopyBuffer& buffer,
                              const QString& dataFolder) {
    const std::vector<int> selected = selectedIndices(doc, selection);
    if (selected.empty())
        return false;
    // The buffer changes before the file is written; when the write throws, it already holds the
    // new shapes while the file still has the old ones.
    buffer.clear();
    for (int i : selected)
        buffer.push_back(doc.at(i).createCopy());
    saveCopyBufferFile(buffer, dataFolder);
    return true;
}

bool cutSelection(TShapeList& doc, const TSelection& selection, TIntersections& intersections, TCopyBuffer& buffer,
                  const QString& dataFolder) {
    const std::vector<int> selected = selectedIndices(doc, selection);
    if (selected.empty())
        return false;
    buffer.clear();
    std::vector<std::uint64_t> plainKeys;  // places, since indices shift while removing
    std::vector<int> mandalaSets;          // in order of first appearance
    for (int i : selected) {
        const TVek_Path& s = doc.at(i);
        // Plain shapes go into the buffer at once, sets are only noted and follow after them. A
        // selection of plain A, a section of set 7 and plain B gives the buffer A, B, then one
        // shape of set 7.
        if (s.MandalaID() != 0) {
            // Several selected sections of one set must enter it once, or the buffer would hold
            // the set more than once.
            if (std::find(mandalaSets.begin(), mandalaSets.end(), s.MandalaID()) == mandalaSets.end())
                mandalaSets.push_back(s.MandalaID());
        } else {
            buffer.push_back(s.createCopy());
            plainKeys.push_back(doc.keyAt(i));
        }
    }
    for (int set : mandalaSets) {
        // The set's first shape in document order stands for the whole set.
        for (const TVek_Path& s : doc)
            if (s.MandalaID() == set) {
                buffer.push_back(s.createCopy());
                break;
            }
    }

    // The file first: when it cannot be written, the shapes stay where they are.
    saveCopyBufferFile(buffer, dataFolder);

    bool removed = false;
    for (std::uint64_t key : plainKeys) {
        // The index is found anew for each key, since every removal moves the shapes behind it.
        removeShapeWithIntersections(doc, intersections, doc.indexOfKey(key));
        removed = true;
    }
    for (int set : mandalaSets) {
        // Runs backwards so that a removal shifts only shapes already looked at. It takes all
        // sections of the set, including those that were not selected.
        for (int i = doc.count() - 1; i >= 0; --i)
            if (doc.at(i).MandalaID() == set) {
                removeShapeWithIntersections(doc, intersections, i);
                removed = true;
            }
    }
    if (removed)
        doc.countNumOfAlwaysShowStitchSimulator();
    return removed;
}

void translateShape(TVek_Path& shape, TPointF offset) {
    shape.setStartPt(shape.StartPt() + offset);
    shape.setEndPt(shape.EndPt() + offset);
    shape.setCenter(shape.StoredCenter() + offset);
    shape.setBezierCp1(shape.BezierCp1() + offset);
    shape.setBezierCp2(shape.BezierCp2() + offset);
    shape.setStitchIn(shape.StitchIn() + offset);
    shape.setStitchOut(shape.StitchOut() + offset);
    shape.setClickedPoint(shape.ClickedPoint() + offset);
    shape.mutableData().translate(offset.x, offset.y);
    if (shape.ShapeType() == shape_kind::Line) {
        // The line's stored parameters (slope and intercept) follow its points.
        shape.drawLinePath(shape.StartPt(), shape.EndPt());
    }
    // Comes last, when all the points have their new places.
    shape.resetBoundary();
}

TPointF mousePasteOffset(const TCopyBuffer& buffer, TPointF pointerModelPoint) {
    // With the buffer's bounds centred on (10, 20) and the pointer at (50, 60), the offset is (40,
    // 40).
    return pointerModelPoint - getBoundaryOfPaths(buffer).center();
}

std::vector<int> pasteShapes(TShapeList& doc, TSelection& selection, TIntersections& intersections,
                             const TCopyBuffer& buffer, const TPasteOptions& options, TShapeIdCounter& ids,
                             const TPasteHooks& hooks) {
    std::vector<int> pasted;
    if (buffer.empty())
        return pasted;
    // Follows the test for an empty buffer, so a paste of nothing keeps the current selection.
    selection.clear();

    const bool mandalaMode = options.mandala.active;
    std::vector<const TVek_Path*> sources;
    if (!mandalaMode) {
        for (const TVek_Path& s : buffer)
            sources.push_back(&s);
    } else {
        // Plain shapes first; of each set only its lowest section, the others
        // are made again around the current centre.
        std::vector<int> sets;
        // Maps a set's identifier to its lowest section number. The separate vector is needed
        // because the map sorts by identifier, while the sets are pasted in order of first
        // appearance.
        std::map<int, int> lowestSection;
        for (const TVek_Path& s : buffer) {
            if (s.MandalaID() < 1) {
                sources.push_back(&s);
                continue;
            }
            auto [it, fresh] = lowestSection.try_emplace(s.MandalaID(), s.MandalaSectionID());
            if (fresh)
                sets.push_back(s.MandalaID());
            else
                it->second = std::min(it->second, s.MandalaSectionID());
        }
        // For a set whose sections 3, 1 and 2 are in the buffer, only section 1 is taken; if
        // several shapes carry that section number, all of them are.
        for (int set : sets)
            for (const TVek_Path& s : buffer)
                if (s.MandalaID() == set && s.MandalaSectionID() == lowestSection[set])
                    sources.push_back(&s);
    }

    std::unordered_map<int, int> newGroup;
    std::unordered_map<int, int> newHoleId;  // old identifier -> new, for pasted holes
    std::vector<std::uint64_t> pastedHoles;
    std::vector<std::uint64_t> pastedKeys;
    for (const TVek_Path* source : sources) {
        TVek_Path copy = source->createCopy();
        if (copy.GroupID() != 0) {
            // The first shape of an old group draws a new number and the later ones reuse it: two
            // shapes of group 4 stay together, while one of group 9 gets a group of its own.
            auto [it, fresh] = newGroup.try_emplace(copy.GroupID(), 0);
            if (fresh)
                it->second = ids.newShapeID();
            copy.setGroupID(it->second);
        }
        // The move is done while the copy is still outside the document, as the hook expects.
        if (hooks.moveShapeBy)
            hooks.moveShapeBy(copy, options.offset);
        else
            translateShape(copy, options.offset);
        // Read before updateId replaces it, because the stitch links of other holes still name the
        // old identifier.
        const int oldId = copy.ID();
        copy.updateId(ids.newShapeID());
        const bool isHole = copy.ShapeType() == shape_kind::Hole;
        if (isHole)
            newHoleId.try_emplace(oldId, copy.ID());
        const int index = doc.add(std::move(copy), options.activeLayer);
        // The index is good only until shapes are added or removed, which the mandala hook below
        // may do; the key is what later steps rely on.
        const std::uint64_t key = doc.keyAt(index);
        selection.select(key);
        if (isHole)
            pastedHoles.push_back(key);
        pastedKeys.push_back(key);

        // In mandala mode a plain shape becomes the start of a new set, except dots and holes. The
        // identifier given here only leads it into the next block, which assigns another.
        if (mandalaMode && doc.at(index).MandalaID() == 0 && source->ShapeType() != shape_kind::Dot &&
            source->ShapeType() != shape_kind::Hole) {
            const TVek_Path& s = doc.at(index);
            // An ellipse stays plain when its centre differs from its own stored mandala centre
            // after rounding to two decimals: 12.341 and 12.344 count as equal, 12.34 and 12.35 do
            // not. The centre from the options is not yet set at this point.
            const bool offCentreEllipse =
                s.ShapeType() == shape_kind::Ellipse &&
                (roundTo2Decimals(s.StoredCenter().x) != roundTo2Decimals(s.MandalaCenter().x) ||
                 roundTo2Decimals(s.StoredCenter().y) != roundTo2Decimals(s.MandalaCenter().y));
            if (!offCentreEllipse)
                doc.edit(index).setMandalaID(ids.newShapeID());
        }
        if (doc.at(index).MandalaID() > 0) {
            if (!mandalaMode) {
                // Outside mandala mode a pasted section becomes an independent shape, so later
                // changes to the original set do not reach it by its number.
                doc.edit(index).setMandalaID(0);
            } else {
                // The fields are set before the hook is called, which receives just the index and
                // has to find the new centre, rotation and count in the shape. The reference is
                // not used after the hook, as added shapes could move the stored ones.
                TVek_Path& s = doc.edit(index);
                s.setMandalaID(ids.newShapeID());
                s.setMandalaCenter(options.mandala.center);
                s.setMandalaRotation(options.mandala.rotation);
                // In the default rounding mode nearbyint takes halves to the even number: 6.5
                // gives 6 sections and 7.5 gives 8.
                s.setNumMandalaSections(static_cast<int>(std::nearbyint(options.mandala.sections)));
                if (hooks.updateMandalaCopies)
                    hooks.updateMandalaCopies(doc, intersections, index, options.addIntersections);
            }
        }
        // Looks the shape up by key, since the hook may have changed its index.
        if (options.addIntersections)
            addIntersectionsOfIndex(doc, intersections, doc.indexOfKey(key));
    }

    // A second pass, because a hole may link to one that is pasted after it, and newHoleId is
    // complete only now. If holes 5 and 6 became 21 and 22, a next link to 6 turns into 22, while
    // a previous link to a hole 3 left out of the buffer turns into −1.
    for (std::uint64_t key : pastedHoles) {
        TVek_Path& hole = doc.edit(doc.indexOfKey(key));
        auto remap = [&](int id) {
            auto it = newHoleId.find(id);
            return it == newHoleId.end() ? -1 : it->second;
        };
        hole.setPrevStitchID(remap(hole.PrevStitchID()));
        hole.setNextStitchID(remap(hole.NextStitchID()));
        // Needs both links already remapped, so that it does not work with identifiers of the
        // copied originals.
        hole.calcStitchInOutPos();
    }

    // pastedKeys has one entry per source shape in paste order; sections made by the hook are not
    // in it and so are not reported.
    for (std::uint64_t key : pastedKeys)
        pasted.push_back(doc.at(doc.indexOfKey(key)).ID());
    doc.countNumOfAlwaysShowStitchSimulator();
    return pasted;
}
