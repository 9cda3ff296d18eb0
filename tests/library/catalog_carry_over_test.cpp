// The first shut-down after an update carries the older single catalog file
// over into the catalogs folder, shop file by shop file, and then notes that
// it did. Killed at any moment of it, between two shop files included, it
// loses no shop: the next start finds each one, in its own file or still in
// the older file, and none of the killed writes' leftovers.
#include "library/catalog_files.h"

#include "core/atomic_file.h"
#include "core/json_writer.h"
#include "i18n/qstring_printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>
#include <random>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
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
    const QStringList all = {QStringLiteral("Bridle"), QStringLiteral("Harness"), QStringLiteral("Saddle"),
                             QStringLiteral("Tooling")};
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
        return int(QDir(catalogs).entryList({QStringLiteral("catalog_shop_*.json")}, QDir::Files).size());
    };

    // The start that finds the older file alone: every trial's shut-down
    // writes its catalog, and then the note that ends the carrying over.
    emptyFolder();
    TVek_CatalogDict carried;
    QStringList problems;
    ASSERT_TRUE(catalogfiles::loadShopCatalogs(carried, catalogs, data, problems));
    ASSERT_EQ(sortedNames(carried), all);

    // The shut-down in a writer of its own, as each trial makes it. The
    // writer runs at the lowest priority, so that the trial, woken when a
    // shop file appears, is on a core before the writer gets much further.
    const auto startWriter = [&](pid_t& writer) {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(started[0]);
            (void)setpriority(PRIO_PROCESS, 0, 19);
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
    // Waits until the k-th shop file has taken its name (a rename into the
    // folder), at most 30 s of wall time.
    const auto awaitShopFiles = [&](int inotify, int k) {
        char events[4096];
        int seen = 0;
        QDeadlineTimer deadline(30'000);
        while (seen < k) {
            pollfd ready{inotify, POLLIN, 0};
            if (::poll(&ready, 1, int(std::max<qint64>(deadline.remainingTime(), 0))) <= 0)
                return;
            const ssize_t n = ::read(inotify, events, sizeof events);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                if (e->len > 0 && QByteArray(e->name).startsWith("catalog_shop_") && QByteArray(e->name).endsWith(".json"))
                    ++seen;
                at += ssize_t(sizeof(inotify_event)) + e->len;
            }
        }
    };
    // How long the shut-down takes here, so that the timed kills spread over it.
    qint64 saveMicroseconds = 0;
    {
        emptyFolder();
        pid_t writer = 0;
        QElapsedTimer timer;
        ASSERT_NO_FATAL_FAILURE(startWriter(writer));
        timer.start();
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        saveMicroseconds = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // Half the trials kill at a moment spread over the shut-down; the other
    // half as soon as the first, second or third shop file is there.
    constexpr int kTrials = 24;
    int killed = 0;    // the shut-down did not end
    int cutShort = 0;  // of those, killed with some shop files written, not all
    for (int trial = 0; trial < kTrials; ++trial) {
        emptyFolder();
        const bool aimed = trial % 2 == 1;
        const int inotify = aimed ? inotify_init1(IN_CLOEXEC) : -1;
        if (aimed) {
            ASSERT_GE(inotify, 0);
            ASSERT_GE(inotify_add_watch(inotify, QFile::encodeName(catalogs).constData(), IN_MOVED_TO), 0);
        }
        pid_t writer = 0;
        ASSERT_NO_FATAL_FAILURE(startWriter(writer));
        if (aimed)
            awaitShopFiles(inotify, 1 + (trial / 2) % (int(all.size()) - 1));
        else
            usleep(useconds_t(saveMicroseconds * 5 / 4 * trial / (kTrials - 1)));
        kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        if (inotify >= 0)
            ::close(inotify);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the shut-down failed in trial " << trial;
        } else {
            ++killed;
            if (shopFilesLeft() > 0 && shopFilesLeft() < int(all.size()))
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
        // Its own shut-down completes the carrying over and notes it.
        next.saveShops(catalogs, QStringLiteral("3.1.3"));
        EXPECT_EQ(shopFilesLeft(), all.size()) << "trial " << trial;
        EXPECT_TRUE(QFile::exists(QDir(catalogs).filePath(QString::fromLatin1(catalogfiles::kCarriedOverFileName))))
            << "trial " << trial;
    }
    std::cout << kTrials << " kill trials over a shut-down of " << saveMicroseconds << " us: " << killed
              << " killed, " << cutShort << " of them between two shop files\n";
    EXPECT_GT(cutShort, 0) << "no kill fell between two shop files";
}
