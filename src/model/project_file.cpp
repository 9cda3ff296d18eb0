/*
 * Turns a drawing with its backdrops into project JSON and builds it again from the bytes of such
 * a file. Saving goes from the JSON tree to complete bytes and then to one atomic write. Loading
 * parses the bytes and fills a fresh project in a fixed order: memo, layers, shapes, backdrops,
 * print pages. Shapes wait in a list outside the document until their identifiers are final,
 * because the intersections recorded while appending them name shapes by identifier. The project
 * is handed over only once the whole read has succeeded; bad content ends it with a
 * TProjectReadError.
 */
#include "model/project_file.h"

#include "i18n/messages.h"
#include "model/atomic_file.h"
#include "model/draw_pallet.h"
#include "model/geometry_routines.h"
#include "model/intersection_upkeep.h"
#include "model/json_read.h"
#include "model/shape_ids.h"
#include "model/vek_path_json.h"
#include "model/version.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

// ---- Writing ------------------------------------------------------------------------

JsonObject projectToJsonObject(const TShapeList& doc, const TBackdropList& backdrops) {
    JsonObject meta;
    meta.insert(QStringLiteral("file_type"), kProjectFileType);
    meta.insert(QStringLiteral("version"), tesvano::kProgramVersion);
    meta.insert(QStringLiteral("memo"), doc.Memo());

    JsonArray layers;
    layers.reserve(doc.Layers().size());
    // Layers go out in document order, and readLayers adds them back in array order. Both flags
    // are stored through boolText and read with jsonread::boolean.
    for (int id : doc.Layers()) {
        JsonObject layer;
        layer.insert(QStringLiteral("id"), id);
        layer.insert(QStringLiteral("chk"), boolText(doc.GetlayerVisible(id)));
        layer.insert(QStringLiteral("nam"), doc.GetLayerName(id));
        layer.insert(QStringLiteral("indp"), boolText(doc.GetIsIndependentLayer(id)));
        layers.append(std::move(layer));
    }

    JsonArray shapes;
    shapes.reserve(std::size_t(doc.count()));
    for (const TVek_Path& shape : doc)
        shapes.append(toJsonObject(shape));

    JsonArray images;
    // Null entries are skipped, so the array can be shorter than the backdrop list.
    for (const std::shared_ptr<TBackdrop>& image : backdrops)
        if (image)
            images.append(image->ToJson());

    JsonArray pages;
    for (const TPrintPage& page : doc.printPages()) {
        JsonObject p;
        p.insert(QStringLiteral("offset"), pointFToJson(page.offset));
        p.insert(QStringLiteral("target"), page.target);
        p.insert(QStringLiteral("scalepos"), page.scalePos);
        pages.append(std::move(p));
    }

    JsonObject root;
    root.insert(QStringLiteral("meta"), std::move(meta));
    root.insert(QStringLiteral("layers"), std::move(layers));
    root.insert(QStringLiteral("shapes"), std::move(shapes));
    root.insert(QStringLiteral("backdrops"), std::move(images));
    root.insert(QStringLiteral("printareas"), std::move(pages));
    return root;
}

QByteArray projectFileBytes(const TShapeList& doc, const TBackdropList& backdrops) {
    return toJsonFileBytes(projectToJsonObject(doc, backdrops));
}

void saveProject(const QString& path, const TShapeList& doc, const TBackdropList& backdrops) {
    // The bytes are complete before the file is touched.
    writeFileAtomically(path, projectFileBytes(doc, backdrops));
}

// ---- Reading ------------------------------------------------------------------------

TProjectReadError::TProjectReadError(const QString& detail)
    : FormatError(i18n::text(QStringLiteral("NotVekCFile"))), detail_(detail) {}

namespace {

// Every element of the four arrays must be an object.
QJsonObject elementObject(const QJsonValue& value, const char* array, qsizetype index) {
    // One element of the wrong type fails the whole read instead of being skipped. The index in
    // the message counts from 0: a number in third place of the shapes gives 'Element 2 of
    // "shapes" is not an object'.
    if (!value.isObject())
        throw FormatError(QStringLiteral("Element %1 of \"%2\" is not an object").arg(index).arg(QLatin1String(array)));
    return value.toObject();
}

// The array under key, or nothing when the key is missing or holds something else.
std::optional<QJsonArray> optionalArray(const QJsonObject& root, const char* key) {
    // A value of the wrong type counts as missing, so "layers": 5 reads like a file without
    // layers, whereas a wrong element inside an array throws.
    const QJsonValue v = jsonread::valueOf(root, QLatin1String(key));
    if (!v.isArray())
        return std::nullopt;
    return v.toArray();
}

// Adds the file's layers to a document whose own layers were already removed. "indp" may be
// absent; the layer then keeps the setting addLayer gave it.
void readLayers(const QJsonObject& root, TShapeList& doc) {
    if (const std::optional<QJsonArray> layers = optionalArray(root, "layers")) {
        for (qsizetype i = 0; i < layers->size(); ++i) {
            const QJsonObject jo = elementObject(layers->at(i), "layers", i);
            const int id = jsonread::integer(jo, "id");
            const QString name = jsonread::string(jo, "nam");
            const bool visible = jsonread::boolean(jo, "chk");
            // The independence flag goes to the id addLayer returns, so it reaches the layer just
            // added even if that id differs from the file's.
            const int added = doc.addLayer(id, name, visible);
            if (jo.contains(QLatin1String("indp")))
                doc.SetIsIndependentLayer(added, jsonread::boolean(jo, "indp"));
        }
    }
    // The document must not be left without a layer, so a missing or empty array yields one new
    // layer.
    if (doc.Layers().empty())
        doc.addLayer(-1);
}

// A hole far outside any drawing (a damaged file) is brought back as a
// 10 mm square at the origin, where the user can find and delete it.
void repairLostHole(TVek_Path& hole) {
    if (!(hole.StoredCenter().x > 1000000.0f))
        return;
    hole.setCenter(TPointF(0.0f, 0.0f));
    TPathData square;
    square.moveTo(TPointF(0.0f, 0.0f));
    square.lineTo(TPointF(10.0f, 0.0f));
    square.lineTo(TPointF(10.0f, 10.0f));
    square.lineTo(TPointF(0.0f, 10.0f));
    square.closePath();
    hole.setData(square);
}

// Sizes within 0.01 of each other count as a circle: 10 by 10.005 stays an ellipse, 10 by 10.02 is
// uneven and can be converted.
bool isUnevenEllipse(const TVek_Path& s) {
    return s.ShapeType() == shape_kind::Ellipse && std::fabs(double(s.Width()) - double(s.Height())) > 0.01;
}

// A shape read from the file, with a mark that it must get a new identifier. The number is
// assigned later, in readProjectObject, when the largest identifier of the file is known.
struct ReadShape {
    TVek_Path shape;
    bool needsNewID = false;
};

// Reads the shapes in file order without touching the document. Lines of no length are dropped,
// and an uneven ellipse is replaced at its place by its pieces, so positions here can differ from
// those in the array.
std::vector<ReadShape> readShapes(const QJsonObject& root, const TProjectReadContext& context) {
    std::vector<ReadShape> kept;
    const std::optional<QJsonArray> shapes = optionalArray(root, "shapes");
    if (!shapes)
        return kept;
    static const TPrickingIronGroups kNoIrons;
    TPrickingIronResolver irons(context.irons ? *context.irons : kNoIrons);
    // One instance serves the whole loop, since each identifier is judged against those of the
    // shapes before it.
    TReadIdentifiers identifiers;
    kept.reserve(std::size_t(shapes->size()));
    for (qsizetype i = 0; i < shapes->size(); ++i) {
        const QJsonObject jo = elementObject(shapes->at(i), "shapes", i);
        // The context's style is set first, so whatever loadJson leaves alone keeps it.
        TVek_Path shape(-1, context.style.color, context.style.thickness, context.style.dash, -1);
        loadJson(shape, jo, irons);
        // With a palette the index is looked up for the shape as read. Without one the stored
        // index stays, except that a negative one becomes 0.
        if (context.pallet)
            shape.setPalletIndex(context.pallet->palletIndexForReadShape(shape));
        else if (shape.PalletIndex() < 0)
            shape.setPalletIndex(0);
        // Comes after the palette lookup so that a hole ends with the stitching-hole index
        // whatever the lookup chose.
        if (shape.ShapeType() == shape_kind::Hole) {
            shape.setPalletIndex(TPalletList::kStitchingHole);
            repairLostHole(shape);
        }
        // Judged before the shape is: a dropped shape still counts as seen.
        const bool needsNewID = identifiers.needsNewID(shape.ID());
        // Compared with tolerance 0 and before the rounding below, so a very short line is judged
        // by its coordinates as read.
        if (shape.ShapeType() == shape_kind::Line && isSamePoint(shape.StartPt(), shape.EndPt(), 0.0f))
            continue;
        // Without a converter the ellipse is kept like other shapes. With one, the pieces take its
        // place, and an empty result leaves nothing of it.
        if (context.convertEllipse && isUnevenEllipse(shape)) {
            // The pieces are new shapes: they take identifiers after the
            // counter has seen every identifier of the file, so no later
            // shape of the file can share one with them.
            for (TVek_Path& piece : context.convertEllipse(shape)) {
                // The -1 is only a placeholder; the true flag pushed with the piece makes
                // readProjectObject replace it.
                piece.updateId(-1);
                piece.setLayerID(shape.LayerID());
                piece.setSelected(shape.Selected());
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
    // lastIndexOf gives -1 for a separator that does not occur, so a bare name is returned whole.
    // In "C:\a/b.png" the backslash is at 2 and the slash at 4; the larger wins and "b.png"
    // remains.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

TBackdropList readBackdrops(const QJsonObject& root, const QString& fileName, const TProjectReadContext& context) {
    TBackdropList images;
    const std::optional<QJsonArray> backdrops = optionalArray(root, "backdrops");
    if (!backdrops)
        return images;
    for (qsizetype i = 0; i < backdrops->size(); ++i) {
        const QJsonObject jo = elementObject(backdrops->at(i), "backdrops", i);
        // An entry without a path is passed over silently, unlike an entry that is no object.
        if (!jo.contains(QLatin1String("fullpath")))
            continue;
        const QString storedPath = jsonread::string(jo, "fullpath");
        std::shared_ptr<TBackdrop> image;
        // Such an entry is built from its own JSON without the loader, so just the name part of
        // the stored path is kept.
        if (jo.contains(QLatin1String("zipbmp"))) {
            image = std::make_shared<TBackdrop>();
            image->setFullPath(fileNamePart(storedPath));
            image->loadJson(jo);
        } else if (context.loadBackdropImage) {
            image = context.loadBackdropImage(fileName, storedPath);
            // An image the loader cannot supply is left out and the rest of the project still
            // loads.
            if (!image)
                continue;
            // Its history holds the placement it was added with; the file's
            // placement follows it.
            image->performUndo();
            image->loadJson(jo);
        } else {
            continue;
        }
        // Recorded after loadJson, so the history's latest state is the placement from the file.
        image->addCurrentStateToUndo();
        images.append(std::move(image));
    }
    return images;
}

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
    // An empty array resets to the default page instead of leaving the document with no page.
    if (pages.empty())
        doc.clearPrintPagesInfo();
    else
        doc.printPages() = std::move(pages);
}

TProject readProjectObject(const QJsonObject& root, const QString& fileName, const TProjectReadContext& context) {
    TProject project;
    // The loop below walks a copy of the layer ids because deleteLayer changes the list it would
    // otherwise be iterating.
    TShapeList& doc = project.document;
    // No layer and one default page until the file says otherwise.
    for (int id : std::vector<int>(doc.Layers()))
        doc.deleteLayer(id);
    doc.clearPrintPagesInfo();

    // Of the meta block only the memo is used; file_type and version are not consulted here.
    // Without a memo the document keeps its initial one.
    const QJsonValue meta = jsonread::valueOf(root, "meta");
    if (meta.isObject() && meta.toObject().contains(QLatin1String("memo")))
        doc.setMemo(jsonread::string(meta.toObject(), "memo"));

    readLayers(root, doc);

    std::vector<ReadShape> shapes = readShapes(root, context);
    // The counter as updateLastID leaves it after the read: the largest
    // shape, group or mandala identifier of the file.
    TShapeIdCounter counter;
    // Must finish before the first new identifier is drawn. With shapes 5, 5 and 9 and a group 12
    // the counter stands at 12, so a flagged shape gets a number beyond 12 and cannot collide with
    // a group either.
    for (const ReadShape& r : shapes)
        counter.setLastID(std::max({counter.lastID(), r.shape.ID(), r.shape.GroupID(), r.shape.MandalaID()}));
    for (ReadShape& r : shapes)
        if (r.needsNewID)
            r.shape.updateId(counter.newShapeID());
    // Taken after the new identifiers were handed out, so that it covers them too.
    project.lastID = counter.lastID();
    // Each shape meets the shapes read before it, as it would while reading;
    // identifiers are final, so every entry names its shapes rightly.
    for (ReadShape& r : shapes) {
        // Moves the shape out, so the list must not be used after this loop. Intersections are not
        // stored in the file but worked out here.
        const int index = doc.append(std::move(r.shape));
        addIntersectionsOfIndex(doc, project.intersections, index);
    }

    project.backdrops = readBackdrops(root, fileName, context);
    readPrintPages(root, doc);

    // Runs when all shapes are in the document under their final identifiers.
    if (context.repairStitchLinks)
        context.repairStitchLinks(doc);
    doc.restoreLayers();
    doc.countNumOfAlwaysShowStitchSimulator();
    // Comes after the steps that build the document, since these may mark it as changed. The null
    // times below leave a freshly read project without a change, save or operation time.
    doc.setIsChanged(false);
    doc.setLastChangeTime(QDateTime());
    doc.setLastSavedTime(QDateTime());
    doc.setLastOperatedTime(QDateTime());
    return project;
}

}  // namespace

// Reports parse failures and content errors alike as TProjectReadError, which shows the user one
// general text and keeps the specific reason as its detail.
TProject readProject(const QByteArray& bytes, const QString& fileName, const TProjectReadContext& context) {
    QJsonDocument json;
    try {
        json = jsonread::parseDocument(bytes);
    } catch (const FormatError& e) {
        throw TProjectReadError(e.message());
    }
    if (!json.isObject())
        throw TProjectReadError(QStringLiteral("The file's top level is not a JSON object"));
    try {
        return readProjectObject(json.object(), fileName, context);
    } catch (const TProjectReadError&) {
        // Passed on unchanged; the handler below would wrap it again and put the general text in
        // place of its detail.
        throw;
    } catch (const UserError& e) {
        throw TProjectReadError(e.message());
    }
}

// Reading the file happens outside readProject's handlers, so a failure there reaches the caller
// as its own error type, not as TProjectReadError.
TProject loadProjectFile(const QString& fileName, const TProjectReadContext& context) {
    return readProject(readWholeFile(fileName), fileName, context);
}
