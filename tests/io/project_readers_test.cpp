// Invariants under test: the streaming reader reads every file exactly as
// the reader over Qt's JSON tree did (kept below as it stood), field by
// field, for the fixtures, their lenient forms and broken or hostile
// variants of them; where that reader failed, the streaming one fails with
// the same message.
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_read.h"
#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "io/clipboard.h"
#include "io/project_file.h"
#include "model/draw_pallet.h"
#include "model/intersection_upkeep.h"
#include "model/shape_ids.h"
#include "model/vek_path_json.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace reference {

// ---- The reader over QJsonDocument, as it was -----------------------------------

// Every element of the four arrays must be an object.
QJsonObject elementObject(const QJsonValue& value, const char* array, qsizetype index) {
    // The index in the message counts from zero: for an array holding a shape and then [], the
    // error speaks of element 1. The array name is taken as Latin-1, so callers pass plain ASCII
    // keys.
    if (!value.isObject())
        throw FormatError(QStringLiteral("Element %1 of \"%2\" is not an object").arg(index).arg(QLatin1String(array)));
    return value.toObject();
}

// The array under key, or nothing when the key is missing or holds something else.
std::optional<QJsonArray> optionalArray(const QJsonObject& root, const char* key) {
    // A wrong type here is not an error: {"shapes":{"a":1}} reads as a project without shapes.
    // Only a wrong element inside a real array makes the read fail, through elementObject.
    const QJsonValue v = jsonread::valueOf(root, QLatin1String(key));
    if (!v.isArray())
        return std::nullopt;
    return v.toArray();
}

// Expects a document whose layers were already removed, as readProjectObject does, since the
// fallback at the end looks only at whether the document has none.
void readLayers(const QJsonObject& root, TShapeList& doc) {
    if (const std::optional<QJsonArray> layers = optionalArray(root, "layers")) {
        for (qsizetype i = 0; i < layers->size(); ++i) {
            const QJsonObject jo = elementObject(layers->at(i), "layers", i);
            const int id = jsonread::integer(jo, "id");
            const QString name = jsonread::string(jo, "nam");
            const bool visible = jsonread::boolean(jo, "chk");
            // The flag below is set on the identifier addLayer returns, not on the one read, so it
            // reaches the layer that was really added even if the two differ.
            const int added = doc.addLayer(id, name, visible);
            // This key alone is asked for first, so a layer without it keeps the state addLayer
            // gave it. The three keys above are read without such a check.
            if (jo.contains(QLatin1String("indp")))
                doc.SetIsIndependentLayer(added, jsonread::boolean(jo, "indp"));
        }
    }
    // Reached with no layer when the key is missing, holds something other than an array, or holds
    // an empty array. The document then still gets one layer.
    if (doc.Layers().empty())
        doc.addLayer(-1);
}

// A hole far outside any drawing (a damaged file) is brought back as a
// 10 mm square at the origin, where the user can find and delete it.
void repairLostHole(TVek_Path& hole) {
    // Written as a negated comparison so that a NaN coordinate, for which the comparison is false,
    // also returns here and leaves the hole as it was read. Exactly 1000000 counts as not lost.
    if (!(hole.StoredCenter().x > 1000000.0f))
        return;
    hole.setCenter(TPointF(0.0f, 0.0f));
    // Three lines are drawn and closePath adds the fourth side, back from (0, 10) to the start.
    TPathData square;
    square.moveTo(TPointF(0.0f, 0.0f));
    square.lineTo(TPointF(10.0f, 0.0f));
    square.lineTo(TPointF(10.0f, 10.0f));
    square.lineTo(TPointF(0.0f, 10.0f));
    square.closePath();
    hole.setData(square);
}

// The difference is taken in double and must exceed 0.01: 10 by 10.005 still counts as a circle
// and stays an ellipse shape, 10 by 10.02 is uneven. A NaN width or height gives false.
bool isUnevenEllipse(const TVek_Path& s) {
    return s.ShapeType() == shape_kind::Ellipse && std::fabs(double(s.Width()) - double(s.Height())) > 0.01;
}

// A kept shape together with the decision about its identifier. The new identifier can't be given
// at once, because the largest one in use is known only after the last shape; readProjectObject
// hands it out then.
struct ReadShape {
    TVek_Path shape;
    bool needsNewID = false;
};

// Returns the shapes to keep in file order, with new identifiers still pending. The result can be
// shorter than the array, as zero-length lines are dropped, or longer, as one ellipse may become
// several pieces.
std::vector<ReadShape> readShapes(const QJsonObject& root, const TProjectReadContext& context) {
    std::vector<ReadShape> kept;
    const std::optional<QJsonArray> shapes = optionalArray(root, "shapes");
    if (!shapes)
        return kept;
    const qsizetype n = shapes->size();

    // The elements and their irons in file order (the resolver is shared);
    // then the objects are read on several threads, each into its own
    // shape; then everything is judged in file order again. An element that
    // fails keeps its error, and the first in file order is thrown.
    static const TPrickingIronGroups kNoIrons;
    // Both branches are lvalues of the same type, so the resolver is given the group object itself
    // and not a temporary copy. The static empty one outlives the resolver.
    TPrickingIronResolver irons(context.irons ? *context.irons : kNoIrons);
    std::vector<QJsonObject> objects(static_cast<std::size_t>(n));
    std::vector<TPrickingIronRef> ironOf(static_cast<std::size_t>(n));
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        // Errors are stored per element instead of leaving the loop, because two later steps can
        // fail. If element 3 has a bad iron and element 1 a bad width, the iron fails first in
        // time, yet element 1 must be the one reported.
        try {
            objects[i] = elementObject(shapes->at(i), "shapes", i);
            // Only a missing key skips the iron. A null or an array under "pr" is still passed on
            // to be read as an object.
            if (!jsonread::valueOf(objects[i], "pr").isUndefined()) {
                // Read ahead of the iron so that a failure can name the shape, as in: Shape 12:
                // pricking iron "pr": and the reason. When no integer can be had from the
                // identifier, the message starts at the iron instead.
                const std::optional<int> id = jsonread::toInt(jsonread::valueOf(objects[i], "id"));
                try {
                    ironOf[i] = irons.resolve(jsonread::object(objects[i], "pr"));
                } catch (const FormatError& e) {
                    const QString where = id ? QStringLiteral("Shape %1: ").arg(*id) : QString();
                    throw FormatError(where + QStringLiteral("pricking iron \"pr\": ") + e.message());
                }
            }
        } catch (...) {
            errors[i] = std::current_exception();
        }
    }
    const TShapeStyle style = context.style;
    std::vector<std::optional<TVek_Path>> read(static_cast<std::size_t>(n));
    {
        // The range is the whole array, read here in one loop on the calling thread. Each step
        // touches only the slots at its own index, so the order of the steps doesn't affect the
        // result.
        const qsizetype from = 0, to = n;
        for (qsizetype i = from; i < to; ++i) {
            if (errors[i])
                continue;
            try {
                // The shape starts with the style of the context, and loadJson is then applied
                // over it.
                TVek_Path shape(-1, style.color, style.thickness, style.dash, -1);
                loadJson(shape, objects[i], ironOf[i]);
                read[i] = std::move(shape);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    }
    // After this loop no element has an error, so each slot of read holds a shape. The unchecked
    // dereference in the next loop relies on that.
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
    objects.clear();

    TReadIdentifiers identifiers;
    kept.reserve(static_cast<std::size_t>(n));
    for (std::optional<TVek_Path>& slot : read) {
        TVek_Path shape = std::move(*slot);
        slot.reset();
        // With a palette the index is chosen by the palette for the shape as read. Without one, an
        // index that is already zero or more stays and a negative one becomes 0.
        if (context.pallet)
            shape.setPalletIndex(context.pallet->palletIndexForReadShape(shape));
        else if (shape.PalletIndex() < 0)
            shape.setPalletIndex(0);
        // Must follow the palette choice above, since a hole takes the stitching hole entry
        // whatever that choice was.
        if (shape.ShapeType() == shape_kind::Hole) {
            shape.setPalletIndex(TPalletList::kStitchingHole);
            repairLostHole(shape);
        }
        // Judged before the shape is: a dropped shape still counts as seen.
        const bool needsNewID = identifiers.needsNewID(shape.ID());
        // Tolerance 0 drops only lines that start and end at the same point; a very short line is
        // kept. Other kinds of shape are not tested, so a closed curve with equal ends stays.
        if (shape.ShapeType() == shape_kind::Line && isSamePoint(shape.StartPt(), shape.EndPt(), 0.0f))
            continue;
        // Without a converter an uneven ellipse is kept as it is. With one, the ellipse itself is
        // dropped and only its pieces are kept, in the order returned, at the place the ellipse
        // had in the file.
        if (context.convertEllipse && isUnevenEllipse(shape)) {
            // The pieces are new shapes: they take identifiers after the
            // counter has seen every identifier of the file, so no later
            // shape of the file can share one with them.
            for (TVek_Path& piece : context.convertEllipse(shape)) {
                // The -1 holds the place until readProjectObject assigns the real identifier, and
                // the true below makes sure it does. Being -1, it can't raise the maximum taken
                // over the kept shapes.
                piece.updateId(-1);
                piece.setLayerID(shape.LayerID());
                kept.push_back({std::move(piece), true});
            }
            continue;
        }
        roundLineCoordinates(shape);
        kept.push_back({std::move(shape), needsNewID});
    }
    return kept;
}

// The file name part of a stored path, whichever separator it was written with.
QString fileNamePart(const QString& path) {
    // A missing separator gives -1, so the maximum is the last separator of either kind. For
    // C:\a/b.png the positions are 2 and 4, and the part from 5 on is b.png. With no separator the
    // cut is -1 and the whole text is returned; a path ending in one gives an empty name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// A backdrop comes either from picture data inside the project or from the loader in the context,
// and is otherwise left out without an error. So the list may be shorter than the array, and its
// positions need not match those of the file.
TBackdropList readBackdrops(const QJsonObject& root, const QString& fileName, const TProjectReadContext& context) {
    TBackdropList images;
    const std::optional<QJsonArray> backdrops = optionalArray(root, "backdrops");
    if (!backdrops)
        return images;
    for (qsizetype i = 0; i < backdrops->size(); ++i) {
        const QJsonObject jo = elementObject(backdrops->at(i), "backdrops", i);
        // An entry without a path is skipped even if it carries picture data. Being no object at
        // all, in contrast, has already failed the read one line above.
        if (!jo.contains(QLatin1String("fullpath")))
            continue;
        const QString storedPath = jsonread::string(jo, "fullpath");
        std::shared_ptr<TBackdrop> image;
        // Embedded data wins over the loader, so no file is looked for. Only the name part of the
        // path is kept in this case, as the folder belongs to wherever the project was saved.
        if (jo.contains(QLatin1String("zipbmp"))) {
            image = std::make_shared<TBackdrop>();
            image->setFullPath(fileNamePart(storedPath));
            image->loadJson(jo);
        } else if (context.loadBackdropImage) {
            // The loader gets the project's file name along with the stored path. A null result
            // means no picture, and the entry is skipped without a message.
            image = context.loadBackdropImage(fileName, storedPath);
            if (!image)
                continue;
            image->loadJson(jo);
        } else {
            continue;
        }
        images.append(std::move(image));
    }
    return images;
}

// Three outcomes: no array leaves the pages the caller set up, an empty array resets them, and a
// filled array replaces them. Pages are gathered aside first, so a bad entry throws before the
// document's pages are touched.
void readPrintPages(const QJsonObject& root, TShapeList& doc) {
    const std::optional<QJsonArray> areas = optionalArray(root, "printareas");
    if (!areas)
        return;  // the default page stays
    std::vector<TPrintPage> pages;
    pages.reserve(std::size_t(areas->size()));
    for (qsizetype i = 0; i < areas->size(); ++i) {
        const QJsonObject jo = elementObject(areas->at(i), "printareas", i);
        TPrintPage page;
        page.offset = jsonread::pointF(jo, "offset");
        page.target = jsonread::boolean(jo, "target");
        page.scalePos = jsonread::integer(jo, "scalepos");
        pages.push_back(page);
    }
    if (pages.empty())
        doc.clearPrintPagesInfo();
    else
        doc.printPages() = std::move(pages);
}

// Layers come first, then shapes, then identifiers, then the document is filled, because
// intersections are recorded by shape identifier. The resets of the change flag and times come
// last, after the steps that alter the document.
TProject readProjectObject(const QJsonObject& root, const QString& fileName, const TProjectReadContext& context) {
    TProject project;
    TShapeList& doc = project.document;
    // No layer and one default page until the file says otherwise.
    for (int id : std::vector<int>(doc.Layers()))
        doc.deleteLayer(id);
    doc.clearPrintPagesInfo();

    // The memo is taken only from inside "meta". A "memo" at the top level is ignored, and a
    // "meta" that is not an object counts as absent.
    const QJsonValue meta = jsonread::valueOf(root, "meta");
    if (meta.isObject() && meta.toObject().contains(QLatin1String("memo")))
        doc.setMemo(jsonread::string(meta.toObject(), "memo"));

    readLayers(root, doc);

    std::vector<ReadShape> shapes = readShapes(root, context);
    // The counter as updateLastID leaves it after the read: the largest
    // shape, group or mandala identifier of the file.
    TShapeIdCounter counter;
    // This loop has to finish before the next one starts. With kept identifiers 5 and 9 and a
    // third shape marked for renewal, the counter stands at 9 before that shape gets its own; in a
    // single loop it could be given a number that a later shape already uses.
    for (const ReadShape& r : shapes)
        counter.setLastID(std::max({counter.lastID(), r.shape.ID(), r.shape.GroupID(), r.shape.MandalaID()}));
    for (ReadShape& r : shapes)
        if (r.needsNewID)
            r.shape.updateId(counter.newShapeID());
    // Taken after the renewals, so it covers the identifiers just handed out as well as those
    // read.
    project.lastID = counter.lastID();
    // Each shape meets the shapes read before it, as it would while reading;
    // identifiers are final, so every entry names its shapes rightly.
    for (ReadShape& r : shapes)
        doc.append(std::move(r.shape));
    shapes.clear();
    // Runs on the filled document in one go, not shape by shape, and gives the entries the order
    // they would have had if each shape had been added in turn.
    addIntersectionsInDocumentOrder(doc, project.intersections);

    project.backdrops = readBackdrops(root, fileName, context);
    readPrintPages(root, doc);

    // An optional hook, called once the document has its shapes, as a link between two shapes can
    // be judged only when both are there.
    if (context.repairStitchLinks)
        context.repairStitchLinks(doc);
    doc.restoreLayers();
    doc.countNumOfAlwaysShowStitchSimulator();
    // Building the document uses the same calls as editing it, so the flag is cleared at the end;
    // a freshly read project has no unsaved change. A default QDateTime is a null time, meaning
    // none is known.
    doc.setIsChanged(false);
    doc.setLastChangeTime(QDateTime());
    doc.setLastSavedTime(QDateTime());
    doc.setLastOperatedTime(QDateTime());
    return project;
}

// Turns both kinds of failure, text that doesn't parse and content that can't be read, into
// TProjectReadError, so a caller has one type to catch. A top level that is valid JSON but no
// object, such as 12 or an array, fails with its own message.
TProject readProject(const QByteArray& bytes, const QString& fileName, const TProjectReadContext& context) {
    QJsonDocument json;
    try {
        json = jsonread::parseDocument(bytes);
    } catch (const FormatError& e) {
        throw TProjectReadError(e.message());
    }
    if (!json.isObject())
        throw TProjectReadError(QStringLiteral("The file's top level is not a JSON object"));
    // An error that already has the right type passes through as thrown, with its detail. Other
    // user errors, such as the FormatError of elementObject, are rebuilt from their message.
    try {
        return readProjectObject(json.object(), fileName, context);
    } catch (const TProjectReadError&) {
        throw;
    } catch (const UserError& e) {
        throw TProjectReadError(e.message());
    }
}


// The clipboard reader, as it was.
void loadCopyBufferFile(TCopyBuffer& list, const QString& dataFolder, TPrickingIronResolver& irons,
                        const TShapeStyle& style) {
    // Cleared before the file is opened, so after a failure of any kind the old content is gone.
    // Text that doesn't parse or has no shapes array leaves an empty list and raises nothing.
    list.clear();
    // Outside the try block: an error from reading the file itself goes to the caller, unlike one
    // from parsing it.
    const QByteArray bytes = readWholeFile(getCopiedShapesFilePath(dataFolder));
    QJsonDocument doc;
    try {
        doc = jsonread::parseDocument(bytes);
    } catch (const FormatError&) {
        return;
    }
    if (!doc.isObject())
        return;
    const QJsonValue shapes = doc.object().value(QStringLiteral("shapes"));
    if (!shapes.isArray())
        return;
    // Qt's toObject gives an empty object for anything that isn't one, so a 5 among the elements
    // reaches loadJson as {}. The project reader refuses such an element instead.
    for (const QJsonValue& element : shapes.toArray()) {
        TVek_Path shape(-1, style.color, style.thickness, style.dash, -1);
        // Shapes are added one at a time, so if this throws at the third element, the first two
        // remain in the list.
        loadJson(shape, element.toObject(), irons);
        list.push_back(std::move(shape));
    }
}

}  // namespace reference

namespace {

// Built once on first use and kept until the program ends, which the pointer stored by context()
// needs. Both readers thus choose from the same irons.
const TPrickingIronGroups& irons() {
    static const TPrickingIronGroups all = [] {
        TPrickingIronGroups g;
        addSystemPrickingIrons(g, true);  // no round irons: some holes get made-up ones
        return g;
    }();
    return all;
}

const TPalletList& pallet() {
    static const TPalletList p;
    return p;
}

TProjectReadContext context() {
    TProjectReadContext c;
    c.irons = &irons();
    c.pallet = &pallet();
    c.style = TShapeStyle{0, 0xFF123456, 1.5f, TStrokeDash::Dot};
    c.convertEllipse = [](const TVek_Path& e) {
        TVek_Path piece = e.createCopy();
        piece.setShapeType(QStringLiteral("BEZIER"));
        return std::vector<TVek_Path>{piece, piece};
    };
    return c;
}

// The file being read, upper-cased: a GUID it does not hold is one a new
// shape made for itself, different on every read, and is not compared.
QByteArray gFileText;

// Everything a read shape holds that a reader sets, as text.
std::string describe(const TVek_Path& s) {
    // The comparison is made on text, so a difference shows up readably in the failure. gFileText
    // must hold the current file before this is called.
    std::string out;
    try {
        out = toJson(s).toStdString();
    } catch (const FormatError& e) {
        // A value read beyond float range has no JSON form; its points do.
        auto point = [](TPointF p) { return std::to_string(p.x) + "," + std::to_string(p.y) + " "; };
        // std::to_string writes infinite and NaN values as words, so these points can still be
        // compared. The error message goes in too, so both readers must yield a shape that fails
        // to write in the same way.
        out = e.message().toStdString() + " " + point(s.StartPt()) + point(s.EndPt()) + point(s.StoredCenter()) +
              point(s.BezierCp1()) + point(s.BezierCp2()) + point(s.StitchIn()) + point(s.StitchOut()) +
              s.pathText().toStdString() + " " + s.Name().toStdString() + " " + std::to_string(s.ID());
    }
    const QByteArray guid = s.GUID().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    // The GUID is upper-cased to match the upper-cased file text, which lets a file write it in
    // either case. One that isn't in the file is replaced by fixed words. In a UTF-16 file the
    // bytes never match, so there each GUID found in the text is replaced.
    if (!gFileText.contains(guid)) {
        const std::size_t at = out.find(guid.toStdString());
        if (at != std::string::npos)
            out.replace(at, std::size_t(guid.size()), "made by the shape");
    }
    out += " palette " + std::to_string(s.PalletIndex()) + " layer " + std::to_string(s.LayerID());
    // The iron is compared by name and blade type, not by address, as each read resolves its irons
    // with its own resolver.
    if (s.PrickingIron())
        out += " iron " + s.PrickingIron()->Name().toStdString() + " " + s.PrickingIron()->BladeType().toStdString();
    return out;
}

// The whole result of a read as text.
std::string describe(const TProject& p) {
    // Shapes, pages, layers and intersections are written in the order they are stored, so two
    // reads that hold the same items in another order count as different.
    const TShapeList& doc = p.document;
    std::string out = "memo " + doc.Memo().toStdString() + "\nlayers";
    for (int id : doc.Layers())
        out += " " + std::to_string(id) + ":" + doc.GetLayerName(id).toStdString() + ":" +
               std::to_string(doc.GetlayerVisible(id)) + std::to_string(doc.GetIsIndependentLayer(id));
    out += "\npages";
    for (const TPrintPage& page : doc.printPages())
        out += " " + std::to_string(page.offset.x) + "," + std::to_string(page.offset.y) + "," +
               std::to_string(page.target) + "," + std::to_string(page.scalePos);
    out += "\nlastID " + std::to_string(p.lastID) + " changed " + std::to_string(doc.IsChanged());
    for (const TVek_Path& s : doc)
        out += "\n" + describe(s);
    out += "\nintersections";
    for (int i = 0; i < p.intersections.count(); ++i) {
        const TIntersection& x = p.intersections.at(i);
        out += " " + std::to_string(x.PathID1) + "/" + std::to_string(x.PathID2);
    }
    out += "\nbackdrops";
    // A backdrop is represented by its path and the width of its bitmap.
    for (const auto& b : p.backdrops)
        out += " " + b->FullPath().toStdString() + ":" + std::to_string(b->Bitmap().width());
    return out;
}

// A result begins with "memo" and a failure with "error", so a read that succeeds can't pass for
// one that fails. Other exceptions are not caught and fail the test.
template <typename Read>
std::string outcome(Read read) {
    try {
        return describe(read());
    } catch (const TProjectReadError& e) {
        return "error " + e.message().toStdString() + " / " + e.detail().toStdString();
    }
}

// Empty when both readers make the same of the bytes, else both results.
std::string bothReadersDiffer(const QByteArray& bytes) {
    // Set before either read, because describe consults it for both. The two reads must see the
    // same text or their GUIDs would be treated differently.
    gFileText = bytes.toUpper();
    const std::string streamed = outcome([&] { return readProject(bytes, QString(), context()); });
    const std::string qt = outcome([&] { return reference::readProject(bytes, QString(), context()); });
    return streamed == qt ? std::string() : "stream:\n" + streamed + "\nQt:\n" + qt;
}

QByteArray fileBytes(const QString& path) { return readWholeFile(path); }

// TESVANO_TEST_DATA has to be a string literal set by the build, since it is joined to the one
// after it at compile time.
QString modelData(const char* name) { return QStringLiteral(TESVANO_TEST_DATA "/../../model/data/") + QLatin1StringView(name); }

// Names are sorted within each folder, so the fixtures come in the same order on each machine. A
// folder that doesn't exist simply adds nothing.
QStringList fixtures() {
    QStringList paths;
    for (const QString& folder : {QStringLiteral(TESVANO_TEST_DATA "/project"), modelData("vek_path_json"),
                                  modelData("pricking_iron")}) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            paths << dir.filePath(name);
    }
    return paths;
}

// A project of the fixture: itself, or a shape object as its one shape.
QByteArray asProject(const QByteArray& bytes) {
    // Decided by searching the raw bytes, not by parsing, so it works on any text. A file with a
    // "path" but neither "shapes" nor "layers" is taken for a single shape and wrapped; anything
    // else is used unchanged.
    if (!bytes.contains("\"shapes\"") && !bytes.contains("\"layers\"") && bytes.contains("\"path\""))
        return "{\"shapes\":[" + bytes + "]}";
    return bytes;
}

// Variants of a file that a damaged disk, a hand edit or a hostile sender
// makes: cut short, or one byte changed, added or taken away.
std::vector<QByteArray> variants(const QByteArray& bytes) {
    // The untouched bytes come first, then 7 shortened copies and 40 with a single change, 48 in
    // all. Each changed copy starts again from the original, so changes don't pile up.
    std::vector<QByteArray> out{bytes};
    // These are percentages: a file of 1000 bytes is cut to 10, 20, 30, 70, 500 and 970.
    for (int cut : {1, 2, 3, 7, 50, 97})
        out.push_back(bytes.left(bytes.size() * cut / 100));
    out.push_back(bytes.left(bytes.size() - 3));
    // A fixed seed with its own generator gives the same variants on each run and platform, so a
    // failure can be repeated. The multiplication wraps at 32 bits, which is defined for unsigned
    // values.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 134775813u + 1u;
        // The low bits of such a generator repeat after few steps, so the lowest 8 are dropped.
        // The first value is 6465109, which in a file of 1000 bytes picks position 109.
        return seed >> 8;
    };
    // Mostly the characters JSON gives a meaning, so that a change often hits the structure. 0xC3
    // starts a two-byte UTF-8 sequence and 0xFF never occurs in UTF-8.
    static const char kBytes[] = "{}[]\",:0123456789.-+eE \\tfnu\x01\x7F\xC3\xFF";
    for (int i = 0; i < 40; ++i) {
        QByteArray changed = bytes;
        // The maximum with 1 keeps the remainder from dividing by zero for an empty file.
        const qsizetype at = qsizetype(next() % std::uint32_t(std::max<qsizetype>(1, changed.size())));
        // One less than the size leaves out the literal's closing null byte. Position, byte and
        // kind of change are drawn in separate statements, which fixes the order of the draws.
        const char c = kBytes[next() % (sizeof kBytes - 1)];
        switch (next() % 3) {
        case 0:
            changed[at] = c;
            break;
        case 1:
            changed.insert(at, c);
            break;
        default:
            changed.remove(at, 1);
        }
        out.push_back(changed);
    }
    return out;
}

}  // namespace

TEST(ProjectReaders, EveryFixtureAndItsVariantsReadAlike) {
    const QStringList paths = fixtures();
    // Without this, missing fixture folders would leave nothing to loop over and the test would
    // pass empty.
    ASSERT_GE(paths.size(), 5);
    for (const QString& path : paths) {
        const QByteArray project = asProject(fileBytes(path));
        for (const QByteArray& bytes : variants(project))
            EXPECT_EQ(bothReadersDiffer(bytes), "") << path.toStdString() << "\n" << bytes.left(300).toStdString();
    }
}

TEST(ProjectReaders, OddValuesAndTextsReadAlike) {
    const QByteArray hole = fileBytes(modelData("vek_path_json/hole_text.json")).trimmed();
    struct Case {
        const char* name;
        const char* from;
        QByteArray to;
    };
    // Each case swaps one piece of the fixture's text. 1e39 fits a double but not a float, whose
    // largest value is about 3.4e38; 1e400 is beyond double as well. 2e-324 is less than half the
    // smallest double, about 4.9e-324, and rounds to zero, while 4.9e-324 stays just above it.
    const std::vector<Case> cases = {
        {"number beyond float", R"("w":"0.75")", R"("w":1e39)"},
        {"text beyond float", R"("w":"0.75")", R"("w":"3.5e38")"},
        {"number beyond double", R"("w":"0.75")", R"("w":1e400)"},
        {"number to nothing", R"("w":"0.75")", R"("w":2e-324)"},
        {"tiny number", R"("w":"0.75")", R"("w":4.9e-324)"},
        {"zero with a sign", R"("w":"0.75")", R"("w":-0.0)"},
        {"NaN text", R"("w":"0.75")", R"("w":"nan")"},
        {"infinite text", R"("h":"2.5")", R"("h":"-Infinity")"},
        {"inf text", R"("h":"2.5")", R"("h":"inf")"},
        {"NaN literal", R"("h":"2.5")", R"("h":NaN)"},
        {"point beyond float", R"("sp":[10,20])", R"("sp":[1e300,20])"},
        {"point as text", R"("sp":[10,20])", R"("sp":["10","2e1"])"},
        {"point of three", R"("sp":[10,20])", R"("sp":[10,20,30])"},
        {"point nested", R"("sp":[10,20])", R"("sp":[[10],20])"},
        {"number Qt takes", R"("w":"0.75")", R"("w":1.)"},
        {"number Qt takes too", R"("w":"0.75")", R"("w":.5)"},
        {"number with plus", R"("w":"0.75")", R"("w":+1)"},
        {"leading zero", R"("w":"0.75")", R"("w":01)"},
        {"big integer id", R"("id":"12")", R"("id":123456789012345678901234567890)"},
        {"id with fraction", R"("id":"12")", R"("id":12.0)"},
        {"id beyond int", R"("id":"12")", R"("id":"3000000000")"},
        {"Boolean words", R"("inv":"-1")", R"("inv":" TRUE ")"},
        {"Boolean number", R"("inv":"-1")", R"("inv":2.5)"},
        {"Boolean null", R"("inv":"-1")", R"("inv":null)"},
        {"text of a number", R"("nm":"")", R"("nm":12.5)"},
        {"text of an object", R"("nm":"")", R"("nm":{"a":1})"},
        {"unknown escape", R"("nm":"")", R"("nm":"a\xb")"},
        {"lone surrogate", R"("nm":"")", R"("nm":"a\ud800b\udc00")"},
        {"surrogate pair", R"("nm":"")", R"("nm":"\ud83d\ude00 \u00e9\/")"},
        {"bad escape", R"("nm":"")", R"("nm":"\u12")"},
        {"control characters", R"("nm":"")", "\"nm\":\"a\tb\x01\""},
        {"escaped key", R"("nm":"")", R"("n\u006d":"named")"},
        {"key with lone surrogate", R"("nm":"")", R"("n\udc00":"x")"},
        {"repeated key", R"("nm":"")", R"("nm":"first","nm":"second")"},
        {"repeated required key", R"("w":"0.75")", R"("w":"bad","w":"0.5")"},
        {"repeated iron", R"("pr":{"bt":"D","p":"4.0"})", R"("pr":{"bt":"D","p":"4.0"},"pr":{"bt":"F","p":3.85})"},
        {"iron not an object", R"("pr":{"bt":"D","p":"4.0"})", R"("pr":["D",4])"},
        {"iron repeated inside", R"("pr":{"bt":"D","p":"4.0"})", R"("pr":{"bt":"X","p":"4.0","bt":"D"})"},
        {"iron beyond float", R"("pr":{"bt":"D","p":"4.0"})", R"("pr":{"bt":"D","p":"1e39"})"},
        {"colour as number", R"("color":"#80336699")", R"("color":5)"},
        {"colour name in any case", R"("color":"#80336699")", R"("color":" rEd ")"},
        {"dash as number text", R"("dash":"Dot")", R"("dash":" 3 ")"},
        {"guid without braces", R"("guid":"{0F8FAD5B-D9CB-469F-A165-70867728950E}")",
         R"("guid":"0f8fad5b-d9cb-469f-a165-70867728950e")"},
        {"unknown keys", R"("nm":"")", R"("nm":"","zz":[1,{"a":[true,false,null]}],"yy":-0)"},
        {"deep unknown value", R"("nm":"")", "\"nm\":\"\",\"deep\":" + QByteArray(1100, '[') + QByteArray(1100, ']')},
        {"unknown value at the limit", R"("nm":"")", "\"nm\":\"\",\"deep\":" + QByteArray(1020, '[') + QByteArray(1020, ']')},
    };
    for (const Case& c : cases) {
        QByteArray shape = hole;
        // The replacement does nothing when the text isn't found, so a changed fixture would leave
        // the case comparing an unaltered shape. This check stops the test instead.
        ASSERT_TRUE(shape.contains(c.from)) << c.name;
        shape.replace(c.from, c.to);
        // The shape stands twice in the file, with the same identifier, so the handling of
        // repeated identifiers takes part in each case too.
        const QByteArray project = "{\"shapes\":[" + shape + "," + shape + "]}";
        EXPECT_EQ(bothReadersDiffer(project), "") << c.name;
    }

    // The whole file: encodings, top levels, nesting at Qt's limit, large texts.
    const QByteArray one = "{\"shapes\":[" + hole + "],\"layers\":[{\"id\":0,\"chk\":\"-1\",\"nam\":\"\\u00e9\"}]}";
    // Qt allows 1024 levels. The outer object is one, so 1023 brackets just fit and 1024 don't;
    // the same count puts the 1020 brackets above at 1023, inside root, array and shape. The null
    // byte is added as a QByteArray because a literal would end at it. Of the two huge texts only
    // the one in "meta" is the memo.
    std::vector<std::pair<const char*, QByteArray>> files = {
        {"byte-order mark", "\xEF\xBB\xBF" + one + "\r\n"},
        {"array", "[" + one + "]"},
        {"scalar", "12"},
        {"empty", ""},
        {"two objects", one + one},
        {"trailing null byte", one + QByteArray(1, '\0')},
        {"repeated shapes", "{\"shapes\":[],\"shapes\":[" + hole + "]}"},
        {"repeated layers", "{\"layers\":[1],\"layers\":[{\"id\":2,\"chk\":true,\"nam\":\"x\"}]}"},
        {"shapes not an array", "{\"shapes\":{\"a\":1}}"},
        {"shape not an object", "{\"shapes\":[" + hole + ",[]]}"},
        {"nested at the limit", "{\"x\":" + QByteArray(1023, '[') + QByteArray(1023, ']') + "}"},
        {"nested past the limit", "{\"x\":" + QByteArray(1024, '[') + QByteArray(1024, ']') + "}"},
        {"huge texts", "{\"memo\":\"" + QByteArray(3 << 20, 'm') + "\",\"meta\":{\"memo\":\"" + QByteArray(1 << 20, 'q') + "\"}}"},
    };
    // The same text in both byte orders. The byte-order mark at the front tells a reader which of
    // the two it has.
    for (auto encoding : {QStringEncoder::Utf16LE, QStringEncoder::Utf16BE}) {
        QStringEncoder encode(encoding, QStringEncoder::Flag::WriteBom);
        files.emplace_back("UTF-16", QByteArray(encode(QString::fromUtf8(one))));
    }
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(bothReadersDiffer(bytes), "") << name;
}

TEST(ProjectReaders, ShapeArraysInEveryLayoutReadAlike) {
    // The shapes array is split into its elements by brackets and quotes
    // outside the stream: whatever lies in and between the elements, read
    // from memory or opened from disk, the result is the same as Qt's.
    const QByteArray hole = fileBytes(modelData("vek_path_json/hole_text.json")).trimmed();
    QByteArray tricky = hole;
    // The first text has an escaped quote in its middle but ends after an escaped backslash, and
    // the second is nothing but backslashes. A splitter that only looks at the one byte before a
    // quote would misjudge where the text ends, and then count the brackets wrongly.
    tricky.replace(R"("nm":"")", R"("nm":"}]\"{[\\","ff":"\\\\")");
    const QByteArray two = hole + "," + hole;
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"brackets, quotes and backslashes in texts", "{\"shapes\":[" + tricky + "," + hole + "]}"},
        {"blanks between elements", "{ \"shapes\" :\r\n[ \t" + hole + " \n,\r\n\t" + hole + "\n ] }"},
        {"empty with blanks", "{\"shapes\":[ \n ],\"layers\":[]}"},
        {"trailing comma", "{\"shapes\":[" + two + ",]}"},
        {"missing comma", "{\"shapes\":[" + hole + " " + hole + "]}"},
        {"junk after an element", "{\"shapes\":[" + hole + "x]}"},
        {"unclosed array", "{\"shapes\":[" + two},
        {"unclosed text", "{\"shapes\":[" + hole + ",{\"nm\":\"a]}"},
        {"form feed between elements", "{\"shapes\":[" + hole + "\f," + hole + "]}"},
        {"element cut short", "{\"shapes\":[" + hole.left(hole.size() - 1) + "]}"},
        {"escaped key before", "{\"sh\\u0061pes\":[" + hole + "],\"shapes\":[]}"},
        {"escaped key after", "{\"shapes\":[" + two + "],\"sh\\u0061pes\":[" + hole + "]}"},
        {"key within a part", "{\"meta\":{\"shapes\":[]},\"layers\":[{\"id\":0,\"chk\":1,\"nam\":\"shapes\"}],"
                              "\"shapes\":[" + two + "]}"},
        {"after the other parts", "{\"printareas\":[],\"backdrops\":[],\"x\":[1,{\"y\":\"]\"}],\"shapes\":[" + hole + "]}"},
        {"a part broken after", "{\"shapes\":[" + two + "],\"printareas\":[{]}"},
        {"a part broken before", "{\"meta\":{\"memo\":\"a\" \"b\"},\"shapes\":[" + two + "]}"},
        {"number only Qt takes before", "{\"x\":1.,\"shapes\":[" + two + "]}"},
        {"byte-order mark and blanks", "\xEF\xBB\xBF \n{\"shapes\":[" + two + "]}\n"},
        {"an element larger than a piece read at a time",
         "{\"shapes\":[" + hole + "," + QByteArray(hole).replace("\"nm\":\"\"", "\"zz\":\"" + QByteArray(3 << 19, ']') + "\\\"\",\"nm\":\"\"") + "," + tricky + "]}"},
        {"invalid UTF-8 in an element", "{\"shapes\":[" + hole + "," + QByteArray(hole).replace("\"nm\":\"\"", "\"nm\":\"\xC3\x28\"") + "]}"},
    };
    QTemporaryDir folder;
    // One path serves all the cases, each write replacing the file before it. The folder is
    // deleted when the test ends.
    const QString path = folder.filePath(QStringLiteral("layout.vekc"));
    for (const auto& file : files) {
        // Plain references instead of a structured binding, as the lambdas below capture bytes and
        // not every compiler lets a lambda capture a bound name.
        const auto& name = file.first;
        const QByteArray& bytes = file.second;
        EXPECT_EQ(bothReadersDiffer(bytes), "") << name;
        writeFileAtomically(path, bytes);
        gFileText = bytes.toUpper();
        // The reference gets an empty file name although the file has a path. It passes the name
        // only to the backdrop loader, which context() doesn't set, so the results can still be
        // compared.
        EXPECT_EQ(outcome([&] { return loadProjectFile(path, context()); }),
                  outcome([&] { return reference::readProject(bytes, QString(), context()); }))
            << name;
    }
}

// The texts of count holes, numbered and placed apart.
std::vector<QByteArray> numberedHoles(int count) {
    const QByteArray hole = fileBytes(modelData("vek_path_json/hole_text.json")).trimmed();
    std::vector<QByteArray> holes;
    // Identifiers start at 1 and positions at 0, so the hole at index 1200 has identifier 1201 and
    // starts at (1200, 20). Distinct identifiers keep renumbering out of these tests.
    for (int i = 0; i < count; ++i) {
        QByteArray shape = hole;
        shape.replace(R"("id":"12")", "\"id\":\"" + QByteArray::number(i + 1) + "\"");
        shape.replace(R"("sp":[10,20])", "\"sp\":[" + QByteArray::number(i) + ",20]");
        holes.push_back(shape);
    }
    return holes;
}

QByteArray joined(const std::vector<QByteArray>& shapes) {
    QByteArray text;
    for (const QByteArray& shape : shapes)
        text += (text.isEmpty() ? "" : ",") + shape;
    return text;
}

TEST(ProjectReaders, LargeFilesOpenedFromDiskReadAlike) {
    // Opening a file hands back the memory of what the read went past; a
    // file whose end only Qt reads is then read again whole.
    QTemporaryDir folder;
    const QByteArray shapes = joined(numberedHoles(2500));
    // The three endings are a plain close, a number that only Qt accepts, and a stray byte after
    // the object, which makes the read fail. Each comes after 2500 shapes, so the reader meets it
    // only once most of the file is behind it.
    for (const QByteArray& end : {QByteArray("}"), QByteArray(",\"x\":1.}"), QByteArray(",\"x\":1}x")}) {
        const QByteArray bytes = "{\"shapes\":[" + shapes + "]" + end;
        const QString path = folder.filePath(QStringLiteral("large.vekc"));
        writeFileAtomically(path, bytes);
        gFileText = bytes.toUpper();
        const std::string opened = outcome([&] { return loadProjectFile(path, context()); });
        const std::string qt = outcome([&] { return reference::readProject(bytes, QString(), context()); });
        EXPECT_EQ(opened, qt) << end.toStdString();
    }
}

TEST(ProjectReaders, FaultsLateInLargeFilesReadAlike) {
    // Shapes far into a file are read in batches on several threads: what
    // one of them finds must end the read as it would in file order, and
    // text only Qt reads there must still make Qt decide for the whole file.
    struct Change {
        // Counts from zero in the list from numberedHoles, so it must be below 1300.
        int at;
        const char* from;  // nothing: the whole element
        QByteArray to;
    };
    struct Case {
        const char* name;
        std::vector<Change> changes;
    };
    // In the last two cases two elements are at fault and the one nearer the start must be
    // reported: the width at 300, although 900 needs Qt to read it, and the height at 780,
    // although 1000 is wrong as well.
    const std::vector<Case> cases = {
        {"number only Qt takes", {{1200, R"("w":"0.75")", R"("w":1.)"}}},
        {"malformed value", {{1200, R"("w":"0.75")", R"("w":"wide")"}}},
        {"iron out of range", {{1200, R"("p":"4.0")", R"("p":"1e39")"}}},
        {"escaped texts", {{1200, R"("nm":"")", R"("nm":"a\"b\u00e9\n","ff":"M\u00e9iryo")"}}},
        {"brackets crossed", {{1200, R"("StcIn":[10.25,19.5])", R"("StcIn":[10.25,19.5})"}}},
        {"nested past the limit", {{1200, R"("nm":"")", "\"nm\":\"\",\"deep\":" + QByteArray(1100, '[') + QByteArray(1100, ']')}}},
        {"not an object", {{1200, nullptr, "[1]"}}},
        {"earlier fault, later text only Qt takes",
         {{300, R"("w":"0.75")", R"("w":"wide")"}, {900, R"("h":"2.5")", R"("h":.5)"}}},
        {"later fault in the same batch", {{780, R"("h":"2.5")", R"("h":"high")"}, {1000, R"("w":"0.75")", R"("w":"wide")"}}},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("late.vekc"));
    const std::vector<QByteArray> holes = numberedHoles(1300);
    for (const Case& c : cases) {
        std::vector<QByteArray> shapes = holes;
        for (const Change& change : c.changes) {
            QByteArray& shape = shapes[std::size_t(change.at)];
            // Guards against a text the fixture no longer holds, which would leave the element as
            // it was and the case without its fault.
            ASSERT_TRUE(!change.from || shape.contains(change.from)) << c.name;
            shape = change.from ? shape.replace(change.from, change.to) : change.to;
        }
        const QByteArray bytes = "{\"shapes\":[" + joined(shapes) + "]}";
        EXPECT_EQ(bothReadersDiffer(bytes), "") << c.name;
        // The same bytes are read once from memory and once from disk, as loadProjectFile takes a
        // path and has to give the same result.
        writeFileAtomically(path, bytes);
        const std::string opened = outcome([&] { return loadProjectFile(path, context()); });
        EXPECT_EQ(opened, outcome([&] { return reference::readProject(bytes, QString(), context()); })) << c.name;
    }
}

TEST(ProjectReaders, ClipboardFilesReadAlike) {
    QTemporaryDir folder;
    const QByteArray hole = fileBytes(modelData("vek_path_json/hole_numbers.json"));
    const QByteArray good = "{\"shapes\":[" + hole + "," + hole + "]}";
    std::vector<QByteArray> files = variants(good);
    // Three more files beside the variants: an element that isn't an object between two good ones,
    // a second and empty "shapes" key, and an array at the top level, which leaves the list empty.
    files.push_back("{\"shapes\":[" + hole + ",5," + hole + "]}");
    files.push_back("{\"shapes\":[" + hole + "],\"shapes\":[]}");
    files.push_back("[" + good + "]");
    const TShapeStyle style{0, 0xFF00FF00, 2.0f, TStrokeDash::Dash};
    auto outcomeOf = [&](auto load) {
        // The list starts with one shape in it. A loader that returns early without clearing would
        // leave that shape in the text and be found out.
        TCopyBuffer list{TVek_Path(1, 0, 1.0f, TStrokeDash::Solid, 99)};
        std::string out;
        // Each load gets a resolver of its own, so nothing one reader resolved can carry over to
        // the other.
        TPrickingIronResolver resolver(irons());
        try {
            load(list, resolver);
        } catch (const UserError& e) {
            out = "error " + e.message().toStdString() + "\n";
        }
        // The list is written out after an error too, so both readers must stop with the same
        // shapes already added, not just with the same message.
        for (const TVek_Path& s : list)
            out += describe(s) + "\n";
        return out;
    };
    for (const QByteArray& bytes : files) {
        gFileText = bytes.toUpper();
        // Written to the path that both loaders work out from the folder, so they read the same
        // file. gFileText is set first, as describe needs it for both.
        writeFileAtomically(getCopiedShapesFilePath(folder.path()), bytes);
        const std::string streamed = outcomeOf([&](TCopyBuffer& list, TPrickingIronResolver& r) {
            loadCopyBufferFile(list, folder.path(), r, style);
        });
        const std::string qt = outcomeOf([&](TCopyBuffer& list, TPrickingIronResolver& r) {
            reference::loadCopyBufferFile(list, folder.path(), r, style);
        });
        EXPECT_EQ(streamed, qt) << bytes.left(300).toStdString();
    }
}
