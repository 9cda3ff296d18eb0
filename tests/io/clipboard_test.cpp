// Invariants under test: what one window copies another reads back shape for
// shape; a paste renumbers everything it adds and keeps group, mandala and
// stitch links inside the pasted set while cutting those that leave it; a cut
// whose file cannot be written removes nothing; a cut takes whole mandala
// sets; unreadable clipboard content pastes nothing.
#include "io/clipboard.h"

#include "model/selection.h"

#include "support/doc_shapes.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "model/intersection_upkeep.h"
#include "model/shape_ids.h"
#include "model/shape_list.h"
#include "model/vek_path_json.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <set>

using namespace doc_shapes;

namespace {

// Built once on first use; the holes and the resolver that reloads them therefore work from the
// same groups.
const TPrickingIronGroups& ironGroups() {
    static const TPrickingIronGroups all = [] {
        TPrickingIronGroups g;
        addSystemPrickingIrons(g, false);
        return g;
    }();
    return all;
}

// A prev or next of -1 means no neighbour on that side. The iron lookup is dereferenced at once,
// so "D" with 3.38 has to stay among the system irons.
TVek_Path hole(TPointF at, int id, int prev, int next) {
    TVek_Path s = blank(id);
    s.createStichPath(at, false, findPrickingIronGroup(ironGroups(), QStringLiteral("D"), 3.38f, false)->ironRef(),
                      0.0f, 0.0f);
    s.setPrevStitchID(prev);
    s.setNextStitchID(next);
    return s;
}

const TShapeStyle kStyle{0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid};

// One window of the program: its document, selection, intersections and counter.
struct Window {
    TShapeList doc;
    TIntersections list;
    // Each window counts for itself, so two windows can hand out the same number; that is why a
    // paste has to renumber.
    TShapeIdCounter ids;
    TCopyBuffer buffer;
    TSelection selection;

    // The shape goes into the document first, because its key and index exist only from then on;
    // the intersections are then worked out for that index. Returns the index, not the shape's
    // identifier.
    int add(TVek_Path s, bool selected = false) {
        const int i = doc.add(std::move(s), 0);
        selection.set(doc.keyAt(i), selected);
        addIntersectionsOfIndex(doc, list, i);
        return i;
    }
    // The identifier must be in the document, since the result is dereferenced unchecked.
    const TVek_Path& byId(int id) const { return *doc.findPathByID(id); }
    // The selection holds document keys rather than identifiers or indices, hence the way from
    // identifier to index to key.
    bool isSelected(int id) const { return selection.contains(doc.keyAt(doc.indexOfID(id))); }
};

// One JSON line per shape in document order, so comparing two of these texts shows a change in any
// saved value, in the order or in the number of shapes.
QString documentJson(const TShapeList& doc) {
    QString out;
    for (const TVek_Path& s : doc)
        out += QString::fromUtf8(toJson(s)) + QLatin1Char('\n');
    return out;
}

}  // namespace

class Clipboard : public ::testing::Test {
protected:
    // A new folder for each test, deleted with the fixture, so no test finds a clipboard file left
    // by another.
    QTemporaryDir folder;
    QString dataFolder() const { return folder.path(); }
    // Reads the clipboard file into the window's buffer before pasting, so whatever the test put
    // in w.buffer is replaced; the file is what connects two windows. Shapes land on layer 2. The
    // new identifiers are handed back through ids when it is not null.
    void paste(Window& w, TPointF offset, TMandalaPasteMode mandala = {}, const TPasteHooks& hooks = {},
               std::vector<int>* ids = nullptr) {
        TPrickingIronResolver irons(ironGroups());
        loadCopyBufferFile(w.buffer, dataFolder(), irons, kStyle);
        TPasteOptions options;
        options.offset = offset;
        options.activeLayer = 2;
        options.mandala = mandala;
        options.addIntersections = true;
        const std::vector<int> got =
            pasteShapes(w.doc, w.selection, w.list, w.buffer, options, w.ids, hooks);
        if (ids)
            *ids = got;
    }
};

TEST_F(Clipboard, CopyWritesTheSelectionThatAnotherWindowReadsBack) {
    Window first;
    first.add(line({0, 0}, {10, 0}, first.ids.newShapeID()), true);
    first.add(circle({5, 5}, 3, first.ids.newShapeID()), false);
    first.add(hole({20, 0}, first.ids.newShapeID(), -1, -1), true);
    TVek_Path text = outline(QStringLiteral("M0,0 L5,0 L5,5 Z"), first.ids.newShapeID());
    // Non-ASCII letters, quotes and a slash check that the name survives JSON escaping and UTF-8
    // in both directions.
    text.setName(QStringLiteral("Gr\u00fc\u00dfe \"quoted\"/"));
    first.add(text, true);

    ASSERT_TRUE(copySelectionToClipboard(first.doc, first.selection, first.buffer, dataFolder()));
    // The circle is not selected, so three of the four shapes are copied.
    EXPECT_EQ(first.buffer.size(), 3u);

    const QByteArray bytes = readWholeFile(getCopiedShapesFilePath(dataFolder()));
    // The byte order mark, the order of "meta" before "shapes" and the closing CR LF are compared
    // byte for byte, so a change in the JSON layout shows here.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"TesvanoCAD_Copied_Shapes\",\"version\":\"3.1.3\"},"
                                 "\"shapes\":[{"));
    EXPECT_TRUE(bytes.endsWith("]}\r\n"));
    EXPECT_EQ(bytes, copyBufferFileBytes(first.buffer));

    TCopyBuffer read;
    TPrickingIronResolver irons(ironGroups());
    loadCopyBufferFile(read, dataFolder(), irons, kStyle);
    // A fatal check, because the loop below indexes both buffers by the same number.
    ASSERT_EQ(read.size(), first.buffer.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(toJson(read[i]), toJson(first.buffer[i])) << "shape " << i;
    EXPECT_TRUE(read[1].PrickingIron()) << "a hole's iron is found again through its reference";
}

TEST_F(Clipboard, CopyWithNothingSelectedTouchesNeitherBufferNorFile) {
    Window w;
    w.add(line({0, 0}, {10, 0}, 1), false);
    // An earlier copy sits in the buffer; a copy or cut without a selection must leave it there.
    w.buffer.push_back(line({1, 1}, {2, 2}, 9));
    EXPECT_FALSE(copySelectionToClipboard(w.doc, w.selection, w.buffer, dataFolder()));
    EXPECT_EQ(w.buffer.size(), 1u);
    EXPECT_FALSE(QFile::exists(getCopiedShapesFilePath(dataFolder())));
    EXPECT_FALSE(cutSelection(w.doc, w.selection, w.list, w.buffer, dataFolder()));
    EXPECT_EQ(w.doc.count(), 1);
}

TEST_F(Clipboard, PasteIntoASecondDocumentKeepsLinksInsideThePastedSetAndCutsTheRest) {
    Window first;
    // Counting from 100 makes a, b and c 101, 102 and 103, well away from the second window's
    // numbers, so an identifier carried over by mistake would stand out.
    first.ids.setLastID(100);
    const int a = first.ids.newShapeID(), b = first.ids.newShapeID(), c = first.ids.newShapeID();
    first.add(hole({0, 0}, a, -1, b), true);
    first.add(hole({4, 0}, b, a, c), true);
    first.add(hole({8, 0}, c, b, -1), false);  // C stays behind
    TVek_Path g1 = line({0, 10}, {10, 10}, first.ids.newShapeID());
    TVek_Path g2 = line({0, 12}, {10, 12}, first.ids.newShapeID());
    TVek_Path g3 = line({0, 14}, {10, 14}, first.ids.newShapeID());  // grouped with a shape not copied
    TVek_Path left = line({0, 16}, {10, 16}, first.ids.newShapeID());
    g1.setGroupID(50);
    g2.setGroupID(50);
    g3.setGroupID(60);
    left.setGroupID(60);
    TVek_Path section = line({0, 20}, {10, 30}, first.ids.newShapeID());
    section.setMandalaID(70);
    section.setMandalaSectionID(2);
    first.add(g1, true);
    first.add(g2, true);
    first.add(g3, true);
    first.add(left, false);
    first.add(section, true);
    first.doc.addLayer(2, QStringLiteral("Two"));
    // The buffer order is the order of adding: two holes, g1, g2, g3 and the section. The indices
    // into pasted below rely on it.
    ASSERT_TRUE(copySelectionToClipboard(first.doc, first.selection, first.buffer, dataFolder()));

    Window second;
    second.doc.addLayer(2, QStringLiteral("Two"));
    // The existing line gets 6, so every pasted identifier has to be above 6.
    second.ids.setLastID(5);
    // Crosses the pasted lines once they are moved into place.
    const int existing = second.add(line({105, 0}, {105, 20}, second.ids.newShapeID()), true);
    std::vector<int> pasted;
    paste(second, {100, 0}, {}, {}, &pasted);

    ASSERT_EQ(pasted.size(), 6u);
    EXPECT_FALSE(second.selection.contains(second.doc.keyAt(existing))) << "only the pasted shapes are selected";
    std::set<int> allIds;
    // A set drops duplicates, so its size matches the shape count only when no identifier occurs
    // twice.
    for (const TVek_Path& s : second.doc)
        allIds.insert(s.ID());
    EXPECT_EQ(allIds.size(), std::size_t(second.doc.count())) << "every identifier is new";
    for (int id : pasted) {
        const TVek_Path& s = second.byId(id);
        EXPECT_TRUE(second.isSelected(id));
        EXPECT_EQ(s.LayerID(), 2);
        EXPECT_GT(id, 6);
        EXPECT_EQ(s.MandalaID(), 0) << "outside mandala mode a section leaves its set";
    }
    const TVek_Path& a2 = second.byId(pasted[0]);
    // Holes a and b were linked to each other and b also to c. After the paste the a-b link names
    // the new identifiers, and b's link to c, which was not copied, becomes -1.
    const TVek_Path& b2 = second.byId(pasted[1]);
    EXPECT_EQ(a2.PrevStitchID(), -1);
    EXPECT_EQ(a2.NextStitchID(), b2.ID());
    EXPECT_EQ(b2.PrevStitchID(), a2.ID());
    EXPECT_EQ(b2.NextStitchID(), -1) << "the link to the hole left behind is cut";
    EXPECT_NEAR(a2.StoredCenter().x, 100, 1e-4);
    const int group1 = second.byId(pasted[2]).GroupID();
    EXPECT_EQ(second.byId(pasted[3]).GroupID(), group1) << "shapes grouped together stay together";
    EXPECT_NE(group1, 50);
    // g3 was in group 60 with a line that stayed behind; it must not end up in the group of g1 and
    // g2.
    EXPECT_NE(second.byId(pasted[4]).GroupID(), group1);
    EXPECT_EQ(second.byId(pasted[2]).StartPt(), TPointF(100, 10));
    // The existing line runs along x = 105 from y = 0 to 20. The lines moved to y = 10, 12 and 14
    // cross it; the section passes x = 105 at y = 25, beyond its end, and adds nothing.
    EXPECT_EQ(second.list.count(), 3) << "the three pasted lines meet the existing one";

    // Pasting the same copy again gives other identifiers and another group.
    std::vector<int> again;
    // The buffer is loaded again from the same file, so the links start from the copied
    // identifiers and not from those of the first paste.
    paste(second, {0, 50}, {}, {}, &again);
    EXPECT_NE(second.byId(again[2]).GroupID(), group1);
    EXPECT_EQ(second.byId(again[1]).PrevStitchID(), again[0]);
    for (int id : pasted)
        EXPECT_FALSE(second.isSelected(id));
}

TEST_F(Clipboard, CutThatCannotWriteItsFileRemovesNothing) {
    Window w;
    // The two diagonals cross at (5, 5), so a failed cut has both a shape and an intersection to
    // lose.
    w.add(line({0, 0}, {10, 10}, 1), true);
    w.add(line({0, 10}, {10, 0}, 2), false);
    const QString docBefore = documentJson(w.doc);
    const int ictBefore = w.list.count();
    const QString missingFolder = QDir(dataFolder()).filePath(QStringLiteral("no/such/folder"));
    // The file has to be written before anything is removed; in the other order this failure would
    // lose the shape from the document with no copy on disk.
    EXPECT_THROW(cutSelection(w.doc, w.selection, w.list, w.buffer, missingFolder), FileError);
    EXPECT_EQ(documentJson(w.doc), docBefore);
    EXPECT_EQ(w.list.count(), ictBefore);

    // The same cut with a writable folder removes the shape and its intersections.
    ASSERT_TRUE(cutSelection(w.doc, w.selection, w.list, w.buffer, dataFolder()));
    ASSERT_EQ(w.doc.count(), 1);
    EXPECT_EQ(w.doc.at(0).ID(), 2);
    EXPECT_TRUE(w.list.isEmpty());
    // One entry, not two: the failed attempt leaves no extra copy in the buffer.
    ASSERT_EQ(w.buffer.size(), 1u);
    EXPECT_EQ(w.buffer[0].ID(), 1);
}

TEST_F(Clipboard, CutTakesWholeMandalaSetsAndPasteInMandalaModeMakesThemAgain) {
    Window w;
    const int master = w.ids.newShapeID(), set = w.ids.newShapeID();
    for (int section = 0; section < 4; ++section) {
        // The sections span x = 0 to 10, 20 to 30, 40 to 50 and 60 to 70. The line at y = 5 added
        // below crosses each of them once, at x = 5, 25, 45 and 65, which gives the four
        // intersections expected.
        TVek_Path s = line({float(section) * 20, 0}, {float(section) * 20 + 10, 10}, master);  // shared identifier
        s.setMandalaID(set);
        s.setMandalaSectionID(section);
        // Selecting section 2 shows that the cut widens the selection to the whole set, and that
        // the buffer still receives section 0 rather than the selected one.
        w.add(s, section == 2);  // only one section selected
    }
    w.add(line({0, 5}, {100, 5}, w.ids.newShapeID()), false);
    ASSERT_EQ(w.list.count(), 4);
    ASSERT_TRUE(cutSelection(w.doc, w.selection, w.list, w.buffer, dataFolder()));
    ASSERT_EQ(w.doc.count(), 1) << "the whole set goes";
    EXPECT_TRUE(w.list.isEmpty());
    ASSERT_EQ(w.buffer.size(), 1u);
    EXPECT_EQ(w.buffer[0].MandalaSectionID(), 0) << "the set's first shape stands for it";

    // In mandala mode the set comes back around the current centre; a dot does not form a set.
    TCopyBuffer extra = w.buffer;
    TVek_Path dot = blank(w.ids.newShapeID());
    dot.drawDotPath({50, 50}, 1);
    extra.push_back(dot);
    // Written straight to the file, because paste() reads from there and not from the buffer.
    saveCopyBufferFile(extra, dataFolder());
    int hookCalls = 0;
    TPasteHooks hooks;
    hooks.updateMandalaCopies = [&](TShapeList& doc, TIntersections&, int index, bool) {
        ++hookCalls;
        for (int k = 1; k < doc.at(index).NumMandalaSections(); ++k) {
            TVek_Path copy = doc.at(index).createCopy();
            copy.setMandalaSectionID(k);
            doc.add(copy, 2);
        }
    };
    std::vector<int> pasted;
    // The section count is given as 5.6 and has to arrive in the shape as the whole number 6.
    paste(w, {0, 0}, TMandalaPasteMode{true, {7, 7}, 15.0f, 5.6}, hooks, &pasted);
    ASSERT_EQ(pasted.size(), 2u);
    // Called for the line but not for the dot, which forms no set.
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(w.byId(pasted[0]).MandalaID(), 0) << "single shapes come first; a dot stays single";
    const TVek_Path& first = w.byId(pasted[1]);
    EXPECT_TRUE(w.isSelected(pasted[1]));
    // A new number, above the one the set had before the cut, so the pasted set cannot merge with
    // an older one.
    EXPECT_GT(first.MandalaID(), set);
    EXPECT_EQ(first.MandalaCenter(), TPointF(7, 7));
    EXPECT_EQ(first.NumMandalaSections(), 6);
    // Each comparison adds 1 when it holds. The pasted line and its five copies make six sections;
    // the dot and the pasted line are the two selected shapes.
    int sections = 0, selected = 0;
    for (int i = 0; i < w.doc.count(); ++i) {
        sections += w.doc.at(i).MandalaID() == first.MandalaID();
        selected += w.selection.contains(w.doc.keyAt(i));
    }
    EXPECT_EQ(sections, 6);
    EXPECT_EQ(selected, 2) << "the generated sections are not selected";

    // A plain line pasted in mandala mode starts a set of its own.
    saveCopyBufferFile({line({0, 0}, {3, 3}, 1)}, dataFolder());
    paste(w, {0, 0}, TMandalaPasteMode{true, {0, 0}, 0.0f, 3}, hooks, &pasted);
    EXPECT_GT(w.byId(pasted[0]).MandalaID(), 0);
}

TEST_F(Clipboard, UnreadableClipboardContentPastesNothing) {
    // Starts with one shape, so the empty list after the failed load shows that old content is
    // dropped even when the file does not exist.
    TCopyBuffer list{line({0, 0}, {1, 1}, 1)};
    TPrickingIronResolver irons(ironGroups());
    EXPECT_THROW(loadCopyBufferFile(list, dataFolder(), irons, kStyle), FileError) << "nothing was ever copied";
    EXPECT_TRUE(list.empty());

    struct Case {
        const char* name;
        QByteArray text;
        std::size_t kept;
        bool throws;
    };
    const QByteArray good = toJson(line({0, 0}, {1, 1}, 3));
    // Content that is not a shape list loads as empty without an exception. A malformed shape
    // throws FormatError, and the shapes read before it stay in the list, hence one kept in the
    // last case.
    const std::vector<Case> cases = {
        {"not JSON", "{\"shapes\": [", 0, false},
        {"an array", "[1, 2]", 0, false},
        {"no shapes", "{\"meta\": {}}", 0, false},
        {"shapes not an array", "{\"shapes\": {}}", 0, false},
        {"empty shapes", "{\"shapes\": []}", 0, false},
        {"malformed second shape", "{\"shapes\": [" + good + ", {\"id\": \"4\"}]}", 1, true},
    };
    for (const Case& c : cases) {
        writeFileAtomically(getCopiedShapesFilePath(dataFolder()), c.text);
        // Refilled for each case; a count of 0 then proves that the load emptied the list, not
        // that it was empty already.
        list.assign(1, line({0, 0}, {1, 1}, 1));
        if (c.throws)
            EXPECT_THROW(loadCopyBufferFile(list, dataFolder(), irons, kStyle), FormatError) << c.name;
        else
            EXPECT_NO_THROW(loadCopyBufferFile(list, dataFolder(), irons, kStyle)) << c.name;
        EXPECT_EQ(list.size(), c.kept) << c.name;
    }

    Window w;
    // An empty buffer is a valid paste that returns no identifiers.
    EXPECT_TRUE(pasteShapes(w.doc, w.selection, w.list, {}, {}, w.ids).empty());
}

TEST_F(Clipboard, MousePasteCentresTheBufferOnThePointer) {
    const TCopyBuffer buffer{line({0, 0}, {10, 0}, 1), line({0, 4}, {10, 4}, 2)};
    // The two lines together cover (0, 0) to (10, 4), with the centre at (5, 2). Moving that to
    // (100, 100) takes an offset of (95, 98).
    EXPECT_EQ(mousePasteOffset(buffer, {100, 100}), TPointF(95, 98));
    TVek_Path moved = bezier({0, 0}, {1, 2}, {3, 2}, {4, 0});
    // Moving a curve has to shift its control points and its boundary along with its ends; (1, 2)
    // becomes (11, 22), and the left edge goes from 0 to 10.
    translateShape(moved, {10, 20});
    EXPECT_EQ(moved.StartPt(), TPointF(10, 20));
    EXPECT_EQ(moved.BezierCp1(), TPointF(11, 22));
    EXPECT_EQ(moved.EndPt(), TPointF(14, 20));
    EXPECT_EQ(moved.getBoundary().left, 10);
}
