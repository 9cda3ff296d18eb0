#include "model/vek_path_json.h"

#include "core/errors.h"
#include "geometry/geometry_routines.h"
#include "core/json_read.h"

#include <QUuid>

#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr TAlphaColor kNoThreadColor = 0xFFFFFFFF;

// A colour's stored text: its name when it has one ("Black", "Red"), else
// "#AARRGGBB".
QString colorText(TAlphaColor colour) {
    const QString name = alphaColorName(colour);
    return name.isEmpty() ? QLatin1Char('#') + alphaColorToHex(colour) : name;
}

QString guidText(const QUuid& id) { return id.toString(QUuid::WithBraces).toUpper(); }

// ---- Reading helpers: each names the key in its error -----------------------

float single(const QJsonObject& jo, const char* key) {
    const double value = jsonread::number(jo, key);
    if (std::abs(value) > double(std::numeric_limits<float>::max()))
        throw FormatError(QStringLiteral("The value \"%1\" is out of range.").arg(QLatin1StringView(key)));
    return float(value);
}

float single(const QJsonObject& jo, const char* key, float fallback) {
    return jsonread::valueOf(jo, key).isUndefined() ? fallback : single(jo, key);
}

TAlphaColor colour(const QJsonObject& jo, const char* key) {
    const QJsonValue value = jsonread::valueOf(jo, key);
    if (value.isUndefined())
        throw FormatError(QStringLiteral("The value \"%1\" is missing.").arg(QLatin1StringView(key)));
    try {
        return jsonToAlphaColor(value);
    } catch (const FormatError& e) {
        throw FormatError(QStringLiteral("The value \"%1\" is not a colour: %2").arg(QLatin1StringView(key), e.message()));
    }
}

TAlphaColor colour(const QJsonObject& jo, const char* key, TAlphaColor fallback) {
    return jsonread::valueOf(jo, key).isUndefined() ? fallback : colour(jo, key);
}

QUuid guid(const QJsonObject& jo, const char* key, const QUuid& fallback) {
    if (jsonread::valueOf(jo, key).isUndefined())
        return fallback;
    const QString text = jsonread::string(jo, key).trimmed();
    const QUuid id = QUuid::fromString(text);
    // fromString gives the null GUID for text it cannot read as well.
    if (id.isNull() && text != QUuid().toString(QUuid::WithBraces) && text != QUuid().toString(QUuid::WithoutBraces))
        throw FormatError(QStringLiteral("The value \"%1\" is not a GUID: \"%2\".").arg(QLatin1StringView(key), text));
    return id;
}

// The six dash names in any letter case, or their stored numbers 0 to 5. A
// name no writer produces reads as Solid rather than losing the whole shape.
TStrokeDash dash(const QJsonObject& jo, const char* key) {
    const QJsonValue value = jsonread::valueOf(jo, key);
    if (value.isUndefined())
        throw FormatError(QStringLiteral("The value \"%1\" is missing.").arg(QLatin1StringView(key)));
    if (value.isString()) {
        const QString text = value.toString().trimmed();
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

TPointF point(const QJsonObject& jo, const char* key) { return jsonread::pointF(jo, key); }

TPointF point(const QJsonObject& jo, const char* key, TPointF fallback) {
    return jsonread::pointF(jo, key, fallback);
}

void readInto(TVek_Path& s, const QJsonObject& jo, TPrickingIronRef pr) {
    using jsonread::boolean;
    using jsonread::integer;
    using jsonread::string;

    s.updateId(integer(jo, "id"));
    s.setShapeType(string(jo, "type"));
    s.setStartPt(point(jo, "sp"));
    s.setEndPt(point(jo, "ep"));
    // A stored centre of (0, 0) is taken as it is: for ellipses, arcs, dots
    // and holes it is a real centre, and a midpoint put in its place would
    // change the shape on the next save.
    s.setCenter(point(jo, "ct"));
    s.setWidth(single(jo, "w"));
    s.setHeight(single(jo, "h"));
    s.setColor(colour(jo, "color"));
    s.setThreadColor(colour(jo, "thcl", kNoThreadColor));
    s.setDash(dash(jo, "dash"));
    s.setOpacity(single(jo, "opc", s.Opacity()));
    try {
        s.setPathText(string(jo, "path"));
    } catch (const FormatError& e) {
        if (e.message().contains(QLatin1StringView("\"path\"")))
            throw;
        throw FormatError(QStringLiteral("The value \"path\" is not an outline: %1").arg(e.message()));
    }
    s.setRotation(single(jo, "rt"));
    s.setStitchType(string(jo, "st"));
    s.setStitchInversed(boolean(jo, "inv"));
    s.setBezierCp1(point(jo, "bz1"));
    s.setBezierCp2(point(jo, "bz2"));
    s.setThickness(single(jo, "thk"));
    const float a = single(jo, "la");
    const float b = single(jo, "lb");
    const bool isVertical = boolean(jo, "iv");
    const bool isHorizontal = boolean(jo, "ih");
    s.setLineParams(a, b, isVertical, isHorizontal);
    s.setStartAngle(single(jo, "sta"));
    s.setSweepAngle(single(jo, "swa"));
    s.setPrickingIron(std::move(pr));

    s.setText(string(jo, "tx", s.Text()));
    s.setFontSize(single(jo, "fs", s.FontSize()));
    s.setTextStretch(single(jo, "txst", s.TextStretch()));
    s.setTextRadius(single(jo, "txrd", s.TextRadius()));
    s.setFontFamily(string(jo, "ff", s.FontFamily()));
    s.setGUID(guid(jo, "guid", s.GUID()));
    s.setName(string(jo, "nm", s.Name()));
    s.setGroupID(integer(jo, "gid", s.GroupID()));
    s.setIsDimensionLine(boolean(jo, "dim", s.IsDimensionLine()));
    s.setShowArrowSt(boolean(jo, "arst", s.ShowArrowSt()));
    s.setShowArrowEd(boolean(jo, "ared", s.ShowArrowEd()));
    s.setStitchIn(point(jo, "StcIn", s.StitchIn()));
    s.setStitchOut(point(jo, "StcOut", s.StitchOut()));
    s.setPrevStitchID(integer(jo, "PrevStId", s.PrevStitchID()));
    s.setNextStitchID(integer(jo, "NextStId", s.NextStitchID()));
    s.setMandalaID(integer(jo, "manid", s.MandalaID()));
    s.setMandalaSectionID(integer(jo, "msecid", s.MandalaSectionID()));
    s.setMandalaCenter(point(jo, "mdrctr", s.MandalaCenter()));
    s.setNumMandalaSections(integer(jo, "nummndl", s.NumMandalaSections()));
    s.setMandalaRotation(single(jo, "mdrrtt", s.MandalaRotation()));
    s.setLayerID(integer(jo, "layer", s.LayerID()));
    s.setPalletIndex(integer(jo, "plidx", s.PalletIndex()));
    s.setCatalogGUID(guid(jo, "ctlg", QUuid()));
    s.setCatalogRotation(single(jo, "ctlgrt", 0.0f));
    s.setShowBezierOffsetSupport(boolean(jo, "sbzos", s.ShowBezierOffsetSupport()));
    s.setAlwaysShowStitchSimulator(boolean(jo, "asss", s.AlwaysShowStitchSimulator()));
    s.setCatalogScale(point(jo, "ctlgscl", s.CatalogScale()));
    s.setTextFill(boolean(jo, "TxFl", s.TextFill()));
    s.resetBoundary();
}

}  // namespace

JsonObject toJsonObject(const TVek_Path& s) {
    const bool isHole = s.ShapeType() == shape_kind::Hole;
    const bool inMandala = s.MandalaID() > 0;

    JsonObject jo;
    jo.reserve(53);
    jo.insert(QStringLiteral("id"), intText(s.ID()));
    jo.insert(QStringLiteral("type"), s.ShapeType());
    jo.insert(QStringLiteral("sp"), pointFToJson(s.StartPt()));
    jo.insert(QStringLiteral("ep"), pointFToJson(s.EndPt()));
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
    if (s.PrickingIron())
        jo.insert(QStringLiteral("pr"), toJsonObjectMinimal(*s.PrickingIron()));
    jo.insert(QStringLiteral("tx"), s.Text());
    jo.insert(QStringLiteral("fs"), floatText(s.FontSize()));
    jo.insert(QStringLiteral("ff"), s.FontFamily());
    jo.insert(QStringLiteral("txst"), floatText(s.TextStretch()));
    jo.insert(QStringLiteral("txrd"), floatText(s.TextRadius()));
    jo.insert(QStringLiteral("guid"), guidText(s.GUID()));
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
        jo.insert(QStringLiteral("ctlg"), guidText(s.CatalogGUID()));
        // The one number written without ".0": files store 90 as "90".
        jo.insert(QStringLiteral("ctlgrt"), numberText(s.CatalogRotation()));
    }
    if (s.ShowBezierOffsetSupport())
        jo.insert(QStringLiteral("sbzos"), boolText(true));
    if (isHole && s.ThreadColor() != kNoThreadColor)
        jo.insert(QStringLiteral("thcl"), colorText(s.ThreadColor()));
    if (isHole)
        jo.insert(QStringLiteral("asss"), boolText(s.AlwaysShowStitchSimulator()));
    if (distanceBetween(s.CatalogScale(), TPointF{1.0f, 1.0f}) >= 0.001f)
        jo.insert(QStringLiteral("ctlgscl"), pointFToJson(s.CatalogScale()));
    if (s.ShapeType() == shape_kind::Text && !s.TextFill())
        jo.insert(QStringLiteral("TxFl"), boolText(false));
    return jo;
}

QByteArray toJson(const TVek_Path& shape) { return toJsonText(toJsonObject(shape)); }

void loadJson(TVek_Path& shape, const QJsonObject& jo, TPrickingIronRef pr) {
    TVek_Path read = shape;
    try {
        readInto(read, jo, std::move(pr));
    } catch (const FormatError& e) {
        // Name the shape when its identifier could be read, so the user can find it.
        const std::optional<int> id = jsonread::toInt(jsonread::valueOf(jo, "id"));
        if (!id)
            throw;
        throw FormatError(QStringLiteral("Shape %1: %2").arg(*id).arg(e.message()));
    }
    shape = std::move(read);
}

void loadJson(TVek_Path& shape, const QJsonObject& jo, TPrickingIronResolver& irons) {
    TPrickingIronRef pr;
    const QJsonValue reference = jsonread::valueOf(jo, "pr");
    if (!reference.isUndefined()) {
        try {
            pr = irons.resolve(jsonread::object(jo, "pr"));
        } catch (const FormatError& e) {
            const std::optional<int> id = jsonread::toInt(jsonread::valueOf(jo, "id"));
            const QString where = id ? QStringLiteral("Shape %1: ").arg(*id) : QString();
            throw FormatError(where + QStringLiteral("pricking iron \"pr\": ") + e.message());
        }
    }
    loadJson(shape, jo, std::move(pr));
}
