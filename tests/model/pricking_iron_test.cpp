/*
 * Pins down how iron records and groups turn into JSON and back, how the built-in set is made and
 * searched, how a stored letter and pitch leads to a shared iron, and what happens to an iron file
 * that can be read wholly, partly or not at all. The helpers parse JSON literals, print records as
 * text and turn a thrown FormatError into a string, so the tests compare plain values. Tests that
 * load a file put it in a temporary folder under the loader's own path, then compare the report,
 * the group list and the copy kept aside. Several checks compare the iron pointers themselves,
 * because sharing one iron matters as much as its values.
 */
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_read.h"
#include "model/pricking_iron_edit.h"
#include "model/pricking_iron_group.h"

#include "support/error_message.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

QJsonObject objectOf(const char* json) { return jsonread::parseObject(QByteArray(json)); }

std::string text(const JsonObject& o) { return toJsonText(o).toStdString(); }

// The FormatError message, or "" when nothing was thrown.
template <typename F>
std::string formatErrorOf(F f) {
    return errorMessageOf<FormatError>(f).toStdString();
}

QByteArray fixture(const char* name) {
    // The macro has to expand to a string literal, because it is joined with the literal after it
    // at compile time.
    return readWholeFile(QStringLiteral(TESVANO_TEST_DATA "/pricking_iron/") + QLatin1StringView(name));
}

void writeFile(const QString& path, const QByteArray& bytes) { writeFileAtomically(path, bytes); }

TPrickingIronGroups builtInSet() {
    TPrickingIronGroups groups;
    // False asks for the full set of 20 irons; true would append just the six that the test of the
    // newer set lists.
    addSystemPrickingIrons(groups, false);
    return groups;
}

std::vector<QString> names(const TPrickingIronGroups& groups) {
    std::vector<QString> out;
    for (const auto& g : groups)
        out.push_back(g->PrickingIron().Name());
    return out;
}

}  // namespace

// ---- Records and their JSON forms -------------------------------------------

TEST(PrickingIron, JsonFormsOfNewRecords) {
    const TPrickingIron iron;
    EXPECT_EQ(text(toJsonObjectFull(iron)), R"({"nm":"Unknown","bt":"F","p":"4.0","w":"1.0","h":"2.0","a":"45.0"})");
    // The short form holds just the letter and the pitch, the two keys that TPrickingIronResolver
    // reads back.
    EXPECT_EQ(text(toJsonObjectMinimal(iron)), R"({"bt":"F","p":"4.0"})");

    TPrickingIron odd;
    odd.setPitch(3.85f);
    // The float nearest to 3.85 is slightly below it, and 15 significant digits show that:
    // 3.84999990463257. The digits are enough to give the same float when read again.
    EXPECT_EQ(text(toJsonObjectMinimal(odd)), R"({"bt":"F","p":"3.84999990463257"})");

    TPrickingIronGroup group;
    // A fixed id lets the expected text below be a literal.
    group.setId(QStringLiteral("g1"));
    EXPECT_EQ(text(toJsonObject(group)),
              R"({"iron":{"nm":"Unknown","bt":"F","p":"4.0","w":"1.0","h":"2.0","a":"45.0"},)"
              R"("blades":["1"],"system_iron":false,"id":"g1"})");
}

TEST(PrickingIron, ReadsNumbersAsTextOrJsonNumbersAndOnlyThePitchWithAComma) {
    struct Case {
        const char* name;
        const char* json;
        float pitch;
        float width;
    };
    // The cases differ in how the same values are spelled. A decimal comma is taken for "p" alone;
    // the next test shows "3,5" refused as a width.
    const std::vector<Case> cases = {
        {"text", R"({"nm":"a","bt":"D","p":"3.5","w":"1.5","h":"2","a":"30"})", 3.5f, 1.5f},
        {"numbers", R"({"nm":"a","bt":"D","p":3.5,"w":1.5,"h":2,"a":30})", 3.5f, 1.5f},
        {"pitch comma", R"({"nm":"a","bt":"D","p":"3,5","w":"1.5","h":"2","a":"30"})", 3.5f, 1.5f},
    };
    for (const Case& c : cases) {
        TPrickingIron iron;
        loadJson(iron, objectOf(c.json));
        // Exact comparison works here because 3.5 and 1.5 have exact float forms.
        EXPECT_EQ(iron.Pitch(), c.pitch) << c.name;
        EXPECT_EQ(iron.Width(), c.width) << c.name;
        EXPECT_EQ(iron.Name(), QStringLiteral("a")) << c.name;
        EXPECT_EQ(iron.BladeType(), QStringLiteral("D")) << c.name;
        EXPECT_EQ(iron.Height(), 2.0f) << c.name;
        EXPECT_EQ(iron.Angle(), 30.0f) << c.name;
    }
}

TEST(PrickingIron, MalformedIronThrowsNamingTheKeyAndChangesNothing) {
    struct Case {
        const char* json;
        const char* key;
    };
    // In order: a comma in the width, no angle, no name, a pitch that is no number, and a pitch of
    // 1e60, which parses as a number but lies beyond the float range of about 3.4e38.
    const std::vector<Case> cases = {
        {R"({"nm":"a","bt":"D","p":"3","w":"3,5","h":"2","a":"30"})", "\"w\""},
        {R"({"nm":"a","bt":"D","p":"3","w":"1","h":"2"})", "\"a\""},
        {R"({"bt":"D","p":"3","w":"1","h":"2","a":"0"})", "\"nm\""},
        {R"({"nm":"a","bt":"D","p":"x","w":"1","h":"2","a":"0"})", "\"p\""},
        {R"({"nm":"a","bt":"D","p":"1e60","w":"1","h":"2","a":"0"})", "\"p\""},
    };
    for (const Case& c : cases) {
        TPrickingIron iron;
        const std::string message = formatErrorOf([&] { loadJson(iron, objectOf(c.json)); });
        EXPECT_NE(message.find(c.key), std::string::npos) << c.json << " -> " << message;
        // In the first case the name, letter and pitch are all good and the width is not. The iron
        // must still equal a new one, so no value may be stored before the last one has been read.
        EXPECT_EQ(iron, TPrickingIron()) << c.json;
    }
}

TEST(PrickingIronGroup, BladeCountsFromFileKeepTheirOrderAfterTheOne) {
    TPrickingIronGroup group;
    // The list lacks a 1 and names 4 twice, once as text and once as a number. Loading puts 1
    // first, appends 4 and 2 as they come and drops the repeat, which gives 1, 4, 2.
    loadJson(group, objectOf(R"({"iron":{"nm":"a","bt":"D","p":"3","w":"1","h":"2","a":"0"},)"
                             R"("blades":["4","2",4]})"));
    EXPECT_EQ(group.AvailableBlades(), (std::vector<int>{1, 4, 2}));
    EXPECT_FALSE(group.IsSystemGroup());  // no "system_iron": the constructor's flag stays

    // Unlike loading, adding a count sorts the whole list: 1, 4, 2 with 3 added becomes 1, 2, 3,
    // 4. Adding 2 again then changes nothing.
    group.addPrickingIron(3);
    EXPECT_EQ(group.AvailableBlades(), (std::vector<int>{1, 2, 3, 4}));
    group.addPrickingIron(2);
    EXPECT_EQ(group.AvailableBlades(), (std::vector<int>{1, 2, 3, 4}));

    TPrickingIronGroup system(true);
    // A "blades" value that is no array counts as absent and leaves just the 1. A bad entry inside
    // an array is different: it refuses the whole group, as the test of malformed groups shows.
    loadJson(system, objectOf(R"({"iron":{"nm":"a","bt":"D","p":"3","w":"1","h":"2","a":"0"},"blades":"x"})"));
    EXPECT_TRUE(system.IsSystemGroup());
    EXPECT_EQ(system.AvailableBlades(), (std::vector<int>{1}));
}

TEST(PrickingIronGroup, SystemFlagAcceptsEveryBooleanForm) {
    // Each value is pasted into the JSON as it stands, so the first two are JSON booleans and the
    // rest are strings. Letter case does not matter, and "-1" counts as true.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"true", true}, {"false", false}, {R"("true")", true}, {R"("FALSE")", false}, {R"("-1")", true}, {R"("0")", false},
    };
    for (const auto& [value, expected] : cases) {
        const QByteArray json = QByteArray(R"({"iron":{"nm":"a","bt":"D","p":"3","w":"1","h":"2","a":"0"},"system_iron":)") +
                                value + "}";
        // The group starts with the opposite flag, so a loader that ignored the key would fail in
        // every case.
        TPrickingIronGroup group(!expected);
        loadJson(group, jsonread::parseObject(json));
        EXPECT_EQ(group.IsSystemGroup(), expected) << value;
    }
}

TEST(PrickingIronGroup, MalformedGroupChangesNothing) {
    // The first two cases have no usable iron. In the last two the iron is good and a later key is
    // bad: the count "two" after a good "2", or the flag after everything else. An iron stored
    // before those keys were checked would show up below.
    const std::vector<const char*> cases = {
        R"({"blades":["2"]})",
        R"({"iron":"D","blades":["2"]})",
        R"({"iron":{"nm":"a","bt":"D","p":"3","w":"1","h":"2","a":"0"},"blades":["2","two"]})",
        R"({"iron":{"nm":"a","bt":"D","p":"3","w":"1","h":"2","a":"0"},"blades":["2"],"system_iron":"maybe"})",
    };
    for (const char* json : cases) {
        TPrickingIronGroup group;
        // Taken before the load, so that the last check can tell an untouched iron from a new one
        // with equal values.
        const TPrickingIronRef iron = group.ironRef();
        EXPECT_FALSE(formatErrorOf([&] { loadJson(group, objectOf(json)); }).empty()) << json;
        EXPECT_EQ(group.PrickingIron(), TPrickingIron()) << json;
        EXPECT_EQ(group.AvailableBlades(), std::vector<int>{1}) << json;
        EXPECT_FALSE(group.IsSystemGroup()) << json;
        EXPECT_EQ(group.ironRef(), iron) << json;
    }
}

TEST(PrickingIronGroup, ReadingAndEditingKeepTheIronThatHolesShare) {
    TPrickingIronGroup group;
    // Stands for the reference a stitch hole holds. Loading and editing have to write into this
    // same iron; if either put a new one in its place, the hole would keep the old letter "F" or
    // the old width.
    const TPrickingIronRef hole = group.ironRef();
    loadJson(group, objectOf(R"({"iron":{"nm":"a","bt":"R","p":"5","w":"1","h":"1","a":"0"}})"));
    EXPECT_EQ(hole->BladeType(), QStringLiteral("R"));
    group.editPrickingIron().setWidth(2.5f);
    EXPECT_EQ(hole->Width(), 2.5f);
}

TEST(PrickingIron, BladeLetterPositions) {
    // The match is exact: a small letter, an empty text, a doubled letter and an unknown letter
    // each give -1.
    const std::vector<std::pair<QString, int>> cases = {
        {"D", 0}, {"F", 1}, {"L", 2}, {"R", 3}, {"d", -1}, {"", -1}, {"DD", -1}, {"X", -1},
    };
    for (const auto& [letter, index] : cases) {
        EXPECT_EQ(stitchTypeToIndex(letter), index) << letter.toStdString();
        if (index >= 0)
            EXPECT_EQ(indexToStitchType(index), letter);
    }
    // Positions just past either end give an empty string, so -1 from a failed lookup can be
    // passed on without an index error.
    EXPECT_EQ(indexToStitchType(4), QString());
    EXPECT_EQ(indexToStitchType(-1), QString());
}

// ---- Built-in set and lookup --------------------------------------------------

TEST(BuiltInPrickingIrons, FullSetInTableOrder) {
    const TPrickingIronGroups groups = builtInSet();
    // The indexes below are positions in the built-in table, and the lookup test further down
    // relies on them too. An iron inserted before the end shifts them.
    ASSERT_EQ(groups.size(), 20u);
    EXPECT_EQ(groups[0]->PrickingIron().Name(), QStringLiteral("Diamond 3mm"));
    EXPECT_EQ(groups[6]->PrickingIron().Name(), QStringLiteral("Diamond 1/8 inch"));
    EXPECT_EQ(groups[13]->PrickingIron().Name(), QStringLiteral("French 5/32 inch"));
    EXPECT_EQ(groups[19]->PrickingIron().Name(), QStringLiteral("Round 5mm"));
    EXPECT_EQ(groups[0]->AvailableBlades(), (std::vector<int>{1, 2, 5, 10}));
    EXPECT_EQ(groups[2]->AvailableBlades(), (std::vector<int>{1, 2, 5, 9}));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const TPrickingIron& iron = groups[i]->PrickingIron();
        EXPECT_TRUE(groups[i]->IsSystemGroup()) << i;
        // Blade width depends on the position: a diamond at index 0 or 1 has 0.6, a later one 0.8.
        if (iron.BladeType() == QStringLiteral("D"))
            EXPECT_EQ(iron.Width(), i < 2 ? 0.6f : 0.8f) << i;
    }
    EXPECT_EQ(groups[14]->PrickingIron().Angle(), 0.0f);   // flat
    EXPECT_EQ(groups[17]->PrickingIron().Height(), 1.2f);  // round
}

TEST(BuiltInPrickingIrons, NewerSetAndJapaneseNames) {
    TPrickingIronGroups newer;
    addSystemPrickingIrons(newer, true);
    EXPECT_EQ(names(newer), (std::vector<QString>{"Diamond 4.5mm", "Diamond 5mm", "Diamond 1/8 inch",
                                                  "Diamond 5/32 inch", "French 1/8 inch", "French 5/32 inch"}));

    // Appended after what is there, without looking for repeats.
    addSystemPrickingIrons(newer, true, QStringLiteral("ja"));
    // The six English irons are still in front, so the Japanese ones take 6 to 11 in the same
    // order, from 4.5mm to 5/32 inch.
    ASSERT_EQ(newer.size(), 12u);
    EXPECT_EQ(newer[6]->PrickingIron().Name(), QString::fromUtf8("\u83F1\u76EE 4.5mm"));
    EXPECT_EQ(newer[11]->PrickingIron().Name(), QString::fromUtf8("\u30E8\u30FC\u30ED\u30C3\u30D1\u76EE 5/32 inch"));
}

TEST(BuiltInPrickingIrons, FindByLetterAndExactPitch) {
    const TPrickingIronGroups groups = builtInSet();
    EXPECT_EQ(findPrickingIronGroup(groups, "D", 4.0f, false), groups[3]);
    // The pitch has no tolerance: 4.0001 misses the 4 mm iron and gives null.
    EXPECT_EQ(findPrickingIronGroup(groups, "D", 4.0001f, false), nullptr);
    // With the last argument true, a miss falls back to the first iron of that letter in list
    // order, here the 3 mm one, and not to the nearest pitch, which would be groups[3].
    EXPECT_EQ(findPrickingIronGroup(groups, "D", 4.0001f, true), groups[0]);
    EXPECT_EQ(findPrickingIronGroup(groups, "R", 3.0f, false), groups[17]);
    EXPECT_EQ(findPrickingIronGroup(groups, "F", 3.85f, false), groups[10]);
    // The fallback never crosses letters, so callers must expect null even when they ask for it.
    EXPECT_EQ(findPrickingIronGroup(groups, "X", 3.0f, true), nullptr);
}

// ---- Resolving stored references ------------------------------------------------

TEST(PrickingIronResolver, ExactThenSameLetterThenOneMadeUpIronPerReference) {
    TPrickingIronGroups groups;
    // The list has one round and one diamond iron and no flat one, so each of the three ways to
    // resolve a reference can be reached. The odd width of 1.7 marks the round iron's own hole
    // size.
    auto round4 = std::make_shared<TPrickingIronGroup>();
    round4->editPrickingIron().setBladeType("R");
    round4->editPrickingIron().setPitch(4.0f);
    round4->editPrickingIron().setWidth(1.7f);
    groups.push_back(round4);
    auto diamond3 = std::make_shared<TPrickingIronGroup>();
    diamond3->editPrickingIron().setBladeType("D");
    diamond3->editPrickingIron().setPitch(3.0f);
    groups.push_back(diamond3);

    TPrickingIronResolver resolver(groups);
    EXPECT_EQ(resolver.resolve(objectOf(R"({"bt":"D","p":"3.0"})")), diamond3->ironRef());
    EXPECT_EQ(resolver.resolve(objectOf(R"({"bt":"D","p":3})")), diamond3->ironRef());
    // A round hole of 5 mm takes the only round iron, with its hole size.
    EXPECT_EQ(resolver.resolve(objectOf(R"({"bt":"R","p":"5.0"})")), round4->ironRef());

    // No iron has the letter L, so the resolver makes one up from the reference and names it after
    // the pitch.
    const TPrickingIronRef flat = resolver.resolve(objectOf(R"({"bt":"L","p":"5.0"})"));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->Name(), QStringLiteral("Unknown 5mm"));
    EXPECT_EQ(flat->BladeType(), QStringLiteral("L"));
    EXPECT_EQ(flat->Pitch(), 5.0f);
    // The sizes come from a new record, width 1.0 and angle 45, and not from the sizes
    // getDefaultHoleSize gives for the letter L, 0.3 and 0.
    EXPECT_EQ(flat->Width(), TPrickingIron().Width());
    EXPECT_EQ(flat->Angle(), TPrickingIron().Angle());

    // Every hole of the missing iron shares it; another pitch is another iron.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(resolver.resolve("L", 5.0f), flat);
    // The letter is the same but the pitch is not, so the made-up flat iron of 5 mm must not serve
    // as a fallback here, as a listed iron would.
    const TPrickingIronRef other = resolver.resolve("L", 3.85f);
    EXPECT_NE(other, flat);
    EXPECT_EQ(other->Name(), QStringLiteral("Unknown 3.84999990463257mm"));
    // Two made-up irons after more than fifty lookups: one for each distinct pair of letter and
    // pitch.
    EXPECT_EQ(resolver.madeUpCount(), 2u);
    EXPECT_EQ(groups.size(), 2u);  // made-up irons join no group list
}

TEST(PrickingIronResolver, MalformedReferenceThrows) {
    const TPrickingIronGroups groups = builtInSet();
    TPrickingIronResolver resolver(groups);
    // The built-in set has diamonds that the fallback could offer, yet a missing letter, a missing
    // pitch and a pitch that is no number all throw.
    for (const char* json : {R"({"p":"3"})", R"({"bt":"D"})", R"({"bt":"D","p":"three"})"})
        EXPECT_FALSE(formatErrorOf([&] { resolver.resolve(objectOf(json)); }).empty()) << json;
}

// ---- The iron file ------------------------------------------------------------

TEST(PrickingIronFile, BuiltInSetWritesTheFileByteForByte) {
    const QByteArray bytes = prickingIronFileBytes(builtInSet());
    // Key order, number format and the built-in table all show in these bytes, so a change to one
    // of them needs a new fixture. What is written for a built-in group must also be the same on
    // each run.
    EXPECT_EQ(bytes, fixture("builtin_set.vekcp"));
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"TesvanoCAD_PrickingIronGroups\""));
    EXPECT_TRUE(bytes.endsWith("}\r\n"));
    // The one line feed is that of the closing CR LF, so the JSON itself stays on a single line.
    // The fixture must keep that ending unconverted.
    EXPECT_EQ(bytes.count('\n'), 1);
}

TEST(PrickingIronFile, SaveAndLoadKeepEveryGroupAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TPrickingIronGroups groups = builtInSet();
    auto own = std::make_shared<TPrickingIronGroup>(false);
    // Quotes and non-ASCII letters in the name test both the JSON escaping and the UTF-8 encoding.
    own->editPrickingIron().setName(QString::fromUtf8("\u81EA\u4F5C \"2mm\""));
    own->editPrickingIron().setPitch(2.0f);
    // A new group already holds the count 1. It is cleared so that the list can be built entry by
    // entry, in an order that sorting would change.
    own->clearBladeCounts();
    for (int n : {1, 10, 5, 2})
        own->appendBladeCount(n);
    // Placed between built-in irons, so a loader that grouped own and system irons apart would
    // change the order. With the Japanese set added, the file holds 20 + 1 + 20 = 41 groups.
    groups.insert(groups.begin() + 1, own);
    addSystemPrickingIrons(groups, false, "ja");
    savePrickingIronGroups(groups, dir.path());

    TPrickingIronGroups loaded;
    const TPrickingIronLoadReport report = loadPrickingIronGroups(loaded, dir.path());
    EXPECT_EQ(report.outcome, TPrickingIronLoadReport::Outcome::Read);
    EXPECT_EQ(report.groupsRead, 41);
    EXPECT_TRUE(report.message.isEmpty());
    EXPECT_EQ(names(loaded), names(groups));
    EXPECT_EQ(loaded[1]->AvailableBlades(), (std::vector<int>{1, 10, 5, 2}));
    EXPECT_FALSE(loaded[1]->IsSystemGroup());
    EXPECT_TRUE(loaded[2]->IsSystemGroup());
    // Writing the loaded set again must give the same bytes, which also covers the fields not
    // compared one by one above.
    EXPECT_EQ(prickingIronFileBytes(loaded), readWholeFile(prickingIronFilePath(dir.path())));
}

TEST(PrickingIronFile, LoadAppendsAndKeepsTheStoredBladeOrder) {
    QTemporaryDir dir;
    // Mixes the accepted spellings: a pitch with a comma, a width as a JSON number and a flag as
    // text. There is no "meta" object either, and the file still counts as read.
    writeFile(prickingIronFilePath(dir.path()),
              R"({"pricking_iron_groups":[{"iron":{"nm":"x","bt":"D","p":"3,85","w":0.8,"h":"2.2","a":"32"},)"
              R"("blades":["5","2"],"system_iron":"true"}]})");
    TPrickingIronGroups groups = builtInSet();
    const TPrickingIronLoadReport report = loadPrickingIronGroups(groups, dir.path());
    EXPECT_EQ(report.outcome, TPrickingIronLoadReport::Outcome::Read);
    // The 20 irons already in the list stay in front, so the one from the file lands at index 20.
    ASSERT_EQ(groups.size(), 21u);
    EXPECT_EQ(groups[20]->AvailableBlades(), (std::vector<int>{1, 5, 2}));
    EXPECT_EQ(groups[20]->PrickingIron().Pitch(), 3.85f);
    EXPECT_TRUE(groups[20]->IsSystemGroup());
}

TEST(PrickingIronFile, MissingOrEmptyFileGivesNoGroupAndNoMessage) {
    QTemporaryDir dir;
    TPrickingIronGroups groups;
    EXPECT_EQ(loadPrickingIronGroups(groups, dir.path()).outcome, TPrickingIronLoadReport::Outcome::NoFile);
    // An empty list of groups is a valid file, so the outcome is Read with nothing added; it must
    // not be confused with NoFile or set aside.
    writeFile(prickingIronFilePath(dir.path()), R"({"meta":{},"pricking_iron_groups":[]})");
    const TPrickingIronLoadReport report = loadPrickingIronGroups(groups, dir.path());
    EXPECT_EQ(report.outcome, TPrickingIronLoadReport::Outcome::Read);
    EXPECT_TRUE(report.message.isEmpty());
    EXPECT_TRUE(groups.empty());
}

// An unreadable file must survive the shut-down save of the built-in set.
TEST(PrickingIronFile, UnreadableFileIsSetAsideAndReported) {
    // Besides the cut file, these are valid JSON of the wrong form: an array at the top, no
    // "pricking_iron_groups" key, and an object where the array belongs.
    const std::vector<QByteArray> contents = {
        "\xEF\xBB\xBF{\"pricking_iron_groups\":[{\"iron\":",  // cut short
        "[1,2,3]",
        "{\"groups\":[]}",
        "{\"pricking_iron_groups\":{}}",
    };
    // One folder serves all rounds, so the kept files pile up and each new one needs a free name.
    QTemporaryDir dir;
    const QString path = prickingIronFilePath(dir.path());
    for (std::size_t i = 0; i < contents.size(); ++i) {
        writeFile(path, contents[i]);
        TPrickingIronGroups groups;
        const TPrickingIronLoadReport report = loadPrickingIronGroups(groups, dir.path());
        EXPECT_EQ(report.outcome, TPrickingIronLoadReport::Outcome::Unreadable) << i;
        EXPECT_TRUE(groups.empty()) << i;
        // The file was moved and not copied, which leaves the path free for the next save.
        EXPECT_FALSE(QFileInfo::exists(path)) << i;
        // The first kept file has no number and the second starts at 2: i = 0 gives
        // prickingirons_unreadable, i = 1 gives _2 and i = 3 gives _4.
        const QString expectedAside = QDir(dir.path()).filePath(
            i == 0 ? QStringLiteral("prickingirons_unreadable.vekcp")
                   : QStringLiteral("prickingirons_unreadable_%1.vekcp").arg(i + 1));
        EXPECT_EQ(report.keptAsPath, expectedAside) << i;
        EXPECT_EQ(readWholeFile(expectedAside), contents[i]) << i;
        EXPECT_TRUE(report.message.contains(QStringLiteral("prickingirons_unreadable"))) << i;

        // The shut-down save then writes a fresh file beside the kept one.
        addSystemPrickingIrons(groups, false);
        savePrickingIronGroups(groups, dir.path());
        EXPECT_EQ(readWholeFile(expectedAside), contents[i]) << i;
    }
}

TEST(PrickingIronFile, MalformedGroupsAreLeftOutAndTheFileIsCopiedAside) {
    QTemporaryDir dir;
    const QString path = prickingIronFilePath(dir.path());
    // Groups 1 and 4 are good, group 2 is a plain string and group 3 lacks its width, height and
    // angle. A good one after the bad ones shows that reading goes on past them.
    const QByteArray content =
        R"({"pricking_iron_groups":[{"iron":{"nm":"good","bt":"D","p":"3","w":"1","h":"2","a":"0"}},)"
        R"("not a group",{"iron":{"nm":"bad","bt":"D","p":"3"}},)"
        R"({"iron":{"nm":"also good","bt":"R","p":"4","w":"1","h":"1","a":"0"}}]})";
    writeFile(path, content);
    TPrickingIronGroups groups;
    const TPrickingIronLoadReport report = loadPrickingIronGroups(groups, dir.path());
    EXPECT_EQ(report.outcome, TPrickingIronLoadReport::Outcome::PartlyRead);
    EXPECT_EQ(report.groupsRead, 2);
    EXPECT_EQ(report.groupsSkipped, 2);
    EXPECT_EQ(names(groups), (std::vector<QString>{"good", "also good"}));
    // A partly read file stays where it is and the kept one is a copy, whereas a wholly unreadable
    // file is moved away.
    EXPECT_EQ(readWholeFile(path), content);
    EXPECT_EQ(readWholeFile(report.keptAsPath), content);
    // Messages count groups from 1, so "group 2" is the string at index 1.
    EXPECT_TRUE(report.message.contains(QStringLiteral("group 2"))) << report.message.toStdString();
}

// An iron beyond what the iron editor takes (a pitch of 0 or below, blades of
// no size, a billion blades, a name of megabytes) is left out as a NaN would
// be: the file is copied aside, the other groups read, and the message says
// which value and what the editor takes.
TEST(PrickingIronFile, IronsBeyondTheEditorsRangesAreLeftOut) {
    struct Case {
        const char* name;
        QByteArray group;
        const char* says;
    };
    // The values are pasted in as text, so a case can hold what no float literal could, such as
    // "NaN".
    auto iron = [](const char* p, const char* w, const char* h, const char* a, const QByteArray& name = "x") {
        return R"({"iron":{"nm":")" + name + R"(","bt":"D","p":")" + p + R"(","w":")" + w + R"(","h":")" + h +
               R"(","a":")" + a + R"("}})";
    };
    // chopped(1) takes off the brace that closes the group, so that "blades" can be added beside
    // "iron" before the brace is put back. The last column is what the message must contain to
    // name the refused value.
    const std::vector<Case> cases = {
        {"pitch zero", iron("0", "1", "2", "0"), "\"p\""},
        {"pitch negative", iron("-3", "1", "2", "0"), "\"p\""},
        {"pitch NaN", iron("NaN", "1", "2", "0"), "\"p\""},
        {"width beyond", iron("3", "11", "2", "0"), "\"w\""},
        {"height zero", iron("3", "1", "0", "0"), "\"h\""},
        {"angle beyond", iron("3", "1", "2", "90"), "\"a\""},
        {"name too long", iron("3", "1", "2", "0", QByteArray(kMaxIronNameLength + 1, 'n')), "name"},
        {"a billion blades", iron("3", "1", "2", "0").chopped(1) + R"(,"blades":["1","1000000000"]})", "Blade count"},
        {"no blades", iron("3", "1", "2", "0").chopped(1) + R"(,"blades":["0"]})", "Blade count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // The good iron stands before the refused one and must stay in the list although the file
        // as a whole reads only partly.
        const QByteArray content = R"({"pricking_iron_groups":[)" + iron("3", "1", "2", "0", "good") + "," + c.group + "]}";
        writeFile(prickingIronFilePath(dir.path()), content);
        TPrickingIronGroups groups;
        const TPrickingIronLoadReport report = loadPrickingIronGroups(groups, dir.path());
        EXPECT_EQ(report.outcome, TPrickingIronLoadReport::Outcome::PartlyRead);
        EXPECT_EQ(names(groups), (std::vector<QString>{"good"}));
        EXPECT_EQ(readWholeFile(report.keptAsPath), content);
        EXPECT_TRUE(report.message.contains(QLatin1String(c.says))) << report.message.toStdString();
    }
}

// A file beyond the size or count read at start-up is set aside unread, so a
// hundred thousand irons or a name of fifty megabytes cannot hold start-up.
TEST(PrickingIronFile, FilesBeyondTheSetLimitsAreSetAsideUnread) {
    QByteArray many = R"({"pricking_iron_groups":[)";
    // The loop runs up to and including the limit, so the file has exactly one group too many,
    // each of them valid by itself.
    for (int i = 0; i <= kMaxPrickingIronGroups; ++i)
        many += QByteArray(i ? "," : "") + R"({"iron":{"nm":"i","bt":"D","p":"3","w":"1","h":"2","a":"0"}})";
    many += "]}";
    // The name alone is as long as the largest file allowed, so the JSON around it takes the file
    // past the limit.
    const QByteArray longName = R"({"pricking_iron_groups":[{"iron":{"nm":")" +
                                QByteArray(int(kMaxPrickingIronFileBytes), 'n') +
                                R"(","bt":"D","p":"3","w":"1","h":"2","a":"0"}}]})";
    // The message has to state the limit that was passed: the number of groups, or the file size
    // in units of 1024 bytes.
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {many, QString::number(kMaxPrickingIronGroups)},
        {longName, QString::number(kMaxPrickingIronFileBytes / 1024)},
    };
    for (const auto& [content, limit] : cases) {
        QTemporaryDir dir;
        writeFile(prickingIronFilePath(dir.path()), content);
        TPrickingIronGroups groups;
        const TPrickingIronLoadReport report = loadPrickingIronGroups(groups, dir.path());
        // Unreadable and not PartlyRead: the loader refuses the whole file instead of taking the
        // groups up to the limit or leaving out the one with the long name.
        EXPECT_EQ(report.outcome, TPrickingIronLoadReport::Outcome::Unreadable);
        EXPECT_TRUE(groups.empty());
        EXPECT_EQ(readWholeFile(report.keptAsPath), content);
        EXPECT_TRUE(report.message.contains(limit)) << report.message.toStdString();
    }
}
