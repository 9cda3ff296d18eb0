#pragma once

// The tools' options as the core holds them: one value per options type
// (TDrawingOptions, TDimensionOptions, ...), written by the tools' options
// panels when the user edits them and read by the tools' steps and previews.
// A type not yet written reads as its default.

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

class TToolOptions {
public:
    template <class T>
    T& get() {
        std::shared_ptr<void>& slot = FValues[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    template <class T>
    const T& get() const {
        const auto it = FValues.find(std::type_index(typeid(T)));
        if (it == FValues.end()) {
            static const T unset{};
            return unset;
        }
        return *static_cast<const T*>(it->second.get());
    }

    template <class T>
    void set(T value) {
        get<T>() = std::move(value);
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> FValues;
};
