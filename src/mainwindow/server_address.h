#pragma once

#include <QString>
#include <QUrl>

// The maker's server: one base address for the update page and every web
// link. It comes from the environment variable TESVANO_SERVER_URL when that is
// set, else from the build's TESVANO_SERVER_URL definition. Empty means no
// server: nothing is requested and the links open nothing.
namespace server_address {

// The base address without a trailing slash, or empty. Only http and https
// bases count; anything else is treated as no server.
QString base();

// A base given explicitly (tests, or a caller that read it elsewhere),
// checked and trimmed the same way.
QString normalisedBase(const QString& candidate);

// base + path ("/tesvano_cad/versions"); an empty URL when base is empty.
QUrl urlFor(const QString& base, const QString& path);

inline constexpr const char* kUpdatePagePath = "/tesvano_cad/versions";

// The update page on the configured server, or an empty URL.
QUrl updatePageUrl();

}  // namespace server_address
