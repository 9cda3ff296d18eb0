#include "core/atomic_file.h"
#include "core/errors.h"

#include "support/error_message.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void writePlain(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readPlain(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class AtomicFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(AtomicFile, WritesReplacesAndReadsBack) {
    const QString file = path("a.json");
    writeFileAtomically(file, "first");
    EXPECT_EQ(readWholeFile(file), QByteArray("first"));
    writeFileAtomically(file, QByteArray("\xEF\xBB\xBF{}\r\n"));
    EXPECT_EQ(readWholeFile(file), QByteArray("\xEF\xBB\xBF{}\r\n"));
    writeFileAtomically(file, QByteArray());
    EXPECT_EQ(readWholeFile(file), QByteArray());
    EXPECT_EQ(entries(), QStringList{"a.json"});
}

TEST_F(AtomicFile, ImpossibleTargetsThrowNamingThePath) {
    writePlain(path("plain"), "keep");
    QDir(dir.path()).mkdir("folder");
    for (const QString& target : {path("plain/child.json"), path("folder"), path("missing/child.json")}) {
        const QString message = errorMessageOf<FileError>([&] { writeFileAtomically(target, "new"); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(target))) << message.toStdString();
    }
    EXPECT_EQ(readPlain(path("plain")), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    EXPECT_EQ(entries(), (QStringList{"folder", "plain"}));
}

// A write that stops half way (here: the file-size limit of the process)
// leaves the previous content and no temporary file behind.
TEST_F(AtomicFile, FailedWriteKeepsThePreviousFile) {
    const QString file = path("project.vekc");
    writePlain(file, "previous content");

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString message = errorMessageOf<FileError>([&] { writeFileAtomically(file, QByteArray(100000, 'x')); });
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(file))) << message.toStdString();
    EXPECT_EQ(readPlain(file), QByteArray("previous content"));
    EXPECT_EQ(entries(), QStringList{"project.vekc"});
}

TEST_F(AtomicFile, FolderWithoutWritePermissionKeepsThePreviousFile) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    const QString sub = path("locked");
    QDir(dir.path()).mkdir("locked");
    const QString file = sub + "/a.json";
    writePlain(file, "previous");
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(writeFileAtomically(file, "new"), FileError);
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readPlain(file), QByteArray("previous"));
}

TEST_F(AtomicFile, UnreadableFilesThrowNamingThePath) {
    QDir(dir.path()).mkdir("folder");
    for (const QString& target : {path("absent.json"), path("folder")}) {
        const QString message = errorMessageOf<FileError>([&] { readWholeFile(target); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(target))) << message.toStdString();
    }
}
