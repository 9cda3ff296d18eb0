#pragma once

// A photograph of leather grain for the catalog's benchmarks: a gentle wave
// with fine noise, so that it compresses as a real one does.

#include <QImage>

#include <cmath>

inline QImage leatherGrain(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(12 * (std::sin(x * 0.21) + std::sin(y * 0.17))) + ((x * 7 + y * 13) % 9);
            line[x] = qRgb(150 + n, 95 + n, 45 + n / 2);
        }
    }
    return image;
}
