/*
 * Checks the folder tree of the repository apart from any files on disk: its JSON form, the ids of
 * new folders and the lookups within it. The tree holds plain pointers to parts owned by a
 * TPartList, and finds them by GUID when it is read. So each test makes the list first and keeps
 * it alive longer than the tree. The byte tests read a tree and write it again, which shows both
 * what is accepted and the one form that is written.
 */
#include "library/repository_store.h"
#include "library/repository_tree.h"

#include "core/errors.h"
#include "core/json_read.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QString kA = QStringLiteral("{A0000000-0000-0000-0000-00000000000A}");
const QString kB = QStringLiteral("{B0000000-0000-0000-0000-00000000000B}");
const QString kC = QStringLiteral("{C0000000-0000-0000-0000-00000000000C}");
// A well-formed GUID that threeParts never uses, for a tree that mentions a part no longer there.
const QString kUnknown = QStringLiteral("{F0000000-0000-0000-0000-00000000000F}");

// Parts A, B and C, in that order.
TPartList threeParts() {
    // The order matters to the lookup fixture below, which takes parts[0], [1] and [2] as A, B and
    // C.
    TPartList parts;
    for (const QString& guid : {kA, kB, kC}) {
        auto part = std::make_unique<TVek_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
        part->setGUID(QUuid(guid));
        parts.push_back(std::move(part));
    }
    return parts;
}

// The root resolves the GUIDs in "shapes" against parts while loading, so what comes out shows
// which of them were found.
QByteArray reread(const TPartList& parts, const QByteArray& file) {
    TRepositoryTreeItem root(parts);
    root.loadJson(jsonread::parseObject(file));
    return repositoryTreeBytes(root);
}

struct TreeCase {
    const char* name;
    QByteArray file;      // the tree file read
    QByteArray written;   // what writing it again gives
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class RepositoryTreeBytes : public ::testing::TestWithParam<TreeCase> {};

TEST_P(RepositoryTreeBytes, ReadAndWrittenAgain) {
    const TPartList parts = threeParts();
    // Compared as std::string, so that a mismatch is printed as text.
    EXPECT_EQ(reread(parts, GetParam().file).toStdString(), GetParam().written.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepositoryTreeBytes,
    ::testing::Values(
        TreeCase{"EmptyRoot", R"({"name":"","id":"{R}","exp":false,"shapes":[],"subTreeItems":[]})",
                 "{\"name\":\"\",\"id\":\"{R}\",\"exp\":false,\"shapes\":[],\"subTreeItems\":[]}\r\n"},
        // Three levels; "exp" true, false and missing (collapsed); a name
        // beyond ASCII and one with a slash come back escaped.
        TreeCase{"ThreeLevels",
                 "\xEF\xBB\xBF{\"name\":\"\",\"id\":\"{R}\",\"exp\":true,\"shapes\":[\"" + kA.toLatin1() +
                     "\"],\"subTreeItems\":[{\"name\":\"M\xC3\xBCnchen\",\"id\":\"{1}\",\"exp\":false,"
                     "\"shapes\":[\"" + kB.toLatin1() + "\"],\"subTreeItems\":[{\"name\":\"a/b\",\"id\":\"{2}\","
                     "\"shapes\":[\"" + kC.toLatin1() + "\"],\"subTreeItems\":[]}]}]}\r\n",
                 "{\"name\":\"\",\"id\":\"{R}\",\"exp\":true,\"shapes\":[\"" + kA.toLatin1() +
                     "\"],\"subTreeItems\":[{\"name\":\"M\\u00FCnchen\",\"id\":\"{1}\",\"exp\":false,"
                     "\"shapes\":[\"" + kB.toLatin1() + "\"],\"subTreeItems\":[{\"name\":\"a\\/b\",\"id\":\"{2}\","
                     "\"exp\":false,\"shapes\":[\"" + kC.toLatin1() + "\"],\"subTreeItems\":[]}]}]}\r\n"},
        // A GUID without a loaded part is gone after the next write; a part
        // placed twice stays where the tree placed it first.
        TreeCase{"UnknownAndRepeatedGuids",
                 "{\"name\":\"\",\"id\":\"{R}\",\"exp\":false,\"shapes\":[\"" + kUnknown.toLatin1() + "\",\"" +
                     kA.toLatin1() + "\"],\"subTreeItems\":[{\"name\":\"x\",\"id\":\"{1}\",\"exp\":true,"
                     "\"shapes\":[\"" + kA.toLatin1() + "\",\"" + kB.toLatin1() + "\",\"" + kB.toLatin1() +
                     "\"],\"subTreeItems\":[]}]}",
                 "{\"name\":\"\",\"id\":\"{R}\",\"exp\":false,\"shapes\":[\"" + kA.toLatin1() +
                     "\"],\"subTreeItems\":[{\"name\":\"x\",\"id\":\"{1}\",\"exp\":true,\"shapes\":[\"" +
                     kB.toLatin1() + "\"],\"subTreeItems\":[]}]}\r\n"}));

TEST(RepositoryTree, ANewFolderHasAFreshBracedUpperCaseIdAndIsCollapsed) {
    const TPartList parts;
    const TRepositoryTreeItem one(parts);
    const TRepositoryTreeItem two(parts);
    EXPECT_NE(one.FID, two.FID);
    // 38 is 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(one.FID.size(), 38);
    EXPECT_EQ(one.FID, one.FID.toUpper());
    EXPECT_TRUE(one.FID.startsWith(QLatin1Char('{')) && one.FID.endsWith(QLatin1Char('}')));
    EXPECT_FALSE(one.FIsExpanded);
    EXPECT_TRUE(one.FName.isEmpty());
}

TEST(RepositoryTree, ANodeWithoutARequiredKeyIsAFormatErrorNamingIt) {
    const TPartList parts = threeParts();
    // "exp" is not among these keys because it may be absent, and then counts as false.
    for (const char* key : {"name", "id", "shapes", "subTreeItems"}) {
        // A complete node from which one key at a time is removed, so the error can only be about
        // that key.
        QJsonObject jo{{"name", ""}, {"id", "{R}"}, {"shapes", QJsonArray()}, {"subTreeItems", QJsonArray()}};
        jo.remove(QLatin1String(key));
        TRepositoryTreeItem root(parts);
        try {
            root.loadJson(jo);
            // Reached only if loadJson did not throw. It records the failure and lets the
            // remaining keys be tried.
            ADD_FAILURE() << key;
        } catch (const FormatError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(key))) << e.message().toStdString();
        }
    }
}

class RepositoryTreeLookups : public ::testing::Test {
protected:
    // root ─ first "same" {1} [A]
    //      │    └ inner "same" {2} [B]
    //      └ second "other" {3} [C]
    void SetUp() override {
        // A new item gets a random id, so the root is given a fixed one that a test can look up.
        root.FID = QStringLiteral("{R}");
        auto first = std::make_unique<TRepositoryTreeItem>(parts);
        first->FName = QStringLiteral("same");
        first->FID = QStringLiteral("{1}");
        first->FShapes.push_back(parts[0].get());
        auto inner = std::make_unique<TRepositoryTreeItem>(parts);
        inner->FName = QStringLiteral("same");
        inner->FID = QStringLiteral("{2}");
        inner->FShapes.push_back(parts[1].get());
        auto second = std::make_unique<TRepositoryTreeItem>(parts);
        second->FName = QStringLiteral("other");
        second->FID = QStringLiteral("{3}");
        second->FShapes.push_back(parts[2].get());
        // inner has to go into first before first is moved into the root, because the local
        // pointers are null once moved from. The accessors below therefore go through the tree.
        first->FTreeItems.push_back(std::move(inner));
        root.FTreeItems.push_back(std::move(first));
        root.FTreeItems.push_back(std::move(second));
    }
    TRepositoryTreeItem* first() { return root.FTreeItems[0].get(); }
    TRepositoryTreeItem* inner() { return first()->FTreeItems[0].get(); }
    TRepositoryTreeItem* second() { return root.FTreeItems[1].get(); }

    // parts must be declared before root: members are built in this order and destroyed in
    // reverse, so the list is there when root takes it and outlives the pointers in the tree.
    TPartList parts = threeParts();
    TRepositoryTreeItem root{parts};
};

TEST_F(RepositoryTreeLookups, FindTheFirstMatchDepthFirst) {
    // Two folders are called "same"; from the root the outer one is met first. A search starts
    // below the item it is called on, so the next line gets the inner one.
    EXPECT_EQ(root.findTreeItemByName(QStringLiteral("same")), first());
    EXPECT_EQ(first()->findTreeItemByName(QStringLiteral("same")), inner());  // not itself
    EXPECT_EQ(root.findTreeItemByName(QStringLiteral("Same")), nullptr);      // case counts
    EXPECT_EQ(root.findTreeItemByID(QStringLiteral("{2}")), inner());
    EXPECT_EQ(root.findTreeItemByID(QStringLiteral("{3}")), second());
    EXPECT_EQ(root.findTreeItemByID(QStringLiteral("{R}")), nullptr);  // the root's own id
    EXPECT_EQ(root.findTreeItemByShape(parts[1].get()), inner());
    EXPECT_EQ(root.findTreeItemByShape(parts[2].get()), second());
    // The copy has the same GUID but another address. Shapes are matched by pointer, so it is not
    // found.
    const TVek_Path sameGuidOtherObject = *parts[0];
    EXPECT_EQ(root.findTreeItemByShape(&sameGuidOtherObject), nullptr);
    // The root can be returned as a parent, though a search by id from the root does not return
    // it.
    EXPECT_EQ(root.findParentTreeItem(first()), &root);
    EXPECT_EQ(root.findParentTreeItem(inner()), first());
    // The inner folder exists but not beneath second, and a search never leaves the branch it
    // starts from.
    EXPECT_EQ(second()->findParentTreeItem(inner()), nullptr);
    EXPECT_EQ(root.findShapeFromPartsList(kB), parts[1].get());
    // The GUID text is compared exactly, so callers must pass it in upper case.
    EXPECT_EQ(root.findShapeFromPartsList(kB.toLower()), nullptr);
}

}  // namespace
