#pragma once

// Writes small PDF files for tests: one page per size given in points, each
// with a black bar across its top-left corner and the rest left blank.

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSize>
#include <QString>

inline bool writeTestPdf(const QString& path, const QList<QSize>& pagesInPoints) {
    if (pagesInPoints.isEmpty())
        return false;
    QPdfWriter writer(path);
    writer.setResolution(72);
    const auto layoutOf = [](QSize points) {
        return QPageLayout(QPageSize(points, QString(), QPageSize::ExactMatch), QPageLayout::Portrait, QMarginsF());
    };
    writer.setPageLayout(layoutOf(pagesInPoints.front()));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pagesInPoints.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(layoutOf(pagesInPoints[i]));
            writer.newPage();
        }
        painter.fillRect(QRect(0, 0, 36, 9), Qt::black);
    }
    return painter.end();
}
