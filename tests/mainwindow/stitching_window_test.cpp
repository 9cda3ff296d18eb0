// Invariants under test, driven as a user drives them (tool buttons, the iron
// tree, canvas clicks, keys, the pop-up menu, the File menu): loops pricked
// with Auto Pitch are even rings, the closing interval included, with holes on
// the corners where the pitch divides the sides; an iron chosen in the middle
// of a seam presses with its own reach and pitch from the last hole; after an
// undo in the middle of a seam a click on the last hole continues its chain; a
// route turns where a line stands on the middle of another; a Bézier's offset
// copy follows the true parallel curve; a selected Bézier splits with Alt
// pressed after the button and from the pop-up's "Split here"; and all of it
// comes back from the saved project where it was. Without a chosen iron, box
// stitch and stretch say so and change nothing.
#include "main_window_fixture.h"

#include "geometry/geometry_routines.h"
#include "model/pricking_iron_group.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/test_irons.h"
#include "i18n/messages.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace {

class StitchingWindowTest : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }
    TEditorCore& core() { return window->editorCore(); }
    const TShapeList& doc() { return core().document(); }

    TfrmTesvano& startShown() {
        start(quietServices());
        window->show();
        QApplication::processEvents();
        return *window;
    }
    QPointF at(TPointF model) {
        const TPointF s = core().view().realToScreen(model);
        return {s.x, s.y};
    }
    // The pointer comes to the point, then presses and lets go there.
    void clickAt(TPointF model, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton) {
        sendToCanvas(QEvent::MouseMove, at(model), Qt::NoButton, Qt::NoButton, modifiers);
        sendToCanvas(QEvent::MouseButtonPress, at(model), button, button, modifiers);
        sendToCanvas(QEvent::MouseButtonRelease, at(model), button, Qt::NoButton, modifiers);
    }
    void key(int k, Qt::KeyboardModifiers modifiers, bool down) {
        QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, k, modifiers);
        QApplication::sendEvent(&w(), &e);
    }
    // The window's action on a key, as the shortcut map finds it.
    void shortcut(const QKeySequence& keys) {
        for (QAction* a : w().actions())
            if (a->shortcut() == keys) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no action on " << keys.toString().toStdString();
    }
    void fromMenu(const char* menu, const char* action) {
        for (QAction* a : w().findChild<QMenu*>(QString::fromLatin1(menu))->actions())
            if (a->objectName() == QLatin1String(action)) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << action << " is not in " << menu;
    }
    QString label(const char* name) { return w().findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    int steps() { return core().history().undoCount(); }

    void add(std::vector<TVek_Path> shapes) {
        for (TVek_Path& s : shapes) {
            s.updateId(-1);
            addShape(w(), std::move(s));
        }
    }

    // ---- The iron tree
    QTreeWidget* tree() { return w().findChild<QTreeWidget*>(QStringLiteral("tvPrickingIrons")); }
    void clickItem(QTreeWidgetItem* item) {
        tree()->scrollToItem(item);
        QApplication::processEvents();
        const QPoint p = tree()->visualItemRect(item).center();
        QWidget* port = tree()->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, p, port->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(port, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, port->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(port, &release);
    }
    // The group's item, opened with a click when closed, then its blade item.
    void chooseIron(const char* letter, float pitch, int blades) {
        const TPrickingIronGroups& groups = w().state().stitching.FPrickingIronGroups;
        const TPrickingIronGroupRef group = findPrickingIronGroup(groups, QString::fromLatin1(letter), pitch, false);
        ASSERT_NE(group, nullptr) << letter << pitch;
        QTreeWidgetItem* top = tree()->topLevelItem(int(std::find(groups.begin(), groups.end(), group) - groups.begin()));
        if (!top->isExpanded())
            clickItem(top);
        for (int j = 0; j < top->childCount(); ++j)
            if (top->child(j)->text(0).endsWith(QStringLiteral("(%1)").arg(blades))) {
                clickItem(top->child(j));
                return;
            }
        ADD_FAILURE() << letter << pitch << " has no " << blades << " blades";
    }

    // Holes of the document from index from on, in document order.
    std::vector<const TVek_Path*> holesFrom(int from) {
        std::vector<const TVek_Path*> out;
        for (int i = from; i < doc().count(); ++i)
            if (doc().at(i).ShapeType() == shape_kind::Hole)
                out.push_back(&doc().at(i));
        return out;
    }
    static void expectChained(const std::vector<const TVek_Path*>& h, const char* what, bool ring) {
        for (std::size_t i = 0; i + 1 < h.size(); ++i)
            EXPECT_EQ(h[i]->NextStitchID(), h[i + 1]->ID()) << what << " hole " << i;
        if (ring && h.size() > 1)
            EXPECT_EQ(h.back()->NextStitchID(), h.front()->ID()) << what << ": the ring closes";
    }
    static void expectAt(const std::vector<const TVek_Path*>& h, const std::vector<TPointF>& expected,
                         const char* what) {
        ASSERT_EQ(h.size(), expected.size()) << what;
        for (std::size_t i = 0; i < h.size(); ++i)
            EXPECT_LT(distanceBetween(h[i]->StoredCenter(), expected[i]), 0.01f)
                << what << " hole " << i << " at " << h[i]->StoredCenter().x << "," << h[i]->StoredCenter().y;
    }
};

// A rectangle of four lines from its corner.
std::vector<TVek_Path> rectangle(TPointF o, float w, float h) {
    using doc_shapes::line;
    return {line(o, o + TPointF(w, 0)), line(o + TPointF(w, 0), o + TPointF(w, h)),
            line(o + TPointF(w, h), o + TPointF(0, h)), line(o + TPointF(0, h), o)};
}

// A card holder's stitching line: a rectangle with corners rounded by
// quarter circles of radius r.
std::vector<TVek_Path> roundedRectangle(TPointF o, float w, float h, float r) {
    const TPointF centres[] = {o + TPointF(w - r, r), o + TPointF(w - r, h - r), o + TPointF(r, h - r), o + TPointF(r, r)};
    std::vector<TVek_Path> corners;
    for (int i = 0; i < 4; ++i)
        corners.push_back(doc_shapes::arc(centres[i], r, -90.0f + 90.0f * float(i), 90.0f));
    std::vector<TVek_Path> loop;
    for (std::size_t i = 0; i < 4; ++i) {
        loop.push_back(corners[i]);
        loop.push_back(doc_shapes::line(corners[i].EndPt(), corners[(i + 1) % 4].StartPt()));
    }
    return loop;
}

// The largest gap between the Bézier chain and the true parallel curve of
// the curve at distance d, both ways, over 200 samples of each.
double offsetError(const TVek_Path& curve, const std::vector<const TVek_Path*>& chain, double d) {
    const TCubicBezierSegment z{curve.StartPt(), curve.BezierCp1(), curve.BezierCp2(), curve.EndPt()};
    double error = 0;
    constexpr int kSamples = 200;
    for (int k = 0; k <= kSamples; ++k) {
        const double t = double(k) / kSamples;
        // The tangent by a central difference; the normal on the copy's side.
        const TPointF a = z.PointAtT(std::max(0.0, t - 1e-4)), b = z.PointAtT(std::min(1.0, t + 1e-4));
        const double len = std::hypot(double(b.x - a.x), double(b.y - a.y));
        const TPointF p = z.PointAtT(t);
        const TPointF truePoint(float(p.x - d * (b.y - a.y) / len), float(p.y + d * (b.x - a.x) / len));
        double nearest = 1e30;
        for (const TVek_Path* piece : chain)
            nearest = std::min(nearest, double(distanceBetween(piece->findNearestBezierT(truePoint).point, truePoint)));
        error = std::max(error, nearest);
    }
    for (const TVek_Path* piece : chain) {
        const TCubicBezierSegment c{piece->StartPt(), piece->BezierCp1(), piece->BezierCp2(), piece->EndPt()};
        for (int k = 0; k <= kSamples / int(chain.size()) + 1; ++k) {
            const TPointF q = c.PointAtT(double(k) / (kSamples / int(chain.size()) + 1));
            error = std::max(error, std::fabs(double(distanceBetween(curve.findNearestBezierT(q).point, q)) - std::fabs(d)));
        }
    }
    return error;
}

}  // namespace

TEST_F(StitchingWindowTest, ACardHoldersStitchingComesBackFromTheSavedProjectWhereItWasMade) {
    startShown();
    std::map<const char*, std::vector<TPointF>> made;  // hole centres as made, by case
    const auto centres = [](const std::vector<const TVek_Path*>& h) {
        std::vector<TPointF> out;
        for (const TVek_Path* s : h)
            out.push_back(s->StoredCenter());
        return out;
    };

    // ---- Loops with Auto Pitch and the 4 mm diamond: even rings.
    struct Loop {
        const char* name;
        std::vector<TVek_Path> shapes;
        TPointF click;                // on the outline, away from its key points
        int holes;
        float pitch;
        std::vector<TPointF> corners;  // where a hole must fall
    };
    const Loop loops[] = {
        {"20 mm square", rectangle({0, 0}, 20, 20), {7, 0}, 20, 4.0f, {{0, 0}, {20, 0}, {20, 20}, {0, 20}}},
        {"30 x 15 rectangle", rectangle({40, 0}, 30, 15), {47, 0}, 22, 3.9474f, {}},
        {"rounded 100 x 65 card holder", roundedRectangle({0, 40}, 100, 65, 5), {37, 40}, 80, 4.0077f, {}},
    };
    for (const Loop& loop : loops)
        add(loop.shapes);
    for (const Loop& loop : loops) {
        choose("sbStitch");
        chooseIron("D", 4.0f, 1);
        w().findChild<QRadioButton*>(QStringLiteral("rbAutoPitchAdjust"))->click();
        const int from = doc().count();
        const int before = steps();
        clickAt(loop.click);
        const std::vector<const TVek_Path*> h = holesFrom(from);
        ASSERT_EQ(int(h.size()), loop.holes) << loop.name;
        EXPECT_EQ(steps(), before + 1) << loop.name;
        for (std::size_t i = 0; i < h.size(); ++i)
            EXPECT_NEAR(distanceBetween(h[i]->StoredCenter(), h[(i + 1) % h.size()]->StoredCenter()), loop.pitch, 0.01)
                << loop.name << " interval " << i;
        for (TPointF corner : loop.corners)
            EXPECT_TRUE(std::any_of(h.begin(), h.end(),
                                    [&](const TVek_Path* s) { return distanceBetween(s->StoredCenter(), corner) < 0.01f; }))
                << loop.name << ": no hole on the corner " << corner.x << "," << corner.y;
        expectChained(h, loop.name, true);
        EXPECT_EQ(label("lblNumOfStitches"), QStringLiteral("# of Pricked Holes:%1  ").arg(loop.holes)) << loop.name;
        made[loop.name] = centres(h);
    }

    // ---- Another iron chosen mid-seam presses from the last hole with its
    // own reach and pitch: on the straight, and round a corner.
    add({doc_shapes::line({130, 0}, {150, 0}), doc_shapes::line({150, 0}, {150, 50})});
    {
        choose("sbStitch");
        chooseIron("D", 4.0f, 4);
        const int from = doc().count();
        clickAt({130, 0});
        clickAt({142, 0});
        expectAt(holesFrom(from), {{130, 0}, {134, 0}, {138, 0}, {142, 0}}, "first press");
        // Two blades, one kept back: the next press moves one hole on.
        chooseIron("D", 4.0f, 2);
        clickAt({146, 0});
        // Then an iron of pitch 3 with five blades: its 12 mm reach turns the corner.
        chooseIron("F", 3.0f, 5);
        const float up = std::sqrt(144.0f - 16.0f);
        clickAt({150, up});
        const std::vector<const TVek_Path*> h = holesFrom(from);
        expectAt(h,
                 {{130, 0}, {134, 0}, {138, 0}, {142, 0}, {146, 0}, {147, up / 4}, {148, up / 2},
                  {149, 3 * up / 4}, {150, up}},
                 "iron changed mid-seam");
        expectChained(h, "iron changed mid-seam", false);
        made["iron changed"] = centres(h);
        key(Qt::Key_Escape, Qt::NoModifier, true);
        key(Qt::Key_Escape, Qt::NoModifier, false);
    }

    // ---- Ctrl+Z in the middle of a seam, then a click on the last hole
    // carries on the same chain.
    add({doc_shapes::line({130, 70}, {190, 70})});
    {
        choose("sbStitch");
        chooseIron("D", 4.0f, 4);
        const int from = doc().count();
        clickAt({130, 70});
        clickAt({142, 70});
        clickAt({154, 70});
        shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
        ASSERT_EQ(holesFrom(from).size(), 4u);
        clickAt({142, 70});
        clickAt({154, 70});
        const std::vector<const TVek_Path*> h = holesFrom(from);
        expectAt(h, {{130, 70}, {134, 70}, {138, 70}, {142, 70}, {146, 70}, {150, 70}, {154, 70}}, "after undo");
        expectChained(h, "after undo", false);
        made["after undo"] = centres(h);
        key(Qt::Key_Escape, Qt::NoModifier, true);
        key(Qt::Key_Escape, Qt::NoModifier, false);
    }

    // ---- A route turns where a line stands on the middle of another.
    add({doc_shapes::line({130, 90}, {170, 90}), doc_shapes::line({150, 90}, {150, 98})});
    {
        choose("sbStitch");
        chooseIron("D", 4.0f, 1);
        const int from = doc().count();
        clickAt({130, 90});
        clickAt({150, 98});
        const std::vector<const TVek_Path*> h = holesFrom(from);
        expectAt(h, {{130, 90}, {134, 90}, {138, 90}, {142, 90}, {146, 90}, {150, 90}, {150, 94}, {150, 98}},
                 "T-junction route");
        expectChained(h, "T-junction route", false);
        EXPECT_EQ(label("lblNumOfStitches"), QStringLiteral("# of Pricked Holes:8  "));
        made["T-junction route"] = centres(h);
    }

    // ---- The arch's 3 mm offset follows the true parallel curve.
    const TVek_Path arch = doc_shapes::bezier({0, 130}, {10, 150}, {30, 150}, {40, 130});
    add({arch});
    std::vector<TVek_Path> offsetCopy;
    {
        choose("sbOffset");
        const int from = doc().count();
        clickAt({20, 145});
        ASSERT_TRUE(core().selection().contains(doc().keyAt(from - 1)));
        sendToCanvas(QEvent::MouseMove, at({20, 160}), Qt::NoButton, Qt::NoButton);
        clickAt({20, 160});
        std::vector<const TVek_Path*> chain;
        for (int i = from; i < doc().count(); ++i)
            chain.push_back(&doc().at(i));
        ASSERT_FALSE(chain.empty());
        for (const TVek_Path* piece : chain)
            ASSERT_EQ(piece->ShapeType(), shape_kind::Bezier);
        EXPECT_LE(offsetError(arch, chain, 3.0), 0.01);
        for (const TVek_Path* piece : chain)
            offsetCopy.push_back(*piece);
    }

    // ---- A selected Bézier splits with Alt pressed after the button, and
    // from the pop-up's "Split here" at the right-clicked point.
    const TVek_Path curve = doc_shapes::bezier({60, 130}, {70, 150}, {90, 110}, {100, 130});
    const TCubicBezierSegment seg{curve.StartPt(), curve.BezierCp1(), curve.BezierCp2(), curve.EndPt()};
    add({curve});
    std::vector<TPointF> splitEnds;
    {
        choose("sbSelect");
        const int index = doc().count() - 1;
        const TPointF cut = seg.PointAtT(0.3);
        clickAt(cut);
        ASSERT_TRUE(core().selection().contains(doc().keyAt(index)));
        const int before = steps();
        sendToCanvas(QEvent::MouseMove, at(cut), Qt::NoButton, Qt::NoButton);
        sendToCanvas(QEvent::MouseButtonPress, at(cut), Qt::LeftButton, Qt::LeftButton);
        key(Qt::Key_Alt, Qt::AltModifier, true);
        sendToCanvas(QEvent::MouseButtonRelease, at(cut), Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
        key(Qt::Key_Alt, Qt::NoModifier, false);
        ASSERT_EQ(doc().count(), index + 2) << "Alt after the press splits";
        EXPECT_EQ(steps(), before + 1);
        EXPECT_LT(distanceBetween(doc().at(index).EndPt(), cut), 0.01f);

        // The second half, cut again from the pop-up.
        const TPointF second = seg.PointAtT(0.7);
        clickAt(second);
        clickAt(second, Qt::NoModifier, Qt::RightButton);
        auto* popUp = w().findChild<QMenu*>(QStringLiteral("pmForSelectedItems"));
        ASSERT_TRUE(popUp->isVisible());
        QAction* splitHere = nullptr;
        for (QAction* a : popUp->actions())
            if (a->objectName() == QLatin1String("actSplitHere"))
                splitHere = a;
        ASSERT_NE(splitHere, nullptr);
        EXPECT_EQ(splitHere->text(), QStringLiteral("Split here"));
        EXPECT_TRUE(splitHere->isEnabled());
        popUp->hide();
        splitHere->trigger();
        ASSERT_EQ(doc().count(), index + 3) << "Split here splits";
        EXPECT_EQ(steps(), before + 2);
        for (int i = index; i < index + 3; ++i) {
            splitEnds.push_back(doc().at(i).StartPt());
            splitEnds.push_back(doc().at(i).EndPt());
        }
        EXPECT_EQ(splitEnds.front(), curve.StartPt());
        EXPECT_EQ(splitEnds.back(), curve.EndPt());
        EXPECT_LT(distanceBetween(doc().at(index + 1).EndPt(), second), 0.01f);
    }

    // ---- Saved, a new project, and the saved one opened again.
    const QString path = dataDir.filePath(QStringLiteral("card holder.vekc"));
    prompts.fileNames = {path};
    fromMenu("miFile", "actSaveProjectAs");
    ASSERT_TRUE(QFile::exists(path)) << prompts.messageTexts().join(u'\n').toStdString();
    fromMenu("miFile", "actNewProject");
    ASSERT_EQ(doc().count(), 0);
    prompts.fileNames = {path};
    fromMenu("miFile", "actLoadProject");
    ASSERT_GT(doc().count(), 0);

    std::vector<const TVek_Path*> holes = holesFrom(0);
    for (const auto& [name, centresMade] : made) {
        for (TPointF c : centresMade)
            EXPECT_TRUE(std::any_of(holes.begin(), holes.end(),
                                    [&](const TVek_Path* h) { return distanceBetween(h->StoredCenter(), c) < 0.001f; }))
                << name << ": no hole read back at " << c.x << "," << c.y;
    }
    std::size_t total = 0;
    for (const auto& entry : made)
        total += entry.second.size();
    EXPECT_EQ(holes.size(), total);
    std::vector<const TVek_Path*> curves;
    for (const TVek_Path& s : doc())
        if (s.ShapeType() == shape_kind::Bezier)
            curves.push_back(&s);
    ASSERT_EQ(curves.size(), 1 + offsetCopy.size() + 3);
    const std::vector<const TVek_Path*> chainBack(curves.begin() + 1, curves.begin() + 1 + std::ptrdiff_t(offsetCopy.size()));
    EXPECT_LE(offsetError(arch, chainBack, 3.0), 0.01) << "the offset copy read back";
    for (std::size_t k = 0; k < 3; ++k) {
        const TVek_Path* half = curves[1 + offsetCopy.size() + k];
        EXPECT_LT(distanceBetween(half->StartPt(), splitEnds[2 * k]), 0.001f) << "split piece " << k;
        EXPECT_LT(distanceBetween(half->EndPt(), splitEnds[2 * k + 1]), 0.001f) << "split piece " << k;
    }
}

// An iron file without the 4 mm diamond: nothing is chosen at start-up, and
// box stitch (Tools menu) and stretch (pop-up) say so and change nothing.
TEST_F(StitchingWindowTest, WithoutAChosenIronBoxStitchAndStretchSayWhyAndChangeNothing) {
    startShown();
    const QString folder = w().state().services.FAppDataPath;
    shutDown();
    TPrickingIronGroups own;
    own.push_back(std::make_shared<TPrickingIronGroup>());  // "F", pitch 4
    QFile file(prickingIronFilePath(folder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(prickingIronFileBytes(own));
    file.close();
    startShown();

    add({doc_shapes::line({0, 0}, {100, 0}), doc_shapes::line({0, 20}, {100, 20})});
    for (float x : {10.0f, 20.0f, 30.0f}) {
        TVek_Path h(36, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
        h.createStichPath({x, 0}, false, iron("D", 1, 2, 45), 0.0f, 0.0f);
        addShape(w(), std::move(h));
    }
    const int shapes = doc().count();
    choose("sbSelect");
    clickAt({50, 0});
    clickAt({50, 20}, Qt::ControlModifier);
    const int before = steps();

    QAction* boxStitch = nullptr;
    for (QAction* a : w().findChild<QMenu*>(QStringLiteral("miTools"))->actions())
        if (a->menu() && a->menu()->objectName() == QLatin1String("miBoxStitch"))
            for (QAction* b : a->menu()->actions())
                if (b->objectName() == QLatin1String("actBoxStitch"))
                    boxStitch = b;
    ASSERT_NE(boxStitch, nullptr);
    ASSERT_TRUE(boxStitch->isEnabled());
    boxStitch->trigger();
    EXPECT_EQ(doc().count(), shapes);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(label("lblStatus"), i18n::text(QStringLiteral("NoPrickingIronChosen")));

    clickAt({50, 0});
    clickAt({1, 0}, Qt::NoModifier, Qt::RightButton);
    auto* popUp = w().findChild<QMenu*>(QStringLiteral("pmForSelectedItems"));
    ASSERT_TRUE(popUp->isVisible());
    QAction* stretch = nullptr;
    for (QAction* a : popUp->actions())
        if (a->menu() && a->menu()->objectName() == QLatin1String("miBoxStitch"))
            for (QAction* b : a->menu()->actions())
                if (b->objectName() == QLatin1String("actExtractAsBoxStitchLine"))
                    stretch = b;
    popUp->hide();
    ASSERT_NE(stretch, nullptr);
    w().findChild<QLabel*>(QStringLiteral("lblStatus"))->clear();
    stretch->trigger();
    EXPECT_EQ(doc().count(), shapes);
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(prompts.compensationRequests.empty()) << "nothing is asked";
    EXPECT_EQ(label("lblStatus"), i18n::text(QStringLiteral("NoPrickingIronChosen")));
}
