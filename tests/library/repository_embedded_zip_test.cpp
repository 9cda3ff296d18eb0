/*
 * Tests unpacking an in-memory zip into a data folder, run against real files in a temporary
 * directory. Each case builds an archive, extracts it with extractEmbeddedZip, then compares the
 * returned paths, written and failures lists with what is on disk. A file's date against its
 * entry's date decides whether it is replaced, so the cases re-date files between two runs. The
 * tree and index are exempt from replacement, and an archive with a name leading outside the
 * folder is refused as a whole.
 */
#include "library/repository_embedded_zip.h"
#include "library/repository_store.h"

#include "core/errors.h"
#include "model/zip_archive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every entry carries this one date, so a test makes a file older or newer by an offset from it.
// The even second fits the two-second steps of a zip's basic time field.
const QDateTime kEntryTime(QDate(2026, 3, 1), QTime(12, 0), Qt::LocalTime);

// The order matters, since allPaths() repeats it. demo/ has no entry of its own, so its folder
// must come from the file's path.
QByteArray archive() {
    return ziparchive::zipEntries({{QStringLiteral("repository/"), {}},
                                   {QStringLiteral("repository/repository_index.txt"), "index"},
                                   {QStringLiteral("repository/repository_tree.json"), "tree"},
                                   {QStringLiteral("repository/part.vekcr"), "part"},
                                   {QStringLiteral("demo/demo.vekc"), "demo"}},
                                  kEntryTime);
}

class EmbeddedZip : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return QDir::cleanPath(dir.filePath(name)); }
    // The marker keeps a file that cannot be opened apart from an empty one.
    QByteArray read(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Replaces the file's content and dates it.
    void rewrite(const QString& name, const QByteArray& bytes, const QDateTime& time) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Bytes still buffered would reach the disk after the date is set and move it to the
        // present.
        file.flush();
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    // The folder entry counts as a path too, here without its trailing slash.
    QStringList allPaths() const {
        return {path("repository"), path("repository/repository_index.txt"), path("repository/repository_tree.json"),
                path("repository/part.vekcr"), path("demo/demo.vekc")};
    }

    QTemporaryDir dir;
};

TEST_F(EmbeddedZip, AFreshFolderGetsEveryEntryAndASecondRunWritesNothing) {
    const TExtractResult first = extractEmbeddedZip(archive(), dir.path());
    EXPECT_EQ(first.paths, allPaths());
    EXPECT_EQ(first.written, allPaths());
    EXPECT_TRUE(first.failures.isEmpty());
    EXPECT_EQ(read("repository/part.vekcr"), QByteArray("part"));
    EXPECT_EQ(read("demo/demo.vekc"), QByteArray("demo"));
    // The file takes the entry's date, not the time of extraction; the second run therefore finds
    // equal dates and has nothing to replace.
    EXPECT_EQ(QFileInfo(path("repository/part.vekcr")).lastModified(), kEntryTime);

    const TExtractResult second = extractEmbeddedZip(archive(), dir.path());
    EXPECT_EQ(second.paths, allPaths());
    EXPECT_TRUE(second.written.isEmpty());
}

TEST_F(EmbeddedZip, AnOlderFileIsReplacedExceptTheTreeAndIndexAndANewerOneStays) {
    extractEmbeddedZip(archive(), dir.path());
    const QDateTime older = kEntryTime.addDays(-1);
    const QDateTime newer = kEntryTime.addSecs(2);
    rewrite("repository/part.vekcr", "older part", older);
    rewrite("repository/repository_tree.json", "user's tree", older);
    rewrite("repository/repository_index.txt", "user's index", older);
    rewrite("demo/demo.vekc", "newer demo", newer);

    const TExtractResult result = extractEmbeddedZip(archive(), dir.path());
    EXPECT_EQ(result.paths, allPaths());
    // Three files are a day older than their entries, yet only the part is rewritten; demo.vekc,
    // two seconds newer, stays.
    EXPECT_EQ(result.written, QStringList{path("repository/part.vekcr")});
    EXPECT_EQ(read("repository/part.vekcr"), QByteArray("part"));
    EXPECT_EQ(read("repository/repository_tree.json"), QByteArray("user's tree"));
    EXPECT_EQ(read("repository/repository_index.txt"), QByteArray("user's index"));
    EXPECT_EQ(read("demo/demo.vekc"), QByteArray("newer demo"));

    // Missing ones come back, the tree and the index too.
    QFile::remove(path("repository/repository_tree.json"));
    QFile::remove(path("repository/part.vekcr"));
    EXPECT_EQ(extractEmbeddedZip(archive(), dir.path()).written,
              QStringList({path("repository/repository_tree.json"), path("repository/part.vekcr")}));
}

TEST_F(EmbeddedZip, AFileThatCannotBeWrittenIsReportedAndTheRestStillGo) {
    // A folder where the part file would go.
    ASSERT_TRUE(QDir().mkpath(path("repository/part.vekcr")));
    const TExtractResult result = extractEmbeddedZip(archive(), dir.path());
    EXPECT_EQ(result.paths, allPaths());
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(result.failures[0].contains(QStringLiteral("part.vekcr"))) << result.failures[0].toStdString();
    // This entry follows the blocked one in the archive, so its content shows that extraction went
    // on after the failure.
    EXPECT_EQ(read("demo/demo.vekc"), QByteArray("demo"));
    EXPECT_FALSE(extractFailureMessage(result).isEmpty());
    EXPECT_TRUE(extractFailureMessage({}).isEmpty());
}

TEST_F(EmbeddedZip, NamesLeavingTheFolderAreWrittenNowhere) {
    // Extracting one level down puts the target of "../evil.txt" inside the temporary directory,
    // where the test can look for it.
    QDir(dir.path()).mkdir(QStringLiteral("data"));
    for (const QString& name : {QStringLiteral("../evil.txt"), QStringLiteral("repository/../../evil.txt"),
                                QStringLiteral("/tmp/evil.txt")}) {
        const QByteArray hostile =
            ziparchive::zipEntries({{QStringLiteral("good.txt"), "good"}, {name, "evil"}}, kEntryTime);
        EXPECT_THROW(extractEmbeddedZip(hostile, path("data")), FormatError) << name.toStdString();
        EXPECT_FALSE(QFile::exists(path("evil.txt")));
        // good.txt precedes the bad name, so its absence shows that nothing is written before the
        // names are checked.
        EXPECT_FALSE(QFile::exists(path("data/good.txt")));
    }
    EXPECT_THROW(extractEmbeddedZip("no archive", path("data")), FormatError);
}

}  // namespace
