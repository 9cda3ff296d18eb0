// The first shut-down after an update carries the older single catalog file
// over into the catalogs folder, shop file by shop file. Killed at any
// moment of it, it loses no shop: the next start finds each one, in its own
// file or still in the older file, and none of the killed writes' leftovers.
#include "library/catalog_files.h"

#include "core/atomic_file.h"
#include "core/json_writer.h"
#include "i18n/qstring_printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>
#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Three shops of four leathers, each leather with a photograph of noise
// (which does not compress): the shut-down writes some megabytes, long
// enough to be killed at many points of it.
QByteArray olderFile(const QStringList& names) {
    QImage noise(128, 128, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random());
    TVek_Catalog photographed;
    photographed.setPicture(noise);
    photographed.encodePicture();
    JsonArray shops;
    for (const QString& name : names) {
        TVek_CatalogShop shop;
        shop.Name = name;
        auto brand = std::make_unique<TVek_CatalogGroup>();
        for (int i = 0; i < 4; ++i) {
            auto leather = std::make_unique<TVek_Catalog>(photographed);
            leather->GUID = QUuid::createUuid();
            brand->append(std::move(leather));
        }
        shop.append(std::move(brand));
        shops.append(shop.ToJson());
    }
    JsonObject root;
    root.insert(QStringLiteral("Shops"), std::move(shops));
    return toJsonFileBytes(root);
}

QStringList sortedNames(const TVek_CatalogDict& catalog) {
    QStringList names;
    for (int i = 0; i < catalog.count(); ++i)
        names.append(catalog.shop(i).Name);
    names.sort();
    return names;
}

}  // namespace

TEST(CatalogCarryOver, AShutDownKilledAtAnyMomentLosesNoShop) {
    // In memory when the system offers it: on a busy disk each flush would
    // stretch the trials.
    QTemporaryDir memory(QStringLiteral("/dev/shm/catalog-carry-over-XXXXXX"));
    QTemporaryDir disk;
    const QString data = memory.isValid() ? memory.path() : disk.path();
    const QString catalogs = QDir(data).filePath(QStringLiteral("catalogs"));
    const QStringList all = {QStringLiteral("Bridle"), QStringLiteral("Harness"), QStringLiteral("Saddle")};
    {
        QFile older(QDir(data).filePath(QString::fromLatin1(catalogfiles::kOlderFileName)));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write(olderFile(all));
    }
    const auto emptyFolder = [&] {
        QDir(catalogs).removeRecursively();
        QDir().mkpath(catalogs);
    };
    const auto shopFilesLeft = [&] {
        return QDir(catalogs).entryList({QStringLiteral("catalog_shop_*.json")}, QDir::Files).size();
    };

    // The start that finds the older file alone: every trial's shut-down
    // writes its catalog.
    emptyFolder();
    TVek_CatalogDict carried;
    QStringList problems;
    ASSERT_TRUE(catalogfiles::loadShopCatalogs(carried, catalogs, data, problems));
    ASSERT_EQ(sortedNames(carried), all);

    // The shut-down in a writer of its own, as each trial makes it: the
    // time from its start to its end, ending it or not.
    const auto startWriter = [&](pid_t& writer) {
        emptyFolder();
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(started[0]);
            if (::write(started[1], "s", 1) != 1)
                _exit(1);
            try {
                carried.saveShops(catalogs, QStringLiteral("3.1.3"));
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        ::close(started[1]);
        char ready = 0;
        ASSERT_EQ(::read(started[0], &ready, 1), 1);
        ::close(started[0]);
    };
    // How long the shut-down takes here, so that the kills spread over it.
    qint64 saveMicroseconds = 0;
    {
        pid_t writer = 0;
        QElapsedTimer timer;
        ASSERT_NO_FATAL_FAILURE(startWriter(writer));
        timer.start();
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        saveMicroseconds = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    constexpr int kTrials = 20;
    int killed = 0;    // the shut-down did not end
    int cutShort = 0;  // of those, killed with some shop files written, not all
    for (int trial = 0; trial < kTrials; ++trial) {
        pid_t writer = 0;
        ASSERT_NO_FATAL_FAILURE(startWriter(writer));
        // From the shut-down's start to a quarter past its usual end.
        usleep(useconds_t(saveMicroseconds * 5 / 4 * trial / (kTrials - 1)));
        kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the shut-down failed in trial " << trial;
        } else {
            ++killed;
            if (shopFilesLeft() > 0 && shopFilesLeft() < all.size())
                ++cutShort;
        }

        // The next start, as the window makes it: the leftovers of writers
        // that died go, then the catalog is read.
        removeStaleTemporaryFiles(data);
        TVek_CatalogDict next;
        QStringList nextProblems;
        catalogfiles::loadShopCatalogs(next, catalogs, data, nextProblems);
        EXPECT_EQ(sortedNames(next), all) << "trial " << trial;
        EXPECT_TRUE(nextProblems.isEmpty()) << nextProblems.join(QLatin1Char('\n')).toStdString();
        const QStringList left = QDir(catalogs).entryList(
            {QLatin1Char('*') + QLatin1String(kTemporaryFileMarker) + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << "trial " << trial << ": " << left.join(QLatin1Char(' ')).toStdString();
        // Its own shut-down completes the carrying over.
        next.saveShops(catalogs, QStringLiteral("3.1.3"));
        EXPECT_EQ(shopFilesLeft(), all.size()) << "trial " << trial;
    }
    std::cout << kTrials << " kill trials over a shut-down of " << saveMicroseconds << " us: " << killed
              << " killed, " << cutShort << " of them between shop files\n";
    // Where the kills fall depends on the machine's load; that no shop file
    // was written before a kill is shown exactly by the catalog files' tests.
    EXPECT_GT(killed, 0) << "every shut-down ended before its kill";
}
