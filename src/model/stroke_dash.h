#pragma once

#include <QString>
#include <Qt>

#include <optional>

// Dash pattern of a stroke. The numeric values 0 to 5 are what files store.
enum class TStrokeDash : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Custom = 5 };

// "Solid", "Dash", "Dot", "DashDot", "DashDotDot" or "Custom": the names the
// options file stores.
QString strokeDashName(TStrokeDash dash);
// The dash of one of the six names (exact spelling); nothing for other text.
std::optional<TStrokeDash> strokeDashFromName(const QString& name);
// The dash of a stored number 0 to 5; nothing for other numbers.
std::optional<TStrokeDash> strokeDashFromInt(int value);

// Qt's pen style for painting. Custom has no pattern of its own and is drawn solid.
Qt::PenStyle toPenStyle(TStrokeDash dash);
