/*
 * Converts one shape to its JSON object and back. Writing inserts the keys in one fixed order,
 * dropping those that don't apply to the shape. Both input forms, a Qt object and the key-indexed
 * values of a streaming reader, go through the same template reader, which fills a copy and
 * replaces the caller's shape only once every key has been read. Pricking irons are resolved
 * before that, so the reader just receives a finished reference. The key table near the end ties
 * the enum to the stored names and lets a stream look up a name starting from where the last one
 * was found.
 */
#include "model/vek_path_json.h"

#include "core/errors.h"
#include "geometry/geometry_routines.h"
#include "core/json_read.h"

#include <QUuid>

#include <array>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <cmath>
#include <limits>

namespace {

// Opaque white doubles as "no thread colour": the writer leaves "thcl" out for it and the reader
// falls back to it, so the two uses have to stay the same value.
constexpr TAlphaColor kNoThreadColor = 0xFFFFFFFF;

// A colour's stored text: its name when it has one ("Black", "Red"), else
// "#AARRGGBB".
QString colorText(TAlphaColor colour) {
    const QString name = alphaColorName(colour);
    return name.isEmpty() ? QLatin1Char('#') + alphaColorToHex(colour) : name;
}

// Braced upper case is the stored form; guid() below also accepts the text without braces.
QString jsonGuidText(const QUuid& id) { return id.toString(QUuid::WithBraces).toUpper(); }

// ---- Reading helpers: each names the key in its error -----------------------

using jsonread::Value;
using K = TShapeFields::Key;

// The range is tested on the double, before narrowing, because converting a double beyond float's
// range is undefined. So 1e39 is refused with the key's name, while 1e38 passes.
float single(const Value& value, const char* key) {
    const double number = jsonread::number(value, key);
    if (std::abs(number) > double(std::numeric_limits<float>::max()))
        throw FormatError(QStringLiteral("The value \"%1\" is out of range.").arg(QLatin1StringView(key)));
    return float(number);
}

// The fallback stands in for an absent key only; a value that is present but malformed still
// throws. The other overloads with a fallback work the same way.
float single(const Value& value, const char* key, float fallback) {
    return value.isUndefined() ? fallback : single(value, key);
}

TAlphaColor colour(const Value& value, const char* key) {
    if (value.isUndefined())
        throw FormatError(QStringLiteral("The value \"%1\" is missing.").arg(QLatin1StringView(key)));
    try {
        // Thrown inside the try on purpose, so that the handler below wraps it too: a number under
        // "color" ends as: The value "color" is not a colour: A colour must be given as text.
        if (!value.isString())
            throw FormatError(QStringLiteral("A colour must be given as text."));
        return jsonToAlphaColor(value.string());
    } catch (const FormatError& e) {
        throw FormatError(QStringLiteral("The value \"%1\" is not a colour: %2").arg(QLatin1StringView(key), e.message()));
    }
}

TAlphaColor colour(const Value& value, const char* key, TAlphaColor fallback) {
    return value.isUndefined() ? fallback : colour(value, key);
}

QUuid guid(const Value& value, const char* key, const QUuid& fallback) {
    if (value.isUndefined())
        return fallback;
    // A null GUID is a legitimate stored value, so it is accepted when written out in full, with
    // or without braces. Any other text that parses to null, an empty one included, is an error.
    const QString text = jsonread::string(value, key).trimmed();
    const QUuid id = QUuid::fromString(text);
    // fromString gives the null GUID for text it cannot read as well.
    if (id.isNull() && text != QUuid().toString(QUuid::WithBraces) && text != QUuid().toString(QUuid::WithoutBraces))
        throw FormatError(QStringLiteral("The value \"%1\" is not a GUID: \"%2\".").arg(QLatin1StringView(key), text));
    return id;
}

// The six dash names in any letter case, or their stored numbers 0 to 5. A
// name no writer produces reads as Solid rather than losing the whole shape.
TStrokeDash dash(const Value& value, const char* key) {
    if (value.isUndefined())
        throw FormatError(QStringLiteral("The value \"%1\" is missing.").arg(QLatin1StringView(key)));
    if (value.isString()) {
        const QString text = value.string().trimmed();
        // The names are tried first. Text matching none of them falls through to the integer
        // reading below, so text that holds a number still has its chance before Solid is chosen.
        for (int i = 0; i <= 5; ++i) {
            const TStrokeDash d = TStrokeDash(i);
            if (text.compare(strokeDashName(d), Qt::CaseInsensitive) == 0)
                return d;
        }
    }
    if (const std::optional<int> n = jsonread::toInt(value))
        if (const std::optional<TStrokeDash> d = strokeDashFromInt(*n))
            return *d;
    return TStrokeDash::Solid;
}

// A text that is one of a few known values (the kinds, the stitch letters)
// as the shared text of that value, so that a large file's shapes do not
// each hold a string of their own; any other text as string() reads it.
QString knownText(const Value& value, const char* key, std::initializer_list<QString> known) {
    // Comparing the raw bytes avoids building a string just to find a match. QString shares its
    // data when copied, so the returned text costs no new character buffer. Empty text, and values
    // not held as UTF-8, go to string().
    if (value.isString() && value.isUtf8 && !value.utf8.empty())
        for (const QString& text : known)
            if (text == QLatin1StringView(value.utf8.data(), qsizetype(value.utf8.size())))
                return text;
    return jsonread::string(value, key);
}

QString kindText(const Value& value) {
    using namespace shape_kind;
    return knownText(value, "type", {Line, Arc, Ellipse, Bezier, Dot, Hole, Text, Other});
}

QString stitchText(const Value& value) {
    // Static, so that every shape read shares these four buffers; locals built on each call would
    // defeat the sharing.
    static const QString kD = QStringLiteral("D"), kF = QStringLiteral("F"), kL = QStringLiteral("L"),
                         kR = QStringLiteral("R");
    return knownText(value, "st", {kD, kF, kL, kR});
}

// A shape object read by Qt, looked up key by key.
struct QtFields {
    const QJsonObject& jo;
    Value operator[](K key) const { return Value(jsonread::valueOf(jo, TShapeFields::keyName(key))); }
};

// The overloads let the templates below treat both sources alike. This one hands back the
// collected values as const, which matters: the non-const operator[] of TShapeFields marks a key
// as given merely by being called.
const TShapeFields& fieldsOf(const TShapeFields& f) { return f; }
QtFields fieldsOf(const QJsonObject& jo) { return QtFields{jo}; }

// One reader for both forms: Fields gives the value of a key.
template <typename Fields>
void readInto(TVek_Path& s, const Fields& f, TPrickingIronRef pr) {
    using jsonread::boolean;
    using jsonread::integer;
    using jsonread::pointF;
    using jsonread::string;

    s.updateId(integer(f[K::Id], "id"));
    s.setShapeType(kindText(f[K::Type]));
    s.setStartPt(pointF(f[K::Sp], "sp"));
    s.setEndPt(pointF(f[K::Ep], "ep"));
    // A stored centre of (0, 0) is taken as it is: for ellipses, arcs, dots
    // and holes it is a real centre, and a midpoint put in its place would
    // change the shape on the next save.
    s.setCenter(pointF(f[K::Ct], "ct"));
    s.setWidth(single(f[K::W], "w"));
    s.setHeight(single(f[K::H], "h"));
    s.setColor(colour(f[K::Color], "color"));
    s.setThreadColor(colour(f[K::Thcl], "thcl", kNoThreadColor));
    s.setDash(dash(f[K::Dash], "dash"));
    // Unlike its neighbours, opacity may be absent and then keeps the shape's value.
    s.setOpacity(single(f[K::Opc], "opc", s.Opacity()));
    try {
        // Bound to a const reference, which keeps the temporary alive when the fields come from a
        // Qt object.
        const Value& path = f[K::Path];
        if (path.isString() && path.isUtf8)
            s.mutableData().setText(path.utf8);  // straight from the file's bytes
        else
            s.setPathText(string(path, "path"));
    } catch (const FormatError& e) {
        // An error that already names the key, such as one for a missing value, passes unchanged.
        // Others come from parsing the outline and get the key put in front.
        if (e.message().contains(QLatin1StringView("\"path\"")))
            throw;
        throw FormatError(QStringLiteral("The value \"path\" is not an outline: %1").arg(e.message()));
    }
    s.setRotation(single(f[K::Rt], "rt"));
    s.setStitchType(stitchText(f[K::St]));
    s.setStitchInversed(boolean(f[K::Inv], "inv"));
    s.setBezierCp1(pointF(f[K::Bz1], "bz1"));
    s.setBezierCp2(pointF(f[K::Bz2], "bz2"));
    s.setThickness(single(f[K::Thk], "thk"));
    // Read into locals first because the evaluation order of call arguments is unspecified; this
    // way, with several bad values, the error always names the first in this order.
    const float a = single(f[K::La], "la");
    const float b = single(f[K::Lb], "lb");
    const bool isVertical = boolean(f[K::Iv], "iv");
    const bool isHorizontal = boolean(f[K::Ih], "ih");
    s.setLineParams(a, b, isVertical, isHorizontal);
    s.setStartAngle(single(f[K::Sta], "sta"));
    s.setSweepAngle(single(f[K::Swa], "swa"));
    s.setPrickingIron(std::move(pr));

    // From here on a missing key mostly keeps what the shape had. The writer omits, for instance,
    // "manid" outside a mandala and "TxFl" for filled text, so a written shape comes back exactly
    // only into a target holding the matching defaults.
    s.setText(string(f[K::Tx], "tx", s.Text()));
    s.setFontSize(single(f[K::Fs], "fs", s.FontSize()));
    s.setTextStretch(single(f[K::Txst], "txst", s.TextStretch()));
    s.setTextRadius(single(f[K::Txrd], "txrd", s.TextRadius()));
    s.setFontFamily(string(f[K::Ff], "ff", s.FontFamily()));
    s.setGUID(guid(f[K::Guid], "guid", s.GUID()));
    s.setName(string(f[K::Nm], "nm", s.Name()));
    s.setGroupID(integer(f[K::Gid], "gid", s.GroupID()));
    s.setIsDimensionLine(boolean(f[K::Dim], "dim", s.IsDimensionLine()));
    s.setShowArrowSt(boolean(f[K::Arst], "arst", s.ShowArrowSt()));
    s.setShowArrowEd(boolean(f[K::Ared], "ared", s.ShowArrowEd()));
    s.setStitchIn(pointF(f[K::StcIn], "StcIn", s.StitchIn()));
    s.setStitchOut(pointF(f[K::StcOut], "StcOut", s.StitchOut()));
    s.setPrevStitchID(integer(f[K::PrevStId], "PrevStId", s.PrevStitchID()));
    s.setNextStitchID(integer(f[K::NextStId], "NextStId", s.NextStitchID()));
    s.setMandalaID(integer(f[K::Manid], "manid", s.MandalaID()));
    s.setMandalaSectionID(integer(f[K::Msecid], "msecid", s.MandalaSectionID()));
    s.setMandalaCenter(pointF(f[K::Mdrctr], "mdrctr", s.MandalaCenter()));
    s.setNumMandalaSections(integer(f[K::Nummndl], "nummndl", s.NumMandalaSections()));
    s.setMandalaRotation(single(f[K::Mdrrtt], "mdrrtt", s.MandalaRotation()));
    s.setLayerID(integer(f[K::Layer], "layer", s.LayerID()));
    s.setPalletIndex(integer(f[K::Plidx], "plidx", s.PalletIndex()));
    // Falls back to null rather than to the shape's own GUID: the writer omits the key for a null
    // GUID, so its absence has to clear an earlier one. The rotation goes with it and returns to
    // 0.
    s.setCatalogGUID(guid(f[K::Ctlg], "ctlg", QUuid()));
    s.setCatalogRotation(single(f[K::Ctlgrt], "ctlgrt", 0.0f));
    s.setShowBezierOffsetSupport(boolean(f[K::Sbzos], "sbzos", s.ShowBezierOffsetSupport()));
    s.setAlwaysShowStitchSimulator(boolean(f[K::Asss], "asss", s.AlwaysShowStitchSimulator()));
    s.setCatalogScale(pointF(f[K::Ctlgscl], "ctlgscl", s.CatalogScale()));
    s.setTextFill(boolean(f[K::TxFl], "TxFl", s.TextFill()));
    s.resetBoundary();
}

template <typename Object>
void loadShape(TVek_Path& shape, const Object& object, TPrickingIronRef pr) {
    const auto& f = fieldsOf(object);
    // The copy supplies the fallback values for missing keys and takes the damage if reading
    // throws; the caller's shape changes only in the final move.
    TVek_Path read = shape;
    try {
        readInto(read, f, std::move(pr));
    } catch (const FormatError& e) {
        // Name the shape when its identifier could be read, so the user can find it.
        const std::optional<int> id = jsonread::toInt(f[K::Id]);
        if (!id)
            throw;
        throw FormatError(QStringLiteral("Shape %1: %2").arg(*id).arg(e.message()));
    }
    shape = std::move(read);
}

template <typename Object>
TPrickingIronRef ironOf(const Object& object, TPrickingIronResolver& irons) {
    const auto& f = fieldsOf(object);
    const Value& reference = f[K::Pr];
    // No reference means no iron, which is valid; a reference that is present but not an object is
    // refused below.
    if (reference.isUndefined())
        return {};
    try {
        jsonread::requireObject(reference, "pr");
        // The streaming form already carries the blade type and pitch as separate values, while
        // the Qt form still has the nested object. The choice has to be made at compile time,
        // since each branch uses members the other type lacks.
        if constexpr (std::is_same_v<Object, TShapeFields>)
            return irons.resolve(object.ironBladeType, object.ironPitch);
        else
            return irons.resolve(reference.qt.toObject());
    } catch (const FormatError& e) {
        const std::optional<int> id = jsonread::toInt(f[K::Id]);
        const QString where = id ? QStringLiteral("Shape %1: ").arg(*id) : QString();
        throw FormatError(where + QStringLiteral("pricking iron \"pr\": ") + e.message());
    }
}

}  // namespace

JsonObject toJsonObject(const TVek_Path& s) {
    // Hole and mandala keys are written only where they apply, which keeps them out of the text of
    // all other shapes. A mandala identifier of 0 or below counts as not being in one.
    const bool isHole = s.ShapeType() == shape_kind::Hole;
    const bool inMandala = s.MandalaID() > 0;

    JsonObject jo;
    // Room for every key there is, the same number as TShapeFields::kKeyCount; a single shape
    // usually needs fewer.
    jo.reserve(53);
    // The insertions follow the order of TShapeFields::Key. A new key belongs at the same position
    // in both, or keyOf's hint misses and has to search.
    jo.insert(QStringLiteral("id"), intText(s.ID()));
    jo.insert(QStringLiteral("type"), s.ShapeType());
    jo.insert(QStringLiteral("sp"), pointFToJson(s.StartPt()));
    jo.insert(QStringLiteral("ep"), pointFToJson(s.EndPt()));
    // Takes the stored centre, matching the reader, which puts the value back as it stands.
    jo.insert(QStringLiteral("ct"), pointFToJson(s.StoredCenter()));
    jo.insert(QStringLiteral("w"), floatText(s.Width()));
    jo.insert(QStringLiteral("h"), floatText(s.Height()));
    jo.insert(QStringLiteral("color"), colorText(s.Color()));
    jo.insert(QStringLiteral("dash"), strokeDashName(s.Dash()));
    jo.insert(QStringLiteral("opc"), floatText(s.Opacity()));
    jo.insert(QStringLiteral("path"), s.pathText());
    jo.insert(QStringLiteral("rt"), floatText(s.Rotation()));
    jo.insert(QStringLiteral("st"), s.StitchType());
    jo.insert(QStringLiteral("inv"), boolText(s.StitchInversed()));
    jo.insert(QStringLiteral("bz1"), pointFToJson(s.BezierCp1()));
    jo.insert(QStringLiteral("bz2"), pointFToJson(s.BezierCp2()));
    jo.insert(QStringLiteral("thk"), floatText(s.Thickness()));
    jo.insert(QStringLiteral("la"), floatText(s.Line_param_a()));
    jo.insert(QStringLiteral("lb"), floatText(s.Line_param_b()));
    jo.insert(QStringLiteral("iv"), boolText(s.IsVerticalLine()));
    jo.insert(QStringLiteral("ih"), boolText(s.IsHorizontalLine()));
    jo.insert(QStringLiteral("sta"), floatText(s.StartAngle()));
    jo.insert(QStringLiteral("swa"), floatText(s.SweepAngle()));
    // Only the short reference is stored, so reading it back needs a resolver that knows the iron.
    if (s.PrickingIron())
        jo.insert(QStringLiteral("pr"), toJsonObjectMinimal(*s.PrickingIron()));
    jo.insert(QStringLiteral("tx"), s.Text());
    jo.insert(QStringLiteral("fs"), floatText(s.FontSize()));
    jo.insert(QStringLiteral("ff"), s.FontFamily());
    jo.insert(QStringLiteral("txst"), floatText(s.TextStretch()));
    jo.insert(QStringLiteral("txrd"), floatText(s.TextRadius()));
    jo.insert(QStringLiteral("guid"), jsonGuidText(s.GUID()));
    jo.insert(QStringLiteral("nm"), s.Name());
    jo.insert(QStringLiteral("gid"), intText(s.GroupID()));
    jo.insert(QStringLiteral("dim"), boolText(s.IsDimensionLine()));
    jo.insert(QStringLiteral("arst"), boolText(s.ShowArrowSt()));
    jo.insert(QStringLiteral("ared"), boolText(s.ShowArrowEd()));
    if (isHole) {
        jo.insert(QStringLiteral("StcIn"), pointFToJson(s.StitchIn()));
        jo.insert(QStringLiteral("StcOut"), pointFToJson(s.StitchOut()));
        jo.insert(QStringLiteral("PrevStId"), intText(s.PrevStitchID()));
        jo.insert(QStringLiteral("NextStId"), intText(s.NextStitchID()));
    }
    if (inMandala) {
        jo.insert(QStringLiteral("manid"), intText(s.MandalaID()));
        jo.insert(QStringLiteral("msecid"), intText(s.MandalaSectionID()));
        jo.insert(QStringLiteral("mdrctr"), pointFToJson(s.MandalaCenter()));
        jo.insert(QStringLiteral("nummndl"), intText(s.NumMandalaSections()));
        jo.insert(QStringLiteral("mdrrtt"), floatText(s.MandalaRotation()));
    }
    jo.insert(QStringLiteral("layer"), intText(s.LayerID()));
    jo.insert(QStringLiteral("plidx"), intText(s.PalletIndex()));
    if (!s.CatalogGUID().isNull()) {
        jo.insert(QStringLiteral("ctlg"), jsonGuidText(s.CatalogGUID()));
        // The one number written without ".0": files store 90 as "90".
        jo.insert(QStringLiteral("ctlgrt"), numberText(s.CatalogRotation()));
    }
    // Written only when true; absence leaves the reader's fallback in charge.
    if (s.ShowBezierOffsetSupport())
        jo.insert(QStringLiteral("sbzos"), boolText(true));
    if (isHole && s.ThreadColor() != kNoThreadColor)
        jo.insert(QStringLiteral("thcl"), colorText(s.ThreadColor()));
    if (isHole)
        jo.insert(QStringLiteral("asss"), boolText(s.AlwaysShowStitchSimulator()));
    // A scale within 0.001 of (1, 1) counts as unscaled and is not stored: (1.0005, 1) is dropped,
    // (1.01, 1) is written.
    if (distanceBetween(s.CatalogScale(), TPointF{1.0f, 1.0f}) >= 0.001f)
        jo.insert(QStringLiteral("ctlgscl"), pointFToJson(s.CatalogScale()));
    // Filled is the unwritten case, so the key appears only for text shapes with the fill turned
    // off.
    if (s.ShapeType() == shape_kind::Text && !s.TextFill())
        jo.insert(QStringLiteral("TxFl"), boolText(false));
    return jo;
}

QByteArray toJson(const TVek_Path& shape) { return toJsonText(toJsonObject(shape)); }

void loadJson(TVek_Path& shape, const QJsonObject& jo, TPrickingIronRef pr) { loadShape(shape, jo, std::move(pr)); }

void loadJson(TVek_Path& shape, const QJsonObject& jo, TPrickingIronResolver& irons) {
    // Resolved before any reading starts, so a bad reference throws while the shape is still
    // untouched.
    TPrickingIronRef pr = ironOf(jo, irons);
    loadShape(shape, jo, std::move(pr));
}

void loadJson(TVek_Path& shape, const TShapeFields& fields, TPrickingIronRef pr) {
    loadShape(shape, fields, std::move(pr));
}

TPrickingIronRef resolvePrickingIron(const TShapeFields& fields, TPrickingIronResolver& irons) {
    return ironOf(fields, irons);
}

// ---- The keys of the stream's records ------------------------------------------

namespace {

// Indexed by the enum's value, so the order must match TShapeFields::Key exactly. The array size
// rejects surplus names but not missing ones: a forgotten name would leave a null pointer at the
// end, which packed() must not be given.
constexpr std::array<const char*, TShapeFields::kKeyCount> kKeyNames = {
    "id",    "type",   "sp",       "ep",       "ct",    "w",      "h",      "color", "dash",    "opc",
    "path",  "rt",     "st",       "inv",      "bz1",   "bz2",    "thk",    "la",    "lb",      "iv",
    "ih",    "sta",    "swa",      "pr",       "tx",    "fs",     "ff",     "txst",  "txrd",    "guid",
    "nm",    "gid",    "dim",      "arst",     "ared",  "StcIn",  "StcOut", "PrevStId", "NextStId", "manid",
    "msecid", "mdrctr", "nummndl", "mdrrtt",   "layer", "plidx",  "ctlg",   "ctlgrt", "sbzos",  "thcl",
    "asss",  "ctlgscl", "TxFl"};

// A key of at most eight bytes as one number, for a lookup without
// comparing texts; 0 for longer keys, which are none of the shape's.
std::uint64_t packed(std::string_view key) {
    if (key.empty() || key.size() > 8)
        return 0;
    // Starting from zero pads short names with zero bytes, so "w" and "id" get distinct,
    // repeatable numbers. Byte order doesn't matter, as both sides of each comparison are packed
    // here. Names such as "PrevStId" fill all eight bytes; a longer key would need another scheme.
    std::uint64_t n = 0;
    std::memcpy(&n, key.data(), key.size());
    return n;
}

const std::array<std::uint64_t, TShapeFields::kKeyCount>& packedKeys() {
    // Built once, on first use; the language makes this initialisation safe across threads.
    static const auto keys = [] {
        std::array<std::uint64_t, TShapeFields::kKeyCount> k{};
        for (std::size_t i = 0; i < k.size(); ++i)
            k[i] = packed(kKeyNames[i]);
        return k;
    }();
    return keys;
}

}  // namespace

const char* TShapeFields::keyName(Key key) { return kKeyNames[std::size_t(key)]; }

std::optional<TShapeFields::Key> TShapeFields::keyOf(std::string_view name) {
    // Without a hint from the caller each search starts at "id".
    std::size_t hint = 0;
    return keyOf(name, hint);
}

std::optional<TShapeFields::Key> TShapeFields::keyOf(std::string_view name, std::size_t& hint) {
    const std::uint64_t n = packed(name);
    if (n == 0)
        return std::nullopt;
    const auto& keys = packedKeys();
    const std::size_t count = keys.size();
    // After the last key the hint equals the count, so the search starts over at the first, where
    // the next shape's "id" is.
    std::size_t i = hint < count ? hint : 0;
    // Goes once round the table at most. With every key present in order the first comparison
    // hits. When a plain shape has "layer" right after "ared", the search runs from index 35 to
    // 44, ten comparisons.
    for (std::size_t tried = 0; tried < count; ++tried, i = i + 1 < count ? i + 1 : 0)
        if (keys[i] == n) {
            // Moves on only after a match; an unknown name leaves the hint where it was, so an
            // extra key doesn't spoil the lookup of the next.
            hint = i + 1;
            return Key(i);
        }
    return std::nullopt;
}

// What the const operator[] returns for a key without its bit set; being default-constructed, it
// reads as undefined.
const jsonread::Value TShapeFields::kMissing;

namespace {

// Puts a value back to a fresh one's state member by member: assigning a
// fresh value builds and frees a Qt JSON value and three texts.
void resetScalar(jsonread::Scalar& s) {
    s.type = jsonread::Scalar::Type::Undefined;
    s.boolean = false;
    s.number = 0.0;
    s.isUtf8 = false;
    s.utf8 = {};
    if (!s.text.isNull())
        s.text = QString();
}

// Resets the scalar part, then the two items and the rest. A member added to either type has to be
// reset here as well, or it would carry over from one shape to the next.
void resetValue(Value& v) {
    resetScalar(v);
    v.size = 0;
    resetScalar(v.items[0]);
    resetScalar(v.items[1]);
    if (!v.qt.isNull())
        v.qt = QJsonValue();
    v.json = {};
}

}  // namespace

void TShapeFields::clear() {
    // The values stay where they are until a key is given again: a missing
    // key reads as kMissing.
    set_ = 0;
    // These two have no bit in set_, so unlike the keyed values they must really be emptied, or
    // the next shape could take over this one's iron.
    if (!ironBladeType.isUndefined())
        resetValue(ironBladeType);
    if (!ironPitch.isUndefined())
        resetValue(ironPitch);
}
