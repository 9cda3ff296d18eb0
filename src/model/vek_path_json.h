#pragma once

#include "core/json_read.h"
#include "core/json_writer.h"
#include "model/pricking_iron_group.h"
#include "model/vek_path.h"

#include <QJsonObject>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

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

// The values of one shape object by key, as a streaming reader collects
// them (model/vek_path_stream.h); the last of repeated keys counts. "pr"
// holds the reference itself, ironBladeType and ironPitch its "bt" and "p"
// when it is an object.
class TShapeFields {
public:
    enum class Key {
        Id, Type, Sp, Ep, Ct, W, H, Color, Dash, Opc,
        Path, Rt, St, Inv, Bz1, Bz2, Thk, La, Lb, Iv,
        Ih, Sta, Swa, Pr, Tx, Fs, Ff, Txst, Txrd, Guid,
        Nm, Gid, Dim, Arst, Ared, StcIn, StcOut, PrevStId, NextStId, Manid,
        Msecid, Mdrctr, Nummndl, Mdrrtt, Layer, Plidx, Ctlg, Ctlgrt, Sbzos, Thcl,
        Asss, Ctlgscl, TxFl
    };
    static constexpr std::size_t kKeyCount = std::size_t(Key::TxFl) + 1;

    static const char* keyName(Key key);
    // The key of a name, when it is one of the shape's.
    static std::optional<Key> keyOf(std::string_view name);

    const jsonread::Value& operator[](Key key) const {
        return (set_ >> std::size_t(key)) & 1 ? values_[std::size_t(key)] : kMissing;
    }
    // The key's place, to be assigned a whole value: it may still hold the
    // value of an earlier shape.
    jsonread::Value& operator[](Key key) {
        set_ |= std::uint64_t(1) << std::size_t(key);
        return values_[std::size_t(key)];
    }
    // Every key missing again.
    void clear();
    // The key after the one last looked up, where the next key of a file
    // written by the program is: keyOf starts there.
    static std::optional<Key> keyOf(std::string_view name, std::size_t& hint);

    jsonread::Value ironBladeType;
    jsonread::Value ironPitch;

private:
    static const jsonread::Value kMissing;
    std::array<jsonread::Value, kKeyCount> values_;
    std::uint64_t set_ = 0;  // the keys given a value since the last clear
    static_assert(kKeyCount <= 64);
};

// loadJson of the collected values.
void loadJson(TVek_Path& shape, const TShapeFields& fields, TPrickingIronRef pr);
// The iron of a stored "pr" reference (nullptr without one); FormatError
// naming the shape as loadJson with a resolver does.
TPrickingIronRef resolvePrickingIron(const TShapeFields& fields, TPrickingIronResolver& irons);
