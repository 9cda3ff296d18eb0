#include "io/dxf_export.h"

#include "core/errors.h"
#include "core/version.h"
#include "io/dxf_r14_writer.h"
#include "io/export_chain.h"
#include "io/export_progress.h"
#include "model/vek_path.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

void line(std::string& out, const char* text) {
    out += text;
    out += "\r\n";
}

void lines(std::string& out, std::initializer_list<const char*> texts) {
    for (const char* t : texts)
        line(out, t);
}

// "%.3f" with "." whatever the locale; a value that rounds to zero keeps its
// minus ("-0.000"), as to_chars writes it.
void fixed3(std::string& out, double value) {
    if (!std::isfinite(value))
        throw FormatError(QStringLiteral("A coordinate is not a finite number."));
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    out.append(buffer, std::size_t(result.ptr - buffer));
    out += "\r\n";
}

void r12Line(std::string& out, TPointF a, TPointF b, const std::string& layer, float f) {
    lines(out, {"0", "LINE", "8"});
    out += layer;
    out += "\r\n10\r\n";
    fixed3(out, a.x);
    line(out, "20");
    fixed3(out, double(a.y) * f);
    line(out, "11");
    fixed3(out, b.x);
    line(out, "21");
    fixed3(out, double(b.y) * f);
}

void r12Circle(std::string& out, TPointF c, double radius, const std::string& layer, float f) {
    lines(out, {"0", "CIRCLE", "8"});
    out += layer;
    out += "\r\n10\r\n";
    fixed3(out, c.x);
    line(out, "20");
    fixed3(out, double(c.y) * f);
    line(out, "40");
    fixed3(out, radius);
}

void r12Outline(std::string& out, const TVek_Path& shape, const std::string& layer, float f) {
    for (const TRectF& piece : shape.getIntervals(false))
        r12Line(out, piece.topLeft(), piece.bottomRight(), layer, f);
}

bool isCircle(const TVek_Path& s) { return std::abs(double(s.Width()) - double(s.Height())) <= 1e-12; }

// The direction, in degrees clockwise on the canvas, of the ellipse's width
// axis as its outline lies: the outline's point farthest from the centre ends
// the longer axis. The canvas draws the outline, so its orientation is what
// the user sees, whatever the rotation field holds.
double ellipseWidthAxisDegrees(const TVek_Path& s) {
    const TPointF c = s.Center();
    double best = -1.0, angle = 0.0;
    for (const TPathPoint& p : s.Data().points()) {
        const double dx = double(p.point.x) - c.x, dy = double(p.point.y) - c.y;
        const double d = dx * dx + dy * dy;
        if (d > best) {
            best = d;
            angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
        }
    }
    return s.Width() >= s.Height() ? angle : angle - 90.0;
}

const QString kNoLinetype;

}  // namespace

void addToDXF(const TVek_Path& shape, std::string* DxfR12, TDXFR14Writer* DxfR14, bool ConvertHolesToDots,
              float DotSize, const QString& LayerName, bool FlipYAixis) {
    const QString& kind = shape.ShapeType();
    const bool dot = kind == shape_kind::Dot || (kind == shape_kind::Hole && ConvertHolesToDots);
    const bool outline = kind == shape_kind::Hole || kind == shape_kind::Text || kind == shape_kind::Other;
    if (DxfR12) {
        const std::string layer = LayerName.toStdString();
        const float f = FlipYAixis ? -1.0f : 1.0f;
        if (kind == shape_kind::Line) {
            r12Line(*DxfR12, shape.StartPt(), shape.EndPt(), layer, f);
            for (const TArrowHead& h : arrowHeadsOf(shape)) {
                r12Line(*DxfR12, h.tip, h.arm1, layer, f);
                r12Line(*DxfR12, h.tip, h.arm2, layer, f);
            }
        }
        else if (kind == shape_kind::Ellipse && isCircle(shape))
            r12Circle(*DxfR12, shape.Center(), double(shape.Width()) / 2.0, layer, f);
        else if (kind == shape_kind::Bezier || kind == shape_kind::Ellipse || kind == shape_kind::Arc)
            r12Outline(*DxfR12, shape, layer, f);
        else if (dot)
            r12Circle(*DxfR12, shape.Center(), DotSize, layer, f);
        else if (outline)
            r12Outline(*DxfR12, shape, layer, f);
        return;
    }
    if (!DxfR14)
        return;
    TDXFR14Writer& w = *DxfR14;
    const QString layer = QString::number(shape.PalletIndex());
    const TStrokeDash dash = shape.Dash();
    if (kind == shape_kind::Line) {
        w.AddLine(shape.StartPt(), shape.EndPt(), layer, 256, dash);
        // The heads are too short to show a dash: solid, as drawn.
        for (const TArrowHead& h : arrowHeadsOf(shape)) {
            w.AddLine(h.tip, h.arm1, layer, 256, TStrokeDash::Solid);
            w.AddLine(h.tip, h.arm2, layer, 256, TStrokeDash::Solid);
        }
    } else if (kind == shape_kind::Bezier) {
        w.AddBezierSpline(shape.StartPt(), shape.BezierCp1(), shape.BezierCp2(), shape.EndPt(), layer, 256, dash);
    } else if (kind == shape_kind::Ellipse) {
        if (isCircle(shape))
            w.AddCircle(shape.Center(), double(shape.Width()) / 2.0, layer, 256, dash);
        else
            w.AddEllipse(shape.Center(), double(shape.Width()) / 2.0, double(shape.Height()) / 2.0,
                         ellipseWidthAxisDegrees(shape), layer, 256, dash);
    } else if (kind == shape_kind::Arc) {
        // A positive sweep turns clockwise on the canvas, which is clockwise
        // with y up too; DXF arcs run counter-clockwise, so such an arc runs
        // from its end to its start.
        const bool clockwise = shape.SweepAngle() > 0.0f;
        const TPointF a = clockwise ? shape.EndPt() : shape.StartPt();
        const TPointF b = clockwise ? shape.StartPt() : shape.EndPt();
        w.AddArcCenterTwoPointsAbsSweep(shape.Center(), a, b, std::abs(double(shape.SweepAngle())), layer, 256, dash,
                                        0.00001, 0.0001);
    } else if (dot) {
        w.AddCircle(shape.Center(), DotSize, layer, 256, dash);
    } else if (outline) {
        w.AddPathData(shape.Data(), layer, 256, dash);
    }
}

void writeDXFHeader(std::string& list) {
    line(list, "999");
    list += "DXF R12 generated by Tesvano CAD v" + tesvano::kProgramVersion.toStdString() + ".\r\n";
    // The numbers are millimetres; readers take a file that does not say so
    // for inches or for no unit at all.
    lines(list, {"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "9", "$MEASUREMENT", "70", "1", "9",
                 "$INSUNITS", "70", "4", "0", "ENDSEC"});
    writeDXFTables(list);
    lines(list, {"0", "SECTION", "2", "ENTITIES"});
}

void writeDXFTables(std::string& list) {
    lines(list, {"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "1", "0", "LAYER", "2", "Layer1",
                 "70", "0", "62", "5", "6", "CONTINUOUS", "0", "ENDTAB", "0", "ENDSEC"});
}

void writeDXFFooter(std::string& list) { lines(list, {"0", "ENDSEC", "0", "EOF"}); }

void writeDxfDocument(const TExportPlan& plan, const TExportOptions& options,
                      TFunctionRef<void(QByteArrayView)> put, TProgressReport* progress) {
    const QString layer = QStringLiteral("Layer1");
    std::size_t written = 0;
    const auto itemWritten = [&] {
        constexpr std::size_t kItemsPerReport = 4096;
        if (progress && ++written % kItemsPerReport == 0)
            progress->report(double(written) / double(plan.items.size()));
    };
    // The text goes on in pieces as it is made.
    constexpr std::size_t kPieceSize = 64 * 1024;
    if (options.useDXFR14) {
        // The tables come before the entities and list what they use: a
        // first pass learns them without writing any entity, so the
        // entities go on as they are made instead of being held whole.
        TDXFR14Writer tables(TDXFR14Writer::TContent::TablesOnly);
        for (const TExportItem& item : plan.items) {
            plan.prefetchAfter(item);
            for (const TVek_Path& piece : item.pieces)
                addToDXF(piece, nullptr, &tables, options.holesAsDots, options.dotRadius, layer, options.dxfInvertY);
        }
        tables.writeHead(put);
        TDXFR14Writer writer;
        for (const TExportItem& item : plan.items) {
            itemWritten();
            plan.prefetchAfter(item);
            for (const TVek_Path& piece : item.pieces)
                addToDXF(piece, nullptr, &writer, options.holesAsDots, options.dotRadius, layer, options.dxfInvertY);
            if (writer.entityBytesHeld() >= kPieceSize)
                writer.handOnEntities(put);
        }
        writer.writeEntitiesAndEnd(put);
        return;
    }
    std::string text;
    text.reserve(kPieceSize + kPieceSize / 4);
    writeDXFHeader(text);
    for (const TExportItem& item : plan.items) {
        itemWritten();
        plan.prefetchAfter(item);
        for (const TVek_Path& piece : item.pieces) {
            addToDXF(piece, &text, nullptr, options.holesAsDots, options.dotRadius, layer, options.dxfInvertY);
            if (text.size() >= kPieceSize) {
                put(QByteArrayView(text.data(), qsizetype(text.size())));
                text.clear();
            }
        }
    }
    writeDXFFooter(text);
    put(QByteArrayView(text.data(), qsizetype(text.size())));
}

QByteArray dxfDocument(const TExportPlan& plan, const TExportOptions& options) {
    QByteArray bytes;
    writeDxfDocument(plan, options, [&bytes](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}
