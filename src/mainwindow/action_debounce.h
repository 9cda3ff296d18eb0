#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

// Debounce of the function-key actions by key name. A held key repeats;
// without this a toggle would flip on every repeat.
class TActionDebounce {
public:
    // True when key fired less than intervalMs before nowMs. Every call
    // records nowMs for the key, so each firing, ignored or not, restarts
    // the interval: a key repeating faster than the interval stays ignored
    // until it is released for that long.
    bool isRepeatedWithin(const QString& key, std::int64_t intervalMs, std::int64_t nowMs);

private:
    QHash<QString, std::int64_t> FStopwatchDict;  // key name -> time of its last firing
};

// The interval of the function-key actions.
inline constexpr std::int64_t kFunctionKeyDebounceMs = 400;
