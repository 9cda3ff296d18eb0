#pragma once

// Reads PDF output back with poppler's command-line tools: page sizes with
// pdfinfo, and small regions of a page rendered in grey by pdftoppm, so
// lengths can be measured on the rendered paper.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <optional>
#include <vector>

// Page sizes in points, in page order; empty when pdfinfo fails or reports
// a damaged file.
inline std::vector<QSizeF> pdfPageSizes(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("9999"), path});
    if (!info.waitForFinished(30000) || info.exitCode() != 0 || info.readAllStandardError().contains("Error"))
        return {};
    std::vector<QSizeF> sizes;
    static const QRegularExpression line(QStringLiteral(R"(Page\s+\d+\s+size:\s+([\d.]+)\s+x\s+([\d.]+)\s+pts)"));
    auto it = line.globalMatch(QString::fromUtf8(info.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

// One region of a page (1-based) at dpi, in grey; the region's corner and
// size in millimetres of the paper. A null image when pdftoppm fails.
inline QImage renderPdfRegion(const QString& path, int page, int dpi, double leftMm, double topMm, double widthMm,
                              double heightMm) {
    QTemporaryDir dir;
    const auto px = [dpi](double mm) { return QString::number(int(std::floor(mm / 25.4 * dpi))); };
    const QString prefix = QDir(dir.path()).filePath(QStringLiteral("crop"));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"),
                  QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-x"),
                  px(leftMm), QStringLiteral("-y"), px(topMm), QStringLiteral("-W"), px(widthMm),
                  QStringLiteral("-H"), px(heightMm), QStringLiteral("-singlefile"), path, prefix});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".pgm"));
}

// The dark pixels (grey below half) of a rendered region, in paper
// millimetres: their extent along x and y. Empty when there are none.
struct DarkExtent {
    double left = 0, top = 0, right = 0, bottom = 0;
    double centerX() const { return (left + right) / 2; }
    double centerY() const { return (top + bottom) / 2; }
};

// The region was rendered from (leftMm, topMm) at dpi; the extent counts
// whole pixels, so a dark pixel column c spans c to c + 1.
inline std::optional<DarkExtent> darkExtent(const QImage& region, int dpi, double leftMm, double topMm) {
    const double originX = std::floor(leftMm / 25.4 * dpi);
    const double originY = std::floor(topMm / 25.4 * dpi);
    int l = region.width(), t = region.height(), r = -1, b = -1;
    for (int y = 0; y < region.height(); ++y)
        for (int x = 0; x < region.width(); ++x)
            if (qGray(region.pixel(x, y)) < 128) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    if (r < 0)
        return std::nullopt;
    const auto mm = [dpi](double pixels) { return pixels / dpi * 25.4; };
    return DarkExtent{mm(originX + l), mm(originY + t), mm(originX + r + 1), mm(originY + b + 1)};
}

// The dark extent of a region of the page, rendered at 1200 dpi.
inline std::optional<DarkExtent> darkExtentOnPage(const QString& path, int page, double leftMm, double topMm,
                                                  double widthMm, double heightMm) {
    const QImage region = renderPdfRegion(path, page, 1200, leftMm, topMm, widthMm, heightMm);
    if (region.isNull())
        return std::nullopt;
    return darkExtent(region, 1200, leftMm, topMm);
}
