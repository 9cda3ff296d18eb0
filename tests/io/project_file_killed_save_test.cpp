// Invariants under test: a save killed at any moment leaves the project as
// it was before or as it was being saved, never anything else, and the next
// open leaves nothing of ours beside it, also for projects large enough that
// the replaced file keeps a second name until it is deleted in the
// background.
#include "core/atomic_file.h"
#include "io/project_file.h"
#include "model/vek_path.h"
#include "support/killed_child.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <csignal>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// count lines and a memo that makes the file large: the memo is quick to
// write, so many trials fit in a short run.
TShapeList manyLines(int count, float shift) {
    TShapeList doc;
    // Escaped as six characters each: a 6 MB file from a memo the reader takes.
    doc.setMemo(QString(kMaxProjectTextLength, shift > 0 ? QChar(0xE9) : QChar(0xE8)));
    for (int i = 0; i < count; ++i) {
        TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, i + 1);
        const float x = float(i % 100) * 10.0f + shift, y = float(i / 100) * 10.0f;
        s.drawLinePath(TPointF(x, y), TPointF(x + 7.5f, y + 3.25f));
        doc.add(std::move(s), 0);
    }
    return doc;
}

// Saves doc to path in a child process killed delayUs microseconds after
// it starts (or left to finish when delayUs is negative). Returns the
// microseconds the save took when it finished, else -1.
qint64 saveInChild(const QString& path, const TShapeList& doc, qint64 delayUs) {
    return runInKilledChild([&] { saveProject(path, doc, {}); }, delayUs);
}

}  // namespace

TEST(ProjectFileKilledSave, NoLossAndNothingLeftAfterTheNextOpen) {
    // In memory when the system offers it, so that the trials do not wait
    // for a disk; the writer flushes and renames there as anywhere.
    QTemporaryDir memory(QStringLiteral("/dev/shm/killed-save-XXXXXX"));
    QTemporaryDir disk;
    const QDir folder(memory.isValid() ? memory.path() : disk.path());
    const QString file = folder.filePath(QStringLiteral("project.vekc"));
    const TShapeList docs[2] = {manyLines(2000, 0.0f), manyLines(2000, 0.5f)};
    const QByteArray bytes[2] = {projectFileBytes(docs[0], {}), projectFileBytes(docs[1], {})};
    ASSERT_GE(bytes[0].size(), 4 << 20);
    saveProject(file, docs[0], {});

    // Kill instants spread over the whole save, measured here.
    qint64 longest = 0;
    for (int i = 0; i < 3; ++i)
        longest = std::max(longest, saveInChild(file, docs[i % 2], -1));
    ASSERT_GT(longest, 0);

    // Every kill instant once, then further rounds while time allows: a
    // loaded machine runs fewer of them rather than running out of time.
    const int most = 200, round = 50;
    QElapsedTimer spent;
    spent.start();
    int trials = 0;
    int losses = 0, leftBySave = 0, leftAfterOpen = 0, finished = 0;
    auto ours = [&] { return folder.entryList(QDir::Files | QDir::Hidden).filter(kTemporaryFileMarker).size(); };
    for (int trial = 0; trial < most && (trial < round || spent.elapsed() < 120'000); ++trial, ++trials) {
        const qint64 at = longest * 12 / 10 * (trial % round) / round + trial / round;
        finished += saveInChild(file, docs[trial % 2], at) >= 0 ? 1 : 0;
        const QByteArray now = readWholeFile(file);
        if (now != bytes[0] && now != bytes[1])
            ++losses;
        leftBySave += ours() > 0 ? 1 : 0;
        // Opening is what the user does next; every tenth time the whole
        // read, else the clean-up that starts it.
        if (trial % 10 == 0)
            loadProjectFile(file, {});
        else
            removeStaleTemporaryFilesBeside(file);
        leftAfterOpen += int(ours());
    }
    std::cout << trials << " kills of a " << (bytes[0].size() >> 20) << " MB save lasting " << longest / 1000
              << " ms: " << finished << " finished first, " << leftBySave << " left files of ours, " << losses
              << " lost the project, " << leftAfterOpen << " files left after the next open\n";
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(leftAfterOpen, 0);
    EXPECT_GT(leftBySave, 0) << "no kill fell within a save";
}
