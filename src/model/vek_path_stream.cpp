/*
 * Reads one JSON object into a set of shape fields, a value for each name the set knows, and
 * passes over the others. One field is an object itself, and its two values are stored apart from
 * the rest.
 */
#include "model/vek_path_stream.h"

void readShapeFields(jsonstream::od::value object, int depth, TShapeFields& fields) {
    using Key = TShapeFields::Key;
    fields.clear();
    std::size_t hint = 0;
    jsonstream::forEachField(object, depth, [&](std::string_view name, jsonstream::od::value value) {
        const std::optional<Key> key = TShapeFields::keyOf(name, hint);
        if (!key) {
            jsonstream::skip(value, depth + 1);
            return;
        }
        if (*key != Key::Pr) {
            fields[*key] = jsonstream::read(value, depth + 1);
            return;
        }
        // The iron reference: its two values, the last of each counting.
        fields.ironBladeType = {};
        // Both are emptied before the type is checked, so a repeated reference keeps nothing of
        // the earlier one.
        fields.ironPitch = {};
        if (!jsonstream::isObject(value)) {
            fields[Key::Pr] = jsonstream::read(value, depth + 1);
            return;
        }
        jsonstream::forEachField(value, depth + 1, [&](std::string_view innerName, jsonstream::od::value inner) {
            if (innerName == "bt")
                fields.ironBladeType = jsonstream::read(inner, depth + 2);
            else if (innerName == "p")
                fields.ironPitch = jsonstream::read(inner, depth + 2);
            else
                jsonstream::skip(inner, depth + 2);
        });
        // Records only that an object stood here; its contents are in the two iron fields.
        jsonread::Value reference;
        reference.type = jsonread::Scalar::Type::Object;
        fields[Key::Pr] = reference;
    });
}
