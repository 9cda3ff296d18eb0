#include "io/svg_import.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/rounding.h"
#include "geometry/geometry_routines.h"
#include "model/duplicate_shapes.h"
#include "model/shape_list.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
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

// A whole attribute text that is one plain number (blanks around allowed).
std::optional<double> plainNumber(QStringView text) {
    qsizetype pos = 0;
    skipBlanks(text, pos);
    const std::optional<double> n = scanNumber(text, pos);
    skipBlanks(text, pos);
    if (!n || pos != text.size())
        return std::nullopt;
    return n;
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

// Subtrees that define things drawn elsewhere, or nothing: never drawn as they stand.
bool isDefinitionElement(QStringView name) {
    static const QStringList names{QStringLiteral("defs"),    QStringLiteral("symbol"),
                                   QStringLiteral("clipPath"), QStringLiteral("mask"),
                                   QStringLiteral("pattern"), QStringLiteral("marker"),
                                   QStringLiteral("metadata")};
    for (const QString& n : names)
        if (name == n)
            return true;
    return false;
}

class TSvgReader {
public:
    TSvgReader(const TSvgImportOptions& options, TFunctionRef<int()> newShapeID)
        : FOptions(options), FNewID(newShapeID) {}

    TSvgImportResult read(const QByteArray& svg);

private:
    struct Frame {
        TMatrix matrix;        // user units of this element to millimetres
        int group = 0;         // of this element's own shapes
        int childGroup = 0;    // shared by its children; 0 until issued
        bool root = false;     // each child takes a group of its own
        bool skip = false;     // a definition subtree
        bool text = false;     // a "text" element collecting its text
        bool textBroken = false;
        QString chars;
    };

    void readRoot(const QXmlStreamReader& xml);
    void importSvgElement(const QXmlStreamReader& xml, Frame& frame);
    void finishElement(Frame& frame);
    int childGroupOf(Frame& parent);

    double number(const QXmlStreamAttributes& attrs, const char* name, double fallback) const;
    void addPath(TPathData path, const Frame& frame);
    void addEllipse(double cx, double cy, double rx, double ry, const Frame& frame);
    void addText(Frame& frame);
    void checkPoint(TPointF p) const;
    void countPoints(qsizetype n);
    void warn(const QString& text);
    TVek_Path newShape() const {
        const TShapeStyle& s = FOptions.style;
        return TVek_Path(s.palletIndex, s.color, s.thickness, s.dash, FNewID());
    }

    const TSvgImportOptions& FOptions;
    TFunctionRef<int()> FNewID;
    TSvgImportResult FResult;
    std::vector<std::pair<TPathData, int>> FPaths;  // with their groups
    std::vector<Frame> FStack;
    qsizetype FPoints = 0;
};

bool isSvgElement(const QXmlStreamReader& xml) {
    const QStringView ns = xml.namespaceUri();
    return ns.isEmpty() || ns == kSvgNs;
}

TSvgImportResult TSvgReader::read(const QByteArray& svg) {
    QXmlStreamReader xml(svg);
    // Internal entities expand up to the reader's limit, which stops a
    // billion laughs; outside entities are never fetched (see below).
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (FStack.empty()) {
                readRoot(xml);
                continue;
            }
            if (int(FStack.size()) > kSvgMaxDepth)
                throw FormatError(QStringLiteral("The SVG file nests its elements more than %1 deep (line %2).")
                                      .arg(kSvgMaxDepth)
                                      .arg(xml.lineNumber()));
            Frame& parent = FStack.back();
            Frame frame;
            if (parent.skip || (isSvgElement(xml) && isDefinitionElement(xml.name()))) {
                frame.skip = true;
                FStack.push_back(std::move(frame));
                continue;
            }
            if (parent.text)
                parent.textBroken = true;  // a text split into spans is not read
            frame.group = parent.root ? FNewID() : childGroupOf(parent);
            frame.matrix = parent.matrix;
            importSvgElement(xml, frame);
            FStack.push_back(std::move(frame));
            break;
        }
        case QXmlStreamReader::EndElement: {
            Frame frame = std::move(FStack.back());
            FStack.pop_back();
            finishElement(frame);
            break;
        }
        case QXmlStreamReader::Characters:
            if (!FStack.empty() && FStack.back().text)
                FStack.back().chars += xml.text();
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

    for (auto& [path, group] : FPaths) {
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

void TSvgReader::readRoot(const QXmlStreamReader& xml) {
    Frame root;
    root.root = true;
    if (xml.name() == QLatin1String("svg") && isSvgElement(xml)) {
        // The root's width in millimetres over its viewBox width; user units
        // stay millimetres when either is missing or unusable.
        const QXmlStreamAttributes attrs = xml.attributes();
        const std::optional<double> widthMm =
            attrs.hasAttribute(QLatin1String("width"))
                ? svgLengthToMm(attrs.value(QLatin1String("width")).toString())
                : std::nullopt;
        const std::vector<double> box = scanNumberList(attrs.value(QLatin1String("viewBox")));
        if (widthMm && *widthMm > 0.0 && box.size() >= 4 && std::isfinite(box[2]) && box[2] > 0.0) {
            const double f = *widthMm / box[2];
            if (std::isfinite(f) && f > 0.0)
                FResult.unitFactor = f;
        }
    }
    root.matrix = TMatrix::scaling(FResult.unitFactor, FResult.unitFactor);
    FStack.push_back(std::move(root));
}

int TSvgReader::childGroupOf(Frame& parent) {
    if (parent.childGroup == 0)
        parent.childGroup = FNewID();
    return parent.childGroup;
}

void TSvgReader::finishElement(Frame& frame) {
    if (frame.root || frame.skip)
        return;
    if (frame.text && !frame.textBroken)
        addText(frame);
    // Every element takes one identifier for its children, children or not.
    childGroupOf(frame);
}

double TSvgReader::number(const QXmlStreamAttributes& attrs, const char* name, double fallback) const {
    const QLatin1StringView key(name);
    if (!attrs.hasAttribute(key))
        return fallback;
    const QStringView text = attrs.value(key);
    const std::optional<double> n = plainNumber(text);
    if (!n)
        return fallback;  // with a unit, or not a number
    if (!std::isfinite(*n))
        refuseNumber(text);
    return rounding::halfEven(*n, 4);
}

void TSvgReader::importSvgElement(const QXmlStreamReader& xml, Frame& frame) {
    const QXmlStreamAttributes attrs = xml.attributes();
    if (attrs.hasAttribute(QLatin1String("transform"))) {
        const QString text = attrs.value(QLatin1String("transform")).toString();
        const std::optional<TSvgTransform> t = parseSvgTransform(text);
        if (!t) {
            warn(QStringLiteral("Warning: Invalid transform string format: ") + text);
        } else {
            const TMatrix own = toMatrix(*t);
            if (!finiteMatrix(own))
                refuseNumber(text);
            // The element's own transform acts first, then its ancestors'.
            frame.matrix = own * frame.matrix;
        }
    }
    if (!isSvgElement(xml))
        return;
    const QStringView name = xml.name();
    if (name == QLatin1String("path")) {
        if (!attrs.hasAttribute(QLatin1String("d")))
            return;
        const QString d = attrs.value(QLatin1String("d")).toString();
        TPathData path;
        try {
            path.setText(d);
        } catch (const FormatError&) {
            warn(QStringLiteral("Warning: Invalid path data: ") + d.left(60));
            return;
        }
        addPath(std::move(path), frame);
    } else if (name == QLatin1String("line")) {
        TPathData path;
        path.moveTo(TPointF(float(number(attrs, "x1", 0)), float(number(attrs, "y1", 0))));
        path.lineTo(TPointF(float(number(attrs, "x2", 0)), float(number(attrs, "y2", 0))));
        addPath(std::move(path), frame);
    } else if (name == QLatin1String("rect")) {
        const float x = float(number(attrs, "x", 0)), y = float(number(attrs, "y", 0));
        const float w = float(number(attrs, "width", 0)), h = float(number(attrs, "height", 0));
        TPathData path;
        path.moveTo({x, y});
        path.lineTo({x + w, y});
        path.lineTo({x + w, y + h});
        path.lineTo({x, y + h});
        path.lineTo({x, y});
        addPath(std::move(path), frame);
    } else if (name == QLatin1String("polygon") || name == QLatin1String("polyline")) {
        if (!attrs.hasAttribute(QLatin1String("points")))
            return;
        const QStringView text = attrs.value(QLatin1String("points"));
        const std::vector<double> numbers = scanNumberList(text);
        TPathData path;
        for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
            if (!std::isfinite(numbers[i]) || !std::isfinite(numbers[i + 1]))
                refuseNumber(text);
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
        const double r = number(attrs, "r", 1);
        addEllipse(number(attrs, "cx", 0), number(attrs, "cy", 0), r, r, frame);
    } else if (name == QLatin1String("ellipse")) {
        // A missing radius takes the other's ("auto").
        const bool hasRx = attrs.hasAttribute(QLatin1String("rx")), hasRy = attrs.hasAttribute(QLatin1String("ry"));
        const double rx = number(attrs, "rx", 0), ry = number(attrs, "ry", 0);
        addEllipse(number(attrs, "cx", 0), number(attrs, "cy", 0), hasRx ? rx : ry, hasRy ? ry : rx, frame);
    } else if (name == QLatin1String("text")) {
        frame.text = true;
        frame.textBroken = false;
        const double x = number(attrs, "x", 0), y = number(attrs, "y", 0);
        frame.chars.clear();
        // The anchor is kept in the frame's matrix: (x, y) of its own units.
        frame.matrix = TMatrix::translation(x, y) * frame.matrix;
    }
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
    countPoints(13);
    const TPointF centre = m.map(TPointF(float(cx), float(cy)));
    checkPoint(centre);
    checkPoint(TPointF(float(w), float(h)));
    TVek_Path s = newShape();
    s.setGroupID(frame.group);
    s.drawEllipsePath(centre, float(w), float(h));
    FResult.shapes.push_back(std::move(s));
}

void TSvgReader::addText(Frame& frame) {
    const QString text = frame.chars.trimmed();
    if (text.isEmpty())
        return;
    const TPointF anchor = frame.matrix.map(TPointF(0.0f, 0.0f));
    checkPoint(anchor);
    try {
        TVek_Path s = newShape();
        s.setGroupID(frame.group);
        s.drawTextPath(text, anchor, 10.0f, 0.0f, FOptions.fontFamily, 0.0f, 1.0f);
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

}  // namespace

TSvgImportResult importSVGData(const QByteArray& svg, const TSvgImportOptions& options,
                               TFunctionRef<int()> newShapeID) {
    if (svg.size() > kSvgMaxFileBytes)
        throw FormatError(QStringLiteral("The SVG file is larger than %1 MB; it is not imported.")
                              .arg(kSvgMaxFileBytes / (1024 * 1024)));
    TSvgReader reader(options, newShapeID);
    return reader.read(svg);
}

TSvgImportResult importSVGFile(const QString& fileName, const TSvgImportOptions& options,
                               TFunctionRef<int()> newShapeID) {
    const QFileInfo info(fileName);
    if (info.isFile() && info.size() > kSvgMaxFileBytes)
        throw FormatError(QStringLiteral("The SVG file is larger than %1 MB; it is not imported.")
                              .arg(kSvgMaxFileBytes / (1024 * 1024)));
    return importSVGData(readWholeFile(fileName), options, newShapeID);
}
