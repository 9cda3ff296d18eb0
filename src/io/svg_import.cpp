#include "io/svg_import.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/rounding.h"
#include "geometry/geometry_routines.h"
#include "geometry/glyph_layout.h"
#include "model/duplicate_shapes.h"
#include "model/shape_list.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <unordered_map>

namespace {

const QString kSvgNs = QStringLiteral("http://www.w3.org/2000/svg");

bool isSeparator(QChar c) { return c.isSpace() || c == QLatin1Char(','); }

void skipSeparators(QStringView s, qsizetype& pos) {
    while (pos < s.size() && isSeparator(s[pos]))
        ++pos;
}

void skipBlanks(QStringView s, qsizetype& pos) {
    while (pos < s.size() && s[pos].isSpace())
        ++pos;
}

// The value of number text already known to be one; an overflow is an
// infinity (refused by the callers), an underflow 0.
double numberValue(QStringView text) {
    std::string bytes = text.toLatin1().toStdString();
    if (!bytes.empty() && bytes.front() == '+')
        bytes.erase(0, 1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    if (ec == std::errc::result_out_of_range) {
        const auto e = bytes.find_first_of("eE");
        const bool tiny = e != std::string::npos && e + 1 < bytes.size() && bytes[e + 1] == '-';
        return tiny ? 0.0 : (bytes.front() == '-' ? -HUGE_VAL : HUGE_VAL);
    }
    return value;
}

// One number of the SVG grammar at pos: sign, digits with an optional point
// (".5" and "5." both), optional exponent. pos moves past it when found.
std::optional<double> scanNumber(QStringView s, qsizetype& pos) {
    qsizetype i = pos;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ++j;
        qsizetype expDigits = 0;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            i = j;
    }
    const double value = numberValue(s.sliced(pos, i - pos));
    pos = i;
    return value;
}

// Every number of a list written with blanks and/or commas, up to the
// first text that is not one (SVG draws up to an error).
std::vector<double> scanNumberList(QStringView s) {
    std::vector<double> numbers;
    qsizetype pos = 0;
    for (;;) {
        skipSeparators(s, pos);
        const std::optional<double> n = scanNumber(s, pos);
        if (!n)
            break;
        numbers.push_back(*n);
    }
    return numbers;
}

[[noreturn]] void refuseNumber(QStringView text) {
    throw FormatError(QStringLiteral("The SVG file holds a number that is out of range: %1")
                          .arg(text.left(60).toString()));
}

// Column-vector product: the transform that applies b first, then a.
TSvgTransform compose(const TSvgTransform& a, const TSvgTransform& b) {
    return {a[0] * b[0] + a[2] * b[1],        a[1] * b[0] + a[3] * b[1],
            a[0] * b[2] + a[2] * b[3],        a[1] * b[2] + a[3] * b[3],
            a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]};
}

constexpr TSvgTransform kIdentity{1, 0, 0, 1, 0, 0};

TMatrix toMatrix(const TSvgTransform& t) { return {t[0], t[1], t[2], t[3], t[4], t[5]}; }

bool finiteMatrix(const TMatrix& m) {
    return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m21) && std::isfinite(m.m22)
           && std::isfinite(m.m31) && std::isfinite(m.m32);
}

}  // namespace

std::optional<TSvgTransform> parseSvgTransform(const QString& text) {
    const QStringView s(text);
    TSvgTransform result = kIdentity;
    qsizetype pos = 0;
    for (;;) {
        skipSeparators(s, pos);
        if (pos == s.size())
            return result;
        const qsizetype nameStart = pos;
        while (pos < s.size() && s[pos].isLetter())
            ++pos;
        const QStringView name = s.sliced(nameStart, pos - nameStart);
        skipBlanks(s, pos);
        if (pos == s.size() || s[pos] != QLatin1Char('('))
            return std::nullopt;
        ++pos;
        std::vector<double> args;
        for (;;) {
            skipBlanks(s, pos);
            if (!args.empty() && pos < s.size() && s[pos] == QLatin1Char(',')) {
                ++pos;
                skipBlanks(s, pos);
            }
            const std::optional<double> n = scanNumber(s, pos);
            if (!n)
                break;
            args.push_back(*n);
        }
        skipBlanks(s, pos);
        if (pos == s.size() || s[pos] != QLatin1Char(')'))
            return std::nullopt;
        ++pos;

        const std::size_t n = args.size();
        TSvgTransform t;
        if (name == QLatin1String("matrix") && n == 6) {
            t = {args[0], args[1], args[2], args[3], args[4], args[5]};
        } else if (name == QLatin1String("translate") && (n == 1 || n == 2)) {
            t = {1, 0, 0, 1, args[0], n == 2 ? args[1] : 0.0};
        } else if (name == QLatin1String("scale") && (n == 1 || n == 2)) {
            t = {args[0], 0, 0, n == 2 ? args[1] : args[0], 0, 0};
        } else if (name == QLatin1String("rotate") && (n == 1 || n == 3)) {
            const double a = args[0] * std::numbers::pi / 180.0;
            const double c = std::cos(a), si = std::sin(a);
            t = {c, si, -si, c, 0, 0};
            if (n == 3) {
                const double cx = args[1], cy = args[2];
                t = compose(compose({1, 0, 0, 1, cx, cy}, t), {1, 0, 0, 1, -cx, -cy});
            }
        } else if (name == QLatin1String("skewX") && n == 1) {
            t = {1, 0, std::tan(args[0] * std::numbers::pi / 180.0), 1, 0, 0};
        } else if (name == QLatin1String("skewY") && n == 1) {
            t = {1, std::tan(args[0] * std::numbers::pi / 180.0), 0, 1, 0, 0};
        } else {
            return std::nullopt;
        }
        // The list reads left to right; the rightmost acts first.
        result = compose(result, t);
    }
}

TMatrix svgTransformToMatrix(const QString& text) {
    return toMatrix(parseSvgTransform(text).value_or(kIdentity));
}

void applySvgTransforms(TPathData& pathData, std::span<const TMatrix> matrices) {
    TMatrix combined;
    for (auto it = matrices.rbegin(); it != matrices.rend(); ++it)
        combined = combined * *it;
    pathData.applyMatrix(combined);
}

float extractFirstFloat(const QString& text) {
    static const QRegularExpression number(QStringLiteral("[-+]?\\d*\\.?\\d+(?:[eE][-+]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0.0f;
    return float(numberValue(m.capturedView()));
}

std::optional<double> svgLengthToMm(const QString& text) {
    const QStringView s(text);
    qsizetype pos = 0;
    skipBlanks(s, pos);
    const std::optional<double> n = scanNumber(s, pos);
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    skipBlanks(s, pos);
    const QString unit = s.sliced(pos).trimmed().toString().toLower();
    double mmPerUnit = 0.0;
    if (unit.isEmpty() || unit == QLatin1String("px"))
        mmPerUnit = 25.4 / 96.0;
    else if (unit == QLatin1String("mm"))
        mmPerUnit = 1.0;
    else if (unit == QLatin1String("cm"))
        mmPerUnit = 10.0;
    else if (unit == QLatin1String("in"))
        mmPerUnit = 25.4;
    else if (unit == QLatin1String("pt"))
        mmPerUnit = 25.4 / 72.0;
    else if (unit == QLatin1String("pc"))
        mmPerUnit = 25.4 / 6.0;
    else if (unit == QLatin1String("q"))
        mmPerUnit = 0.25;
    else
        return std::nullopt;
    return *n * mmPerUnit;
}

namespace {

// Lines, arcs and curves are identical only when their ends agree on the
// 0.01 mm grid, in either order: that pair of rounded ends is a key under
// which each needs comparing only with the others that share it. (A drawing
// is full of shapes in one row or column, which a sweep over one coordinate
// would compare with each other.)
struct TEndsKey {
    int kind = 0;
    std::array<float, 4> ends{};
    bool operator==(const TEndsKey&) const = default;
};

struct TEndsKeyHash {
    std::size_t operator()(const TEndsKey& k) const {
        std::size_t h = std::size_t(k.kind);
        for (float v : k.ends)
            h = h * 1000003u ^ std::hash<float>()(v);
        return h;
    }
};

std::optional<TEndsKey> endsKeyOf(const TVek_Path& s) {
    const QString& t = s.ShapeType();
    const int kind = t == shape_kind::Line ? 1 : t == shape_kind::Arc ? 2 : t == shape_kind::Bezier ? 3 : 0;
    if (kind == 0)
        return std::nullopt;
    // Adding 0 makes a rounded -0 the +0 that compares equal to it.
    const auto grid = [](TPointF p) { return std::array<float, 2>{roundTo2Decimals(p.x) + 0.0f, roundTo2Decimals(p.y) + 0.0f}; };
    std::array<float, 2> a = grid(s.StartPt()), b = grid(s.EndPt());
    if (b < a)
        std::swap(a, b);
    return TEndsKey{kind, {a[0], a[1], b[0], b[1]}};
}

}  // namespace

int removeIdenticalShapes(std::vector<TVek_Path>& shapes) {
    std::vector<char> drop(shapes.size(), 0);
    std::unordered_map<TEndsKey, std::vector<std::size_t>, TEndsKeyHash> byEnds;
    // The other kinds go through the document's duplicate search, on one
    // layer of a scratch list.
    TShapeList others;
    std::vector<std::size_t> otherIndex;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const std::optional<TEndsKey> key = endsKeyOf(shapes[i]);
        if (!key) {
            others.add(shapes[i], 0);
            otherIndex.push_back(i);
            continue;
        }
        std::vector<std::size_t>& earlier = byEnds[*key];
        for (std::size_t j : earlier)
            if (shapes[j].isIdentical(shapes[i])) {
                drop[i] = 1;
                break;
            }
        earlier.push_back(i);
    }
    for (int i : findDuplicateShapes(others).shapes)
        drop[otherIndex[std::size_t(i)]] = 1;

    const auto removed = std::count(drop.begin(), drop.end(), char(1));
    if (removed == 0)
        return 0;
    std::vector<TVek_Path> kept;
    kept.reserve(shapes.size() - std::size_t(removed));
    for (std::size_t i = 0; i < shapes.size(); ++i)
        if (!drop[i])
            kept.push_back(std::move(shapes[i]));
    shapes = std::move(kept);
    return int(removed);
}

namespace {

// A split drawing keeps each closed figure's last side: the close point
// becomes a line back to the figure's start (unless it is there already),
// and what follows starts from there.
TPathData withClosingLines(const TPathData& path) {
    TPathData out;
    TPointF current, start;
    const qsizetype n = path.count();
    for (qsizetype i = 0; i < n; ++i) {
        const TPathPoint& p = path[i];
        switch (p.kind) {
        case TPathPointKind::MoveTo:
            out.moveTo(p.point);
            current = start = p.point;
            break;
        case TPathPointKind::LineTo:
            out.lineTo(p.point);
            current = p.point;
            break;
        case TPathPointKind::CurveTo:
            if (i + 2 >= n)
                return out;
            out.curveTo(p.point, path[i + 1].point, path[i + 2].point);
            current = path[i + 2].point;
            i += 2;
            break;
        case TPathPointKind::Close:
            if (!(current == start))
                out.lineTo(start);
            out.moveTo(start);
            current = start;
            break;
        }
    }
    return out;
}

// Subtrees that define things drawn elsewhere, or nothing: never drawn as
// they stand. The region of a flowed text is the frame it flows into.
bool isDefinitionElement(QStringView name) {
    static const QStringList names{QStringLiteral("defs"),    QStringLiteral("symbol"),
                                   QStringLiteral("clipPath"), QStringLiteral("mask"),
                                   QStringLiteral("pattern"), QStringLiteral("marker"),
                                   QStringLiteral("metadata"), QStringLiteral("flowRegion")};
    for (const QString& n : names)
        if (name == n)
            return true;
    return false;
}

// The attributes of an element that the import reads; the rest are not
// kept. A link ("href" plain or in the XLink namespace) is kept as "href".
constexpr std::array<QLatin1StringView, 21> kReadAttributes{
    QLatin1StringView("transform"), QLatin1StringView("d"),      QLatin1StringView("x"),
    QLatin1StringView("y"),         QLatin1StringView("width"),  QLatin1StringView("height"),
    QLatin1StringView("x1"),        QLatin1StringView("y1"),     QLatin1StringView("x2"),
    QLatin1StringView("y2"),        QLatin1StringView("cx"),     QLatin1StringView("cy"),
    QLatin1StringView("r"),         QLatin1StringView("rx"),     QLatin1StringView("ry"),
    QLatin1StringView("points"),    QLatin1StringView("id"),     QLatin1StringView("viewBox"),
    QLatin1StringView("href"),      QLatin1StringView("systemLanguage"), QLatin1StringView("requiredExtensions")};

int attributeKey(QAnyStringView name) {
    for (std::size_t i = 0; i < kReadAttributes.size(); ++i)
        if (QAnyStringView::equal(name, kReadAttributes[i]))
            return int(i);
    return -1;
}

int keptAttributeKey(const QXmlStreamAttribute& a) {
    const QStringView ns = a.namespaceUri();
    if (a.name() == QLatin1String("href") && (ns.isEmpty() || ns == QLatin1String("http://www.w3.org/1999/xlink")))
        return attributeKey(a.name());
    return ns.isEmpty() ? attributeKey(a.name()) : -1;
}

// The element names the import reads, shared rather than copied per element.
QString sharedElementName(QStringView name) {
    static const QStringList known{
        QStringLiteral("svg"),     QStringLiteral("g"),        QStringLiteral("path"),   QStringLiteral("line"),
        QStringLiteral("rect"),    QStringLiteral("polygon"),  QStringLiteral("polyline"), QStringLiteral("circle"),
        QStringLiteral("ellipse"), QStringLiteral("text"),     QStringLiteral("use"),    QStringLiteral("defs"),
        QStringLiteral("symbol"),  QStringLiteral("tspan"),    QStringLiteral("textPath")};
    for (const QString& k : known)
        if (name == k)
            return k;
    return name.toString();
}

// Whether an element asks for markers at its vertices, by attribute or style.
bool asksForMarkers(const QXmlStreamAttributes& attrs) {
    for (const QXmlStreamAttribute& a : attrs) {
        const QStringView name = a.name();
        if (!a.namespaceUri().isEmpty())
            continue;
        if (name == QLatin1String("marker-start") || name == QLatin1String("marker-mid")
            || name == QLatin1String("marker-end") || name == QLatin1String("marker")) {
            if (a.value().trimmed() != QLatin1String("none"))
                return true;
        } else if (name == QLatin1String("style")) {
            for (QStringView declaration : a.value().split(QLatin1Char(';'))) {
                const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
                if (colon > 0 && declaration.first(colon).trimmed().startsWith(QLatin1String("marker"))
                    && declaration.sliced(colon + 1).contains(QLatin1String("url(")))
                    return true;
            }
        }
    }
    return false;
}

// Whether an element is drawn, as its own attributes and style say (the
// style wins over the attribute); visibility, fill and stroke are inherited
// where unsaid.
struct TSvgShowing {
    enum Visibility : quint8 { Inherited, Visible, Hidden };
    enum Paint : quint8 { InheritedPaint, NoPaint, Painted };
    bool displayNone = false;
    bool transparent = false;  // opacity 0: neither it nor anything it holds shows
    Visibility visibility = Inherited;
    Paint fill = InheritedPaint;
    Paint stroke = InheritedPaint;
};

// An opacity of 0 or less, as a number or a percentage.
bool isNoOpacity(QStringView value) {
    qsizetype pos = 0;
    const std::optional<double> n = scanNumber(value, pos);
    if (!n)
        return false;
    const QStringView rest = value.sliced(pos).trimmed();
    return (rest.isEmpty() || rest == QLatin1String("%")) && *n <= 0.0;
}

TSvgShowing showingOf(const QXmlStreamAttributes& attrs) {
    std::optional<bool> displayNone[2];                    // attribute, style
    std::optional<bool> transparent[2];                    // attribute, style
    std::optional<TSvgShowing::Visibility> visibility[2];  // attribute, style
    std::optional<TSvgShowing::Paint> fill[2], stroke[2];  // attribute, style
    const auto take = [&](QStringView property, QStringView value, int from) {
        value = value.trimmed();
        if (const qsizetype bang = value.indexOf(QLatin1Char('!')); bang >= 0)
            value = value.first(bang).trimmed();  // "!important"
        const auto is = [&](const char* word) { return value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
        const auto named = [&](const char* name) {
            return property.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        };
        // A colour without alpha paints nothing; any other colour or paint
        // server paints.
        const auto paint = [&] {
            return is("none") || is("transparent") ? TSvgShowing::NoPaint
                   : is("inherit") || value.isEmpty() ? TSvgShowing::InheritedPaint
                                                      : TSvgShowing::Painted;
        };
        if (named("display")) {
            // "inherit" takes the parent's, which is drawn where this is read.
            displayNone[from] = is("none");
        } else if (named("visibility")) {
            visibility[from] = is("hidden") || is("collapse") ? TSvgShowing::Hidden
                               : is("visible")                ? TSvgShowing::Visible
                                                              : TSvgShowing::Inherited;
        } else if (named("opacity")) {
            transparent[from] = isNoOpacity(value);
        } else if (named("fill")) {
            fill[from] = paint();
        } else if (named("stroke")) {
            stroke[from] = paint();
        }
    };
    for (const QXmlStreamAttribute& a : attrs) {
        if (!a.namespaceUri().isEmpty())
            continue;
        const QStringView name = a.name();
        if (name == QLatin1String("display") || name == QLatin1String("visibility")
            || name == QLatin1String("opacity") || name == QLatin1String("fill") || name == QLatin1String("stroke")) {
            take(name, a.value(), 0);
        } else if (name == QLatin1String("style")) {
            for (QStringView declaration : a.value().split(QLatin1Char(';'))) {
                const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
                if (colon > 0)
                    take(declaration.first(colon).trimmed(), declaration.sliced(colon + 1), 1);
            }
        }
    }
    TSvgShowing showing;
    showing.displayNone = displayNone[1].value_or(displayNone[0].value_or(false));
    showing.transparent = transparent[1].value_or(transparent[0].value_or(false));
    showing.visibility = visibility[1].value_or(visibility[0].value_or(TSvgShowing::Inherited));
    showing.fill = fill[1].value_or(fill[0].value_or(TSvgShowing::InheritedPaint));
    showing.stroke = stroke[1].value_or(stroke[0].value_or(TSvgShowing::InheritedPaint));
    return showing;
}

// The paint an element draws with: its own, else its parent's.
bool paintsWith(TSvgShowing::Paint own, bool parentPaints) {
    return own == TSvgShowing::InheritedPaint ? parentPaints : own == TSvgShowing::Painted;
}

// Whether one of the languages (tags as "en", "pt-BR", the most wanted
// first) is among those a systemLanguage list names: equal to one of them,
// or a prefix of one that a "-" follows ("en" takes "en-US"). An empty
// list names none.
bool namesLanguage(QStringView list, const QStringList& languages) {
    for (QStringView tag : list.split(QLatin1Char(','))) {
        tag = tag.trimmed();
        for (const QString& language : languages)
            if (!language.isEmpty()
                && (tag.compare(language, Qt::CaseInsensitive) == 0
                    || (tag.size() > language.size() && tag[language.size()] == QLatin1Char('-')
                        && tag.first(language.size()).compare(language, Qt::CaseInsensitive) == 0)))
                return true;
    }
    return false;
}

// One element of the file as read, before any of it is drawn: a <use> may
// refer to an element that comes later. Kept small, for a file may hold
// hundreds of thousands: the values of its attributes lie in one pool.
struct TSvgNode {
    QString name;         // local name
    bool svg = false;     // in the SVG namespace or in none
    bool markers = false; // asks for markers, which are not imported
    TSvgShowing showing;
    quint8 attrCount = 0;
    int parent = -1;
    int last = 0;         // the last node of its subtree: nodes are kept in document order
    qsizetype firstAttr = 0;
    std::vector<int> children;
    QString chars;        // a text element's own text
};

// One kept attribute: its key in kReadAttributes and its value in the pool.
struct TSvgAttrRef {
    int key = 0;
    qsizetype offset = 0;
    qsizetype length = 0;
};

// A length in user units: a number with an optional absolute unit (CSS
// pixels are user units). Nothing for a percentage, a font-relative or
// unknown unit, or text that is not a length.
std::optional<double> userLength(QStringView text) {
    qsizetype pos = 0;
    skipBlanks(text, pos);
    const std::optional<double> n = scanNumber(text, pos);
    if (!n)
        return std::nullopt;
    const QString unit = text.sliced(pos).trimmed().toString().toLower();
    double perUnit = 0.0;
    if (unit.isEmpty() || unit == QLatin1String("px"))
        perUnit = 1.0;
    else if (unit == QLatin1String("mm"))
        perUnit = 96.0 / 25.4;
    else if (unit == QLatin1String("cm"))
        perUnit = 96.0 / 2.54;
    else if (unit == QLatin1String("in"))
        perUnit = 96.0;
    else if (unit == QLatin1String("pt"))
        perUnit = 96.0 / 72.0;
    else if (unit == QLatin1String("pc"))
        perUnit = 16.0;
    else if (unit == QLatin1String("q"))
        perUnit = 96.0 / 101.6;
    else
        return std::nullopt;
    return *n * perUnit;
}

// The flatness the shapes of the model cut their curves with (Bézier and
// ellipse shapes), for counting the points a curve will make.
constexpr float kShapeFlatness = 0.3f;

// What each glyph measured or outlined costs at least, so that blanks,
// which have no outline, still count.
constexpr qsizetype kGlyphLeastPoints = 8;

// What laying a text out one glyph at a time costs in points: the whole
// text is measured, then each glyph measured and outlined. Counted from each
// distinct glyph's outline, before any is placed, and only until it passes
// the room left, so a text too long for the budget costs little to refuse.
qsizetype textLayoutCost(const QString& text, const QString& family, float size, qsizetype room) {
    QHash<QChar, qsizetype> glyphCost;
    qsizetype cost = kGlyphLeastPoints;
    for (const QChar c : text) {
        auto it = glyphCost.constFind(c);
        if (it == glyphCost.constEnd()) {
            const qsizetype outline = systemGlyphSource().outline(QString(c), family, size).count();
            it = glyphCost.insert(c, kGlyphLeastPoints + std::max(outline, kGlyphLeastPoints));
        }
        cost += *it;
        if (cost > room)
            break;
    }
    return cost;
}

class TSvgReader {
public:
    TSvgReader(const TSvgImportOptions& options, TFunctionRef<int()> newShapeID)
        : FOptions(options), FNewID(newShapeID) {}

    // With the elements and attributes the file holds, at most: lists that
    // grow by doubling would hold their old and new room at once.
    TSvgImportResult read(const QByteArray& svg, qsizetype elements, qsizetype attributes);

private:
    struct Frame {
        int node = -1;
        TMatrix matrix;        // user units of this element to millimetres
        int group = 0;         // of this element's own shapes
        int childGroup = 0;    // shared by its children; 0 until issued
        bool root = false;     // each child takes a group of its own
        bool text = false;     // a "text" element
        bool visible = true;   // its visibility, inherited where unsaid
        bool fills = true;     // its fill and stroke paint, inherited where
        bool strokes = false;  // unsaid: black fill and no stroke at the root
        bool choosing = false; // a switch: of its children only the chosen is drawn
        int chosen = -1;       // that child, -1 when none applies
        int target = -1;       // a <use>'s element, its only child
        std::size_t next = 0;  // the next child to visit
    };

    void parse(const QByteArray& svg);
    void walk();
    void readRoot(Frame& root);
    void visit(int index, bool asTarget);
    void importSvgElement(const TSvgNode& node, Frame& frame);
    void readUse(const TSvgNode& node, Frame& frame);
    int chosenChild(const TSvgNode& node) const;
    void finishElement(Frame& frame);
    int childGroupOf(Frame& parent);
    int drawingElementsIn(int index);

    double number(const TSvgNode& node, const char* name, double fallback) const;
    void addPath(TPathData path, const Frame& frame);
    void addEllipse(double cx, double cy, double rx, double ry, const Frame& frame);
    void addText(const TSvgNode& node, Frame& frame);
    void checkPoint(TPointF p) const;
    void countPoints(qsizetype n);
    void warn(const QString& text);
    // The share of the reading done: the file's text up to 0.4, its
    // elements up to 0.7, the shapes made from them up to 1.
    void tell(double done) const {
        if (FOptions.progress)
            FOptions.progress->report(std::min(done, 1.0));
    }
    TVek_Path newShape() const {
        const TShapeStyle& s = FOptions.style;
        return TVek_Path(s.palletIndex, s.color, s.thickness, s.dash, FNewID());
    }

    const TSvgImportOptions& FOptions;
    TFunctionRef<int()> FNewID;
    TSvgImportResult FResult;
    std::optional<QString> attr(const TSvgNode& node, const char* name) const;

    std::vector<TSvgNode> FNodes;
    std::vector<TSvgAttrRef> FAttrs;
    QString FPool;  // the values of the kept attributes, one after another
    QHash<QString, int> FIds;                       // the first element of each id
    std::vector<std::pair<TPathData, int>> FPaths;  // with their groups
    // Ellipses take their place among the shapes as they are met, and are cut
    // into points only once the whole drawing is known to fit the budget.
    struct TPendingEllipse {
        std::size_t shape;  // index in FResult.shapes
        TPointF centre;
        float width;
        float height;
    };
    std::vector<TPendingEllipse> FEllipses;
    std::vector<Frame> FStack;
    std::vector<int> FOnStack;  // per node: how often it is being walked now
    std::vector<int> FDrawing;  // per node: drawingElementsIn, made when first asked
    qsizetype FPoints = 0;
    qsizetype FWalked = 0;
};

bool isSvgElement(const QXmlStreamReader& xml) {
    const QStringView ns = xml.namespaceUri();
    return ns.isEmpty() || ns == kSvgNs;
}

TSvgImportResult TSvgReader::read(const QByteArray& svg, qsizetype elements, qsizetype attributes) {
    FNodes.reserve(std::size_t(std::min(elements, kSvgMaxElements)));
    FAttrs.reserve(std::size_t(attributes));
    FPool.reserve(svg.size());
    parse(svg);
    if (!FNodes.empty())
        walk();
    // The elements as read are done with before the shapes are made.
    FNodes = {};
    FAttrs = {};
    FPool = QString();
    FIds = {};
    FOnStack = {};
    FDrawing = {};
    for (const TPendingEllipse& e : FEllipses)
        FResult.shapes[e.shape].drawEllipsePath(e.centre, e.width, e.height);
    FEllipses = {};
    // Room for every shape at once: a list that grows by doubling would
    // hold both its old and its new room for a moment.
    qsizetype most = 0;
    for (const auto& entry : FPaths)
        most += FOptions.split ? entry.first.count() : 1;
    FResult.shapes.reserve(FResult.shapes.size() + std::size_t(most));
    std::size_t made = 0;
    for (auto& [path, group] : FPaths) {
        if (made++ % 64 == 0)
            tell(0.7 + 0.3 * double(made) / double(FPaths.size()));
        if (FOptions.split) {
            pathDataToShapes(withClosingLines(path), FResult.shapes, group, 1.0f, FOptions.style, FNewID);
        } else {
            TVek_Path s = newShape();
            s.setGroupID(group);
            s.setData(path);
            s.getBoundary(true);
            FResult.shapes.push_back(std::move(s));
        }
    }
    return std::move(FResult);
}

void TSvgReader::parse(const QByteArray& svg) {
    QXmlStreamReader xml(svg);
    std::vector<int> open;
    // Internal entities expand up to the reader's limit, which stops a
    // billion laughs; outside entities are never fetched (see below).
    qsizetype tokens = 0;
    while (!xml.atEnd()) {
        if (tokens++ % 1024 == 0)
            tell(0.4 * double(xml.characterOffset()) / double(std::max<qsizetype>(svg.size(), 1)));
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (int(open.size()) > kSvgMaxDepth)
                throw FormatError(QStringLiteral("The SVG file nests its elements more than %1 deep (line %2).")
                                      .arg(kSvgMaxDepth)
                                      .arg(xml.lineNumber()));
            if (qsizetype(FNodes.size()) >= kSvgMaxElements)
                throw FormatError(QStringLiteral("The SVG file holds more than %1 elements; it is not imported.")
                                      .arg(kSvgMaxElements));
            TSvgNode node;
            node.name = sharedElementName(xml.name());
            node.svg = isSvgElement(xml);
            node.parent = open.empty() ? -1 : open.back();
            const QXmlStreamAttributes attrs = xml.attributes();
            node.firstAttr = qsizetype(FAttrs.size());
            for (const QXmlStreamAttribute& a : attrs) {
                const int key = keptAttributeKey(a);
                if (key < 0 || node.attrCount == 255)
                    continue;
                FAttrs.push_back({key, FPool.size(), a.value().size()});
                FPool += a.value();
                ++node.attrCount;
            }
            node.markers = asksForMarkers(attrs);
            node.showing = showingOf(attrs);
            const int index = int(FNodes.size());
            if (const std::optional<QString> id = attr(node, "id"); id && !FIds.contains(*id))
                FIds.insert(*id, index);  // the first of an id is the one referred to
            if (node.parent >= 0)
                FNodes[std::size_t(node.parent)].children.push_back(index);
            FNodes.push_back(std::move(node));
            open.push_back(index);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty()) {
                FNodes[std::size_t(open.back())].last = int(FNodes.size()) - 1;
                open.pop_back();
            }
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty()) {
                TSvgNode& node = FNodes[std::size_t(open.back())];
                if (node.svg && node.name == QLatin1String("text"))
                    node.chars += xml.text();
            }
            break;
        case QXmlStreamReader::DTD:
            // The reader never fetches an outside entity; a file that
            // declares one would lose its text silently, so it is refused.
            for (const QXmlStreamEntityDeclaration& e : xml.entityDeclarations())
                if (!e.systemId().isEmpty() || !e.publicId().isEmpty())
                    throw FormatError(
                        QStringLiteral("The SVG file declares the outside entity \"%1\", which is not read (line %2).")
                            .arg(e.name().toString())
                            .arg(xml.lineNumber()));
            break;
        case QXmlStreamReader::EntityReference:
            throw FormatError(QStringLiteral("The SVG file refers to the entity \"%1\", which is not read (line %2).")
                                  .arg(xml.name().toString())
                                  .arg(xml.lineNumber()));
        default:
            break;
        }
    }
    if (xml.hasError())
        throw FormatError(QStringLiteral("The SVG file is not well-formed XML (line %1, column %2): %3")
                              .arg(xml.lineNumber())
                              .arg(xml.columnNumber())
                              .arg(xml.errorString()));
}

void TSvgReader::walk() {
    FOnStack.assign(FNodes.size(), 0);
    const TSvgNode& rootNode = FNodes.front();
    if (rootNode.svg && rootNode.showing.displayNone) {
        FResult.leftOut.hiddenByDisplay += drawingElementsIn(0);
        return;
    }
    if (rootNode.svg && rootNode.showing.transparent) {
        FResult.leftOut.transparent += drawingElementsIn(0);
        return;
    }
    Frame root;
    root.node = 0;
    root.root = true;
    root.visible = !(rootNode.svg && rootNode.showing.visibility == TSvgShowing::Hidden);
    if (rootNode.svg) {
        root.fills = paintsWith(rootNode.showing.fill, root.fills);
        root.strokes = paintsWith(rootNode.showing.stroke, root.strokes);
    }
    readRoot(root);
    FStack.push_back(std::move(root));
    FOnStack[0] = 1;
    while (!FStack.empty()) {
        Frame& top = FStack.back();
        int child = -1;
        if (top.target >= 0) {
            if (top.next++ == 0)
                child = top.target;
        } else {
            const std::vector<int>& children = FNodes[std::size_t(top.node)].children;
            if (top.next < children.size())
                child = children[top.next++];
        }
        if (child >= 0) {
            visit(child, top.target >= 0);
            continue;
        }
        Frame frame = std::move(FStack.back());
        FStack.pop_back();
        --FOnStack[std::size_t(frame.node)];
        finishElement(frame);
    }
}

void TSvgReader::readRoot(Frame& root) {
    const TSvgNode& node = FNodes.front();
    if (node.name == QLatin1String("svg") && node.svg) {
        const std::optional<QString> viewBox = attr(node, "viewBox");
        if (!viewBox) {
            // Without a viewBox, user units are CSS pixels; the root's width
            // and height only bound what is seen.
            FResult.unitFactor = 25.4 / 96.0;
        } else {
            // The root's width (else its height) in millimetres over the
            // viewBox's; user units stay millimetres when neither gives one.
            const auto mm = [&](const char* key) -> std::optional<double> {
                const std::optional<QString> text = attr(node, key);
                return text ? svgLengthToMm(*text) : std::nullopt;
            };
            const std::vector<double> box = scanNumberList(*viewBox);
            const auto factor = [&](std::optional<double> sideMm, std::size_t boxIndex) -> std::optional<double> {
                if (!sideMm || !(*sideMm > 0.0) || box.size() < 4 || !std::isfinite(box[boxIndex])
                    || !(box[boxIndex] > 0.0))
                    return std::nullopt;
                const double f = *sideMm / box[boxIndex];
                return std::isfinite(f) && f > 0.0 ? std::optional<double>(f) : std::nullopt;
            };
            std::optional<double> f = factor(mm("width"), 2);
            if (!f && !mm("width"))  // no width, or a percentage: the height's
                f = factor(mm("height"), 3);
            if (f)
                FResult.unitFactor = *f;
        }
    }
    root.matrix = TMatrix::scaling(FResult.unitFactor, FResult.unitFactor);
}

void TSvgReader::visit(int index, bool asTarget) {
    if (int(FStack.size()) > kSvgMaxDepth)
        throw FormatError(QStringLiteral("The SVG drawing nests its elements more than %1 deep through \"use\".")
                              .arg(kSvgMaxDepth));
    if (++FWalked > kSvgMaxDrawnElements)
        throw FormatError(
            QStringLiteral("The SVG drawing repeats its elements through \"use\" to more than %1; it is not imported.")
                .arg(kSvgMaxDrawnElements));
    if (FWalked % 256 == 0)
        tell(0.4 + 0.3 * std::min(1.0, double(FWalked) / double(FNodes.size())));
    const TSvgNode& node = FNodes[std::size_t(index)];
    // Definitions are drawn only where a <use> refers to them.
    if (!asTarget && node.svg && isDefinitionElement(node.name))
        return;
    // A switch draws one child; a use may still draw any of the others.
    if (const Frame& parent = FStack.back(); parent.choosing && index != parent.chosen) {
        FResult.leftOut.notChosen += drawingElementsIn(index);
        return;
    }
    if (node.svg) {
        // What the file hides is not drawn, nor anything it holds, whatever
        // that says of itself; a symbol is drawn by its uses whatever its
        // display. A use's element is hidden by its own display alone: it is
        // drawn in the use's place, not among its ancestors.
        if (node.showing.displayNone && !(asTarget && node.name == QLatin1String("symbol"))) {
            FResult.leftOut.hiddenByDisplay += drawingElementsIn(index);
            return;
        }
        // Flowed text: not laid out, and its frame is not drawn.
        if (node.name == QLatin1String("flowRoot")) {
            ++FResult.leftOut.flowedTexts;
            return;
        }
        // Opacity 0 shows nothing of the element, whatever it holds says.
        if (node.showing.transparent) {
            FResult.leftOut.transparent += drawingElementsIn(index);
            return;
        }
    }
    Frame& parent = FStack.back();
    Frame frame;
    frame.node = index;
    frame.group = parent.root ? FNewID() : childGroupOf(parent);
    frame.matrix = parent.matrix;
    frame.visible = node.svg && node.showing.visibility != TSvgShowing::Inherited
                        ? node.showing.visibility == TSvgShowing::Visible
                        : parent.visible;
    frame.fills = node.svg ? paintsWith(node.showing.fill, parent.fills) : parent.fills;
    frame.strokes = node.svg ? paintsWith(node.showing.stroke, parent.strokes) : parent.strokes;
    if (node.svg && node.name == QLatin1String("switch")) {
        frame.choosing = true;
        frame.chosen = chosenChild(node);
    }
    importSvgElement(node, frame);
    FStack.push_back(std::move(frame));
    ++FOnStack[std::size_t(index)];
}

// The elements that would draw something, in the subtree of index, itself
// included: each shape, text, flowed text and use once, what definitions
// hold not at all.
int TSvgReader::drawingElementsIn(int index) {
    if (FDrawing.empty()) {
        static const QStringList drawing{
            QStringLiteral("path"),    QStringLiteral("line"),    QStringLiteral("rect"),     QStringLiteral("polygon"),
            QStringLiteral("polyline"), QStringLiteral("circle"), QStringLiteral("ellipse"),  QStringLiteral("text"),
            QStringLiteral("use"),     QStringLiteral("flowRoot")};
        // Children follow their parents: from the last node back, each has
        // the sum of its children when it is reached.
        FDrawing.assign(FNodes.size(), 0);
        for (std::size_t i = FNodes.size(); i-- > 0;) {
            const TSvgNode& node = FNodes[i];
            if (node.svg) {
                if (isDefinitionElement(node.name))
                    FDrawing[i] = 0;
                else if (drawing.contains(node.name))
                    FDrawing[i] = 1;
            }
            if (node.parent >= 0)
                FDrawing[std::size_t(node.parent)] += FDrawing[i];
        }
    }
    return FDrawing[std::size_t(index)];
}

int TSvgReader::childGroupOf(Frame& parent) {
    if (parent.childGroup == 0)
        parent.childGroup = FNewID();
    return parent.childGroup;
}

void TSvgReader::finishElement(Frame& frame) {
    if (frame.root)
        return;
    if (frame.text) {
        const TSvgNode& node = FNodes[std::size_t(frame.node)];
        if (node.children.empty()) {
            addText(node, frame);
        } else {
            // Spans and text on paths are not laid out: counted instead.
            bool onPath = false;
            for (int i = frame.node + 1; i <= node.last && !onPath; ++i)
                onPath = FNodes[std::size_t(i)].name == QLatin1String("textPath");
            ++(onPath ? FResult.leftOut.textsOnPaths : FResult.leftOut.textsInSpans);
        }
    }
    // Every element takes one identifier for its children, children or not.
    childGroupOf(frame);
}

double TSvgReader::number(const TSvgNode& node, const char* name, double fallback) const {
    const std::optional<QString> text = attr(node, name);
    if (!text)
        return fallback;
    const std::optional<double> n = userLength(*text);
    if (!n)
        return fallback;  // a percentage, a relative unit, or not a number
    if (!std::isfinite(*n))
        refuseNumber(*text);
    return rounding::halfEven(*n, 4);
}

void TSvgReader::importSvgElement(const TSvgNode& node, Frame& frame) {
    if (const std::optional<QString> transform = attr(node, "transform")) {
        const std::optional<TSvgTransform> t = parseSvgTransform(*transform);
        if (!t) {
            warn(QStringLiteral("Warning: Invalid transform string format: ") + *transform);
        } else {
            const TMatrix own = toMatrix(*t);
            if (!finiteMatrix(own))
                refuseNumber(*transform);
            // The element's own transform acts first, then its ancestors'.
            frame.matrix = own * frame.matrix;
        }
    }
    if (!node.svg)
        return;
    const QString& name = node.name;
    const bool shape = name == QLatin1String("path") || name == QLatin1String("line") || name == QLatin1String("polyline")
                       || name == QLatin1String("polygon");
    const bool drawing = shape || name == QLatin1String("rect") || name == QLatin1String("circle")
                         || name == QLatin1String("ellipse") || name == QLatin1String("text");
    if (!frame.visible && drawing) {
        ++FResult.leftOut.hiddenByVisibility;
        return;
    }
    if (shape && node.markers)
        ++FResult.leftOut.markers;
    // Neither filled nor stroked, it draws nothing (its markers aside).
    if (drawing && !frame.fills && !frame.strokes) {
        ++FResult.leftOut.unpainted;
        return;
    }
    if (name == QLatin1String("path")) {
        const std::optional<QString> d = attr(node, "d");
        if (!d)
            return;
        TPathData path;
        try {
            path.setText(*d);
        } catch (const FormatError&) {
            warn(QStringLiteral("Warning: Invalid path data: ") + d->left(60));
            return;
        }
        addPath(std::move(path), frame);
    } else if (name == QLatin1String("line")) {
        TPathData path;
        path.moveTo(TPointF(float(number(node, "x1", 0)), float(number(node, "y1", 0))));
        path.lineTo(TPointF(float(number(node, "x2", 0)), float(number(node, "y2", 0))));
        addPath(std::move(path), frame);
    } else if (name == QLatin1String("rect")) {
        const float x = float(number(node, "x", 0)), y = float(number(node, "y", 0));
        const float w = float(number(node, "width", 0)), h = float(number(node, "height", 0));
        TPathData path;
        path.moveTo({x, y});
        path.lineTo({x + w, y});
        path.lineTo({x + w, y + h});
        path.lineTo({x, y + h});
        path.lineTo({x, y});
        addPath(std::move(path), frame);
    } else if (name == QLatin1String("polygon") || name == QLatin1String("polyline")) {
        const std::optional<QString> text = attr(node, "points");
        if (!text)
            return;
        const std::vector<double> numbers = scanNumberList(*text);
        TPathData path;
        for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
            if (!std::isfinite(numbers[i]) || !std::isfinite(numbers[i + 1]))
                refuseNumber(*text);
            const TPointF p(float(rounding::halfEven(numbers[i], 4)), float(rounding::halfEven(numbers[i + 1], 4)));
            if (path.isEmpty())
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        if (name == QLatin1String("polygon") && path.count() > 1)
            path.lineTo(path[0].point);
        addPath(std::move(path), frame);
    } else if (name == QLatin1String("circle")) {
        const double r = number(node, "r", 1);
        addEllipse(number(node, "cx", 0), number(node, "cy", 0), r, r, frame);
    } else if (name == QLatin1String("ellipse")) {
        // A missing radius takes the other's ("auto").
        const bool hasRx = attr(node, "rx").has_value(), hasRy = attr(node, "ry").has_value();
        const double rx = number(node, "rx", 0), ry = number(node, "ry", 0);
        addEllipse(number(node, "cx", 0), number(node, "cy", 0), hasRx ? rx : ry, hasRy ? ry : rx, frame);
    } else if (name == QLatin1String("text")) {
        frame.text = true;
        const double x = number(node, "x", 0), y = number(node, "y", 0);
        // The anchor is kept in the frame's matrix: (x, y) of its own units.
        frame.matrix = TMatrix::translation(x, y) * frame.matrix;
    } else if (name == QLatin1String("use")) {
        readUse(node, frame);
    }
}

void TSvgReader::readUse(const TSvgNode& node, Frame& frame) {
    const std::optional<QString> href = attr(node, "href");
    const int self = int(&node - FNodes.data());
    int target = -1;
    if (href && href->startsWith(QLatin1Char('#')))
        target = FIds.value(href->mid(1), -1);
    // Itself, an element that holds it, or one being drawn round it would
    // draw itself without end.
    const bool holdsIt = target >= 0 && target <= self && self <= FNodes[std::size_t(target)].last;
    if (target < 0 || holdsIt || FOnStack[std::size_t(target)] > 0) {
        ++FResult.leftOut.brokenReferences;
        return;
    }
    const double x = number(node, "x", 0), y = number(node, "y", 0);
    // Placed at (x, y) of the use's own units, before its transform.
    frame.matrix = TMatrix::translation(x, y) * frame.matrix;
    frame.target = target;
}

// The first child a switch applies: one whose languages (systemLanguage)
// include one of the reader's and that asks for no extension
// (requiredExtensions), none being read; required features are not asked
// about. Any element may be the one, also one that draws nothing.
int TSvgReader::chosenChild(const TSvgNode& node) const {
    for (int child : node.children) {
        const TSvgNode& c = FNodes[std::size_t(child)];
        const std::optional<QString> languages = attr(c, "systemLanguage");
        if (languages && !namesLanguage(*languages, FOptions.languages))
            continue;
        if (const std::optional<QString> extensions = attr(c, "requiredExtensions");
            extensions && !extensions->trimmed().isEmpty())
            continue;
        return child;
    }
    return -1;
}

std::optional<QString> TSvgReader::attr(const TSvgNode& node, const char* name) const {
    const int key = attributeKey(QLatin1StringView(name));
    for (qsizetype i = node.firstAttr; i < node.firstAttr + node.attrCount; ++i) {
        const TSvgAttrRef& a = FAttrs[std::size_t(i)];
        if (a.key == key)
            return FPool.mid(a.offset, a.length);
    }
    return std::nullopt;
}

void TSvgReader::checkPoint(TPointF p) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kSvgMaxCoordinateMm
        || std::fabs(p.y) > kSvgMaxCoordinateMm)
        throw FormatError(QStringLiteral("The SVG drawing reaches beyond %1 mm from the origin; it is not imported.")
                              .arg(kSvgMaxCoordinateMm, 0, 'f', 0));
}

void TSvgReader::countPoints(qsizetype n) {
    FPoints += n;
    if (FPoints > kSvgMaxPoints)
        throw FormatError(QStringLiteral("The SVG drawing holds more than %1 points; it is not imported.")
                              .arg(kSvgMaxPoints));
}

void TSvgReader::addPath(TPathData path, const Frame& frame) {
    countPoints(path.count());
    path.applyMatrix(frame.matrix);
    for (const TPathPoint& p : path.points())
        checkPoint(p.point);
    // Split, each curve becomes a Bézier shape cut into pieces by its length
    // in millimetres, and each piece a shape with a move of its own.
    if (FOptions.split)
        countPoints(path.flattenedCount(kShapeFlatness));
    FPaths.emplace_back(std::move(path), frame.group);
}

void TSvgReader::addEllipse(double cx, double cy, double rx, double ry, const Frame& frame) {
    if (!(rx > 0.0) || !(ry > 0.0))
        return;  // SVG draws nothing
    const TMatrix& m = frame.matrix;
    const auto tiny = [](double v, double scale) { return std::fabs(v) <= 1e-9 * scale; };
    const double size = std::max({std::fabs(m.m11), std::fabs(m.m12), std::fabs(m.m21), std::fabs(m.m22)});
    double w = 0.0, h = 0.0;
    bool aligned = false;
    if (tiny(m.m12, size) && tiny(m.m21, size)) {
        w = 2.0 * rx * std::fabs(m.m11);
        h = 2.0 * ry * std::fabs(m.m22);
        aligned = true;
    } else if (tiny(m.m11, size) && tiny(m.m22, size)) {  // a quarter turn swaps the axes
        w = 2.0 * ry * std::fabs(m.m21);
        h = 2.0 * rx * std::fabs(m.m12);
        aligned = true;
    }
    if (!aligned) {
        // Turned or skewed: the transformed outline, as cubics.
        TPathData path;
        path.addEllipse(TRectF(float(cx - rx), float(cy - ry), float(cx + rx), float(cy + ry)));
        addPath(std::move(path), frame);
        return;
    }
    const TPointF centre = m.map(TPointF(float(cx), float(cy)));
    checkPoint(centre);
    checkPoint(TPointF(float(w), float(h)));
    // The points the ellipse's outline is cut into, before it is made.
    const TPointF half(float(w / 2.0), float(h / 2.0));
    TPathData outline;
    outline.addEllipse(TRectF(centre - half, centre + half));
    countPoints(1 + outline.flattenedCount(kShapeFlatness));
    TVek_Path s = newShape();
    s.setGroupID(frame.group);
    FEllipses.push_back({FResult.shapes.size(), centre, float(w), float(h)});
    FResult.shapes.push_back(std::move(s));
}

void TSvgReader::addText(const TSvgNode& node, Frame& frame) {
    const QString text = node.chars.trimmed();
    if (text.isEmpty())
        return;
    const TPointF anchor = frame.matrix.map(TPointF(0.0f, 0.0f));
    checkPoint(anchor);
    // Each character is measured and outlined: a text that cannot fit in
    // the room left is not laid out at all; one that might is costed glyph
    // by glyph first.
    const qsizetype room = kSvgMaxPoints - FPoints;
    constexpr float kTextSize = 10.0f;
    if (text.size() > room / (2 * kGlyphLeastPoints)
        || textLayoutCost(text, FOptions.fontFamily, kTextSize, room) > room) {
        ++FResult.leftOut.longTexts;
        return;
    }
    try {
        TVek_Path s = newShape();
        s.setGroupID(frame.group);
        s.drawTextPath(text, anchor, kTextSize, 0.0f, FOptions.fontFamily, 0.0f, 1.0f);
        if (s.Data().isEmpty())
            return;
        countPoints(s.Data().count());
        FResult.shapes.push_back(std::move(s));
    } catch (const UserError&) {
        // A text that cannot be laid out yields no shape.
    }
}

void TSvgReader::warn(const QString& text) {
    if (!FResult.warnings.contains(text))
        FResult.warnings << text;
}

// Counts the elements and the attributes of each from the bytes, before the
// XML reader builds an element's attribute list: its check for repeated
// names takes time in the square of their number. Markup that is not an
// element (comments, character data, processing instructions) is passed
// over; declarations are not elements, but the attributes an ATTLIST
// declares may be given to every element, so they count on each.
struct TElementCounts {
    qsizetype elements = 0;
    qsizetype attributes = 0;  // of all elements, at most
};

TElementCounts checkElementCounts(const QByteArray& svg) {
    const char* p = svg.constData();
    const char* const end = p + svg.size();
    const auto skipPast = [&](const char* close) {
        const qsizetype length = qsizetype(std::strlen(close));
        const qsizetype at = QByteArrayView(p, end - p).indexOf(QByteArrayView(close, length));
        p = at < 0 ? end : p + at + length;
    };
    qsizetype elements = 0;
    qsizetype declared = 0;
    qsizetype all = 0;
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        const QByteArrayView rest(p, end - p);
        if (rest.startsWith("<!--")) {
            skipPast("-->");
        } else if (rest.startsWith("<![CDATA[")) {
            skipPast("]]>");
        } else if (rest.startsWith("<?")) {
            skipPast("?>");
        } else if (rest.startsWith("<!ATTLIST")) {
            // Every name, type and default is a word: three to an attribute.
            qsizetype words = 0;
            bool inWord = false;
            for (p += 9; p < end && *p != '>'; ++p) {
                const bool blank = *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r';
                words += !blank && !inWord;
                inWord = !blank;
            }
            declared += words / 3;
        } else if (rest.size() > 1 && rest[1] != '/' && rest[1] != '!') {
            if (++elements > kSvgMaxElements)
                throw FormatError(QStringLiteral("The SVG file holds more than %1 elements; it is not imported.")
                                      .arg(kSvgMaxElements));
            qsizetype attributes = declared;
            char quote = 0;
            for (++p; p < end; ++p) {
                if (quote) {
                    if (*p == quote)
                        quote = 0;
                } else if (*p == '"' || *p == '\'') {
                    quote = *p;
                } else if (*p == '=') {
                    ++attributes;
                } else if (*p == '>') {
                    break;
                }
            }
            if (attributes > kSvgMaxAttributes)
                throw FormatError(
                    QStringLiteral("An element of the SVG file has more than %1 attributes; it is not imported.")
                        .arg(kSvgMaxAttributes));
            all += attributes;
        } else {
            ++p;
        }
    }
    return {elements, all};
}

}  // namespace

TRectF drawnBoundsOfShapes(const std::vector<TVek_Path>& shapes) { return getBoundaryOfPaths(shapes); }

TSvgImportResult importSVGData(const QByteArray& svg, const TSvgImportOptions& options,
                               TFunctionRef<int()> newShapeID) {
    if (svg.size() > kSvgMaxFileBytes)
        throw FormatError(QStringLiteral("The SVG file is larger than %1 MB; it is not imported.")
                              .arg(kSvgMaxFileBytes / (1024 * 1024)));
    const TElementCounts counts = checkElementCounts(svg);
    TSvgReader reader(options, newShapeID);
    return reader.read(svg, counts.elements, counts.attributes);
}

TSvgImportResult importSVGFile(const QString& fileName, const TSvgImportOptions& options,
                               TFunctionRef<int()> newShapeID) {
    return importSVGData(readFileWithin(fileName, kSvgMaxFileBytes), options, newShapeID);
}
