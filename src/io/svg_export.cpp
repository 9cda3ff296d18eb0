#include "io/svg_export.h"

#include "core/number_format.h"
#include "core/version.h"
#include "io/export_chain.h"
#include "geometry/geometry_routines.h"
#include "model/vek_path.h"

#include <QXmlStreamWriter>

#include <cmath>
#include <vector>

namespace {

QString f3(double v) { return exportFixed(v, 3); }

// "x,y" with the given decimals.
QString pair(TPointF p, int decimals) {
    return exportFixed(p.x, decimals) + QLatin1Char(',') + exportFixed(p.y, decimals);
}

// The arc as cubics of at most 90 degrees, in order from its start: equal
// pieces cut from a copy, each turned into one cubic.
std::vector<TVek_Path> arcAsCubics(const TVek_Path& arc) {
    TVek_Path rest = arc.createCopy();
    std::vector<TVek_Path> pieces = rest.splitArc();
    pieces.push_back(std::move(rest));
    for (TVek_Path& piece : pieces)
        piece.convertArcToBezier();
    return pieces;
}

void strokeAttributes(QXmlStreamWriter& xml, const TVek_Path& shape) {
    xml.writeAttribute(QStringLiteral("stroke"), alphaColorToHtml(shape.Color()));
    xml.writeAttribute(QStringLiteral("stroke-width"), f3(double(shape.Thickness()) * 0.1));
}

void outlinePath(QXmlStreamWriter& xml, const TVek_Path& shape) {
    xml.writeStartElement(QStringLiteral("path"));
    xml.writeAttribute(QStringLiteral("d"), shape.pathText());
    xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
    setDashArrayForSVG(xml, shape);
}

void circle(QXmlStreamWriter& xml, TPointF centre, const QString& radius) {
    xml.writeStartElement(QStringLiteral("circle"));
    xml.writeAttribute(QStringLiteral("cx"), f3(centre.x));
    xml.writeAttribute(QStringLiteral("cy"), f3(centre.y));
    xml.writeAttribute(QStringLiteral("r"), radius);
    xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
}

}  // namespace

QString exportFixed(double value, int decimals) {
    QString text = numfmt::fixed(value, decimals);
    if (std::signbit(value) && !text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('-'));
    return text;
}

void setDashArrayForSVG(QXmlStreamWriter& xml, const TVek_Path& shape) {
    if (!shape.ExportStrokeDashToSVG())
        return;
    const char* pattern = nullptr;
    switch (shape.Dash()) {
    case TStrokeDash::Dash:
        pattern = "3 1";
        break;
    case TStrokeDash::Dot:
        pattern = "1";
        break;
    case TStrokeDash::DashDot:
        pattern = "3 1 1 1";
        break;
    case TStrokeDash::DashDotDot:
        pattern = "3 1 1 1 1 1";
        break;
    case TStrokeDash::Solid:
    case TStrokeDash::Custom:
        return;
    }
    xml.writeAttribute(QStringLiteral("stroke-dasharray"), QString::fromLatin1(pattern));
}

QString ToSVG_path(const TVek_Path& shape, bool Skip_M) {
    const QString& kind = shape.ShapeType();
    if (kind == shape_kind::Arc) {
        QString text;
        const std::vector<TVek_Path> pieces = arcAsCubics(shape);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const TVek_Path& p = pieces[i];
            if (i == 0 && !Skip_M)
                text += QLatin1Char('M') + pair(p.StartPt(), 4) + QLatin1Char(' ');
            text += QLatin1Char('C') + pair(p.BezierCp1(), 4) + QLatin1Char(' ') + pair(p.BezierCp2(), 4)
                    + QLatin1Char(' ') + pair(p.EndPt(), 4) + QLatin1Char(' ');
        }
        return text;
    }
    QString text;
    if (!Skip_M)
        text += QLatin1Char('M') + pair(shape.StartPt(), 3) + QLatin1Char(' ');
    if (kind == shape_kind::Line) {
        text += QLatin1Char('L') + pair(shape.EndPt(), 3) + QLatin1Char(' ');
    } else if (kind == shape_kind::Bezier) {
        text += QLatin1Char('C') + pair(shape.BezierCp1(), 3) + QLatin1Char(' ') + pair(shape.BezierCp2(), 3)
                + QLatin1Char(' ') + pair(shape.EndPt(), 3) + QLatin1Char(' ');
    }
    return text;
}

void addToSVG(QXmlStreamWriter& xml, const TVek_Path& shape, bool ConvertHolesToDots, float DotSize) {
    const QString& kind = shape.ShapeType();
    if (kind == shape_kind::Line) {
        xml.writeStartElement(QStringLiteral("line"));
        xml.writeAttribute(QStringLiteral("x1"), f3(shape.StartPt().x));
        xml.writeAttribute(QStringLiteral("y1"), f3(shape.StartPt().y));
        xml.writeAttribute(QStringLiteral("x2"), f3(shape.EndPt().x));
        xml.writeAttribute(QStringLiteral("y2"), f3(shape.EndPt().y));
        setDashArrayForSVG(xml, shape);
    } else if (kind == shape_kind::Bezier) {
        xml.writeStartElement(QStringLiteral("path"));
        xml.writeAttribute(QStringLiteral("d"), QLatin1Char('M') + pair(shape.StartPt(), 3) + QStringLiteral(" C")
                                                    + pair(shape.BezierCp1(), 3) + QLatin1Char(' ')
                                                    + pair(shape.BezierCp2(), 3) + QLatin1Char(' ')
                                                    + pair(shape.EndPt(), 3));
        xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        setDashArrayForSVG(xml, shape);
    } else if (kind == shape_kind::Ellipse) {
        if (shape.Width() == shape.Height()) {
            circle(xml, shape.Center(), f3(double(shape.Width()) / 2.0));
        } else {
            // The rotation is not written: the axes are the unrotated ellipse's.
            xml.writeStartElement(QStringLiteral("ellipse"));
            xml.writeAttribute(QStringLiteral("cx"), f3(shape.Center().x));
            xml.writeAttribute(QStringLiteral("cy"), f3(shape.Center().y));
            xml.writeAttribute(QStringLiteral("rx"), f3(double(shape.Width()) / 2.0));
            xml.writeAttribute(QStringLiteral("ry"), f3(double(shape.Height()) / 2.0));
            xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        }
        setDashArrayForSVG(xml, shape);
    } else if (kind == shape_kind::Arc) {
        if (std::abs(shape.SweepAngle()) <= 180.0f) {
            // A single cubic for a half circle strays 1.8 % of the radius from
            // it; pieces of at most 90 degrees stay within 0.03 %.
            const std::vector<TVek_Path> pieces = arcAsCubics(shape);
            QString d = QLatin1Char('M') + pair(pieces.front().StartPt(), 3);
            for (const TVek_Path& p : pieces)
                d += QStringLiteral(" C") + pair(p.BezierCp1(), 3) + QLatin1Char(' ') + pair(p.BezierCp2(), 3)
                     + QLatin1Char(' ') + pair(p.EndPt(), 3);
            xml.writeStartElement(QStringLiteral("path"));
            xml.writeAttribute(QStringLiteral("d"), d);
            xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
            setDashArrayForSVG(xml, shape);
        } else {
            outlinePath(xml, shape);
        }
    } else if (kind == shape_kind::Dot || (kind == shape_kind::Hole && ConvertHolesToDots)) {
        circle(xml, shape.Center(), exportFixed(DotSize, 2));
    } else if (kind == shape_kind::Hole || kind == shape_kind::Text || kind == shape_kind::Other) {
        outlinePath(xml, shape);
    } else {
        return;
    }
    strokeAttributes(xml, shape);
    xml.writeEndElement();
}

QString chainStrokeColour(TAlphaColor colour) {
    return QStringLiteral("#%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

void createSVGRoot(QXmlStreamWriter& xml, const TRectF& bounds) {
    double left = bounds.left, top = bounds.top;
    double width = bounds.width(), height = bounds.height();
    if (width == 0.0) {
        left -= 0.5;
        width = 1.0;
    }
    if (height == 0.0) {
        top -= 0.5;
        height = 1.0;
    }
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeAttribute(QStringLiteral("xmlns"), kSvgNamespace);
    xml.writeAttribute(QStringLiteral("xmlns:svg"), kSvgNamespace);
    xml.writeAttribute(QStringLiteral("width"), f3(width) + QStringLiteral("mm"));
    xml.writeAttribute(QStringLiteral("height"), f3(height) + QStringLiteral("mm"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("viewBox"), f3(left) + QLatin1Char(' ') + f3(top) + QLatin1Char(' ')
                                                      + f3(width) + QLatin1Char(' ') + f3(height));
    xml.writeAttribute(QStringLiteral("preserveAspectRatio"), QStringLiteral("none"));
    xml.writeTextElement(QStringLiteral("desc"),
                         QStringLiteral("Created with TesvanoCAD v%1 by Marrowick.").arg(tesvano::kProgramVersion));
}

QByteArray svgDocument(const TExportPlan& plan, const TExportOptions& options) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    createSVGRoot(xml, plan.bounds);
    xml.writeStartElement(QStringLiteral("g"));
    for (const TExportItem& item : plan.items) {
        if (!item.isChain()) {
            addToSVG(xml, item.pieces.front(), options.holesAsDots, options.dotRadius);
            continue;
        }
        QString d;
        for (std::size_t i = 0; i < item.pieces.size(); ++i)
            d += ToSVG_path(item.pieces[i], i > 0);
        const TVek_Path& last = item.pieces.back();
        xml.writeStartElement(QStringLiteral("path"));
        xml.writeAttribute(QStringLiteral("d"), d);
        xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        setDashArrayForSVG(xml, last);
        xml.writeAttribute(QStringLiteral("stroke"), chainStrokeColour(last.Color()));
        xml.writeAttribute(QStringLiteral("stroke-width"), f3(double(last.Thickness()) * 0.1));
        xml.writeEndElement();
    }
    xml.writeEndElement();  // g
    xml.writeEndElement();  // svg
    xml.writeEndDocument();
    return bytes;
}
