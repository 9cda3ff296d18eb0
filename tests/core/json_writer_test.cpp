/*
 * Checks the writing of JSON: values, arrays and objects are built in memory, toJsonText turns
 * them into one line of ASCII, and toJsonFileBytes adds the line end and, unless told otherwise, a
 * byte order mark. Expected texts are compared byte for byte, since key order, escapes and digits
 * all belong to the form. Several tests also pass the result to Qt's parser, which shows that it
 * is valid JSON and not merely the expected spelling. JsonTextBlocks must give the same text when
 * it is put together piece by piece.
 */
#include "core/errors.h"
#include "core/json_read.h"
#include "core/json_writer.h"

#include "core/json_reals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

// Taking a JsonValue lets the tests pass numbers, strings and arrays directly through its implicit
// conversions.
std::string text(const JsonValue& v) { return toJsonText(v).toStdString(); }

}  // namespace

struct EscapeCase {
    const char* name;
    QString input;
    const char* written;
};

class JsonEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JsonEscapes, WritesStringInAsciiWithEscapes) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(text(c.input), c.written);
    // Qt's parser must read back exactly what was written.
    JsonObject o;
    o.insert(QStringLiteral("k"), c.input);
    EXPECT_EQ(jsonread::parseObject(toJsonText(o)).value(QLatin1StringView("k")).toString(), c.input);
}

// The cases fix where escaping starts and stops: 0x7F is written as it is, while 0x80 and 0x1F are
// escaped, with upper-case hex digits. U+1F600 becomes a surrogate pair: less 0x10000 it is
// 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200 give DE00.
INSTANTIATE_TEST_SUITE_P(
    Characters, JsonEscapes,
    ::testing::Values(
        EscapeCase{"plain", QStringLiteral("abc 123"), R"("abc 123")"},
        EscapeCase{"slash", QStringLiteral("a/b"), R"("a\/b")"},
        EscapeCase{"quoteAndBackslash", QStringLiteral("\"C:\\x\""), R"("\"C:\\x\"")"},
        EscapeCase{"eAcute", QString::fromUtf8("caf\u00E9"), R"("caf\u00E9")"},
        EscapeCase{"tab", QStringLiteral("a\tb"), R"("a\tb")"},
        EscapeCase{"shortForms", QStringLiteral("\b\f\n\r"), R"("\b\f\n\r")"},
        EscapeCase{"controlUpperHex", QString(QChar(0x1B)) + QChar(0x1F) + QChar(0), R"("\u001B\u001F\u0000")"},
        EscapeCase{"outsideBasicPlane", QString::fromUtf8("\U0001F600"), R"("\uD83D\uDE00")"},
        EscapeCase{"japanese", QString::fromUtf8("\u83F1\u76EE"), R"("\u83F1\u76EE")"},
        EscapeCase{"highLatin1", QString(QChar(0x80)) + QChar(0xFF), R"("\u0080\u00FF")"},
        EscapeCase{"deleteKeptAsIs", QString(QChar(0x7F)), "\"\x7F\""},
        EscapeCase{"empty", QString(), R"("")"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonWriter, KeepsKeyOrderAndEscapesKeys) {
    JsonObject o;
    // Keys come out in the order of insertion, z before a, whereas QJsonObject would sort them.
    // insert returns the object, which allows the chain.
    o.insert("z", 1).insert("a", 2).insert("m/\u00E9", 3);
    EXPECT_EQ(toJsonText(o).toStdString(), R"({"z":1,"a":2,"m\/\u00E9":3})");
}

TEST(JsonWriter, WritesEveryKindOfValueOnOneLine) {
    JsonObject inner;
    inner.insert("t", true).insert("f", false).insert("n", nullptr);
    JsonArray nested{JsonArray{}, JsonObject{}, JsonArray{1, "x"}};
    JsonObject o;
    o.insert("inner", inner).insert("nested", nested).insert("half", 0.5).insert("neg", -12);
    EXPECT_EQ(toJsonText(o).toStdString(),
              R"({"inner":{"t":true,"f":false,"n":null},"nested":[[],{},[1,"x"]],"half":0.5,"neg":-12})");
}

TEST(JsonWriter, WritesNumbersThroughTheNumberFormatter) {
    EXPECT_EQ(text(10.0), "10");
    // The float is widened before writing, so its own digits appear and not 0.3.
    EXPECT_EQ(text(double(0.3f)), "0.300000011920929");
    EXPECT_EQ(text(0.000015), "1.5E-5");
    EXPECT_EQ(text(1e15), "1E15");
    // Negative zero loses its sign.
    EXPECT_EQ(text(-0.0), "0");
    // JSON has no form for NaN, so writing it throws instead of producing text that no parser
    // accepts.
    EXPECT_THROW(toJsonText(std::numeric_limits<double>::quiet_NaN()), FormatError);
    // Exponent forms must still be JSON that Qt reads.
    JsonObject o;
    o.insert("e", 1.5e-5);
    EXPECT_EQ(jsonread::parseObject(toJsonText(o)).value(QLatin1StringView("e")).toDouble(), 1.5e-5);
}

TEST(JsonWriter, RealsKeepAPointWhenWhole) {
    JsonObject inner;
    inner.insert("w", 3.0).insert("q", 2);
    JsonObject root;
    root.insert("h", 7.0).insert("g", 0.0).insert("n", -3.0).insert("f", double(3.2f)).insert("big", 1e15);
    root.insert("small", 1.5e-5).insert("count", 4).insert("items", JsonArray{JsonValue(inner)});
    // The listed keys apply at any depth: w inside items becomes 3.0, while q and count, which are
    // not listed, stay whole. Numbers that already have a point or an exponent gain nothing, so
    // 1e15 is still 1E15.
    EXPECT_EQ(toJsonFileBytesWithReals(root, {"h", "g", "n", "f", "big", "small", "w"}, ByteOrderMark::Without),
              R"({"h":7.0,"g":0.0,"n":-3.0,"f":3.20000004768372,"big":1E15,"small":1.5E-5,"count":4,)"
              R"("items":[{"w":3.0,"q":2}]})"
              "\r\n");
}

TEST(JsonWriter, ValueFormsOfTheRecords) {
    EXPECT_EQ(text(intText(-1)), R"("-1")");
    EXPECT_EQ(text(intText(12)), R"("12")");
    EXPECT_EQ(text(floatText(10.0f)), R"("10.0")");
    EXPECT_EQ(text(floatText(0.3f)), R"("0.300000011920929")");
    // numberText leaves a whole number bare, "90", where floatText writes "10.0"; swapping the two
    // changes the file form.
    EXPECT_EQ(text(numberText(90.0f)), R"("90")");
    // True is the text "-1", a form that jsonread's boolean accepts.
    EXPECT_EQ(text(boolText(true)), R"("-1")");
    EXPECT_EQ(text(boolText(false)), R"("0")");
    EXPECT_EQ(text(pointFToJson(TPointF(10.0f, 0.3f))), "[10,0.300000011920929]");
    EXPECT_EQ(text(pointFToJson(TPointF(-2.5f, 0.0f))), "[-2.5,0]");
}

TEST(JsonWriter, FileBytesWithAndWithoutByteOrderMark) {
    JsonObject o;
    o.insert("a", "\u00E9");
    // The byte order mark is the default, so callers that need plain bytes have to ask for
    // Without.
    EXPECT_EQ(toJsonFileBytes(o), QByteArray("\xEF\xBB\xBF{\"a\":\"\\u00E9\"}\r\n"));
    EXPECT_EQ(toJsonFileBytes(o, ByteOrderMark::Without), QByteArray("{\"a\":\"\\u00E9\"}\r\n"));
    EXPECT_EQ(toJsonFileBytes(JsonObject{}, ByteOrderMark::Without), QByteArray("{}\r\n"));
}

// The pricking-iron file of one built-in group, byte for byte: meta first,
// scalars as text, the Japanese name escaped, one line, BOM and CR LF.
TEST(JsonWriter, PrickingIronFileForm) {
    JsonObject meta;
    meta.insert("file_type", "TesvanoCAD_PrickingIronGroups").insert("version", "3.1.3");
    JsonObject iron;
    iron.insert("nm", QString::fromUtf8("\u83F1\u76EE 3mm"))
        .insert("bt", "D")
        .insert("p", floatText(3.0f))
        .insert("w", floatText(0.6f))
        .insert("h", floatText(2.2f))
        .insert("a", floatText(32.0f));
    JsonArray blades;
    for (int count : {1, 2, 5, 10})
        blades.append(intText(count));
    JsonObject group;
    // system_iron is a real JSON boolean, unlike the numbers here, which are stored as text.
    group.insert("iron", iron).insert("blades", blades).insert("system_iron", true);
    JsonObject root;
    root.insert("meta", meta).insert("pricking_iron_groups", JsonArray{group});

    const QByteArray expected =
        "\xEF\xBB\xBF"
        R"({"meta":{"file_type":"TesvanoCAD_PrickingIronGroups","version":"3.1.3"},)"
        R"("pricking_iron_groups":[{"iron":{"nm":"\u83F1\u76EE 3mm","bt":"D","p":"3.0",)"
        R"("w":"0.600000023841858","h":"2.20000004768372","a":"32.0"},)"
        R"("blades":["1","2","5","10"],"system_iron":true}]})"
        "\r\n";
    EXPECT_EQ(toJsonFileBytes(root), expected);
}

TEST(JsonWriter, LongTextsCrossTheWriteSlices) {
    // More than one slice of the string writer, with escapes on both sides
    // of the boundary.
    QString s;
    // Every third character needs a six-byte escape, so escapes lie close to a boundary wherever
    // it falls. The 10000 characters become 3334 * 6 + 6666 + 2 = 26672 bytes.
    for (int i = 0; i < 10000; ++i)
        s += (i % 3 == 0) ? QChar(0x00E9) : QChar(u'a' + i % 26);
    const QByteArray written = toJsonText(s);
    // The text is wrapped in brackets because QJsonDocument takes only an array or an object at
    // the top level.
    EXPECT_EQ(QJsonDocument::fromJson("[" + written + "]").array().at(0).toString(), s);
    EXPECT_TRUE(std::all_of(written.begin(), written.end(), [](char c) { return (c & 0x80) == 0; }));
}

TEST(JsonWriter, TextInBlocksIsTheTextWrittenInOneGo) {
    // Objects appended one after another over many blocks, one text longer
    // than a block, and the blocks handed back and taken again.
    QString huge(300000, QChar(u'x'));
    // One character in the middle of the long run needs an escape, so the text cannot be copied as
    // a single plain stretch.
    huge[150000] = QChar(0x3042);
    // The blocks of the first round are released at the end of the loop body, before the second
    // round starts filling its own.
    for (int round = 0; round < 2; ++round) {
        JsonTextBlocks text;
        QByteArray expected;
        for (int i = 0; i < 20000; ++i) {
            JsonObject o;
            o.insert(QStringLiteral("id"), intText(i)).insert(QStringLiteral("p"), pointFToJson({float(i), 0.5f}));
            if (i == 1700)
                o.insert(QStringLiteral("big"), huge);
            text.append(o);
            text.append(QByteArrayView(","));
            expected += toJsonText(o) + ',';
        }
        EXPECT_EQ(text.size(), expected.size());
        EXPECT_GT(text.blocks().size(), 2u);
        EXPECT_EQ(text.toByteArray(), expected);
        QByteArray joined;
        // The blocks are views into text, so they are joined before text is moved from below.
        for (QByteArrayView block : text.blocks())
            joined += block;
        EXPECT_EQ(joined, expected);
        JsonTextBlocks moved = std::move(text);
        EXPECT_EQ(moved.toByteArray(), expected);
    }
}

TEST(JsonWriter, ValuesCompareAndLookUpByKey) {
    JsonObject o;
    o.insert("a", 1).insert("b", "x");
    // This has to be an ASSERT, since the next line dereferences the pointer; find gives null for
    // a key that is absent.
    ASSERT_NE(o.find(u"b"), nullptr);
    EXPECT_EQ(o.find(u"b")->asString(), QStringLiteral("x"));
    EXPECT_EQ(o.find(u"c"), nullptr);
    JsonObject same;
    same.insert("a", 1).insert("b", "x");
    EXPECT_EQ(o, same);
    JsonObject reordered;
    reordered.insert("b", "x").insert("a", 1);
    // Equality takes the order of keys into account, as the written text does.
    EXPECT_NE(o, reordered);
}
