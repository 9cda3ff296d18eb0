#pragma once

#include "core/json_stream.h"
#include "model/vek_path_json.h"

// Collects one shape object from a stream (depth: the object's nesting
// level) into fields, checking every value of it as jsonstream does.
void readShapeFields(jsonstream::od::value object, int depth, TShapeFields& fields);
