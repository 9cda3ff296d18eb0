// Pictures' texts as a shop file stores them, made to a size for the tests
// of large shops: what they cost to read and write, and that they come back
// the same.
#pragma once

#include "library/catalog_model.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace picturetext {

// Base64 text of that many bytes in lines of 76, as a stored form is laid
// out; not an archive, which nothing here needs: only where it lies and that
// it comes back the same matter.
inline QByteArray base64Lines(qint64 bytes, char seed) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray line(78, '\n');
    for (int i = 0; i < 76; ++i)
        line[i] = alphabet[(i * 7 + seed) % 64];
    line[76] = '\r';
    QByteArray text = line.repeated(bytes / 78 + 1);
    text.truncate(bytes);
    return text;
}

// A leather of that name, as its shop file holds it, whose picture is that
// text.
inline QJsonObject leatherWithPicture(const QString& name, const QString& pictureText) {
    QJsonObject jo;
    jo.insert(QStringLiteral("Name"), name);
    jo.insert(QStringLiteral("GUID"), catalogGuidText(QUuid::createUuid()));
    for (const char* key : {"Category", "UnitStr", "URL", "Memo"})
        jo.insert(QLatin1String(key), QString());
    jo.insert(QStringLiteral("UnitPrice"), QStringLiteral("1.0"));
    jo.insert(QStringLiteral("zipbmp"), pictureText);
    return jo;
}

// The picture text of a leather of that name: that many bytes, its own by
// the name's last character.
inline QByteArray pictureOf(const QString& leather, qint64 bytes) {
    return base64Lines(bytes, char(leather.back().unicode()));
}

// A changed shop of that name with one brand of the named leathers, each
// with its picture text of that many bytes.
inline std::unique_ptr<TVek_CatalogShop> shopWithPictures(const QString& shopName, const QStringList& leathers,
                                                          qint64 pictureBytes) {
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->Name = shopName;
    shop->IsModified = true;
    auto brand = std::make_unique<TVek_CatalogGroup>();
    for (const QString& name : leathers) {
        auto leather = std::make_unique<TVek_Catalog>();
        leather->loadJson(leatherWithPicture(name, QString::fromLatin1(pictureOf(name, pictureBytes))));
        brand->append(std::move(leather));
    }
    shop->append(std::move(brand));
    return shop;
}

}  // namespace picturetext
