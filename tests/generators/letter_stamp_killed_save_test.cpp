// Invariants under test: a font-set save killed at any moment of its writing
// leaves the program's font-set file as it was or as it was being written,
// never anything else; a file that could not be read is copied aside whole
// or not at all before it is replaced; and the next start's clean-up leaves
// nothing of ours in the data folder.
#include "core/atomic_file.h"
#include "generators/letter_stamp.h"
#include "support/killed_child.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>

namespace {

TLS_FontSets manySets(int sets, int stamps, float width) {
    TLS_FontSets all;
    for (int s = 0; s < sets; ++s) {
        TLS_FontSet set;
        set.FName = QStringLiteral("Set %1").arg(s);
        for (int i = 0; i < stamps; ++i)
            set.FLetterStamps.push_back({QString(QChar(0x4E00 + i)), width + float(i % 7), i % 9, 0});
        all.push_back(std::move(set));
    }
    return all;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(LetterStampKilledSave, TheFileIsOldOrNewAndNothingIsLeftAfterTheNextStart) {
    // In memory when the system offers it, so that no trial waits for a disk.
    QTemporaryDir memory(QStringLiteral("/dev/shm/killed-XXXXXX"));
    QTemporaryDir disk;
    const QString data = memory.isValid() ? memory.path() : disk.path();
    const QDir folder(data);
    const QString path = fontSetFilePath(data);
    const TLS_FontSets sets[2] = {manySets(2, 2500, 3.0f), manySets(2, 2500, 4.5f)};
    const QByteArray bytes[2] = {fontSetFileBytes(7, 0, sets[0]), fontSetFileBytes(6.5, 1.5, sets[1])};
    ASSERT_GE(bytes[0].size(), 128 << 10);
    // A file whose last set holds a width beyond a single: read as far as
    // that set, so the dialog copies it aside before it next saves.
    const QByteArray unreadable =
        bytes[0].chopped(4) + R"(,{"name":"Huge","stamps":[{"lt":"B","w":1e39,"q":1}]}]})" + "\r\n";
    // What the dialog's save does: the unreadable file aside first, then the sets.
    const auto save = [&](int which, bool asideFirst) {
        return [&, which, asideFirst] {
            if (asideFirst)
                keepFontSetFileAside(path);
            writeFontSetFile(path, which ? 6.5 : 7, which ? 1.5 : 0, sets[which]);
        };
    };
    const auto asideCopies = [&] {
        return folder.entryList({QStringLiteral("scrt_fontsets_unreadable*")}, QDir::Files | QDir::Hidden);
    };
    // Files other than the font-set file and the copies aside.
    const auto strays = [&] {
        QStringList others = folder.entryList(QDir::Files | QDir::Hidden);
        others.removeAll(QString::fromLatin1(kFontSetFileName));
        for (const QString& aside : asideCopies())
            others.removeAll(aside);
        return others;
    };
    const auto clearAside = [&] {
        for (const QString& aside : asideCopies())
            QFile::remove(folder.filePath(aside));
    };

    // The length of the writing, over a readable file and over one copied aside first.
    qint64 longest[2] = {0, 0};
    for (int i = 0; i < 4; ++i) {
        writeFileAtomically(path, i < 2 ? bytes[1] : unreadable);
        const qint64 took = runInKilledChild(save(0, i >= 2), -1, data);
        ASSERT_GT(took, 0) << i;
        longest[i / 2] = std::max(longest[i / 2], took);
        clearAside();
    }

    const int round = 10;
    int trials = 0, finished = 0, losses = 0, brokenAside = 0, leftByKill = 0, leftAfterStart = 0;
    for (int trial = 0; trial < 2 * round; ++trial, ++trials) {
        // First round: saves over a readable file; second: over one that
        // could not be read, copied aside first.
        const bool asideFirst = trial >= round;
        const int which = trial % 2;
        const QByteArray before = asideFirst ? unreadable : bytes[1 - which];
        writeFileAtomically(path, before);
        const qint64 at = killMoment(longest[asideFirst ? 1 : 0], trial, round);
        finished += runInKilledChild(save(which, asideFirst), at, data) >= 0 ? 1 : 0;
        leftByKill += strays().isEmpty() ? 0 : 1;

        // The next start: the data folder's clean-up, then the dialog's load.
        removeStaleTemporaryFiles(data);
        const QByteArray now = contentOf(path);
        if (now == bytes[which]) {
            const TFontSetFileContent loaded = loadFontSetFile(path);
            losses += loaded.error.isEmpty() && loaded.sets.size() == sets[which].size() ? 0 : 1;
        } else if (now != before) {
            ++losses;
        }
        for (const QString& aside : asideCopies())
            brokenAside += contentOf(folder.filePath(aside)) == unreadable ? 0 : 1;
        clearAside();
        const QStringList left = strays();
        leftAfterStart += int(left.size());
        if (!left.isEmpty())
            std::cout << "left after the next start: " << left.join(", ").toStdString() << "\n";
    }
    std::cout << trials << " kills of a " << (bytes[0].size() >> 10) << " kB font-set save writing for "
              << longest[0] << " us (" << longest[1] << " us with the copy aside): " << finished
              << " finished first, " << leftByKill << " left files beside it, " << losses << " lost the sets, "
              << brokenAside << " left a broken copy aside, " << leftAfterStart
              << " files left after the next start\n";
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(brokenAside, 0);
    EXPECT_EQ(leftAfterStart, 0);
    EXPECT_GT(leftByKill, 0) << "no kill fell within a write";
}

}  // namespace
