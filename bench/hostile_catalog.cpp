// Time and peak memory of a window whose catalogs folder holds a hostile
// shop file, each run in a process of its own so the peak is the run's:
//   bench_hostile_catalog make memo <MB> <data folder>       a shop whose memo is that large
//   bench_hostile_catalog make memo-kib <KiB> <data folder>  the same in kibibytes
//   bench_hostile_catalog make picture <side> <data folder>  a leather of side × side black pixels
//   bench_hostile_catalog make leathers <count> <data folder> one brand of that many leathers
//   bench_hostile_catalog make pictures <count> <data folder> that many leathers of the largest
//                                                            picture a leather may have, black
//   bench_hostile_catalog run <data folder>                  starts the window on it and reports
// The run starts the window, waits for the catalog, then chooses the leather
// tool so that the page shows the shop; it reports the longest time the
// window's thread did not answer in each step, the peak memory and what the
// user was told.
#include "quiet_editor.h"
#include "window_data_folder.h"

#include "core/atomic_file.h"
#include "library/catalog_model.h"
#include "mainwindow/main_window.h"
#include "widgets/leather_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

double peakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

class TellingPrompts : public QuietPrompts {
public:
    void showMessage(Kind, const QString& text) override { told.append(text.left(300)); }
    QStringList told;
};

QString shopFile(const QString& dataFolder, const QUuid& guid) {
    const QString folder = QDir(dataFolder).filePath(QStringLiteral("catalogs"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("catalog_shop_") + catalogGuidText(guid) + QStringLiteral(".json"));
}

QByteArray head(const QUuid& shop) {
    return "\xEF\xBB\xBF{\"meta\":{\"file_type\":\"TesvanoCAD_CatalogShops\",\"version\":\"3.1.3\"},\"Shops\":[{"
           "\"Name\":\"Shop\",\"GUID\":\"" +
           catalogGuidText(shop).toLatin1() + "\",\"URL\":\"\",\"Memo\":\"";
}

QByteArray brandWith(const QByteArray& leather) {
    return "\"Version\":0,\"Items\":[{\"Name\":\"Brand\",\"GUID\":\"" +
           catalogGuidText(QUuid::createUuid()).toLatin1() + "\",\"URL\":\"\",\"Memo\":\"\",\"Items\":[" + leather +
           "]}]}]}\r\n";
}

QByteArray leatherJson(const QString& zipbmp) {
    QByteArray stored = zipbmp.toLatin1();
    stored.replace("\r\n", "\\r\\n");
    stored.replace("/", "\\/");
    return "{\"Name\":\"Black\",\"GUID\":\"" + catalogGuidText(QUuid::createUuid()).toLatin1() +
           "\",\"Category\":\"Leather\",\"UnitPrice\":\"0.0\",\"UnitStr\":\"\",\"URL\":\"\",\"Memo\":\"\"" +
           (stored.isEmpty() ? QByteArray() : ",\"zipbmp\":\"" + stored + "\"") + ",\"dpi\":\"300.0\"}";
}

bool make(const char* kind, qint64 size, const QString& dataFolder) {
    const QUuid shop = QUuid::createUuid();
    QFile file(shopFile(dataFolder, shop));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(head(shop));
    if (std::strcmp(kind, "memo") == 0 || std::strcmp(kind, "memo-kib") == 0) {
        const QByteArray chunk(std::strcmp(kind, "memo") == 0 ? 1 << 20 : 1 << 10, 'm');
        for (qint64 i = 0; i < size; ++i)
            file.write(chunk);
        file.write("\",");
        return file.write(brandWith(leatherJson(QString()))) > 0;
    }
    if (std::strcmp(kind, "leathers") == 0) {
        QByteArray leathers;
        for (qint64 i = 0; i < size; ++i)
            leathers += (i ? "," : "") + leatherJson(QString());
        file.write("\",");
        return file.write(brandWith(leathers)) > 0;
    }
    if (std::strcmp(kind, "pictures") == 0) {
        const qint64 side = qint64(std::sqrt(double(cataloglimits::kMaxPicturePixels)));
        QImage black(static_cast<int>(side), static_cast<int>(side), QImage::Format_RGB32);
        black.fill(Qt::black);
        const QString stored = TVek_Catalog::convertBitmapToBase64Zip(black);
        QByteArray leathers;
        for (qint64 i = 0; i < size; ++i)
            leathers += (i ? "," : "") + leatherJson(stored);
        file.write("\",");
        return file.write(brandWith(leathers)) > 0;
    }
    if (std::strcmp(kind, "picture") == 0) {
        QImage black(static_cast<int>(size), static_cast<int>(size), QImage::Format_RGB32);
        black.fill(Qt::black);
        file.write("\",");
        return file.write(brandWith(leatherJson(TVek_Catalog::convertBitmapToBase64Zip(black)))) > 0;
    }
    return false;
}

int run(const QString& dataFolder) {
    useQuietDataFolder(dataFolder);
    TellingPrompts prompts;
    // The longest time between two ticks of a 5 ms timer: how long the
    // window did not answer.
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
    });
    const auto step = [&](const char* what, const std::function<void()>& work, const std::function<bool()>& until) {
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        longest = 0;
        ticker.start();
        work();
        longest = std::max(longest, sinceTick.restart());
        while (!until() && clock.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        // A second more for what the step left to paint.
        const qint64 end = clock.elapsed() + 1000;
        while (clock.elapsed() < end)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        ticker.stop();
        std::printf("%-22s %.2f s, window held up %.2f s at most, peak RSS %.0f MB\n", what,
                    double(clock.elapsed() - 1000) / 1000.0, double(longest) / 1000.0, peakMB());
    };
    std::unique_ptr<TfrmTesvano> window;
    QComboBox* shops = nullptr;
    step(
        "start, catalog read:",
        [&] {
            window = std::make_unique<TfrmTesvano>(prompts);
            window->resize(1200, 800);
            window->show();
            shops = window->findChild<QComboBox*>(QStringLiteral("cmbLeatherShop"));
        },
        [&] { return shops->isEnabled(); });
    step(
        "leather tool chosen:",
        [&] { window->findChild<QAbstractButton*>(QStringLiteral("sbLeatherSimulator"))->click(); },
        [] { return true; });
    std::printf("shops shown: %d\n", shops->count());
    for (const QString& text : prompts.told)
        std::printf("told: %s\n", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1String(" | "))));
    window.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "make") == 0)
        return make(argv[2], std::atoll(argv[3]), QString::fromLocal8Bit(argv[4])) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "run") == 0)
        return run(QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr,
                 "usage: %s make memo|memo-kib|picture|pictures|leathers <size> <data folder> | run <data folder>\n",
                 argv[0]);
    return 2;
}
