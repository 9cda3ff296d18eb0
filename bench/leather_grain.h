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

// The grain with a sensor's noise on every channel, a different noise for
// each seed, so that its PNG is as large as a real photograph's.
inline QImage noisyGrain(int w, int h, quint32 seed) {
    QImage image = leatherGrain(w, h);
    quint32 s = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            const int n = int(s % 7) - 3;
            const QRgb c = line[x];
            line[x] = qRgb(qRed(c) + n, qGreen(c) + int((s >> 8) % 5) - 2, qBlue(c) + n / 2);
        }
    }
    return image;
}
