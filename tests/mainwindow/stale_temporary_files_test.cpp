#include "main_window_fixture.h"

#include "core/atomic_file.h"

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
