#pragma once

#include "core/json_writer.h"
#include "model/pricking_iron_group.h"
#include "model/vek_path.h"

#include <QJsonObject>

// The JSON form of one shape, as project files, the clipboard file and part
// files store it: scalars as text ("10.0", "-1"), points as [x, y] numbers,
// keys in a fixed order. Writing, reading and writing again gives the same
// text.

// The shape's object. A stitching hole's iron is stored as its reference
// {"bt", "p"} under "pr".
JsonObject toJsonObject(const TVek_Path& shape);
// The object's one-line text.
QByteArray toJson(const TVek_Path& shape);

// Reads the object into the shape, with pr as its pricking iron (nullptr for
// shapes without one): the caller has resolved the stored reference. The
// keys "id" to "swa" are required; a missing later key keeps the shape's own
// value, except "thcl", "ctlg" and "ctlgrt", which fall back to no thread
// colour, no leather and 0. Numbers may be JSON numbers or numeric text,
// Booleans "-1", "0", "true", "false" or JSON Booleans. Nothing is rebuilt:
// the stored path text is the outline.
//
// Throws FormatError naming the shape and the key when a required key is
// missing or a value is malformed; the shape is then left as it was, so a
// reader never hands on a half-read shape.
void loadJson(TVek_Path& shape, const QJsonObject& jo, TPrickingIronRef pr);
// The same, resolving the object's "pr" through the iron groups first; an
// object without "pr" is read with no iron.
void loadJson(TVek_Path& shape, const QJsonObject& jo, TPrickingIronResolver& irons);
