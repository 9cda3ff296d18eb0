/*
 * Exercises the loading and saving of a folder of part files together with its index file and its
 * tree file, with a temporary folder for each test. A test writes files through the fixture's
 * helpers, builds a TPartsRepository on the folder, loads the parts and, where the tree matters,
 * the tree after them. It then compares the parts in memory, the messages and the bytes left on
 * disk. Two of the tests repeat this with a second repository on the same folder, which stands for
 * the next start of the program and shows what the first one left behind.
 */
#include "library/repository_store.h"

#include "core/json_read.h"
#include "model/draw_pallet.h"
#include "model/vek_path_json.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// GUIDs whose text sorts as their letter.
QString guid(char letter) {
    // guid('B') gives {B0000000-0000-0000-0000-000000000000}. The letters A to F make a real GUID;
    // X is no hex digit, so guid('X') can serve only as a name in the index.
    return QStringLiteral("{") + QLatin1Char(letter) + QStringLiteral("0000000-0000-0000-0000-000000000000}");
}

class RepositoryStore : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a folder
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }
    // The assertion needs a function returning void, and when it fails it leaves only this helper,
    // not the calling test. The QFile destructor closes the file, so the bytes are written out by
    // the time the helper returns.
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& name) const {
        QFile file(path(name));
        // The marker tells a file that cannot be opened from one that is empty, so a comparison
        // with expected bytes fails readably.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // A part file as the program writes it, of a closed square outline.
    static QByteArray partFile(const QString& guidText, const QString& extra = QString()) {
        TVek_Path part(0, 0xFFFF0000, 1.0f, TStrokeDash::Solid, -1);
        part.setGUID(QUuid(guidText));
        part.setPathText(QStringLiteral("M0,0 L10,0 L10,10 L0,10 Z "));
        // The name lets a test tell apart two files that hold the same GUID.
        part.setName(extra);
        return partFileBytes(part);
    }
    void writePart(char letter) const { write(guid(letter) + QStringLiteral(".vekcr"), partFile(guid(letter))); }

    QStringList loadedGuids(const TPartsRepository& repository) const {
        QStringList guids;
        // The order of Parts() is kept, because the tests check the order of loading as well as
        // the set of parts.
        for (const auto& part : repository.Parts())
            guids << part->GUIDText();
        return guids;
    }

    QTemporaryDir dir;
    TRepositoryLoadContext context;
};

TEST_F(RepositoryStore, PartsComeInIndexOrderThenTheUnindexedFilesAndTheIndexIsWrittenAgain) {
    // The index puts B before A, and has a blank line and a name, X, without a file. C, D and E
    // are in the folder but not in the index.
    write(kRepositoryIndexFileName, (guid('B') + "\r\n" + guid('X') + "\r\n\r\n" + guid('A') + "\r\n").toLatin1());
    writePart('A');
    writePart('B');
    writePart('C');
    // D is valid JSON with the right file type but has no "repository" object, so it gives no part
    // and no message.
    write(guid('D') + ".vekcr", "{\"meta\":{\"file_type\":\"TesvanoCAD_Repository\"},\"other\":{}}\r\n");
    QByteArray e = partFile(guid('E'));
    // Only the file type differs in E; the part is still expected to load, so that text does not
    // decide what is read.
    e.replace("TesvanoCAD_Repository", "SomethingElse");
    write(guid('E') + ".vekcr", e);

    TPartsRepository repository(dir.path());
    repository.loadPartsRepository(context);
    EXPECT_EQ(loadedGuids(repository), QStringList({guid('B'), guid('A'), guid('C'), guid('E')}));
    EXPECT_TRUE(repository.takeMessages().isEmpty());  // a file without a part is no fault
    // The index is made from the loaded parts: X and D drop out, C and E join at the end, and the
    // result is B, A, C, E with a CRLF after each.
    repository.saveRepositoryIndex();
    EXPECT_EQ(read(kRepositoryIndexFileName),
              (guid('B') + "\r\n" + guid('A') + "\r\n" + guid('C') + "\r\n" + guid('E') + "\r\n").toLatin1());

    // With no parts the old index stays.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    // The line "old" names no file, so this load finds no parts. Writing an index then would
    // replace the user's order with nothing.
    write(kRepositoryIndexFileName, "old\r\n");
    TPartsRepository empty(dir.path());
    empty.loadPartsRepository(context);
    empty.saveRepositoryIndex();
    EXPECT_EQ(read(kRepositoryIndexFileName), QByteArray("old\r\n"));
}

TEST_F(RepositoryStore, IndexNamesMatchFilesWhateverTheirCaseAndNeverLeaveTheFolder) {
    writePart('A');
    writePart('B');
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // This file does exist, so the "sub/" line of the index would bring in C if names with a
    // folder in them were followed.
    write(QStringLiteral("sub/") + guid('C') + ".vekcr", partFile(guid('C')));
    // The lower-case B and the {a0000000-...} line must find the upper-case files, also where the
    // file system minds case. The three lines with a slash or backslash must be passed over.
    write(kRepositoryIndexFileName, (guid('B').toLower() + "\r\nsub/" + guid('C') + "\r\n..\\" + guid('C') +
                                     "\r\n../" + guid('C') + "\r\n" + guid('a') + "\r\n")
                                        .toLatin1());
    TPartsRepository repository(dir.path());
    repository.loadPartsRepository(context);
    EXPECT_EQ(loadedGuids(repository), QStringList({guid('B'), guid('A')}));
    // The listing gives names without their extension, sorted and not in index order, and leaves
    // out the index and the subfolder.
    EXPECT_EQ(repository.listRepositoryFiles(), QStringList({guid('A'), guid('B')}));
}

TEST_F(RepositoryStore, AnIronMissingFromTheSetIsMadeForEachPartAndOwnedByTheRepository) {
    TPrickingIronGroups irons;
    // The set must outlive the repository's use of it, as the context holds only its address;
    // declared first, it is destroyed last.
    irons.push_back(std::make_shared<TPrickingIronGroup>(true));  // "F", 4.0
    context.irons = &irons;
    for (char letter : {'A', 'B', 'C'}) {
        QByteArray bytes = partFile(guid(letter));
        const QByteArray reference = letter == 'C' ? R"("pr":{"bt":"F","p":"4.0"},)" : R"("pr":{"bt":"X","p":"2.7"},)";
        // The reference is put in just before the "tx" key, so the file stays valid JSON. A and B
        // ask for an iron the set lacks, C for the one it has.
        bytes.replace("\"tx\":", reference + "\"tx\":");
        write(guid(letter) + ".vekcr", bytes);
    }
    TPartsRepository repository(dir.path());
    repository.loadPartsRepository(context);
    ASSERT_EQ(repository.Parts().size(), 3u);
    ASSERT_EQ(repository.PartIronGroups().size(), 2u);
    // The groups come in the order of the parts that needed them, so group i belongs to part i.
    for (int i = 0; i < 2; ++i) {
        const auto& group = repository.PartIronGroups()[std::size_t(i)];
        EXPECT_FALSE(group->IsSystemGroup());
        // 2.7 is held as a float, and widened to double it is 2.7000000476837..., which at 15
        // significant digits gives this name.
        EXPECT_EQ(group->PrickingIron().Name(), QStringLiteral("Unknown 2.70000004768372mm"));
        EXPECT_EQ(group->PrickingIron().BladeType(), QStringLiteral("X"));
        EXPECT_EQ(repository.Parts()[std::size_t(i)]->PrickingIron(), group->ironRef());
    }
    // A and B ask for the same iron, yet each gets a group of its own; equal values are not
    // shared.
    EXPECT_NE(repository.PartIronGroups()[0], repository.PartIronGroups()[1]);
    EXPECT_EQ(repository.Parts()[2]->PrickingIron(), irons[0]->ironRef());
    EXPECT_EQ(irons.size(), 1u);  // none joins the window's set
}

TEST_F(RepositoryStore, APartWithoutAPaletteEntryTakesTheEntryOfItsColour) {
    const TPalletList pallet;
    context.pallet = &pallet;
    const TLineStyle fifth = pallet.styleOf(5);
    // The index -1 means no palette entry, while colour, thickness and dash are those of entry 5,
    // so a match exists.
    TVek_Path part(-1, fifth.color, fifth.thickness, fifth.dash, -1);
    part.setGUID(QUuid(guid('A')));
    write(guid('A') + ".vekcr", partFileBytes(part));
    TPartsRepository repository(dir.path());
    repository.loadPartsRepository(context);
    ASSERT_EQ(repository.Parts().size(), 1u);
    EXPECT_EQ(repository.Parts()[0]->PalletIndex(), pallet.getPalletIndexOfPath(part));
    // Without this check the line above would also pass if the lookup found nothing and both sides
    // were -1.
    EXPECT_GE(repository.Parts()[0]->PalletIndex(), 0);
}

TEST_F(RepositoryStore, OnlyTheProgramsOwnPartsLoseTheirCloseCommandsAtEveryStart) {
    writePart('A');
    writePart('B');
    for (int start = 0; start < 2; ++start) {
        TPartsRepository repository(dir.path());
        // The files are named before loading, since loading is what drops the closing Z. The path
        // given lies in another folder than the part, so A is recognised without its full path
        // matching.
        repository.setSystemRepositoryFiles({dir.filePath(QStringLiteral("repository/")) + guid('A') + ".vekcr"});
        repository.loadPartsRepository(context);
        ASSERT_EQ(repository.Parts().size(), 2u);
        // A loses its "Z " and B keeps it, in the first round and again when a new repository
        // reads the same folder.
        EXPECT_EQ(repository.Parts()[0]->pathText(), QStringLiteral("M0,0 L10,0 L10,10 L0,10 ")) << start;
        EXPECT_EQ(repository.Parts()[1]->pathText(), QStringLiteral("M0,0 L10,0 L10,10 L0,10 Z ")) << start;
        EXPECT_TRUE(repository.isSystemPart(*repository.Parts()[0]));
        EXPECT_FALSE(repository.isSystemPart(*repository.Parts()[1]));
    }
}

TEST_F(RepositoryStore, UnreadablePartFilesAreSkippedLeftAloneAndNamedInOneMessage) {
    writePart('A');
    write(guid('B') + ".vekcr", "{\"repository\": not json");
    QByteArray huge = partFile(guid('C'));
    // Trailing spaces leave the JSON valid, so it is the size alone, now above
    // kMaxRepositoryFileBytes, that rules C out.
    huge.append(QByteArray(kMaxRepositoryFileBytes, ' '));
    write(guid('C') + ".vekcr", huge);
    QByteArray noBladeType = partFile(guid('D'));
    // The iron reference has a pitch "p" but no blade type "bt", so D is well-formed JSON that
    // still cannot be read as a part.
    noBladeType.replace("\"tx\":", R"("pr":{"p":"3.0"},"tx":)");
    write(guid('D') + ".vekcr", noBladeType);
    writePart('E');

    TPartsRepository repository(dir.path());
    repository.loadPartsRepository(context);
    EXPECT_EQ(loadedGuids(repository), QStringList({guid('A'), guid('E')}));
    const QStringList messages = repository.takeMessages();
    // Three bad files give one message, not three, and the good parts around them still load.
    ASSERT_EQ(messages.size(), 1);
    for (char letter : {'B', 'C', 'D'})
        EXPECT_TRUE(messages[0].contains(guid(letter))) << letter;
    EXPECT_FALSE(messages[0].contains(guid('A')));
    EXPECT_EQ(read(guid('B') + ".vekcr"), QByteArray("{\"repository\": not json"));
    EXPECT_EQ(QFileInfo(path(guid('C') + ".vekcr")).size(), huge.size());
}

// A part file copied under another name holds the GUID of the part it was
// copied from. Whatever the order of loading, the part whose file name is
// its GUID is the one shown; the other file is named in a message, left as
// it is, and no part is held twice.
TEST_F(RepositoryStore, ACopyUnderAnotherNameGivesWayToThePartNamedByItsGuid) {
    // The listing is sorted: "copy" comes before "{", "{0" before "{A" and "{B" after it. The
    // cases thus put the copy both before and after the real file. With two copies and no real
    // file, the one read first stays.
    const QString a = guid('A') + ".vekcr";
    const struct {
        const char* name;
        QStringList index;
        std::vector<std::pair<QString, QString>> files;  // file name, part name; every part is A
        QString shown, named;                           // the part name loaded, the file reported
    } cases[] = {
        {"copy listed first", {}, {{"copy.vekcr", "copy"}, {a, "real"}}, "real", "copy.vekcr"},
        {"another GUID's name", {}, {{guid('0') + ".vekcr", "impostor"}, {a, "real"}}, "real", guid('0') + ".vekcr"},
        {"copy indexed first", {"copy", guid('A')}, {{"copy.vekcr", "copy"}, {a, "real"}}, "real", "copy.vekcr"},
        {"real file first", {}, {{a, "real"}, {"{B0.vekcr", "copy"}}, "real", "{B0.vekcr"},
        {"two copies", {}, {{"copy 1.vekcr", "first"}, {"copy 2.vekcr", "second"}}, "first", "copy 2.vekcr"},
    };
    for (const auto& c : cases) {
        // The cases share one fixture, so the folder is emptied and made again under the same path
        // before each.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        if (!c.index.isEmpty())
            write(kRepositoryIndexFileName, (c.index.join("\r\n") + "\r\n").toLatin1());
        for (const auto& [file, name] : c.files)
            write(file, partFile(guid('A'), name));
        // C is a bystander: it must load after A and must not be named in the message.
        writePart('C');
        TPartsRepository repository(dir.path());
        repository.loadPartsRepository(context);
        repository.loadRepositoryTree();
        // A comes before C even when the copy was read first and then gave way to the real file.
        ASSERT_EQ(loadedGuids(repository), QStringList({guid('A'), guid('C')})) << c.name;
        EXPECT_EQ(repository.Parts()[0]->Name(), c.shown) << c.name;
        // With no tree file both parts land in the root, once each.
        EXPECT_EQ(repository.Root().FShapes.size(), 2u) << c.name;
        const QStringList messages = repository.takeMessages();
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_TRUE(messages[0].contains(c.named)) << c.name << ": " << messages[0].toStdString();
        EXPECT_FALSE(messages[0].contains(guid('C'))) << c.name;
        for (const auto& [file, name] : c.files)
            EXPECT_EQ(read(file), partFile(guid('A'), name)) << c.name << " " << file.toStdString();

        // Loading again (as a folder import does) reads the same files: nothing new to say.
        repository.loadPartsRepository(context);
        // Both parts already have a place in the tree, so this must add neither a second time; a
        // part replaced on reloading would show up here as a third shape.
        repository.addOrphanPartsToRoot();
        EXPECT_EQ(repository.Parts().size(), 2u) << c.name;
        EXPECT_EQ(repository.Parts()[0]->Name(), c.shown) << c.name;
        EXPECT_EQ(repository.Root().FShapes.size(), 2u) << c.name;
        EXPECT_TRUE(repository.takeMessages().isEmpty()) << c.name;
    }
}

TEST_F(RepositoryStore, PartFilesAndTheTreeAreWrittenInTheirFileForms) {
    writePart('A');
    TPartsRepository repository(dir.path());
    repository.loadPartsRepository(context);
    repository.loadRepositoryTree();
    const TVek_Path& part = *repository.Parts()[0];
    // The fixture's file is removed so that the bytes read below can only come from
    // savePartToRepository.
    QFile::remove(path(guid('A') + ".vekcr"));
    repository.savePartToRepository(part);
    const QByteArray bytes = read(guid('A') + ".vekcr");
    // The part file begins with a UTF-8 byte order mark and is one line ending in CRLF. The tree
    // file below has no such mark.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"TesvanoCAD_Repository\",\"version\":\"3.1.3\"},"
                                 "\"repository\":{\"id\":\"-1\",\"type\":\"OTHER\","));
    EXPECT_TRUE(bytes.endsWith("}}\r\n"));
    EXPECT_EQ(bytes.count('\n'), 1);

    // Without a tree file the part goes to the root, which is written as it is.
    repository.saveRepositoryTree();
    EXPECT_EQ(read(kRepositoryTreeFileName), "{\"name\":\"\",\"id\":\"" + repository.Root().FID.toLatin1() +
                                                 "\",\"exp\":false,\"shapes\":[\"" + guid('A').toLatin1() +
                                                 "\"],\"subTreeItems\":[]}\r\n");
}

struct BadTreeCase {
    const char* name;
    QByteArray text;
};

// Failures show the case's name instead of a dump of its bytes, which matters for the very large
// one.
void PrintTo(const BadTreeCase& c, std::ostream* os) { *os << c.name; }

// RepositoryStore already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RepositoryBadTree : public RepositoryStore, public ::testing::WithParamInterface<BadTreeCase> {};

// The first start moves the bad tree to the ".bad" name and says so once. The second finds no tree
// file at all, so it has nothing to report and leaves the kept copy as it was. In both, part A is
// placed in an empty root.
TEST_P(RepositoryBadTree, CountsAsMissingAndIsKeptAsideOnce) {
    writePart('A');
    write(kRepositoryTreeFileName, GetParam().text);
    for (int start = 0; start < 2; ++start) {
        TPartsRepository repository(dir.path());
        repository.loadPartsRepository(context);
        repository.loadRepositoryTree();
        EXPECT_TRUE(repository.Root().FTreeItems.empty());
        ASSERT_EQ(repository.Root().FShapes.size(), 1u);
        EXPECT_EQ(repository.takeMessages().size(), start == 0 ? 1 : 0) << start;
        EXPECT_FALSE(QFile::exists(path(kRepositoryTreeFileName)));
        EXPECT_EQ(read(kRepositoryTreeFileName + ".bad"), GetParam().text);
    }
}

// NestedMissingKey has a sound root and one incomplete child, and the whole tree is refused, not
// just the child. TooLarge would be a valid tree without its padding.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepositoryBadTree,
    ::testing::Values(BadTreeCase{"NotJson", "{\"name\":"}, BadTreeCase{"NoObject", "[1, 2]"},
                      BadTreeCase{"MissingKey", R"({"name":"","id":"{R}","shapes":[]})"},
                      BadTreeCase{"NestedMissingKey",
                                  R"({"name":"","id":"{R}","shapes":[],"subTreeItems":[{"name":"x"}]})"},
                      BadTreeCase{"TooLarge", R"({"name":"","id":"{R}","shapes":[],"subTreeItems":[]})" +
                                                  QByteArray(kMaxRepositoryFileBytes, ' ')}));

}  // namespace
