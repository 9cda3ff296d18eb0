// Catalog exports where the folders take no locks (a network mount without
// its lock service): the export is written, and the clean-up of unfinished
// exports, which cannot tell an export at work there from a killed one,
// deletes nothing.
#include "library/catalog_exchange.h"

#include "core/atomic_file.h"
#include "core/errors.h"

#include "support/failing_flock_child.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

void writePlain(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

std::string entriesOf(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ').toStdString();
}

}  // namespace

TEST(CatalogExportWithoutLocks, ExportsAndLeavesAnotherExportsFilesAlone) {
    QTemporaryDir data;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("shop.ctlg"));
    // The note and the temporary file of an export that may still be at
    // work, in another process.
    const QString note = QLatin1String(catalogexchange::kExportNotePrefix) + QStringLiteral("4242-aZ09bY");
    writePlain(data.filePath(note), QFile::encodeName(target) + '\n');
    const QString temporary = QStringLiteral("shop.ctlg") + QLatin1String(kTemporaryFileMarker) + "4242-bY09aZ";
    writePlain(elsewhere.filePath(temporary), "being written");

    TVek_CatalogShop shop;
    shop.Name = QStringLiteral("Shop");
    shop.GUID = QUuid::fromString(QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));
    shop.Version = 2;
    const QByteArray expected = catalogexchange::catalogDataBytes(shop, QStringLiteral("3.1.3"));

    // The child says how many files the clean-up deleted; 100: the export
    // threw.
    const TFailingFlockRun run = runWithFlockFailing(ENOLCK, [&] {
        const int removed = catalogexchange::removeUnfinishedExports(data.path());
        catalogexchange::exportShop(target, shop, QStringLiteral("3.1.3"), data.path());
        return removed;
    });
    if (!run.filtered)
        GTEST_SKIP() << "flock cannot be made to fail here (seccomp)";
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(readWholeFile(target), expected);
    EXPECT_EQ(entriesOf(elsewhere), "shop.ctlg " + temporary.toStdString());
    EXPECT_EQ(entriesOf(data), note.toStdString());
}
