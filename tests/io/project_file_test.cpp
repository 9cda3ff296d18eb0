/*
 * Builds shape documents in memory, turns them into project bytes, reads those back and compares,
 * with two stored files as fixed references. The helpers feed one another: context() gives a read
 * its irons, palette and style, shape() and line() make shapes, and fixtureDocument() and
 * projectWith() gather them into a full document or a bare JSON text. readErrorOf() turns a
 * refused read into its detail text. The later tests work on real files in temporary folders and
 * bring about the disturbance themselves: a file size limit, a cut during the read, or a held
 * lock.
 */
#include "core/atomic_file.h"
#include "model/draw_pallet.h"
#include "core/errors.h"
#include "core/json_read.h"
#include "io/export_progress.h"
#include "io/project_file.h"
#include "model/shape_ids.h"
#include "model/vek_path_json.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <csignal>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// Invariants under test: saving, reading and saving again gives the same
// bytes; a hand-edited file reads as the program reads its own; a file that
// is not a project throws and hands nothing on; a failed write keeps the
// previous file.

namespace {

// readErrorOf() expects exactly this text from both message() and what(); only detail() tells one
// bad file from another.
const QString kNotAProject = QStringLiteral("Not a Tesvano CAD file or the file is corrupted.");

// TESVANO_TEST_DATA must expand to a string literal, since the compiler joins it to "/project".
QString dataPath(const char* name) { return QDir(QStringLiteral(TESVANO_TEST_DATA "/project")).filePath(QLatin1String(name)); }

// Built on first use and kept until the program ends, because context() hands out its address.
const TPrickingIronGroups& irons() {
    static const TPrickingIronGroups all = [] {
        TPrickingIronGroups g;
        addSystemPrickingIrons(g, false);
        return g;
    }();
    return all;
}

const TPalletList& pallet() {
    static const TPalletList p;
    return p;
}

// Returned by value, so a test can set convertEllipse, repairStitchLinks or progress on its own
// copy. The two pointers refer to statics that outlive every copy.
TProjectReadContext context() {
    TProjectReadContext c;
    c.irons = &irons();
    c.pallet = &pallet();
    c.style = TShapeStyle{0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid};
    return c;
}

// No geometry yet; the caller draws it. The layer is just a number on the shape and need not exist
// in a document, which the tests of unlisted layers rely on.
TVek_Path shape(int id, int layer = 0) {
    TVek_Path s(2, 0xFF00FF00, 0.5f, TStrokeDash::Solid, id);
    s.setLayerID(layer);
    return s;
}

TVek_Path line(int id, TPointF a, TPointF b, int layer = 0) {
    TVek_Path s = shape(id, layer);
    s.drawLinePath(a, b);
    return s;
}

// Red grows with the column (0 to 160) and green with the row (0 to 140), so all 15 pixels differ.
// With 5 by 3, swapped width and height would show in the size alone.
QImage patternImage() {
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgba(40 * x, 70 * y, 200, 255));
    return image;
}

// Every kind of shape, two layers (the second hidden and independent), a
// tracing image, two print pages and a memo outside ASCII.
TShapeList fixtureDocument(TBackdropList& backdrops) {
    TShapeList doc;
    doc.SetLayerName(0, QStringLiteral("Outline"));
    // Identifier 3 in second place leaves a gap, so a layer's position and its identifier cannot
    // be mistaken for each other.
    doc.addLayer(3, QStringLiteral("Stitches \u00e9"), false);
    doc.SetIsIndependentLayer(3, true);
    doc.setMemo(QStringLiteral("Wallet \u3042\nsecond line / \"quoted\""));

    // This line runs along y = 0 and the next one along x = 25, so they cross at (25, 0). The load
    // test needs that crossing to have an intersection to look up.
    doc.append(line(1, {0, 0}, {50, 0}));
    doc.append(line(2, {25, -10}, {25, 10}));
    TVek_Path arc = shape(3);
    arc.drawArcPath({25, 0}, {10, 10}, {35, 0}, {15, 0}, 180);
    doc.append(arc);
    TVek_Path circle = shape(4);
    circle.drawEllipsePath({10, 20}, 8, 8);
    // Group 20 lies above the highest shape identifier, 11, so a lastID taken from shapes alone
    // would come out wrong.
    circle.setGroupID(20);
    doc.append(circle);
    TVek_Path bezier = shape(5);
    bezier.drawBezierPath({0, 30}, {10, 20}, {20, 40}, {30, 30});
    bezier.setGroupID(20);
    doc.append(bezier);
    TVek_Path dot = shape(6);
    dot.drawDotPath({40, 40}, 1.5f);
    doc.append(dot);
    // The result is used at once, so the system irons must contain a group "D" of 4.0 for this
    // lookup.
    const TPrickingIronRef iron = findPrickingIronGroup(irons(), QStringLiteral("D"), 4.0f, false)->ironRef();
    for (int i = 0; i < 2; ++i) {
        TVek_Path hole = shape(7 + i, 3);
        hole.setPalletIndex(TPalletList::kStitchingHole);
        hole.createStichPath({float(4 * i), 5}, false, iron, 0, 0);
        // The two holes form a chain: 7 has no predecessor (-1) and points to 8, while 8 points
        // back to 7 and ends the chain with -1.
        hole.setPrevStitchID(i == 0 ? -1 : 7);
        hole.setNextStitchID(i == 0 ? 8 : -1);
        hole.setThreadColor(0xFFFF0000);
        doc.append(hole);
    }
    TVek_Path text = shape(9);
    text.setShapeType(QStringLiteral("TEXT"));
    text.setText(QStringLiteral("Ab"));
    text.setFontSize(12);
    text.setPathText(QStringLiteral("M0,0 C1,1 2,2 3,0 L3,5 Z"));
    doc.append(text);
    TVek_Path other = shape(10);
    other.setPathText(QStringLiteral("M60,0 L70,0 L70,10 Z"));
    other.setOpacity(0.7f);
    doc.append(other);
    TVek_Path dimension = line(11, {0, 50}, {40, 50});
    dimension.setIsDimensionLine(true);
    dimension.setShowArrowSt(true);
    dimension.setShowArrowEd(true);
    doc.append(dimension);

    // The pages differ in every field, and the second has a fractional and a negative offset, so a
    // value taken from the wrong page or losing its sign shows up.
    doc.printPages() = {TPrintPage{{0, 0}, true, 0}, TPrintPage{{210.5f, -3}, false, 3}};
    // As every undo snapshot leaves them.
    roundAllLineCoordinates(doc);

    // The backdrops go out through the parameter while the shapes are the return value; a caller
    // has to pass both on to get the whole fixture.
    auto image = std::make_shared<TBackdrop>();
    image->setBitmap(patternImage());
    image->setDPI(96);
    image->setLeftTop({-5, 7.5f});
    image->setAngle(15);
    image->setRotationCenter({1, 2});
    image->setFullPath(QStringLiteral("trace.png"));
    backdrops.append(image);
    return doc;
}

QByteArray fileBytes(const QString& path) { return readWholeFile(path); }

// Where two texts part, for a readable failure.
std::string firstDifference(const QByteArray& a, const QByteArray& b) {
    // Counts the common prefix. If one text merely continues the other, i stops at the shorter
    // length, which is still reported as a difference.
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return "same";
    // Starts 60 bytes before the difference to give some context. At i = 100 it shows bytes 40 to
    // 159; at i = 10 the start is held at 0.
    const qsizetype from = std::max<qsizetype>(0, i - 60);
    return "at " + std::to_string(i) + ":\n  " + a.mid(from, 120).toStdString() + "\n  " + b.mid(from, 120).toStdString();
}

// Returns "<read>" when nothing was thrown, so that a successful read can be told from a refusal
// with an empty detail. Exceptions of other types pass through and fail the calling test.
std::string readErrorOf(const QByteArray& bytes) {
    try {
        readProject(bytes, QString(), context());
    } catch (const TProjectReadError& e) {
        EXPECT_EQ(e.message(), kNotAProject) << e.detail().toStdString();
        EXPECT_EQ(std::string(e.what()), kNotAProject.toStdString());
        return e.detail().toStdString();
    }
    return "<read>";
}

// A project text around the shapes' objects.
QByteArray projectWith(const std::vector<TVek_Path>& shapes, const QByteArray& rest = {}) {
    // Only layer 0 is listed, so shapes on other layers name one the file does not describe. The
    // rest goes in straight after the shapes array and must bring its own leading comma.
    QByteArray text = "{\"layers\":[{\"id\":0,\"chk\":\"-1\",\"nam\":\"L\"}],\"shapes\":[";
    for (std::size_t i = 0; i < shapes.size(); ++i)
        text += (i ? "," : "") + toJson(shapes[i]);
    return text + "]" + rest + "}";
}

// Kept in document order, so comparisons also check where the reader placed each shape.
std::vector<int> idsOf(const TShapeList& doc) {
    std::vector<int> ids;
    for (const TVek_Path& s : doc)
        ids.push_back(s.ID());
    return ids;
}

}  // namespace

// GoogleTest skips names that begin with DISABLED_ unless told to run them. Running this one
// overwrites the stored file that other tests compare against, so it belongs with a deliberate
// change of format or fixture.
TEST(ProjectFile, DISABLED_RegenerateFixture) {
    TBackdropList backdrops;
    const TShapeList doc = fixtureDocument(backdrops);
    saveProject(dataPath("every_kind.vekc"), doc, backdrops);
}

TEST(ProjectFile, SaveLoadSaveGivesTheSameBytes) {
    const QByteArray stored = fileBytes(dataPath("every_kind.vekc"));
    const TProject project = loadProjectFile(dataPath("every_kind.vekc"), context());
    EXPECT_EQ(firstDifference(projectFileBytes(project.document, project.backdrops), stored), "same");

    // And the fixture is what the program makes of the document it describes.
    TBackdropList backdrops;
    // The same round trip, starting from the document built here. It also supplies the expected
    // memo and print pages below.
    const TShapeList built = fixtureDocument(backdrops);
    const TProject again = readProject(projectFileBytes(built, backdrops), QString(), context());
    EXPECT_EQ(firstDifference(projectFileBytes(again.document, again.backdrops), projectFileBytes(built, backdrops)),
              "same");

    const TShapeList& doc = project.document;
    EXPECT_EQ(doc.count(), 11);
    EXPECT_EQ(doc.Layers(), (std::vector<int>{0, 3}));
    EXPECT_FALSE(doc.GetlayerVisible(3));
    EXPECT_TRUE(doc.GetIsIndependentLayer(3));
    EXPECT_EQ(doc.Memo(), built.Memo());
    EXPECT_EQ(doc.printPages(), built.printPages());
    ASSERT_EQ(project.backdrops.size(), 1);
    EXPECT_EQ(project.backdrops[0]->Bitmap().size(), QSize(5, 3));
    EXPECT_EQ(project.lastID, 20);  // the group identifier counts
    // Filling the document during a read must not count as an edit.
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_FALSE(doc.LastChangeTime().isValid());
    // The crossing lines 1 and 2 meet, named by their identifiers and keys.
    ASSERT_FALSE(project.intersections.isEmpty());
    const TIntersection& first = project.intersections.at(0);
    EXPECT_EQ(doc.findPathByKey(first.Key1)->ID(), first.PathID1);
    EXPECT_EQ(doc.findPathByKey(first.Key2)->ID(), first.PathID2);
}

TEST(ProjectFile, WritesKeysLayersAndPagesInTheirForms) {
    TBackdropList backdrops;
    const TShapeList doc = fixtureDocument(backdrops);
    const QByteArray bytes = projectFileBytes(doc, backdrops);
    // The first three bytes are the UTF-8 byte order mark. The escape \xBF ends at the brace
    // because that is no hex digit; a letter from a to f in its place would be taken into the
    // escape.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"TesvanoCAD\",\"version\":\"3.1.3\",\"memo\":"));
    EXPECT_TRUE(bytes.endsWith("}\r\n"));
    // The JSON stands on a single line: the memo's own line break is written as an escape, so the
    // one line feed is that of the closing CR LF.
    EXPECT_EQ(bytes.count('\n'), 1);
    EXPECT_TRUE(bytes.contains("\"memo\":\"Wallet \\u3042\\nsecond line \\/ \\\"quoted\\\"\"},\"layers\":"));
    // Layer flags are strings, "-1" for true and "0" for false: the first layer is visible and not
    // independent, the second the reverse. Print pages, checked below, use JSON Booleans instead.
    EXPECT_TRUE(bytes.contains("\"layers\":[{\"id\":0,\"chk\":\"-1\",\"nam\":\"Outline\",\"indp\":\"0\"},"
                               "{\"id\":3,\"chk\":\"0\",\"nam\":\"Stitches \\u00E9\",\"indp\":\"-1\"}],\"shapes\":["));
    EXPECT_TRUE(bytes.contains("],\"backdrops\":[{\"fullpath\":\"trace.png\""));
    // Whole numbers carry no decimal point: -3 is written as such, next to 210.5.
    EXPECT_TRUE(bytes.contains("\"printareas\":[{\"offset\":[0,0],\"target\":true,\"scalepos\":0},"
                               "{\"offset\":[210.5,-3],\"target\":false,\"scalepos\":3}]}"));
}

TEST(ProjectFile, LargeProjectsWriteTheSameBytesAsTheWholeObject) {
    // Many shapes are written in pieces on several threads; the bytes must
    // be those of the one object.
    TBackdropList backdrops;
    TShapeList doc = fixtureDocument(backdrops);
    for (int i = 0; i < 1500; ++i) {
        // Identifiers run from 100 to 1599, clear of the fixture's shapes and its group 20. Layers
        // alternate, and lines mix with ellipses of varying size, so a piece out of place changes
        // the bytes.
        TVek_Path s = shape(100 + i, i % 2 == 0 ? 0 : 3);
        if (i % 3 == 0)
            s.drawLinePath({float(i), 0}, {float(i), 7});
        else
            s.drawEllipsePath({float(i), 20}, 3, 2 + float(i % 5));
        doc.append(s);
    }
    // The fixture rounded only its own shapes; those appended since then still need it.
    roundAllLineCoordinates(doc);
    EXPECT_EQ(firstDifference(projectFileBytes(doc, backdrops), toJsonFileBytes(projectToJsonObject(doc, backdrops))),
              "same");
    // With no shapes there is nothing to divide into pieces, yet the surrounding text must still
    // match.
    TShapeList empty;
    EXPECT_EQ(projectFileBytes(empty, {}), toJsonFileBytes(projectToJsonObject(empty, {})));

    // Read back (also in pieces) to the same bytes; one bad shape late in
    // the file fails the whole read and is the one named.
    const QByteArray bytes = projectFileBytes(doc, backdrops);
    const TProject read = readProject(bytes, QString(), context());
    EXPECT_EQ(firstDifference(projectFileBytes(read.document, read.backdrops), bytes), "same");
    QByteArray broken = bytes;
    // Identifier 1400 is the shape made at i = 1300, far down the list. The quotes and comma in
    // the pattern keep it from matching a longer number.
    const qsizetype at = broken.indexOf("{\"id\":\"1400\",");
    ASSERT_GT(at, 0);
    // Searching from the shape's start finds its own colour entry. The 7 characters replaced are
    // the quoted key without its colon, so the text stays valid JSON and the read fails for the
    // missing key, not for syntax.
    broken.replace(broken.indexOf("\"color\":", at), 7, "\"colour\"");
    const std::string detail = readErrorOf(broken);
    EXPECT_NE(detail.find("Shape 1400"), std::string::npos) << detail;
}

TEST(ProjectFile, HandEditedFileReadsLikeTheProgramsOwn) {
    // Numbers and Booleans as JSON values, identifiers 5, 5, -1, 7, a layer
    // given only by its shapes.
    const TProject project = loadProjectFile(dataPath("hand_edited.vekc"), context());
    const TShapeList& doc = project.document;
    // The highest identifier in the file is 7, so the second 5 becomes 8 and the -1 becomes 9. New
    // numbers start above the whole file's highest, not at the next free one, which would have
    // been 6.
    EXPECT_EQ(idsOf(doc), (std::vector<int>{5, 8, 9, 7}));
    EXPECT_EQ(project.lastID, 9);
    EXPECT_EQ(doc.Memo(), QStringLiteral("typed by hand"));
    // Layers are not sorted by identifier.
    EXPECT_EQ(doc.Layers(), (std::vector<int>{1, 0, 2}));
    EXPECT_FALSE(doc.GetlayerVisible(0));
    EXPECT_TRUE(doc.GetIsIndependentLayer(0));
    // A layer without a name of its own is called after its identifier plus one.
    EXPECT_EQ(doc.GetLayerName(2), QStringLiteral("Layer 3"));
    EXPECT_EQ(doc.at(0).StartPt(), TPointF(1.5f, 2));
    EXPECT_EQ(doc.at(1).Color(), 0xFFFF0000u);
    EXPECT_EQ(doc.printPages(), (std::vector<TPrintPage>{{{10, 20}, true, 2}, {{0, 0}, false, -1}}));
}

TEST(ProjectFile, ReadJudgesEachShapeAsTheProgramDoes) {
    TVek_Path holeOnFive = shape(1);
    holeOnFive.createStichPath({3, 4}, false, irons().front()->ironRef(), 0, 0);
    // A stitching hole carrying another palette index is read with the stitching hole index, as
    // checked below.
    holeOnFive.setPalletIndex(5);
    TVek_Path lostHole = holeOnFive;
    lostHole.updateId(2);
    // A centre this far out is not kept: the hole comes back at (0, 0) with a 10 by 10 square as
    // its path, and is not dropped.
    lostHole.setCenter({2000000, 5});
    TVek_Path nearlyCircle = shape(3);
    // The sizes differ by only 0.005 and the shape comes back as an ELLIPSE; this context sets no
    // convertEllipse.
    nearlyCircle.drawEllipsePath({0, 0}, 20, 20.005f);
    TVek_Path noPalette = line(4, {0, 0}, {9, 9});
    // With index -1 the reader has only colour and dash to go by. Both are copied from entry 7, so
    // 7 is the index expected back.
    noPalette.setPalletIndex(-1);
    noPalette.setColor(pallet().at(7).GetColor());
    noPalette.setDash(pallet().at(7).FDash);

    const TProject project = readProject(
        projectWith({holeOnFive, lostHole, line(10, {1, 1}, {1.004f, 1}), line(11, {1, 1}, {1.006f, 1}),
                     nearlyCircle, noPalette, line(10, {0, 5}, {5, 5})}),
        QString(), context());
    const TShapeList& doc = project.document;
    // The dropped line's identifier was read all the same: a later 10 is renumbered.
    ASSERT_EQ(idsOf(doc), (std::vector<int>{1, 2, 11, 3, 4, 12}));
    EXPECT_EQ(doc.at(0).PalletIndex(), TPalletList::kStitchingHole);
    EXPECT_EQ(doc.at(1).StoredCenter(), TPointF(0, 0));
    EXPECT_EQ(doc.at(1).pathText(), QStringLiteral("M0,0 L10,0 L10,10 L0,10 Z "));
    EXPECT_EQ(doc.at(3).ShapeType(), QStringLiteral("ELLIPSE"));
    EXPECT_EQ(doc.at(4).PalletIndex(), 7);
    EXPECT_EQ(project.lastID, 12);
}

TEST(ProjectFile, ConvertedEllipsePiecesGetIdentifiersNoLaterShapeHas) {
    TVek_Path ellipse = shape(3, 2);
    ellipse.drawEllipsePath({0, 0}, 20, 10);
    TProjectReadContext c = context();
    // The pieces are made on layer 0 and both carry 4, so the layer and the identifiers expected
    // below can only come from the reader.
    c.convertEllipse = [](const TVek_Path& e) {
        // Two stand-in pieces carrying identifiers the file uses later.
        std::vector<TVek_Path> pieces{line(4, e.StoredCenter(), {5, 0}), line(4, e.StoredCenter(), {0, 5})};
        return pieces;
    };
    int repaired = 0;
    c.repairStitchLinks = [&](TShapeList&) { ++repaired; };
    const TProject project = readProject(projectWith({ellipse, line(4, {9, 9}, {20, 20}), line(5, {0, 9}, {9, 0})}),
                                         QString(), c);
    const TShapeList& doc = project.document;
    // The file uses 3, 4 and 5, so the pieces get 6 and 7. They stand where the ellipse stood, and
    // the later 4 and 5 keep their numbers.
    EXPECT_EQ(idsOf(doc), (std::vector<int>{6, 7, 4, 5}));
    EXPECT_EQ(project.lastID, 7);
    // The pieces take over the ellipse's layer.
    for (int i : {0, 1})
        EXPECT_EQ(doc.at(i).LayerID(), 2);
    // Links are repaired once for the whole document, not once per converted shape.
    EXPECT_EQ(repaired, 1);
    EXPECT_TRUE(doc.hasLayer(2));  // restored for the pieces
}

TEST(ProjectFile, RepeatedIdentifiersAreRenumberedBeforeIntersectionsNameThem) {
    const TProject project =
        readProject(projectWith({line(5, {0, 0}, {10, 10}), line(5, {0, 10}, {10, 0})}), QString(), context());
    // The two diagonals cross at (5, 5). The second 5 is renumbered 6, and the intersection has to
    // carry the new number.
    ASSERT_EQ(project.intersections.count(), 1);
    const TIntersection& ict = project.intersections.at(0);
    // Sorted first, because which of the two paths is named first does not matter here.
    EXPECT_EQ((std::pair<int, int>(std::minmax(ict.PathID1, ict.PathID2))), std::make_pair(5, 6));
}

TEST(ProjectFile, FilesThatAreNotProjectsThrowTheSameMessage) {
    const QByteArray whole = fileBytes(dataPath("every_kind.vekc"));
    struct Case {
        const char* name;
        QByteArray bytes;
        // Text the detail must contain; empty where only the refusal matters.
        const char* detailPart;
    };
    const std::vector<Case> cases = {
        {"not JSON", "this is no project", ""},
        {"array", "[{\"meta\":{}}]", "not a JSON object"},
        {"cut short", whole.left(whole.size() / 2), ""},
        {"empty", "", ""},
        {"layer not an object", "{\"layers\":[1]}", "\"layers\""},
        {"layer without a name", "{\"layers\":[{\"id\":0,\"chk\":\"-1\"}]}", "nam"},
        {"layer twice", "{\"layers\":[{\"id\":0,\"chk\":\"-1\",\"nam\":\"a\"},{\"id\":0,\"chk\":\"0\",\"nam\":\"b\"}]}",
         "twice"},
        {"shape without colour", "{\"shapes\":[{\"id\":\"1\",\"type\":\"LINE\"}]}", ""},
        {"page without target", "{\"printareas\":[{\"offset\":[0,0],\"scalepos\":0}]}", "target"},
        {"page offset malformed", "{\"printareas\":[{\"offset\":\"x\",\"target\":true,\"scalepos\":0}]}", "offset"},
    };
    for (const Case& c : cases) {
        const std::string detail = readErrorOf(c.bytes);
        // An empty detailPart is found in every text, so for those cases this check alone catches
        // a bad file that was read after all.
        EXPECT_NE(detail, "<read>") << c.name;
        EXPECT_NE(detail.find(c.detailPart), std::string::npos) << c.name << ": " << detail;
    }
}

TEST(ProjectFile, MissingPartsTakeTheirDefaults) {
    // Neither layers, pages nor meta are given. Layer 0 is there regardless, and layer 3 comes
    // from the shape.
    const TProject project = readProject("{\"shapes\":[" + toJson(line(1, {0, 0}, {5, 5}, 3)) + "]}", QString(), context());
    const TShapeList& doc = project.document;
    EXPECT_EQ(doc.Layers(), (std::vector<int>{0, 3}));
    EXPECT_EQ(doc.GetLayerName(3), QStringLiteral("Layer 4"));
    EXPECT_EQ(doc.printPages(), (std::vector<TPrintPage>{TPrintPage{}}));
    EXPECT_TRUE(doc.Memo().isEmpty());

    // An empty page list counts like a missing one: the document still has one default page.
    const TProject noPages = readProject("{\"printareas\":[]}", QString(), context());
    EXPECT_EQ(noPages.document.printPages(), (std::vector<TPrintPage>{TPrintPage{}}));
}

TEST(ProjectFile, FailedWriteKeepsThePreviousProject) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wallet.vekc"));
    TBackdropList backdrops;
    TShapeList doc = fixtureDocument(backdrops);
    saveProject(path, doc, backdrops);
    const QByteArray before = fileBytes(path);

    // A larger project that the file system will not take whole.
    for (int i = 0; i < 200; ++i)
        doc.append(line(100 + i, {float(i), 0}, {float(i), 100}));
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error that saveProject() can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // The limit lets through more than the old file but less than the enlarged project, so the
    // save fails partway. Only the soft limit is lowered, since a process may raise that again up
    // to the hard one.
    small.rlim_cur = rlim_t(before.size() + 100);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(saveProject(path, doc, backdrops), FileError);
    // Restored before anything else is written, or later saves in this process would fail too.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(fileBytes(path), before);

    // A value with no JSON form fails before the file is touched.
    doc.append(line(999, {std::numeric_limits<float>::quiet_NaN(), 0}, {1, 1}));
    // The size limit is lifted by now, so the exception type shows that the value, not the disk,
    // stopped this save.
    EXPECT_THROW(saveProject(path, doc, backdrops), FormatError);
    EXPECT_EQ(fileBytes(path), before);
}

// Texts the window would spend minutes laying out, and files beyond the
// reader's size, are refused with a message that says which; a text at the
// limit still reads.
TEST(ProjectFile, OverlongTextsAndHugeFilesAreRefused) {
    // The limit itself is still allowed; one character more is refused.
    const QString atLimit(kMaxProjectTextLength, QLatin1Char('m'));
    const QString tooLong = atLimit + QLatin1Char('m');
    auto textShape = [](const QString& text, const QString& name) {
        TVek_Path s = shape(1);
        s.setShapeType(QStringLiteral("TEXT"));
        s.setText(text);
        s.setName(name);
        return s;
    };
    struct Case {
        const char* name;
        // Puts the text into one part of an otherwise plain document, so a refusal can only
        // concern that part.
        std::function<void(TShapeList&, const QString&)> fill;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"memo", [](TShapeList& d, const QString& t) { d.setMemo(t); }, "memo"},
        {"layer name", [](TShapeList& d, const QString& t) { d.SetLayerName(0, t); }, "layer name"},
        {"shape text", [&](TShapeList& d, const QString& t) { d.add(textShape(t, {}), 0); }, "text"},
        {"shape name", [&](TShapeList& d, const QString& t) { d.add(textShape(QStringLiteral("a"), t), 0); }, "name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TShapeList fits;
        c.fill(fits, atLimit);
        EXPECT_NO_THROW(readProject(projectFileBytes(fits, {}), {}, context()));
        TShapeList over;
        c.fill(over, tooLong);
        try {
            readProject(projectFileBytes(over, {}), {}, context());
            // Reached only if the overlong text was accepted. The try block is used because the
            // message has to be examined as well as the type.
            ADD_FAILURE() << "read";
        } catch (const TProjectTooLargeError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.message().toStdString();
        }
    }

    // Nothing of a file beyond the size is read (a sparse file takes no disk).
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.vekc"));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte past the limit. The content is all zero bytes and no JSON, so getting the size
    // error shows that the size is judged before the content.
    ASSERT_TRUE(file.resize(kMaxProjectFileBytes + 1));
    file.close();
    try {
        loadProjectFile(huge, context());
        ADD_FAILURE() << "read";
    } catch (const TProjectTooLargeError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("MB"))) << e.message().toStdString();
    }
}

// Linux gives ru_maxrss in KiB, hence the division. It is a high-water mark that never falls, so
// two readings differ by the growth past the earlier peak, not by the memory in use.
double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A part that could only hold an overlong text (here 64 MB, a stand-in for
// the gigabyte memo that once took minutes) is refused from its length in
// the file, before the stream parser indexes the file at four times its
// size; the refusal names the file. Where the part stands, before the shapes
// or after them, does not matter.
TEST(ProjectFile, OversizedPartsAreRefusedBeforeTheFileIsIndexed) {
    QTemporaryDir dir;
    const QByteArray big(64 << 20, 'm');
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"memo first", "{\"meta\":{\"memo\":\"" + big + "\"},\"shapes\":[]}", "memo"},
        {"print pages after the shapes",
         "{\"shapes\":[],\"printareas\":[\"" + big + "\"]}",
         "print page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("big.vekc"));
        {
            // WriteOnly empties the file left by the previous case, and the inner scope closes it
            // before it is loaded.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        }
        // Taken while the test's own copies of the text are in memory, so they do not count
        // towards the growth.
        const double before = peakResidentMiB();
        try {
            loadProjectFile(path, context());
            ADD_FAILURE() << "read";
        } catch (const TProjectTooLargeError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.message().toStdString();
        }
        // The file read once, not indexed: well below the index's four times.
        EXPECT_LT(peakResidentMiB() - before, 3.0 * 64);
    }
}

// Another program cutting the file short while it is read: the user is told
// that it changed, not that it is no project.
TEST(ProjectFile, FileCutShortWhileItIsReadSaysSo) {
    struct CutOnFirstReport : TProgressReport {
        QString path;
        bool cut = false;
        void report(double) override {
            // The flag is set only once the resize has worked, so the file is halved a single time
            // however many reports follow.
            if (!cut)
                cut = QFile::resize(path, QFileInfo(path).size() / 2);
        }
    } cutter;
    QTemporaryDir dir;
    cutter.path = dir.filePath(QStringLiteral("cut.vekc"));
    TShapeList doc;
    // Enough shapes for more than 2 MiB, at roughly 175 bytes each. A smaller file might be read
    // whole before the first report, and the cut would come too late.
    for (int i = 1; i <= 12000; ++i)
        doc.add(line(i, TPointF(float(i), 0.0f), TPointF(float(i), 10.0f)), 0);
    saveProject(cutter.path, doc, {});
    ASSERT_GT(QFileInfo(cutter.path).size(), qint64(2) << 20);  // beyond the first piece read
    TProjectReadContext cutting = context();
    // The context holds only a pointer, so the cutter has to outlive the load.
    cutting.progress = &cutter;
    try {
        loadProjectFile(cutter.path, cutting);
        ADD_FAILURE() << "read";
    } catch (const FileChangedError& e) {
        EXPECT_TRUE(cutter.cut);
        EXPECT_EQ(e.path(), cutter.path);
    }
}

// What killed saves left beside a project goes when the project is opened
// or saved: our temporary files whose writer is gone. A live writer's file
// (it holds the lock), the user's files, and other folders stay.
TEST(ProjectFile, OpeningOrSavingRemovesWhatKilledSavesLeftBesideIt) {
    for (const bool opening : {true, false}) {
        SCOPED_TRACE(opening ? "open" : "save");
        QTemporaryDir dir;
        const QString project = dir.filePath(QStringLiteral("p.vekc"));
        TShapeList doc;
        doc.add(shape(1), 0);
        saveProject(project, doc, {});
        // A failed ASSERT returns from the enclosing function, here just the lambda, and therefore
        // needs it to return void.
        auto put = [&](const QString& name) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        };
        // The number is the writer's process identifier, far above any that Linux gives out, so
        // the writer counts as gone.
        const QString gone = QStringLiteral("999999999-abc123");
        put(QStringLiteral("p.vekc") + kTemporaryFileMarker + gone);
        // Left by another project in the same folder; it is expected to go too, so the clean-up is
        // not bound to the name being opened.
        put(QStringLiteral("other.vekc") + kTemporaryFileMarker + gone);
        // Carries this process's own number, so its writer is alive.
        const QString live = QStringLiteral("p.vekc") + kTemporaryFileMarker + QString::number(getpid()) + "-live01";
        put(live);
        // An flock belongs to the open file, not to the process, so it also blocks a second open
        // from this same process. The descriptor must stay open until the load or save is over.
        const int liveFd = ::open(QFile::encodeName(dir.filePath(live)).constData(), O_RDONLY);
        ASSERT_GE(liveFd, 0);
        ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
        // Has the marker but no number and dash after it, so it is not taken for one of our files.
        const QString notOurs = QStringLiteral("p.vekc") + kTemporaryFileMarker + "notours";
        put(notOurs);
        put(QStringLiteral("notes.txt"));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        const QString inSub = QStringLiteral("sub/p.vekc") + kTemporaryFileMarker + gone;
        put(inSub);

        if (opening)
            loadProjectFile(project, context());
        else
            saveProject(project, doc, {});
        ::close(liveFd);
        // entryList() sorts by name, and the expected list follows that order: the live file's
        // digits come before the n of the last one. Folders are not listed, which is why the file
        // in sub is checked separately.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"notes.txt", "p.vekc", live, notOurs}));
        EXPECT_TRUE(QFile::exists(dir.filePath(inSub)));
    }
}
