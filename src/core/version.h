/*
 * Holds the product name and version as shared inline string constants.
 */
#pragma once

#include <QString>

namespace tesvano {
inline const QString kProductName = QStringLiteral("Tesvano CAD");
inline const QString kProgramVersion = QStringLiteral("3.1.3");
}  // namespace tesvano
