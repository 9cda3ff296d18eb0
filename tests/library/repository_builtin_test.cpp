/*
 * Checks the parts and demo projects that are built into the program. The parts archive is first
 * read in memory and its index compared with its entries. Then it is unpacked into a temporary
 * folder and loaded, and the folder tree is walked against a table of ids and sizes. The walk
 * collects the parts' names, which must come out in the order of the repository's own list. A few
 * parts are then looked at point by point, and the demo projects are unpacked and opened.
 */
#include "library/repository_embedded_zip.h"
#include "library/repository_store.h"

#include "io/project_file.h"
#include "model/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Splits at CR LF only and drops the empty piece after a final line end: "a\r\nb\r\n" gives a and
// b. Empty bytes give an empty list. An empty line in the middle is kept, so it would show up in a
// comparison.
QStringList lines(const QByteArray& bytes) {
    QStringList out = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

TEST(BuiltinParts, TheIndexNamesExactlyThePartFilesOfTheArchive) {
    const ziparchive::TZipEntries entries = ziparchive::readZipEntries(builtinPartsArchive());
    // The folder, the index, the tree and at least one part: with fewer entries the fixed
    // positions below would be out of range.
    ASSERT_GE(entries.size(), 4u);
    EXPECT_EQ(entries[0].first, QStringLiteral("repository/"));
    EXPECT_EQ(entries[1].first, QStringLiteral("repository/repository_index.txt"));
    EXPECT_EQ(entries[2].first, QStringLiteral("repository/repository_tree.json"));
    QStringList files;
    for (std::size_t i = 3; i < entries.size(); ++i) {
        QString name = entries[i].first;
        ASSERT_TRUE(name.startsWith(QStringLiteral("repository/")) && name.endsWith(kRepositoryPartSuffix));
        // "repository/" is 11 characters long. With the suffix cut off as well, the bare name is
        // left, as a line of the index holds it.
        name = name.mid(11);
        name.chop(kRepositoryPartSuffix.size());
        files << name;
    }
    // The lists are compared in order, so an index with the right names in another sequence fails
    // too.
    EXPECT_EQ(lines(entries[1].second), files);
    EXPECT_FALSE(entries[2].second.startsWith("\xEF\xBB\xBF"));
}

// Every built-in folder: id, parts and sub-folders, in tree order.
struct FolderSpec {
    const char* id;
    std::vector<std::pair<double, double>> sizes;  // each part's width and height in mm
    // The type nests in itself through the vector, so a whole tree can be written as one
    // initializer.
    std::vector<FolderSpec> folders;
};

// Walks the tree as the parts were listed: a folder's own parts, then its
// sub-folders; `seen` collects the parts' names in that order.
void expectFolder(const TRepositoryTreeItem& node, const FolderSpec& spec, std::vector<std::string>& seen) {
    EXPECT_EQ(node.FID, QString::fromLatin1(spec.id));
    // A failed ASSERT leaves only this call, not the test: it keeps the indexes below in range,
    // and the caller goes on with the next folder. The names then missing from `seen` also show in
    // the comparison with the loaded list.
    ASSERT_EQ(node.FShapes.size(), spec.sizes.size()) << spec.id;
    for (std::size_t i = 0; i < spec.sizes.size(); ++i) {
        const TVek_Path* part = node.FShapes[i];
        seen.push_back(part->Name().toStdString());
        EXPECT_EQ(part->ShapeType(), QStringLiteral("OTHER"));
        EXPECT_FALSE(part->pathText().contains(QLatin1Char('Z')));
        const TRectF box = part->Data().bounds();
        EXPECT_NEAR(box.width(), spec.sizes[i].first, 0.01) << part->Name().toStdString();
        EXPECT_NEAR(box.height(), spec.sizes[i].second, 0.01) << part->Name().toStdString();
    }
    ASSERT_EQ(node.FTreeItems.size(), spec.folders.size()) << spec.id;
    for (std::size_t i = 0; i < spec.folders.size(); ++i) {
        EXPECT_TRUE(node.FTreeItems[i]->FIsExpanded);
        expectFolder(*node.FTreeItems[i], spec.folders[i], seen);
    }
}

TEST(BuiltinParts, UnpackedAndLoadedEachPartSitsInItsFolderAtItsPublishedSize) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const TExtractResult unpacked = extractSystemRepository(data.path());
    EXPECT_TRUE(unpacked.failures.isEmpty());
    EXPECT_EQ(unpacked.paths.first(), QDir::cleanPath(data.filePath(QStringLiteral("repository"))));
    // The temporary folder starts empty, so everything unpacked had to be written.
    EXPECT_EQ(unpacked.written, unpacked.paths);

    TPartsRepository repository(data.filePath(kRepositoryFolderName));
    // The parts are loaded before the tree, since the tree's folders only point to parts that the
    // repository's list holds.
    repository.setSystemRepositoryFiles(unpacked.paths);
    repository.loadPartsRepository({});
    repository.loadRepositoryTree();
    EXPECT_TRUE(repository.takeMessages().isEmpty());

    const auto circle = [](double d) { return std::pair{d, d}; };
    // Each entry reads id, sizes, sub-folders, and is compared by position, so the order counts.
    // The root has no parts of its own; its four sub-folders hold 17 (10 + 1 + 6), 8, 10 (6 + 4)
    // and 1, which makes the 36 expected below.
    const FolderSpec root{
        "{3B196897-A330-4B4B-ABEB-65D98ACAB4F7}",
        {},
        {{"{A3B49CF4-19B4-4E58-BE20-355B76F5C40E}",
          {},
          {{"{8799D1DF-5129-42A9-9673-0C0D46F81C82}",
            {circle(20.0), circle(22.0), circle(23.5), circle(21.0), circle(22.6), circle(26.5), {150, 76}, {154, 76},
             {156, 76}, {160, 76}},
            {}},
           {"{36A1C2A8-9525-4834-99DD-8ABE7312D98A}", {{155.956, 66.294}}, {}},
           {"{22EA064E-FE9B-4186-89E7-1DC2CAF05F9B}",
            {{120, 62}, {127, 67}, {133, 72}, {140, 77}, {147, 77}, {153, 77}},
            {}}}},
         {"{2AB4D730-B592-4640-8F68-952CFBE6BED0}",
          {{210, 297}, {297, 210}, {215.9, 279.4}, {279.4, 215.9}, {125, 88}, {55, 91}, {85.6, 53.98}, {85.6, 53.98}},
          {}},
         {"{7A088D31-0A73-4EEB-9D54-9EE015CA53A1}",
          {},
          {{"{C66BDC6B-5091-47BE-AC26-9D3E41B31335}", {circle(3), circle(5), circle(7), circle(9), circle(9), {3, 5}}, {}},
           {"{9FAD8492-B9CE-470B-8224-3FE4B521450C}", {circle(3), circle(5), circle(7), circle(9)}, {}}}},
         {"{1B056607-FB98-4AC3-8BDA-4FBE31CB5CFB}", {{30, 80}}, {}}}};
    std::vector<std::string> seen;
    EXPECT_FALSE(repository.Root().FIsExpanded);
    expectFolder(repository.Root(), root, seen);
    // The index lists the parts in the folders' order, each once.
    std::vector<std::string> loaded;
    for (const auto& part : repository.Parts())
        loaded.push_back(part->Name().toStdString());
    EXPECT_EQ(seen, loaded);
    EXPECT_EQ(loaded.size(), 36u);
    // The 36 parts, the folder itself, the index and the tree file.
    EXPECT_EQ(unpacked.paths.size(), 39);

    // Every separate stroke begins with a MoveTo, so this counts strokes: a plain outline gives 1.
    const auto moves = [](const TVek_Path& part) {
        const QList<TPathPoint>& points = part.Data().points();
        return std::count_if(points.begin(), points.end(),
                             [](const TPathPoint& p) { return p.kind == TPathPointKind::MoveTo; });
    };
    // The card's corners are rounded by 3.18 mm: the outline leaves its box
    // 3.18 mm from each corner.
    const std::vector<TVek_Path*>& documents = repository.Root().FTreeItems[1]->FShapes;
    ASSERT_EQ(documents.size(), 8u);
    const TVek_Path& card = *documents[6];
    const TVek_Path& filled = *documents[7];
    EXPECT_NEAR(card.Data().points().first().point.x, 3.18, 0.001);
    EXPECT_EQ(moves(card), 1);
    EXPECT_NE(card.Name(), filled.Name());
    // The filled card has lost its close like every built-in part, so its
    // surface is hatched: strokes after the outline, each running from edge to
    // edge of the rounded card and nowhere outside it.
    EXPECT_EQ(filled.Data().points().first(), card.Data().points().first());
    EXPECT_GT(moves(filled), 30);
    // Measures from the inner rectangle that lies 3.18 mm inside the card, then takes the radius
    // off. The point (40, 0) on the upper edge gives dx 0 and dy 3.18, so 0. The box corner (0, 0)
    // gives about 4.50 - 3.18 = 1.32, outside although it lies on the box.
    const auto outsideOfCard = [](TPointF p) {  // < 0 inside the rounded card, 0 on its outline
        const double dx = std::max({3.18 - p.x, p.x - (85.6 - 3.18), 0.0});
        const double dy = std::max({3.18 - p.y, p.y - (53.98 - 3.18), 0.0});
        return std::hypot(dx, dy) - 3.18;
    };
    const QList<TPathPoint>& points = filled.Data().points();
    // The search starts at the second point because the first is the MoveTo of the outline itself.
    const auto firstStroke = std::find_if(points.begin() + 1, points.end(),
                                          [](const TPathPoint& p) { return p.kind == TPathPointKind::MoveTo; });
    for (auto it = firstStroke; it != points.end(); ++it) {
        // Straight strokes only, and both ends of each must lie on the outline: a stroke that
        // stopped short would give a negative distance, one that ran over a positive one.
        EXPECT_NE(it->kind, TPathPointKind::CurveTo);
        EXPECT_NEAR(outsideOfCard(it->point), 0.0, 0.01) << it->point.x << ", " << it->point.y;
    }

    // The second 9 mm stud is of another design than the first.
    const std::vector<TVek_Path*>& circles = repository.Root().FTreeItems[2]->FTreeItems[0]->FShapes;
    ASSERT_EQ(circles.size(), 6u);
    // Positions 3 and 4 are the two 9 mm entries of the table. Their boxes are equal, so the walk
    // above cannot tell them apart; the path, the name and the number of strokes do.
    EXPECT_NE(circles[3]->Data(), circles[4]->Data());
    EXPECT_NE(circles[3]->Name(), circles[4]->Name());
    EXPECT_GT(moves(*circles[4]), moves(*circles[3]));
}

TEST(BuiltinDemo, HoldsTheEnglishAndTheJapaneseCardCaseWithStitchingHoles) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const TExtractResult unpacked = extractDemoProjects(data.path());
    EXPECT_TRUE(unpacked.failures.isEmpty());
    for (const char* lang : {"en", "ja"}) {
        const QString file = data.filePath(QStringLiteral("demo/demo_2.0.8_%1.vekc").arg(QLatin1String(lang)));
        const TProject project = loadProjectFile(file, {});
        int holes = 0;
        // Each stitching hole is a shape of its own in the document, told by its type, so counting
        // shapes counts holes.
        for (const TVek_Path& shape : project.document)
            holes += shape.ShapeType() == QLatin1String("S_HOLE") ? 1 : 0;
        EXPECT_GT(holes, 40) << lang;
        EXPECT_EQ(project.document.Layers().size(), 2u);
        EXPECT_FALSE(project.document.Memo().isEmpty());
    }
}

}  // namespace
