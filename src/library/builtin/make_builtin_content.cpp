// Writes the program's own content, built into it as resources: the parts
// repository archive (standard sizes of coins, notes, paper, cards and studs,
// sorted into folders) and the demo projects archive (a card case drawn with
// its stitching holes, labelled in English and in Japanese).
//
//   make_builtin_content <parts archive> <demo archive>
//
// Every GUID and every entry time is fixed, so each build writes the same bytes.

#include "core/version.h"
#include "io/project_file.h"
#include "library/repository_store.h"
#include "library/repository_tree.h"
#include "model/draw_pallet.h"
#include "model/pricking_iron_group.h"
#include "model/shape_list.h"
#include "model/stitch_links.h"
#include "model/vek_path.h"
#include "model/zip_archive.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace {

// When the content last changed. A later date makes the next program replace
// the built-in files an earlier one wrote (never the user's tree or index).
const QDateTime kEntryTime(QDate(2026, 12, 1), QTime(0, 0), Qt::LocalTime);

// Fixed GUIDs: name-based, from one namespace of our own.
const QUuid kNamespace(QStringLiteral("{6B1D3C52-0F7E-4B8A-9C1D-2E5F7A9B3C41}"));
QUuid fixedGuid(const QString& key) { return QUuid::createUuidV5(kNamespace, key); }

// A cubic's control distance for a quarter circle of radius 1.
constexpr float kKappa = 0.5522847498f;

// ---- Outlines ------------------------------------------------------------------

void addEllipse(TPathData& path, float cx, float cy, float rx, float ry) {
    path.addEllipse(TRectF(cx - rx, cy - ry, cx + rx, cy + ry));
}

// A rectangle from (0, 0), clockwise from the top-left corner's end, with
// corners rounded by r (0: sharp).
void addRoundedRect(TPathData& path, float w, float h, float r) {
    const float k = r * (1.0f - kKappa);
    path.moveTo({r, 0});
    path.lineTo({w - r, 0});
    if (r > 0)
        path.curveTo({w - k, 0}, {w, k}, {w, r});
    path.lineTo({w, h - r});
    if (r > 0)
        path.curveTo({w, h - k}, {w - k, h}, {w - r, h});
    path.lineTo({r, h});
    if (r > 0)
        path.curveTo({k, h}, {0, h - k}, {0, h - r});
    path.lineTo({0, r});
    if (r > 0)
        path.curveTo({0, k}, {k, 0}, {r, 0});
}

// The span of the line o + t·d (d of length 1) inside the box, as [lo, hi]:
// empty (lo > hi) when the line misses it.
std::pair<double, double> spanInBox(TPointF o, TPointF d, double x0, double y0, double x1, double y1) {
    double lo = -1e9;
    double hi = 1e9;
    const auto clip = [&](double from, double step, double min, double max) {
        if (std::abs(step) < 1e-12) {
            if (from < min || from > max)
                hi = lo - 1;
            return;
        }
        const double a = (min - from) / step;
        const double b = (max - from) / step;
        lo = std::max(lo, std::min(a, b));
        hi = std::min(hi, std::max(a, b));
    };
    clip(o.x, d.x, x0, x1);
    clip(o.y, d.y, y0, y1);
    return {lo, hi};
}

std::pair<double, double> spanInDisk(TPointF o, TPointF d, double cx, double cy, double r) {
    const double fx = o.x - cx;
    const double fy = o.y - cy;
    const double b = fx * d.x + fy * d.y;
    const double disc = b * b - (fx * fx + fy * fy - r * r);
    if (disc < 0)
        return {1, 0};
    return {-b - std::sqrt(disc), -b + std::sqrt(disc)};
}

// Hatching that covers the rectangle of addRoundedRect(w, h, r) as if it were
// filled: strokes rising to the right at 45°, `gap` apart, each ending on the
// outline. The rounded rectangle is the union of two crossed bands and four
// corner disks; it is convex, so a stroke's span is the hull of the spans in
// those pieces.
void addHatching(TPathData& path, float w, float h, float r, float gap) {
    const double s = std::sqrt(0.5);
    const TPointF d(float(s), float(-s));
    const double step = gap * std::sqrt(2.0);
    const double middle = (double(w) + h) / 2;
    const int n = int(std::floor(middle / step));
    for (int i = -n; i <= n; ++i) {
        const double c = middle + i * step;  // the stroke is x + y = c
        const TPointF o(float(c / 2), float(c / 2));
        double lo = 1e9;
        double hi = -1e9;
        for (const auto& [a, b] : {spanInBox(o, d, 0, r, w, h - r), spanInBox(o, d, r, 0, w - r, h),
                                   spanInDisk(o, d, r, r, r), spanInDisk(o, d, w - r, r, r),
                                   spanInDisk(o, d, w - r, h - r, r), spanInDisk(o, d, r, h - r, r)})
            if (a <= b) {
                lo = std::min(lo, a);
                hi = std::max(hi, b);
            }
        if (hi - lo < gap / 2)  // nothing, or a dot at a corner
            continue;
        path.moveTo(TPointF(float(o.x + lo * d.x), float(o.y + lo * d.y)));
        path.lineTo(TPointF(float(o.x + hi * d.x), float(o.y + hi * d.y)));
    }
}

// ---- Parts -------------------------------------------------------------------

struct TPartMaker {
    TPalletList pallet;

    TVek_Path part(const QString& key, const QString& name, const TPathData& outline, float w, float h) const {
        const TLineStyle style = pallet.styleOf(0);
        TVek_Path p(0, style.color, style.thickness, style.dash, -1);
        p.setGUID(fixedGuid(QStringLiteral("part/") + key));
        p.setName(name);
        p.setData(outline);
        p.setWidth(w);
        p.setHeight(h);
        p.setCenter({w / 2, h / 2});
        return p;
    }
    // A coin: a closed circle, with a centre hole when it has one.
    TVek_Path coin(const QString& key, const QString& name, float d, float hole = 0) const {
        TPathData path;
        addEllipse(path, d / 2, d / 2, d / 2, d / 2);
        path.closePath();
        if (hole > 0) {
            addEllipse(path, d / 2, d / 2, hole / 2, hole / 2);
            path.closePath();
        }
        return part(key, name, path, d, d);
    }
    // A note, a sheet or a card: a closed rectangle.
    TVek_Path sheet(const QString& key, const QString& name, float w, float h, float r = 0) const {
        TPathData path;
        addRoundedRect(path, w, h, r);
        path.closePath();
        return part(key, name, path, w, h);
    }
    // A card drawn filled: its outline, then its surface hatched. The program
    // fills only outlines that end closed, and loading takes the close off its
    // own parts, so the hatching is what shows the card as a solid piece.
    TVek_Path filledSheet(const QString& key, const QString& name, float w, float h, float r) const {
        TPathData path;
        addRoundedRect(path, w, h, r);
        path.closePath();
        addHatching(path, w, h, r, 1.5f);
        return part(key, name, path, w, h);
    }
    // Studs are open outlines.
    TVek_Path roundStud(const QString& key, const QString& name, float w, float h) const {
        TPathData path;
        addEllipse(path, w / 2, h / 2, w / 2, h / 2);
        return part(key, name, path, w, h);
    }
    // A round stud with a slotted screw head: the slot runs across two thirds
    // of the head, a sixth of its width wide.
    TVek_Path slottedStud(const QString& key, const QString& name, float d) const {
        TPathData path;
        addEllipse(path, d / 2, d / 2, d / 2, d / 2);
        const float x0 = d / 6;
        const float x1 = d - d / 6;
        const float y0 = d / 2 - d / 12;
        const float y1 = d / 2 + d / 12;
        path.moveTo({x0, y0});
        path.lineTo({x1, y0});
        path.lineTo({x1, y1});
        path.lineTo({x0, y1});
        path.lineTo({x0, y0});
        return part(key, name, path, d, d);
    }
    TVek_Path squareStud(const QString& key, const QString& name, float a) const {
        TPathData path;
        path.moveTo({0, 0});
        path.lineTo({a, 0});
        path.lineTo({a, a});
        path.lineTo({0, a});
        path.lineTo({0, 0});
        return part(key, name, path, a, a);
    }
};

struct TFolderSpec {
    const char* id;
    QString name;
    std::vector<TVek_Path> parts;
    std::vector<TFolderSpec> folders;
};

TFolderSpec builtinFolders() {
    const TPartMaker m;
    const auto yen = [&](const char* key, const char* name, float d, float hole = 0) {
        return m.coin(QString::fromLatin1(key), QString::fromUtf8(name), d, hole);
    };
    const auto note = [&](const char* key, const char* name, float w, float h) {
        return m.sheet(QString::fromLatin1(key), QString::fromUtf8(name), w, h);
    };
    TFolderSpec coins{"{A3B49CF4-19B4-4E58-BE20-355B76F5C40E}", QString::fromUtf8("硬貨・紙幣"), {}, {}};
    coins.folders.push_back({"{8799D1DF-5129-42A9-9673-0C0D46F81C82}",
                             QString::fromUtf8("日本円"),
                             {yen("jpy-1", "1円硬貨 (20.0 mm)", 20.0f), yen("jpy-5", "5円硬貨 (22.0 mm)", 22.0f, 5.0f),
                              yen("jpy-10", "10円硬貨 (23.5 mm)", 23.5f),
                              yen("jpy-50", "50円硬貨 (21.0 mm)", 21.0f, 4.0f),
                              yen("jpy-100", "100円硬貨 (22.6 mm)", 22.6f),
                              yen("jpy-500", "500円硬貨 (26.5 mm)", 26.5f),
                              note("jpy-1000", "千円札 (150 × 76 mm)", 150.0f, 76.0f),
                              note("jpy-2000", "二千円札 (154 × 76 mm)", 154.0f, 76.0f),
                              note("jpy-5000", "五千円札 (156 × 76 mm)", 156.0f, 76.0f),
                              note("jpy-10000", "一万円札 (160 × 76 mm)", 160.0f, 76.0f)},
                             {}});
    coins.folders.push_back({"{36A1C2A8-9525-4834-99DD-8ABE7312D98A}",
                             QStringLiteral("USA"),
                             {note("usd-bill", "US dollar bill (155.96 × 66.29 mm)", 155.956f, 66.294f)},
                             {}});
    coins.folders.push_back({"{22EA064E-FE9B-4186-89E7-1DC2CAF05F9B}",
                             QStringLiteral("EU"),
                             {note("eur-5", "5 euro (120 × 62 mm)", 120.0f, 62.0f),
                              note("eur-10", "10 euro (127 × 67 mm)", 127.0f, 67.0f),
                              note("eur-20", "20 euro (133 × 72 mm)", 133.0f, 72.0f),
                              note("eur-50", "50 euro (140 × 77 mm)", 140.0f, 77.0f),
                              note("eur-100", "100 euro (147 × 77 mm)", 147.0f, 77.0f),
                              note("eur-200", "200 euro (153 × 77 mm)", 153.0f, 77.0f)},
                             {}});
    TFolderSpec documents{"{2AB4D730-B592-4640-8F68-952CFBE6BED0}",
                          QString::fromUtf8("書類・カード"),
                          {note("a4-portrait", "A4 (210 × 297 mm)", 210.0f, 297.0f),
                           note("a4-landscape", "A4 (297 × 210 mm)", 297.0f, 210.0f),
                           note("letter-portrait", "US Letter (215.9 × 279.4 mm)", 215.9f, 279.4f),
                           note("letter-landscape", "US Letter (279.4 × 215.9 mm)", 279.4f, 215.9f),
                           note("passport", "Passport, ID-3 (125 × 88 mm)", 125.0f, 88.0f),
                           note("business-card", "Business card (55 × 91 mm)", 55.0f, 91.0f),
                           m.sheet(QStringLiteral("id-1-card"), QStringLiteral("Card, ID-1 (85.60 × 53.98 mm)"), 85.6f,
                                   53.98f, 3.18f),
                           m.filledSheet(QStringLiteral("id-1-card-filled"),
                                         QStringLiteral("Card, ID-1 (85.60 × 53.98 mm), filled"), 85.6f, 53.98f,
                                         3.18f)},
                          {}};
    TFolderSpec studs{"{7A088D31-0A73-4EEB-9D54-9EE015CA53A1}", QString::fromUtf8("鋲・金具"), {}, {}};
    TFolderSpec round{"{C66BDC6B-5091-47BE-AC26-9D3E41B31335}", QString::fromUtf8("丸・楕円"), {}, {}};
    TFolderSpec square{"{9FAD8492-B9CE-470B-8224-3FE4B521450C}", QString::fromUtf8("角"), {}, {}};
    for (int d : {3, 5, 7, 9}) {
        round.parts.push_back(m.roundStud(QStringLiteral("stud-round-%1").arg(d),
                                          QStringLiteral("Round stud %1 mm").arg(d), float(d), float(d)));
        square.parts.push_back(
            m.squareStud(QStringLiteral("stud-square-%1").arg(d), QStringLiteral("Square stud %1 mm").arg(d), float(d)));
    }
    round.parts.push_back(
        m.slottedStud(QStringLiteral("stud-round-9-slotted"), QStringLiteral("Round stud 9 mm, slotted head"), 9.0f));
    round.parts.push_back(m.roundStud(QStringLiteral("stud-oval-3x5"), QStringLiteral("Oval stud 3 × 5 mm"), 3.0f, 5.0f));
    studs.folders.push_back(std::move(round));
    studs.folders.push_back(std::move(square));
    // A key fob: a 30 × 80 mm strap with round ends and a 6 mm ring hole.
    TPathData fob;
    addRoundedRect(fob, 30.0f, 80.0f, 15.0f);
    fob.closePath();
    addEllipse(fob, 15.0f, 12.0f, 3.0f, 3.0f);
    fob.closePath();
    TFolderSpec samples{"{1B056607-FB98-4AC3-8BDA-4FBE31CB5CFB}",
                        QStringLiteral("Samples"),
                        {m.part(QStringLiteral("key-fob"), QStringLiteral("Key fob (30 × 80 mm)"), fob, 30.0f, 80.0f)},
                        {}};
    TFolderSpec root{"{3B196897-A330-4B4B-ABEB-65D98ACAB4F7}", QString(), {}, {}};
    root.folders.push_back(std::move(coins));
    root.folders.push_back(std::move(documents));
    root.folders.push_back(std::move(studs));
    root.folders.push_back(std::move(samples));
    return root;
}

void collectParts(TFolderSpec& spec, TPartList& parts) {
    for (TVek_Path& part : spec.parts)
        parts.push_back(std::make_unique<TVek_Path>(part));
    for (TFolderSpec& folder : spec.folders)
        collectParts(folder, parts);
}

// The folder nodes of a spec, over parts already in the list (in the same order).
void buildTree(const TFolderSpec& spec, TRepositoryTreeItem& node, bool expanded, std::size_t& next) {
    node.FID = QString::fromLatin1(spec.id);
    node.FName = spec.name;
    node.FIsExpanded = expanded;
    for (std::size_t i = 0; i < spec.parts.size(); ++i)
        node.FShapes.push_back(node.PartsList()[next++].get());
    for (const TFolderSpec& folder : spec.folders) {
        auto child = std::make_unique<TRepositoryTreeItem>(node.PartsList());
        buildTree(folder, *child, true, next);
        node.FTreeItems.push_back(std::move(child));
    }
}

QByteArray partsArchive() {
    TFolderSpec spec = builtinFolders();
    TPartList parts;
    collectParts(spec, parts);
    TRepositoryTreeItem root(parts);
    std::size_t next = 0;
    buildTree(spec, root, false, next);

    ziparchive::TZipEntries entries;
    entries.emplace_back(QStringLiteral("repository/"), QByteArray());
    entries.emplace_back(QStringLiteral("repository/") + kRepositoryIndexFileName, repositoryIndexBytes(parts));
    entries.emplace_back(QStringLiteral("repository/") + kRepositoryTreeFileName, repositoryTreeBytes(root));
    for (const auto& part : parts)
        entries.emplace_back(QStringLiteral("repository/") + part->GUIDText() + kRepositoryPartSuffix,
                             partFileBytes(*part));
    return ziparchive::zipEntries(entries, kEntryTime);
}

// ---- Demo projects -------------------------------------------------------------

struct TDemoTexts {
    QString outlineLayer;
    QString stitchLayer;
    QString back;
    QString pocket;
    QString memo;
};

QByteArray demoProject(const TDemoTexts& texts, const QString& lang) {
    const TPalletList pallet;
    TPrickingIronGroups irons;
    addSystemPrickingIrons(irons, false);
    const TPrickingIronGroupRef iron = findPrickingIronGroup(irons, QStringLiteral("F"), 4.0f, false);

    TShapeList doc;
    doc.SetLayerName(doc.Layers().front(), texts.outlineLayer);
    const int outlineLayer = doc.Layers().front();
    const int stitchLayer = doc.addLayer(outlineLayer + 1, texts.stitchLayer, true);
    doc.setMemo(texts.memo);
    doc.printPages().assign(1, TPrintPage{});

    int id = 0;
    int guidNo = 0;
    const auto place = [&](TVek_Path shape, int layer) {
        shape.setGUID(fixedGuid(QStringLiteral("demo/%1/%2").arg(lang).arg(++guidNo)));
        doc.add(std::move(shape), layer);
    };
    const TLineStyle outline = pallet.styleOf(0);
    const auto panel = [&](const QString& name, float w, float h, float r, float top) {
        TPathData path;
        addRoundedRect(path, w, h, r);
        path.closePath();
        path.translate(0, top);
        TVek_Path shape(0, outline.color, outline.thickness, outline.dash, ++id);
        shape.setName(name);
        shape.setData(path);
        place(std::move(shape), outlineLayer);
    };
    // The back panel and, below it, the pocket that is sewn onto it.
    constexpr float kWidth = 100.0f;
    panel(texts.back, kWidth, 68.0f, 4.0f, 0.0f);
    panel(texts.pocket, kWidth, 44.0f, 4.0f, 80.0f);

    // The pocket's seam: down the left side, along the bottom, up the right
    // side, 3 mm in from the edge, one hole every 4 mm.
    const TLineStyle holeStyle = pallet.styleOf(TPalletList::kStitchingHole);
    constexpr float kInset = 3.0f;
    constexpr float kPitch = 4.0f;
    std::vector<std::pair<TPointF, float>> holes;  // centre, rotation
    for (float y = 80.0f + kInset; y <= 80.0f + 44.0f - kInset + 0.001f; y += kPitch)
        holes.push_back({{kInset, y}, 90.0f});
    for (float x = kInset + kPitch; x <= kWidth - kInset - kPitch + 0.001f; x += kPitch)
        holes.push_back({{x, 80.0f + 44.0f - kInset}, 0.0f});
    for (float y = 80.0f + 44.0f - kInset; y >= 80.0f + kInset - 0.001f; y -= kPitch)
        holes.push_back({{kWidth - kInset, y}, 90.0f});
    const int firstHole = id + 1;
    const int lastHole = id + int(holes.size());
    for (const auto& [centre, rotation] : holes) {
        TVek_Path hole(TPalletList::kStitchingHole, holeStyle.color, holeStyle.thickness, holeStyle.dash, ++id);
        hole.createStichPath(centre, false, iron->ironRef(), rotation, 0.0f);
        hole.setPrevStitchID(id > firstHole ? id - 1 : -1);
        hole.setNextStitchID(id < lastHole ? id + 1 : -1);
        place(std::move(hole), stitchLayer);
    }
    repairStitchLinks(doc);
    return projectFileBytes(doc, {});
}

QByteArray demoArchive() {
    const TDemoTexts en{QStringLiteral("Outline"), QStringLiteral("Stitching holes"),
                        QStringLiteral("Card case: back panel"), QStringLiteral("Card case: pocket"),
                        QStringLiteral("Demo: a card case. The pocket is sewn onto the back panel along three sides "
                                       "with a 4 mm French iron.")};
    const TDemoTexts ja{QString::fromUtf8("外形"), QString::fromUtf8("縫い穴"),
                        QString::fromUtf8("カードケース: 本体"), QString::fromUtf8("カードケース: ポケット"),
                        QString::fromUtf8("デモ: カードケース。ポケットを本体に三辺で縫い付けます (4 mm のフランス目打ち)。")};
    ziparchive::TZipEntries entries;
    entries.emplace_back(QStringLiteral("demo/"), QByteArray());
    entries.emplace_back(QStringLiteral("demo/demo_2.0.8_en.vekc"), demoProject(en, QStringLiteral("en")));
    entries.emplace_back(QStringLiteral("demo/demo_2.0.8_ja.vekc"), demoProject(ja, QStringLiteral("ja")));
    return ziparchive::zipEntries(entries, kEntryTime);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <parts archive> <demo archive>\n", argv[0]);
        return 2;
    }
    try {
        writeFile(QString::fromLocal8Bit(argv[1]), partsArchive());
        writeFile(QString::fromLocal8Bit(argv[2]), demoArchive());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
