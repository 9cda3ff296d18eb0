/*
 * Turns shapes and whole export plans into SVG text, streamed element by element to an XML writer.
 * A lone shape gets an element chosen by its kind, while a chain gathers the path data of its
 * pieces into a single element. The helpers that start an element leave it open, so the caller can
 * still add stroke attributes and must then close it. A small plan is written straight through on
 * the calling thread. A large one is cut into runs of items, written as text fragments on several
 * threads and joined in plan order, which works because no item's text depends on another's.
 */
#include "io/svg_export.h"

#include "core/version.h"
#include "io/export_chain.h"
#include "io/export_progress.h"
#include "io/project_file_pieces.h"
#include "geometry/geometry_routines.h"
#include "model/vek_path.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

// Items written between two progress reports.
constexpr std::size_t kItemsPerReport = 4096;
// Items a thread writes at a time when several write a large export, and
// the most threads that do.
constexpr std::size_t kItemsPerPiece = 4096;
constexpr int kWritingThreads = 4;

// A fragment writer's bytes, kept in a string.
class TStringSink final : public TSvgXmlWriter::Sink {
public:
    explicit TStringSink(std::string& text) : FText(text) {}
    void put(QByteArrayView piece) override { FText.append(piece.data(), std::size_t(piece.size())); }

private:
    // Held by reference, so the string must outlive the sink and the writer that uses it.
    std::string& FText;
};

// "x,y" with the given decimals, appended.
void appendPair(std::string& out, TPointF p, int decimals) {
    appendFixed(out, p.x, decimals);
    out += ',';
    appendFixed(out, p.y, decimals);
}

std::string fixedText(double value, int decimals) {
    std::string text;
    appendFixed(text, value, decimals);
    return text;
}

void fixedAttribute(TSvgXmlWriter& xml, std::string_view name, double value, int decimals = 3) {
    std::string text;
    appendFixed(text, value, decimals);
    xml.attribute(name, text);
}

// The arc as cubics of at most 90 degrees, in order from its start: equal
// pieces cut from a copy, each turned into one cubic.
std::vector<TVek_Path> arcAsCubics(const TVek_Path& arc) {
    // Splitting changes the arc it is called on: the leading pieces are returned and the remainder
    // stays in rest, which is therefore pushed last. The result holds at least one piece even when
    // nothing was cut, so callers may take its front.
    TVek_Path rest = arc.createCopy();
    std::vector<TVek_Path> pieces = rest.splitArc();
    pieces.push_back(std::move(rest));
    for (TVek_Path& piece : pieces)
        piece.convertArcToBezier();
    return pieces;
}

// Writes no start point: the cubic begins at the path's current point, so a move or the previous
// piece must already have ended at p's start.
void appendCubic(std::string& out, const TVek_Path& p, int decimals) {
    out += 'C';
    appendPair(out, p.BezierCp1(), decimals);
    out += ' ';
    appendPair(out, p.BezierCp2(), decimals);
    out += ' ';
    appendPair(out, p.EndPt(), decimals);
}

// Thickness counts tenths of a user unit: 5 gives a stroke width of 0.500. Call it while the
// element's start tag is still open.
void strokeAttributes(TSvgXmlWriter& xml, TAlphaColor colour, float thickness) {
    xml.attribute("stroke", alphaColorToHtml(colour));
    fixedAttribute(xml, "stroke-width", double(thickness) * 0.1);
}

// How a shape goes out where the export's choices stand in for its own
// fields: whether its dash is written, and its stroke colour.
struct TSvgLook {
    bool dash = false;
    TAlphaColor colour = 0;
};

// The look of a shape written by itself; a whole document builds its looks from the export options
// instead.
TSvgLook ownLook(const TVek_Path& shape) { return {shape.ExportStrokeDashToSVG(), shape.Color()}; }

void dashArray(TSvgXmlWriter& xml, TStrokeDash dash) {
    const char* pattern = nullptr;
    switch (dash) {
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
        // Returning here leaves the attribute out altogether, which SVG draws as an unbroken
        // stroke.
        return;
    }
    xml.attribute("stroke-dasharray", pattern);
}

// A "path" element's start: its data, no fill, the dash when it is written.
void pathElement(TSvgXmlWriter& xml, const auto& d, const TVek_Path& shape, TSvgLook look) {
    xml.startElement("path");
    xml.attribute("d", d);
    xml.attribute("fill", "none");
    if (look.dash)
        dashArray(xml, shape.Dash());
}

// The radius comes as text because callers round it differently: two decimals for dots, three for
// round ellipses. The element stays open, as with pathElement.
void circle(TSvgXmlWriter& xml, TPointF centre, const std::string& radius) {
    xml.startElement("circle");
    fixedAttribute(xml, "cx", centre.x);
    fixedAttribute(xml, "cy", centre.y);
    xml.attribute("r", radius);
    xml.attribute("fill", "none");
}

}  // namespace

QString exportFixed(double value, int decimals) { return QString::fromStdString(fixedText(value, decimals)); }

void setDashArrayForSVG(TSvgXmlWriter& xml, const TVek_Path& shape) {
    if (shape.ExportStrokeDashToSVG())
        dashArray(xml, shape.Dash());
}

// Each command ends with a space, so pieces can be appended one after another without a separator:
// a line from (0,0) to (10,5) gives "M0.000,0.000 L10.000,5.000 ". With Skip_M the shape's start
// is not written at all, and the piece runs on from wherever the previous one ended.
void appendSvgPathPiece(std::string& out, const TVek_Path& shape, bool Skip_M) {
    const QString& kind = shape.ShapeType();
    if (kind == shape_kind::Arc) {
        const std::vector<TVek_Path> pieces = arcAsCubics(shape);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const TVek_Path& p = pieces[i];
            // Only the first cubic may carry the move; another one between the cubics would break
            // the arc into separate subpaths.
            if (i == 0 && !Skip_M) {
                out += 'M';
                appendPair(out, p.StartPt(), 4);
                out += ' ';
            }
            appendCubic(out, p, 4);
            out += ' ';
        }
        return;
    }
    if (!Skip_M) {
        out += 'M';
        appendPair(out, shape.StartPt(), 3);
        out += ' ';
    }
    if (kind == shape_kind::Line) {
        out += 'L';
        appendPair(out, shape.EndPt(), 3);
        out += ' ';
    } else if (kind == shape_kind::Bezier) {
        appendCubic(out, shape, 3);
        out += ' ';
    }
}

QString ToSVG_path(const TVek_Path& shape, bool Skip_M) {
    std::string text;
    appendSvgPathPiece(text, shape, Skip_M);
    return QString::fromStdString(text);
}

namespace {

// Each branch that handles a kind leaves one element open, and the common end adds the stroke and
// closes it. A new branch must do the same, or return before that end as the last one does.
void addShapeToSVG(TSvgXmlWriter& xml, const TVek_Path& shape, bool ConvertHolesToDots, float DotSize,
                   TSvgLook look) {
    const QString& kind = shape.ShapeType();
    if (kind == shape_kind::Line) {
        xml.startElement("line");
        fixedAttribute(xml, "x1", shape.StartPt().x);
        fixedAttribute(xml, "y1", shape.StartPt().y);
        fixedAttribute(xml, "x2", shape.EndPt().x);
        fixedAttribute(xml, "y2", shape.EndPt().y);
        if (look.dash)
            dashArray(xml, shape.Dash());
    } else if (kind == shape_kind::Bezier || kind == shape_kind::Arc) {
        // A single cubic for a half circle strays 1.8 % of the radius from
        // it; an arc goes out in pieces of at most 90 degrees, within 0.03 %.
        std::vector<TVek_Path> arcPieces;
        // Declared outside the choice below because the span only views the cubics: the vector has
        // to live until the path data is built. A Bézier is viewed in place, without a copy.
        if (kind == shape_kind::Arc)
            arcPieces = arcAsCubics(shape);
        const std::span<const TVek_Path> cubics =
            kind == shape_kind::Arc ? std::span<const TVek_Path>(arcPieces) : std::span<const TVek_Path>(&shape, 1);
        std::string d = "M";
        appendPair(d, cubics.front().StartPt(), 3);
        for (const TVek_Path& p : cubics) {
            d += ' ';
            appendCubic(d, p, 3);
        }
        pathElement(xml, d, shape, look);
    } else if (kind == shape_kind::Ellipse) {
        // An exact comparison, so the slightest difference gives an "ellipse". Equal sides of 5
        // give a circle of radius 2.500.
        if (shape.Width() == shape.Height()) {
            circle(xml, shape.Center(), fixedText(double(shape.Width()) / 2.0, 3));
        } else {
            // The rotation is not written: the axes are the unrotated ellipse's.
            xml.startElement("ellipse");
            fixedAttribute(xml, "cx", shape.Center().x);
            fixedAttribute(xml, "cy", shape.Center().y);
            fixedAttribute(xml, "rx", double(shape.Width()) / 2.0);
            fixedAttribute(xml, "ry", double(shape.Height()) / 2.0);
            xml.attribute("fill", "none");
        }
        if (look.dash)
            dashArray(xml, shape.Dash());
    } else if (kind == shape_kind::Dot || (kind == shape_kind::Hole && ConvertHolesToDots)) {
        // This test must come before the next one, which takes holes too: a hole gets there only
        // when it is not to become a dot.
        circle(xml, shape.Center(), fixedText(DotSize, 2));
    } else if (kind == shape_kind::Hole || kind == shape_kind::Text || kind == shape_kind::Other) {
        pathElement(xml, shape.pathText(), shape, look);
    } else {
        // No element has been started for such a kind, so the closing steps below must not run.
        return;
    }
    strokeAttributes(xml, look.colour, shape.Thickness());
    xml.endElement();
    // Comes after endElement so that the heads become a sibling element, not a child of the
    // shape's own.
    addArrowHeadsToSVG(xml, shape);
}

}  // namespace

void addToSVG(TSvgXmlWriter& xml, const TVek_Path& shape, bool ConvertHolesToDots, float DotSize) {
    addShapeToSVG(xml, shape, ConvertHolesToDots, DotSize, ownLook(shape));
}

void addArrowHeadsToSVG(TSvgXmlWriter& xml, const TVek_Path& shape) {
    const std::vector<TArrowHead> heads = arrowHeadsOf(shape);
    if (heads.empty())
        return;
    std::string d;
    // Each head starts with its own move, so one path holds them all without strokes joining one
    // head to the next.
    for (const TArrowHead& h : heads) {
        if (!d.empty())
            d += ' ';
        d += 'M';
        appendPair(d, h.arm1, 3);
        d += " L";
        appendPair(d, h.tip, 3);
        d += " L";
        appendPair(d, h.arm2, 3);
    }
    xml.startElement("path");
    xml.attribute("d", d);
    xml.attribute("fill", "none");
    strokeAttributes(xml, shape.Color(), shape.Thickness());
    xml.endElement();
}

QString chainStrokeColour(TAlphaColor colour) {
    // The mask keeps the low 24 bits, and padding to six digits keeps leading zeros: 0xFF0A0B0C
    // becomes "#0A0B0C", where without padding a digit would be lost.
    return QStringLiteral("#%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

void createSVGRoot(TSvgXmlWriter& xml, const TRectF& bounds) {
    double left = bounds.left, top = bounds.top;
    double width = bounds.width(), height = bounds.height();
    // Half a millimetre is taken off the left so that the content stays centred: a vertical line
    // at x = 10 gets a viewBox from 9.500 with width 1.000. The height is treated the same way.
    if (width == 0.0) {
        left -= 0.5;
        width = 1.0;
    }
    if (height == 0.0) {
        top -= 0.5;
        height = 1.0;
    }
    const std::string ns = kSvgNamespace.toStdString();
    xml.startElement("svg");
    xml.attribute("xmlns", ns);
    xml.attribute("xmlns:svg", ns);
    // Width and height repeat the viewBox's size in mm, rounded alike, which is what makes one
    // user unit one millimetre.
    xml.attribute("width", fixedText(width, 3) + "mm");
    xml.attribute("height", fixedText(height, 3) + "mm");
    xml.attribute("version", "1.1");
    xml.attribute("viewBox", fixedText(left, 3) + ' ' + fixedText(top, 3) + ' ' + fixedText(width, 3) + ' '
                                 + fixedText(height, 3));
    xml.attribute("preserveAspectRatio", "none");
    xml.textElement("desc", QStringLiteral("Created with TesvanoCAD v%1 by Marrowick.")
                                .arg(tesvano::kProgramVersion)
                                .toStdString());
}

void writeSvgDocument(const TExportPlan& plan, const TExportOptions& options, TFunctionRef<void(QByteArrayView)> put,
                      TProgressReport* progress) {
    // Lets the XML writer, which expects a Sink, hand its bytes to the caller's function.
    class Forward final : public TSvgXmlWriter::Sink {
    public:
        explicit Forward(TFunctionRef<void(QByteArrayView)> put) : FPut(put) {}
        void put(QByteArrayView piece) override { FPut(piece); }

    private:
        TFunctionRef<void(QByteArrayView)> FPut;
    } sink(put);
    TSvgXmlWriter xml(sink);
    xml.startDocument();
    createSVGRoot(xml, plan.bounds);
    xml.startElement("g");
    // The plan's pieces keep the document's fields: the export's choices of
    // dash and hole colour are applied here.
    const auto lookOf = [&options](const TVek_Path& shape) {
        return TSvgLook{options.strokeDash,
                        shape.ShapeType() == shape_kind::Hole ? options.holeColour : shape.Color()};
    };
    // Items [from, to) into w; each item's text depends on that item alone.
    const auto writeItems = [&](TSvgXmlWriter& w, std::size_t from, std::size_t to, bool report) {
        std::string d;
        for (std::size_t k = from; k < to; ++k) {
            const TExportItem& item = plan.items[k];
            // The report flag is off on the making threads, so progress is called only from the
            // calling thread. With 5000 items there is one report, 4096 / 5000 = 0.8192, made just
            // before the 4096th item is written.
            if (report && progress && (k + 1) % kItemsPerReport == 0)
                progress->report(double(k + 1) / double(plan.items.size()));
            plan.prefetchAfter(item);
            if (!item.isChain()) {
                const TVek_Path& shape = item.pieces.front();
                addShapeToSVG(w, shape, options.holesAsDots, options.dotRadius, lookOf(shape));
                continue;
            }
            // The string is reused from chain to chain; without clearing, a chain would repeat the
            // data of those before it.
            d.clear();
            // Only the first piece writes a move, so the chain becomes one continuous subpath.
            for (std::size_t i = 0; i < item.pieces.size(); ++i)
                appendSvgPathPiece(d, item.pieces[i], i > 0);
            const TVek_Path& last = item.pieces.back();
            pathElement(w, d, last, lookOf(last));
            // Of the look only the dash is used here: a chain's stroke is written as "#RRGGBB",
            // not through strokeAttributes.
            w.attribute("stroke", chainStrokeColour(last.Color()));
            fixedAttribute(w, "stroke-width", double(last.Thickness()) * 0.1);
            w.endElement();
            for (const TVek_Path& piece : item.pieces)
                addArrowHeadsToSVG(w, piece);
        }
    };
    const std::size_t n = plan.items.size();
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1,
    // which selects the single-threaded way below.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, kWritingThreads);
    // Threads are used from 8192 items on, the smallest count that fills two pieces.
    if (threads <= 1 || n < 2 * kItemsPerPiece) {
        writeItems(xml, 0, n, true);
        xml.endDocument();
        return;
    }
    // Many items: pieces of them written on several threads and put in
    // order, a few pieces per thread ahead of the one going to the file.
    const int pieces = int((n + kItemsPerPiece - 1) / kItemsPerPiece);
    // Changed only where pieces are handed over, which happens on the calling thread, so it needs
    // no lock.
    int handed = 0;
    // With four threads at most eight pieces are made or waiting beyond those handed over, which
    // bounds the memory when the output is slow. An exception while making a piece surfaces here,
    // after put may already have received earlier bytes.
    makePiecesInOrder<std::string>(
        pieces, threads, 2 * threads,
        [&](int p) {
            // Each piece has its own string and writer, so the making threads share no output and
            // only read the plan and the options.
            std::string text;
            TStringSink sink(text);
            TSvgXmlWriter w(sink, xml);
            const std::size_t from = std::size_t(p) * kItemsPerPiece;
            writeItems(w, from, std::min(n, from + kItemsPerPiece), false);
            w.endFragment();
            return text;
        },
        [&](const std::string& text) {
            xml.content(QByteArrayView(text.data(), qsizetype(text.size())));
            if (progress)
                progress->report(double(++handed) / double(pieces));
        });
    xml.endDocument();
}

// The bytes are returned only after the whole document is written; if a coordinate throws, the
// caller gets none of them.
QByteArray svgDocument(const TExportPlan& plan, const TExportOptions& options) {
    QByteArray bytes;
    writeSvgDocument(plan, options, [&bytes](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}
