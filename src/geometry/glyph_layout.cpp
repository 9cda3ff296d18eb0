#include "geometry/glyph_layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>

#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace {

// Glyphs are laid out at this pixel size without hinting and scaled to the
// requested size, so outlines and metrics scale linearly and do not depend on
// the screen's resolution.
constexpr int kReferencePixels = 256;

QFont referenceFont(const QString& family) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kReferencePixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

// A contour that returns to its start ends with a close point, as a filled
// glyph's contours do.
TPathData toPathData(const QPainterPath& path, double scale) {
    TPathData out;
    auto pt = [scale](double x, double y) {
        return TPointF(static_cast<float>(x * scale), static_cast<float>(y * scale));
    };
    TPointF contourStart;
    TPointF current;
    bool open = false;
    auto closeIfReturned = [&]() {
        if (open && current == contourStart)
            out.closePath();
        open = false;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfReturned();
            contourStart = current = pt(e.x, e.y);
            out.moveTo(current);
            break;
        case QPainterPath::LineToElement:
            current = pt(e.x, e.y);
            out.lineTo(current);
            open = true;
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < path.elementCount()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                current = pt(end.x, end.y);
                out.curveTo(pt(e.x, e.y), pt(c2.x, c2.y), current);
                open = true;
            }
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    closeIfReturned();
    return out;
}

// Texts are laid out one UTF-16 unit at a time, so the same few glyphs are
// asked for again and again: a family's font and each single glyph's
// reference-size advance and outline are kept, and a long text shapes each
// distinct letter once instead of once per letter. Scaling happens on every
// call, from the same doubles, so a kept glyph gives the very numbers a fresh
// one would. Layouts may run on several threads.
class QtGlyphSource final : public TGlyphSource {
public:
    TExtent measure(const QString& text, const QString& family, float size) const override {
        const double scale = size / double(kReferencePixels);
        const std::lock_guard lock(FMutex);
        TFamily& f = familyOf(family);
        const double advance = text.size() == 1 ? glyphOf(f, text).advance : f.metrics.horizontalAdvance(text);
        return {static_cast<float>(advance * scale), static_cast<float>(f.metrics.height() * scale)};
    }

    TPathData outline(const QString& text, const QString& family, float size) const override {
        const double scale = size / double(kReferencePixels);
        const std::lock_guard lock(FMutex);
        TFamily& f = familyOf(family);
        if (text.size() == 1)
            return toPathData(glyphOf(f, text).path, scale);
        QPainterPath path;
        path.addText(QPointF(0.0, f.metrics.ascent()), f.font, text);
        return toPathData(path, scale);
    }

private:
    struct TGlyph {
        double advance = 0.0;
        QPainterPath path;
    };
    struct TFamily {
        explicit TFamily(const QString& name) : font(referenceFont(name)), metrics(font) {}
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, TGlyph> glyphs;
    };

    // Bounds on what is kept: far more than any drawing's letters, and small
    // beside the fonts themselves.
    static constexpr qsizetype kMaxFamilies = 64;
    static constexpr qsizetype kMaxGlyphsPerFamily = 4096;

    TFamily& familyOf(const QString& name) const {
        auto it = FFamilies.find(name);
        if (it != FFamilies.end())
            return *it->second;
        if (qsizetype(FFamilies.size()) >= kMaxFamilies)
            FFamilies.clear();
        return *FFamilies.emplace(name, std::make_unique<TFamily>(name)).first->second;
    }

    static const TGlyph& glyphOf(TFamily& f, const QString& text) {
        auto it = f.glyphs.constFind(text);
        if (it != f.glyphs.constEnd())
            return *it;
        if (f.glyphs.size() >= kMaxGlyphsPerFamily)
            f.glyphs.clear();
        TGlyph glyph;
        glyph.advance = f.metrics.horizontalAdvance(text);
        glyph.path.addText(QPointF(0.0, f.metrics.ascent()), f.font, text);
        return *f.glyphs.insert(text, std::move(glyph));
    }

    mutable std::mutex FMutex;
    mutable std::unordered_map<QString, std::unique_ptr<TFamily>> FFamilies;
};

}  // namespace

const TGlyphSource& systemGlyphSource() {
    static const QtGlyphSource source;
    return source;
}

TTextOutline layoutTextOutline(const TGlyphSource& glyphs, const QString& text, TPointF startPt, float fontSize,
                               float rotationDeg, const QString& family, float radius, float stretch) {
    constexpr double pi = std::numbers::pi;
    TTextOutline result;
    const double rot = rotationDeg * pi / 180.0;
    double s = stretch;  // may be squeezed below; the caller keeps the stretch it gave

    const TGlyphSource::TExtent whole = glyphs.measure(text, family, fontSize);
    const double W = whole.width;
    result.height = whole.height;

    const bool bent = radius > 0.0f;
    const TPointF C(startPt.x + radius, startPt.y);
    double A = 0.0;  // angle the text covers on the circle
    if (bent) {
        A = W * s / radius;
        if (A > 2.0 * pi && W > 0.0) {
            A = 2.0 * pi;
            s = 2.0 * pi * radius / W;
        }
    }

    const qsizetype n = text.size();
    std::vector<TGlyphSource::TExtent> box(static_cast<size_t>(n));
    std::vector<double> pos(static_cast<size_t>(n), 0.0);
    double T = 0.0;
    for (qsizetype i = 0; i < n; ++i) {
        box[i] = glyphs.measure(QString(text[i]), family, fontSize);
        T += box[i].width;
        if (i > 0)
            pos[i] = bent ? pos[i - 1] + (box[i - 1].width + box[i].width) * s / 2.0
                          : pos[i - 1] + box[i - 1].width * s;
    }
    result.totalWidth = static_cast<float>(T);

    const double span = T * s;
    for (qsizetype i = 0; i < n; ++i) {
        TPathData glyph = glyphs.outline(QString(text[i]), family, fontSize);
        const float w = box[i].width;
        const float h = box[i].height;
        if (bent) {
            // A zero span (no width, or stretch 0) puts every glyph at the start.
            const double phi = (i == 0 || span == 0.0) ? 0.0 : A * pos[i] / span;
            const double theta = rot + phi;
            glyph.translate(-w / 2.0f, -h / 2.0f);
            glyph.applyMatrix(TMatrix::rotation(theta - pi / 2.0));
            glyph.translate(static_cast<float>(C.x + radius * std::cos(theta - pi)),
                            static_cast<float>(C.y + radius * std::sin(theta - pi)));
        } else {
            glyph.translate(static_cast<float>(startPt.x + pos[i]), startPt.y - h / 2.0f);
        }
        result.outline.append(glyph);
    }
    return result;
}
