#include "main_window_fixture.h"

#include "core/atomic_file.h"

#include <unistd.h>

// A window killed while it saved leaves a temporary file in the data folder;
// the next start-up takes it away, unless its writer is still at work.

TEST_F(MainWindowTest, StartUpRemovesTheTemporaryFilesOfKilledWriters) {
    QDir folder(dataDir.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("repository")));
    const QString stale = QStringLiteral("copied_shapes.json") + kTemporaryFileMarker + "999999999-k1LLed";
    const QString staleInside = QStringLiteral("repository/repository_index.txt") + kTemporaryFileMarker +
                                "999999999-k1LLed";
    const QString working = QStringLiteral("prickingirons.vekcp") + kTemporaryFileMarker +
                            QString::number(getpid()) + "-w0rk1n";
    for (const QString& name : {stale, staleInside, working}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{");
    }
    start();
    EXPECT_FALSE(folder.exists(stale));
    EXPECT_FALSE(folder.exists(staleInside));
    EXPECT_TRUE(folder.exists(working));
}
