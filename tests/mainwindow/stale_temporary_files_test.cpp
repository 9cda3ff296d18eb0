#include "main_window_fixture.h"

#include "core/atomic_file.h"
#include "library/catalog_exchange.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// A window killed while it saved leaves a temporary file in the data folder;
// the next start-up takes it away, unless its writer is still at work.

TEST_F(MainWindowTest, StartUpRemovesTheTemporaryFilesOfKilledWriters) {
    QDir folder(dataDir.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("repository")));
    const QString stale = QStringLiteral("copied_shapes.json") + kTemporaryFileMarker + "999999999-k1LLed";
    const QString staleInside = QStringLiteral("repository/repository_index.txt") + kTemporaryFileMarker +
                                "999999999-k1LLed";
    // Ours, but unlocked: its writer died and its id went to this process.
    const QString reused = QStringLiteral("vek_options.ini") + kTemporaryFileMarker + QString::number(getpid()) +
                           "-r3us3d";
    const QString working = QStringLiteral("prickingirons.vekcp") + kTemporaryFileMarker + "999999999-w0rk1n";
    for (const QString& name : {stale, staleInside, reused, working}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{");
    }
    // The lock a writer at work holds.
    const int lock = ::open(QFile::encodeName(folder.filePath(working)).constData(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    start();
    EXPECT_FALSE(folder.exists(stale));
    EXPECT_FALSE(folder.exists(staleInside));
    EXPECT_FALSE(folder.exists(reused));
    EXPECT_TRUE(folder.exists(working));
    ::close(lock);
}

// An export killed while it wrote outside the data folder left its
// temporary file beside its target; the note it kept in the data folder
// leads the next start-up there. A note whose writer is at work, or whose
// target's folder is not there (a drive not attached), stays; a note its
// writer did not finish led to no temporary file and goes.
TEST_F(MainWindowTest, StartUpRemovesTheTemporaryFilesOfKilledExports) {
    QTemporaryDir away;
    const QString target = QDir(away.path()).filePath(QStringLiteral("shop.ctlg"));
    const QString stale = target + kTemporaryFileMarker + "999999999-k1LLed";
    for (const QString& path : {target, stale}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{");
    }
    QDir folder(dataDir.path());
    const auto note = [&](const char* letters, const QString& content) {
        const QString name = QLatin1String(catalogexchange::kExportNotePrefix) + "999999999-" + letters;
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
        return name;
    };
    const QString killed = note("k1LLed", target + '\n');
    const QString working = note("w0rk1n", QDir(away.path()).filePath(QStringLiteral("other.ctlg")) + '\n');
    const QString detached = note("d3tach", QDir(away.path()).filePath(QStringLiteral("gone/shop.ctlg")) + '\n');
    const QString unfinished = note("unf1n1", target.left(5));
    const int lock = ::open(QFile::encodeName(folder.filePath(working)).constData(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    start();
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(folder.exists(killed));
    EXPECT_TRUE(folder.exists(working));
    EXPECT_TRUE(folder.exists(detached));
    EXPECT_FALSE(folder.exists(unfinished));
    ::close(lock);
}
