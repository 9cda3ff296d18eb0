#include "geometry/path_data.h"

#include "core/errors.h"
#include "core/number_format.h"

#include <QPainterPath>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

constexpr double kPathPi = std::numbers::pi;

// Control distance of a quarter ellipse as a cubic, relative to the half-axis.
constexpr float kCurveKappa = 0.5522847498f;

// A cubic longer than this many flatness steps is cut into this many pieces:
// at the 0.05 mm floor that is 5 m of curve, beyond any pattern, and it keeps
// a damaged file from asking for billions of points.
constexpr double kMaxPiecesPerCubic = 100000.0;

// Beyond this many pieces a cubic is cut no finer than keeps every piece
// within this fraction of the cubic's size from the curve: a circle a
// kilometre wide needs a few thousand pieces, not a hundred thousand, while
// the cubics of any pattern keep their chord pieces.
constexpr double kPiecesBeforeTolerance = 1000.0;
constexpr double kRelativeTolerance = 1.0e-7;

TPointF toPoint(double x, double y) { return {float(x), float(y)}; }

// Below the point where rounding to single precision would overflow; the
// largest single value itself, written with 15 digits, lies just above it.
bool fitsSingle(double v) {
    return std::abs(v) < double(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
}

struct Cubic {
    TPointF p0, p1, p2, p3;
    TPointF at(double t) const {
        const double u = 1.0 - t;
        const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
        return toPoint(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y);
    }
};

// Where a close point leads back to: the last move of the path, else the origin.
TPointF figureStart(const QList<TPathPoint>& points) {
    for (qsizetype i = points.size() - 1; i >= 0; --i)
        if (points[i].kind == TPathPointKind::MoveTo)
            return points[i].point;
    return {0.0f, 0.0f};
}

// Appends cubics approximating the arc of the ellipse (centre cx, cy; radii
// rx, ry; its x axis turned by phi radians) from angle theta to theta + sweep
// (radians), in pieces of at most 90 degrees. The arc's start point is not
// added; the last piece ends exactly at `end` when one is given.
void appendArcCubics(QList<TPathPoint>& points, double cx, double cy, double rx, double ry, double phi,
                     double theta, double sweep, std::optional<TPointF> end = std::nullopt) {
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    auto map = [&](double ux, double uy) {  // unit-circle point -> ellipse point
        const double x = rx * ux, y = ry * uy;
        return toPoint(cx + x * cosPhi - y * sinPhi, cy + x * sinPhi + y * cosPhi);
    };
    const double quarter = kPathPi / 2.0;
    double remaining = sweep;
    while (true) {
        const bool last = std::abs(remaining) <= quarter + 1e-9;
        const double step = last ? remaining : std::copysign(quarter, remaining);
        const double t1 = theta, t2 = theta + step;
        const double k = 4.0 / 3.0 * std::tan(step / 4.0);
        const double c1 = std::cos(t1), s1 = std::sin(t1), c2 = std::cos(t2), s2 = std::sin(t2);
        points.append({TPathPointKind::CurveTo, map(c1 - k * s1, s1 + k * c1)});
        points.append({TPathPointKind::CurveTo, map(c2 + k * s2, s2 - k * c2)});
        points.append({TPathPointKind::CurveTo, last && end ? *end : map(c2, s2)});
        if (last)
            break;
        theta = t2;
        remaining -= step;
    }
}

// ---- Reading the text form ----------------------------------------------

// Reads text of UTF-16 units (QChar) or of ASCII bytes (char): the same
// steps on either, so both give the same points and the same messages.
template <typename Char>
class PathTextReader {
public:
    // marks: the text's commas and close letters when already counted.
    PathTextReader(const Char* text, qsizetype size, qsizetype marks = -1) : text_(text), size_(size), marks_(marks) {}

    QList<TPathPoint> read() {
        points_.reserve(pointsWritten());
        skipBlanks();
        while (!atEnd()) {
            const char16_t command = at(pos_);
            if (!isCommand(command))
                fail(QStringLiteral("a command letter was expected"));
            ++pos_;
            readCommand(char(command));
            skipBlanks();
        }
        return points_;
    }

private:
    // The points of the written form, each "x,y" or a close: counted, so a
    // large file's outlines are neither grown step by step nor given room
    // they never use. Text without commas gets room by its length.
    qsizetype pointsWritten() const {
        qsizetype points = marks_;
        if (points < 0) {
            points = 0;
            for (qsizetype i = 0; i < size_; ++i) {
                const char16_t c = at(i);
                points += c == u',' || c == u'Z' || c == u'z';
            }
        }
        return points > 0 ? points : size_ / 16 + 1;
    }

    static char16_t unit(QChar c) { return c.unicode(); }
    static char16_t unit(char c) { return char16_t(static_cast<unsigned char>(c)); }
    char16_t at(qsizetype i) const { return unit(text_[i]); }

    static bool isCommand(char16_t c) {
        return c < 128 && QByteArrayView("MmLlHhVvCcSsQqTtAaZz").contains(char(c));
    }
    static bool isBlank(char16_t u) { return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f'; }
    static bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }

    bool atEnd() const { return pos_ >= size_; }
    char16_t peek() const { return atEnd() ? char16_t(0) : at(pos_); }
    void skipBlanks() {
        while (!atEnd() && isBlank(at(pos_)))
            ++pos_;
    }

    // The text from `from`, at most count characters.
    QString part(qsizetype from, qsizetype count) const {
        count = std::min(count, size_ - from);
        if constexpr (std::is_same_v<Char, QChar>)
            return QString(text_ + from, count);
        else
            return QString::fromLatin1(text_ + from, count);
    }

    [[noreturn]] void fail(const QString& what) const {
        const QString near = part(std::max<qsizetype>(0, pos_ - 10), 24);
        throw FormatError(QStringLiteral("Malformed path data at character %1 (near \"%2\"): %3.")
                              .arg(pos_ + 1)
                              .arg(near, what));
    }

    // After a command letter or a number: blanks, at most one comma, blanks.
    // A comma must be followed by a further number.
    void skipSeparator() {
        skipBlanks();
        if (peek() == u',') {
            ++pos_;
            skipBlanks();
            if (!startsNumber())
                fail(QStringLiteral("a number was expected after the comma"));
        }
    }

    bool startsNumber() const {
        const char16_t c = peek();
        if (isDigit(c))
            return true;
        if (c == u'+' || c == u'-' || c == u'.') {
            qsizetype p = pos_ + 1;
            if (c != u'.' && p < size_ && at(p) == u'.')
                ++p;
            return p < size_ && isDigit(at(p));
        }
        return false;
    }

    // Digits with at most one point, no exponent, at most 15 digits: the
    // integer they spell and the power of ten it is divided by are exact
    // doubles, so one division rounds exactly as the full conversion does.
    // Nearly every number of a saved outline is of this form.
    static std::optional<double> plainDecimal(const Char* text, qsizetype length) {
        static constexpr std::array<double, 16> kPowers{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        std::uint64_t mantissa = 0;
        int digits = 0, decimals = 0;
        bool point = false;
        for (qsizetype k = 0; k < length; ++k) {
            const char16_t c = unit(text[k]);
            if (c >= u'0' && c <= u'9') {
                mantissa = mantissa * 10 + std::uint64_t(c - u'0');
                ++digits;
                decimals += point ? 1 : 0;
            } else if (c == u'.' && !point) {
                point = true;
            } else {
                return std::nullopt;
            }
        }
        if (digits == 0 || digits > 15)
            return std::nullopt;
        return double(mantissa) / kPowers[std::size_t(decimals)];
    }

    // The common number in one pass: an optional sign, at most 15 digits
    // with at most one point, no exponent. The same value as number().
    std::optional<double> shortNumber() {
        qsizetype p = pos_;
        bool negative = false;
        if (p < size_ && (at(p) == u'-' || at(p) == u'+')) {
            negative = at(p) == u'-';
            ++p;
        }
        std::uint64_t mantissa = 0;
        int digits = 0, decimals = 0;
        for (; p < size_ && isDigit(at(p)); ++p, ++digits)
            mantissa = mantissa * 10 + std::uint64_t(at(p) - u'0');
        if (p < size_ && at(p) == u'.') {
            for (++p; p < size_ && isDigit(at(p)); ++p, ++digits, ++decimals)
                mantissa = mantissa * 10 + std::uint64_t(at(p) - u'0');
        }
        if (digits == 0 || digits > 15 || (p < size_ && (at(p) == u'e' || at(p) == u'E')))
            return std::nullopt;
        static constexpr std::array<double, 16> kPowers{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double value = double(mantissa) / kPowers[std::size_t(decimals)];
        pos_ = p;
        skipSeparator();
        return negative ? -value : value;
    }

    double number() {
        if (const std::optional<double> value = shortNumber())
            return *value;
        if (!startsNumber())
            fail(QStringLiteral("a number was expected"));
        const qsizetype start = pos_;
        bool negative = false;
        if (peek() == u'+' || peek() == u'-') {
            negative = peek() == u'-';
            ++pos_;
        }
        const qsizetype digitsStart = pos_;
        while (isDigit(peek()))
            ++pos_;
        if (peek() == u'.') {
            ++pos_;
            while (isDigit(peek()))
                ++pos_;
        }
        if (peek() == u'e' || peek() == u'E') {
            qsizetype p = pos_ + 1;
            if (p < size_ && (at(p) == u'+' || at(p) == u'-'))
                ++p;
            if (p < size_ && isDigit(at(p))) {
                pos_ = p;
                while (isDigit(peek()))
                    ++pos_;
            }
        }
        // The scan above admits only ASCII, so each code unit is one byte.
        const qsizetype length = pos_ - digitsStart;
        if (const std::optional<double> plain = plainDecimal(text_ + digitsStart, length)) {
            skipSeparator();
            return negative ? -*plain : *plain;
        }
        char small[64];
        std::string large;
        char* digits = small;
        if (length > qsizetype(sizeof small)) {
            large.resize(std::size_t(length));
            digits = large.data();
        }
        const Char* from = text_ + digitsStart;
        for (qsizetype k = 0; k < length; ++k) {
            const char c = char(unit(from[k]));
            digits[k] = c == 'E' ? 'e' : c;
        }
        double value = 0.0;
        const auto result = std::from_chars(digits, digits + length, value);
        if (result.ec != std::errc() || result.ptr != digits + length || !fitsSingle(value)) {
            pos_ = start;
            fail(QStringLiteral("the number is out of range"));
        }
        skipSeparator();
        return negative ? -value : value;
    }

    bool flag() {
        const char16_t c = peek();
        if (c != u'0' && c != u'1')
            fail(QStringLiteral("an arc flag 0 or 1 was expected"));
        ++pos_;
        skipSeparator();
        return c == u'1';
    }

    TPointF pointAt(double x, double y, bool relative) const {
        const double px = relative ? current_.x + x : x;
        const double py = relative ? current_.y + y : y;
        if (!fitsSingle(px) || !fitsSingle(py))
            fail(QStringLiteral("a coordinate is out of range"));
        return toPoint(px, py);
    }
    TPointF readPoint(bool relative) {
        const double x = number();
        const double y = number();
        return pointAt(x, y, relative);
    }

    void add(TPathPointKind kind, TPointF p) { points_.append({kind, p}); }
    void addCubic(TPointF c1, TPointF c2, TPointF end) {
        add(TPathPointKind::CurveTo, c1);
        add(TPathPointKind::CurveTo, c2);
        add(TPathPointKind::CurveTo, end);
        lastCubicControl_ = c2;
        current_ = end;
    }
    void addQuadratic(TPointF q, TPointF end) {
        const TPointF p0 = current_;
        const TPointF c1 = toPoint(p0.x + 2.0 / 3.0 * (double(q.x) - p0.x), p0.y + 2.0 / 3.0 * (double(q.y) - p0.y));
        const TPointF c2 =
            toPoint(end.x + 2.0 / 3.0 * (double(q.x) - end.x), end.y + 2.0 / 3.0 * (double(q.y) - end.y));
        addCubic(c1, c2, end);
        lastQuadControl_ = q;
    }
    TPointF reflected(std::optional<TPointF> control) const {
        if (!control)
            return current_;
        return toPoint(2.0 * current_.x - control->x, 2.0 * current_.y - control->y);
    }

    void readCommand(char command) {
        const bool relative = command >= 'a' && command <= 'z';
        const char upper = relative ? char(command - 32) : command;
        skipBlanks();
        if (upper == 'Z') {
            add(TPathPointKind::Close, subpathStart_);
            current_ = subpathStart_;
            lastCubicControl_.reset();
            lastQuadControl_.reset();
            return;
        }
        bool first = true;
        // A command's arguments repeat until the next command letter.
        do {
            std::optional<TPointF> cubicControl, quadControl;
            switch (upper) {
            case 'M': {
                const TPointF p = readPoint(relative);
                // Pairs after the first one of a move are lines.
                add(first ? TPathPointKind::MoveTo : TPathPointKind::LineTo, p);
                if (first)
                    subpathStart_ = p;
                current_ = p;
                break;
            }
            case 'L': {
                const TPointF p = readPoint(relative);
                add(TPathPointKind::LineTo, p);
                current_ = p;
                break;
            }
            case 'H': {
                const double x = number();
                const TPointF p = pointAt(x, relative ? 0.0 : double(current_.y), relative);
                add(TPathPointKind::LineTo, p);
                current_ = p;
                break;
            }
            case 'V': {
                const double y = number();
                const TPointF p = pointAt(relative ? 0.0 : current_.x, y, relative);
                add(TPathPointKind::LineTo, p);
                current_ = p;
                break;
            }
            case 'C': {
                const TPointF c1 = readPoint(relative);
                const TPointF c2 = readPoint(relative);
                const TPointF end = readPoint(relative);
                addCubic(c1, c2, end);
                cubicControl = c2;
                break;
            }
            case 'S': {
                const TPointF c1 = reflected(lastCubicControl_);
                const TPointF c2 = readPoint(relative);
                const TPointF end = readPoint(relative);
                addCubic(c1, c2, end);
                cubicControl = c2;
                break;
            }
            case 'Q': {
                const TPointF q = readPoint(relative);
                const TPointF end = readPoint(relative);
                addQuadratic(q, end);
                quadControl = q;
                break;
            }
            case 'T': {
                const TPointF q = reflected(lastQuadControl_);
                const TPointF end = readPoint(relative);
                addQuadratic(q, end);
                quadControl = q;
                break;
            }
            case 'A': {
                const double rx = number();
                const double ry = number();
                const double rotation = number();
                const bool largeArc = flag();
                const bool sweep = flag();
                const TPointF end = readPoint(relative);
                addSvgArc(rx, ry, rotation, largeArc, sweep, end);
                break;
            }
            default:
                fail(QStringLiteral("unknown command"));
            }
            lastCubicControl_ = cubicControl;
            lastQuadControl_ = quadControl;
            first = false;
        } while (startsNumber());
        if (peek() == u',')
            fail(QStringLiteral("a comma may only separate numbers"));
    }

    // The endpoint-to-centre conversion of SVG elliptical arcs.
    void addSvgArc(double rx, double ry, double rotationDeg, bool largeArc, bool sweepFlag, TPointF end) {
        const TPointF start = current_;
        current_ = end;
        if (start == end)
            return;  // an arc to its own start draws nothing
        rx = std::abs(rx);
        ry = std::abs(ry);
        if (rx == 0.0 || ry == 0.0) {
            add(TPathPointKind::LineTo, end);
            return;
        }
        const double phi = std::fmod(rotationDeg, 360.0) * kPathPi / 180.0;
        const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
        const double hx = (double(start.x) - end.x) / 2.0, hy = (double(start.y) - end.y) / 2.0;
        const double x1 = cosPhi * hx + sinPhi * hy;
        const double y1 = -sinPhi * hx + cosPhi * hy;
        // Radii too small to reach the end point are scaled up until they just do.
        const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
        if (lambda > 1.0) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double rx2 = rx * rx, ry2 = ry * ry;
        const double num = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
        const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
        double factor = std::sqrt(std::max(0.0, num / den));
        if (largeArc == sweepFlag)
            factor = -factor;
        const double cx1 = factor * rx * y1 / ry;
        const double cy1 = -factor * ry * x1 / rx;
        const double cx = cosPhi * cx1 - sinPhi * cy1 + (double(start.x) + end.x) / 2.0;
        const double cy = sinPhi * cx1 + cosPhi * cy1 + (double(start.y) + end.y) / 2.0;
        const double theta1 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
        const double theta2 = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx);
        double delta = theta2 - theta1;
        if (sweepFlag && delta < 0)
            delta += 2.0 * kPathPi;
        else if (!sweepFlag && delta > 0)
            delta -= 2.0 * kPathPi;
        appendArcCubics(points_, cx, cy, rx, ry, phi, theta1, delta, end);
    }

    const Char* text_;
    qsizetype size_ = 0;
    qsizetype marks_ = -1;
    qsizetype pos_ = 0;
    QList<TPathPoint> points_;
    TPointF current_;
    TPointF subpathStart_;
    std::optional<TPointF> lastCubicControl_;
    std::optional<TPointF> lastQuadControl_;
};

}  // namespace

// ---- TMatrix ------------------------------------------------------------

TMatrix TMatrix::rotation(double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0.0, 0.0};
}

TMatrix TMatrix::scaling(double sx, double sy) { return {sx, 0.0, 0.0, sy, 0.0, 0.0}; }

TMatrix TMatrix::translation(double dx, double dy) { return {1.0, 0.0, 0.0, 1.0, dx, dy}; }

TMatrix TMatrix::operator*(const TMatrix& then) const {
    const TMatrix& b = then;
    return {m11 * b.m11 + m12 * b.m21,        m11 * b.m12 + m12 * b.m22,
            m21 * b.m11 + m22 * b.m21,        m21 * b.m12 + m22 * b.m22,
            m31 * b.m11 + m32 * b.m21 + b.m31, m31 * b.m12 + m32 * b.m22 + b.m32};
}

TPointF TMatrix::map(TPointF p) const {
    const double x = p.x, y = p.y;
    return toPoint(x * m11 + y * m21 + m31, x * m12 + y * m22 + m32);
}

// ---- TPathData ----------------------------------------------------------

TPathData TPathData::fromText(const QString& text) {
    TPathData path;
    path.setText(text);
    return path;
}

TPointF TPathData::lastPoint() const { return points_.isEmpty() ? TPointF() : points_.last().point; }

void TPathData::clear() { points_.clear(); }

void TPathData::moveTo(TPointF p) { points_.append({TPathPointKind::MoveTo, p}); }

void TPathData::lineTo(TPointF p) { points_.append({TPathPointKind::LineTo, p}); }

void TPathData::curveTo(TPointF c1, TPointF c2, TPointF end) {
    points_.append({TPathPointKind::CurveTo, c1});
    points_.append({TPathPointKind::CurveTo, c2});
    points_.append({TPathPointKind::CurveTo, end});
}

// The close point carries the figure's start, so the current point after it
// is where the figure began.
void TPathData::closePath() { points_.append({TPathPointKind::Close, figureStart(points_)}); }

void TPathData::append(const TPathData& other) { points_.append(other.points_); }

void TPathData::translate(float dx, float dy) {
    for (TPathPoint& p : points_)
        p.point = TPointF(p.point.x + dx, p.point.y + dy);
}

void TPathData::applyMatrix(const TMatrix& m) {
    for (TPathPoint& p : points_)
        p.point = m.map(p.point);
}

void TPathData::addEllipse(const TRectF& rect) {
    // Single-precision arithmetic, as the outline is stored.
    const float cx = rect.left + rect.width() / 2.0f;
    const float cy = rect.top + rect.height() / 2.0f;
    const float px = kCurveKappa * (rect.width() / 2.0f);
    const float py = kCurveKappa * (rect.height() / 2.0f);
    moveTo({rect.left, cy});
    curveTo({rect.left, cy - py}, {cx - px, rect.top}, {cx, rect.top});
    curveTo({cx + px, rect.top}, {rect.right, cy - py}, {rect.right, cy});
    curveTo({rect.right, cy + py}, {cx + px, rect.bottom}, {cx, rect.bottom});
    curveTo({cx - px, rect.bottom}, {rect.left, cy + py}, {rect.left, cy});
}

void TPathData::addArc(TPointF center, TPointF radius, float startAngle, float sweepAngle) {
    const double start = double(startAngle) * kPathPi / 180.0;
    const double sweep = std::clamp(double(sweepAngle) * kPathPi / 180.0, -2.0 * kPathPi, 2.0 * kPathPi);
    if (!(std::abs(sweep) >= 1e-10))  // also refuses a NaN sweep
        return;
    moveTo(toPoint(center.x + radius.x * std::cos(start), center.y + radius.y * std::sin(start)));
    appendArcCubics(points_, center.x, center.y, radius.x, radius.y, 0.0, start, sweep);
}

namespace {

double flatnessOf(float flatness) {
    constexpr float kFloor = 0.05f;
    return flatness >= kFloor ? flatness : kFloor;  // a NaN takes the floor too
}

// The pieces flatten cuts a cubic into: one per flatness step of its length
// (from the chords through t = 0, 1/6, 2/6, 3/6, 4/6, 1), bounded as above.
double piecesOf(const Cubic& cubic, double f) {
    static constexpr double kStations[] = {0.0, 1.0 / 6.0, 2.0 / 6.0, 3.0 / 6.0, 4.0 / 6.0, 1.0};
    double estimate = 0.0;
    TPointF previous = cubic.at(kStations[0]);
    for (int s = 1; s < 6; ++s) {
        const TPointF next = cubic.at(kStations[s]);
        estimate += std::hypot(double(next.x) - previous.x, double(next.y) - previous.y);
        previous = next;
    }
    double pieces = std::min(estimate / f, kMaxPiecesPerCubic);
    if (pieces > kPiecesBeforeTolerance) {
        // A chord over a parameter step h strays at most h²/8 · max|B''| from
        // the curve, and |B''| is at most 6 × the larger second difference.
        const auto d = [](TPointF a, TPointF b, TPointF c) {
            return std::hypot(double(a.x) - 2.0 * b.x + c.x, double(a.y) - 2.0 * b.y + c.y);
        };
        const double bend = std::max(d(cubic.p0, cubic.p1, cubic.p2), d(cubic.p1, cubic.p2, cubic.p3));
        double size = 0.0;
        for (TPointF p : {cubic.p1, cubic.p2, cubic.p3})
            size = std::max(size, std::hypot(double(p.x) - cubic.p0.x, double(p.y) - cubic.p0.y));
        const double needed = std::ceil(std::sqrt(0.75 * bend / (kRelativeTolerance * size)));
        if (std::isfinite(needed))
            pieces = std::min(pieces, std::max(needed, kPiecesBeforeTolerance));
    }
    return std::nearbyint(pieces);  // ties to even
}

}  // namespace

qsizetype TPathData::flattenedCount(float flatness) const {
    const double f = flatnessOf(flatness);
    qsizetype count = 0;
    TPointF current;
    for (qsizetype i = 0; i < points_.size(); ++i) {
        const TPathPoint& p = points_[i];
        if (p.kind != TPathPointKind::CurveTo || i + 2 >= points_.size()) {
            ++count;
            current = p.point;
            continue;
        }
        const Cubic cubic{current, p.point, points_[i + 1].point, points_[i + 2].point};
        i += 2;
        const double pieces = piecesOf(cubic, f);
        count += pieces > 2.0 ? qsizetype(pieces) : 1;
        current = cubic.p3;
    }
    return count;
}

void TPathData::flatten(float flatness) {
    const double f = flatnessOf(flatness);
    // Counted first: a long curve cut into thousands of chords would
    // otherwise move its points again with every growth of the list.
    QList<TPathPoint> out;
    out.reserve(flattenedCount(flatness));
    TPointF current;
    for (qsizetype i = 0; i < points_.size(); ++i) {
        const TPathPoint& p = points_[i];
        if (p.kind != TPathPointKind::CurveTo || i + 2 >= points_.size()) {
            out.append(p.kind == TPathPointKind::CurveTo ? TPathPoint{TPathPointKind::LineTo, p.point} : p);
            current = p.point;
            continue;
        }
        const Cubic cubic{current, p.point, points_[i + 1].point, points_[i + 2].point};
        i += 2;
        const double pieces = piecesOf(cubic, f);
        if (pieces > 2.0) {
            const int n = int(pieces);
            for (int j = 0; j <= n - 2; ++j)
                out.append({TPathPointKind::LineTo, cubic.at(double(j) / double(n - 1))});
        }
        out.append({TPathPointKind::LineTo, cubic.p3});
        current = cubic.p3;
    }
    points_ = std::move(out);
}

TRectF TPathData::bounds() const {
    bool any = false;
    TRectF box;
    for (const TPathPoint& p : points_) {
        if (p.kind == TPathPointKind::Close)
            continue;  // repeats the figure's start
        if (!any) {
            box = TRectF(p.point, p.point);
            any = true;
            continue;
        }
        box.left = std::min(box.left, p.point.x);
        box.top = std::min(box.top, p.point.y);
        box.right = std::max(box.right, p.point.x);
        box.bottom = std::max(box.bottom, p.point.y);
    }
    return box;
}

QString TPathData::toText() const {
    // Built as bytes (the text is ASCII) and widened once.
    constexpr qsizetype kMaxPointChars = 2 * numfmt::kGeneralMaxChars + 3;
    QByteArray out;
    out.resize(points_.size() * kMaxPointChars + 4);
    char* const begin = out.data();
    char* w = begin;
    auto point = [&w](TPointF p) {
        w = numfmt::generalTo(w, double(p.x));
        *w++ = ',';
        w = numfmt::generalTo(w, double(p.y));
    };
    for (qsizetype i = 0; i < points_.size(); ++i) {
        const TPathPoint& p = points_[i];
        switch (p.kind) {
        case TPathPointKind::MoveTo:
            *w++ = 'M';
            point(p.point);
            break;
        case TPathPointKind::LineTo:
            *w++ = 'L';
            point(p.point);
            break;
        case TPathPointKind::CurveTo:
            // curveTo() only ever adds whole triples.
            *w++ = 'C';
            point(p.point);
            for (int k = 1; k <= 2 && i + 1 < points_.size(); ++k) {
                ++i;
                *w++ = ' ';
                point(points_[i].point);
            }
            break;
        case TPathPointKind::Close:
            *w++ = 'Z';
            break;
        }
        *w++ = ' ';
    }
    return QString::fromLatin1(begin, w - begin);
}

void TPathData::setText(const QString& text) { points_ = PathTextReader<QChar>(text.constData(), text.size()).read(); }

void TPathData::setText(std::string_view text) {
    // One pass without branches over the whole text, which the compiler
    // widens: whether it is ASCII, and how many points it writes.
    unsigned high = 0;
    qsizetype marks = 0;
    for (const char c : text) {
        high |= static_cast<unsigned char>(c);
        marks += qsizetype(c == ',') + qsizetype(c == 'Z') + qsizetype(c == 'z');
    }
    if (high & 0x80u) {
        setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
        return;
    }
    points_ = PathTextReader<char>(text.data(), qsizetype(text.size()), marks).read();
}

QPainterPath TPathData::toPainterPath() const {
    QPainterPath path;
    bool afterClose = false;
    TPointF start;
    for (qsizetype i = 0; i < points_.size(); ++i) {
        const TPathPoint& p = points_[i];
        if (afterClose && p.kind != TPathPointKind::MoveTo)
            path.moveTo(start.toQPointF());  // a figure continued after a close starts where it began
        afterClose = false;
        switch (p.kind) {
        case TPathPointKind::MoveTo:
            path.moveTo(p.point.toQPointF());
            break;
        case TPathPointKind::LineTo:
            path.lineTo(p.point.toQPointF());
            break;
        case TPathPointKind::CurveTo:
            if (i + 2 < points_.size()) {
                path.cubicTo(p.point.toQPointF(), points_[i + 1].point.toQPointF(), points_[i + 2].point.toQPointF());
                i += 2;
            } else {
                path.lineTo(p.point.toQPointF());
            }
            break;
        case TPathPointKind::Close:
            path.closeSubpath();
            start = p.point;
            afterClose = true;
            break;
        }
    }
    return path;
}
