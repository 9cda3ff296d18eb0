// A camera's photograph for the leather tests: PNG data of w × h pixels of
// 8-bit colour (not interlaced, as a camera's picture is stored) in four flat
// quarters. Made by hand, its rows unfiltered and deflated at once: Qt's
// writer spends seconds choosing a filter for each row of a picture this
// large, which compresses to some kilobytes all the same.
#pragma once

#include <QByteArray>
#include <QRgb>
#include <QtEndian>

#include <array>
#include <cstdint>

namespace cameraphoto {

// Top-left, top-right, bottom-left and bottom-right.
using Quarters = std::array<QRgb, 4>;

inline QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray body = QByteArray(type, 4) + data;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : body) {
        crc ^= std::uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    QByteArray out(4, '\0');
    qToBigEndian(std::uint32_t(data.size()), out.data());
    out += body;
    QByteArray tail(4, '\0');
    qToBigEndian(~crc, tail.data());
    return out + tail;
}

inline QByteArray quarteredPng(int w, int h, const Quarters& quarters) {
    const auto row = [w](QRgb left, QRgb right) {
        QByteArray line(1, '\0');  // filter: none
        line.reserve(1 + 3 * qsizetype(w));
        for (int x = 0; x < w; ++x) {
            const QRgb c = x < w / 2 ? left : right;
            line.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        }
        return line;
    };
    const QByteArray top = row(quarters[0], quarters[1]);
    const QByteArray bottom = row(quarters[2], quarters[3]);
    QByteArray rows;
    rows.reserve(top.size() * h);
    for (int y = 0; y < h; ++y)
        rows += y < h / 2 ? top : bottom;
    QByteArray header(13, '\0');
    qToBigEndian(std::uint32_t(w), header.data());
    qToBigEndian(std::uint32_t(h), header.data() + 4);
    header[8] = 8;  // bits a channel
    header[9] = 2;  // RGB
    // qCompress puts the length before the zlib stream that IDAT holds.
    const QByteArray zlib = qCompress(rows).mid(4);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) +
           chunk("IEND", QByteArray());
}

}  // namespace cameraphoto
