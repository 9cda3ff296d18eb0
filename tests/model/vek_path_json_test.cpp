/*
 * Turns shapes into JSON and back and checks that nothing is lost or half applied on the way.
 * Shapes built in code go through the writer, the parser and loadJson into a blank shape, and the
 * bytes of a second write are compared with the first. Other tests start from a stored hole and
 * replace pieces of its text to try other spellings, absent keys and broken values. A hole stores
 * its iron as blade letter and pitch, which a resolver turns back into an iron of the shared
 * groups, so holes can be compared by the very same iron object.
 */
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_read.h"
#include "model/vek_path_json.h"

#include "support/error_message.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Invariants under test: writing, reading and writing again gives the same
// bytes for every kind of shape; numbers and Booleans in either JSON form read
// alike; a malformed object throws and leaves the target shape untouched.

namespace {

constexpr TAlphaColor kRed = 0xFFFF0000;

// Built once on first use, so iron() and the resolvers hand out the same objects. With a new set
// per call, the identity checks on PrickingIron would fail although the irons are alike.
const TPrickingIronGroups& groups() {
    static const TPrickingIronGroups all = [] {
        TPrickingIronGroups g;
        addSystemPrickingIrons(g, false);
        return g;
    }();
    return all;
}

// Letter and pitch must name an iron of the system set, because the result of the search is
// dereferenced straight away.
TPrickingIronRef iron(const char* letter, float pitch) {
    return findPrickingIronGroup(groups(), letter, pitch, false)->ironRef();
}

TVek_Path newShape(int id = 1) { return TVek_Path(3, 0xFF00FF00, 0.5f, TStrokeDash::Solid, id); }

// A shape as a reader makes it before loading: palette -1, identifier -1.
TVek_Path blank() { return TVek_Path(-1, 0xFF000000, 1.0f, TStrokeDash::Solid, -1); }

QJsonObject objectOf(const QByteArray& json) { return jsonread::parseObject(json); }

// The caller owns the resolver, so several reads can share it and with it the irons it makes up
// for unknown references.
TVek_Path read(const QJsonObject& jo, TPrickingIronResolver& resolver) {
    TVek_Path s = blank();
    loadJson(s, jo, resolver);
    return s;
}

TVek_Path read(const QByteArray& json) {
    TPrickingIronResolver resolver(groups());
    return read(objectOf(json), resolver);
}

// Keeps the order in which the writer put the keys and ends each with a space, so an expected
// string needs that trailing space too, and a key that moved fails the comparison.
std::string keysOf(const JsonObject& o) {
    std::string keys;
    for (const auto& [key, value] : o)
        keys += key.toStdString() + " ";
    return keys;
}

// An absent key gives a marker of its own, because an empty string is a legal value: a shape
// without text writes tx as an empty string.
std::string textOf(const JsonObject& o, const char* key) {
    const JsonValue* v = o.find(QString::fromLatin1(key));
    return v ? v->asString().toStdString() : "<absent>";
}

template <typename F>
std::string formatErrorOf(F f) {
    return errorMessageOf<FormatError>(f).toStdString();
}

// Returns the raw bytes, line end included, which is why comparisons append a carriage return and
// line feed to the written JSON.
QByteArray fixture(const char* name) {
    return readWholeFile(QStringLiteral(TESVANO_TEST_DATA "/vek_path_json/") + QLatin1StringView(name));
}

// Holds a function rather than a finished shape, so that shapes and irons are made when the test
// runs, not when the cases are registered. The name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores.
struct ShapeCase {
    const char* name;
    std::function<TVek_Path()> make;
};

// The links 19 and 21 lie on either side of the hole's own identifier 20, so a reader that mixed
// up the three values would be noticed.
TVek_Path hole(const char* letter, float pitch, bool inverted) {
    TVek_Path s = newShape(20);
    s.createStichPath({12.5f, -3.25f}, inverted, iron(letter, pitch), 17.0f, 0.0f);
    s.setPalletIndex(36);
    s.setPrevStitchID(19);
    s.setNextStitchID(21);
    return s;
}

const std::vector<ShapeCase>& shapeCases() {
    static const std::vector<ShapeCase> cases = {
        {"line", [] {
             TVek_Path s = newShape();
             s.drawLinePath({0, 0}, {10, 0});
             s.calcLineParam();
             return s;
         }},
        {"slanted_dimension_line", [] {
             // Negative zero, a value small enough for an exponent and one that needs eight
             // digits: each must be spelled the same in the second write as in the first.
             TVek_Path s = newShape(2);
             s.drawLinePath({-0.0f, 1e-7f}, {0.3f, 123456.79f});
             s.calcLineParam();
             s.setIsDimensionLine(true);
             s.setShowArrowSt(true);
             s.setDash(TStrokeDash::DashDotDot);
             s.setGroupID(7);
             return s;
         }},
        {"arc", [] {
             // With centre (5, 5) and radius 3, the arc runs from (8, 5) to (5, 8), a quarter turn
             // that agrees with the 90 degrees given.
             TVek_Path s = newShape(3);
             s.drawArcPath({5, 5}, {3, 3}, {8, 5}, {5, 8}, 90.0f);
             return s;
         }},
        {"ellipse", [] {
             // Neither -33.3 nor 0.8 is exact as a float; the text must still lead back to a value
             // that is written the same way again.
             TVek_Path s = newShape(4);
             s.drawEllipsePath({10, 10}, 10, 6);
             s.setRotation(-33.3f);
             s.setOpacity(0.8f);
             return s;
         }},
        {"bezier", [] {
             TVek_Path s = newShape(5);
             s.drawBezierPath({0, 0}, {3, 7}, {8, -2}, {10, 4});
             s.setShowBezierOffsetSupport(true);
             s.setColor(0x7F123456);
             return s;
         }},
        {"dot", [] {
             TVek_Path s = newShape(6);
             s.drawDotPath({2, 3}, 1.5f);
             s.setLayerID(4);
             return s;
         }},
        {"hole_diamond", [] { return hole("D", 3.38f, true); }},
        {"hole_french_red_thread", [] {
             // This thread colour has a name and is written as Red, while the one of the round
             // hole below has none and goes out as hex digits.
             TVek_Path s = hole("F", 3.85f, false);
             s.setThreadColor(kRed);
             s.setAlwaysShowStitchSimulator(true);
             return s;
         }},
        {"hole_flat", [] { return hole("L", 4.0f, false); }},
        {"hole_round_odd_thread", [] {
             TVek_Path s = hole("R", 5.0f, false);
             s.setThreadColor(0x12345678);
             return s;
         }},
        {"text_without_fill", [] {
             // The text holds a slash, a quote, a backslash, a tab and letters outside ASCII,
             // which all have to come through JSON escaping unchanged. The outline adds a curve
             // and a second closed figure.
             TVek_Path s = newShape(8);
             s.setShapeType(shape_kind::Text);
             s.setText(QString::fromUtf8("A\u00F1/\"b\\\t\u6F22"));
             s.setFontFamily(QString::fromUtf8("\u6E38\u30B4\u30B7\u30C3\u30AF"));
             s.setFontSize(12.5f);
             s.setTextStretch(0.9f);
             s.setTextRadius(40.0f);
             s.setTextFill(false);
             s.setPathText("M0,0 C1,2 3,4 5,6 L7,8 Z M10,0 L11,1 Z ");
             s.setCenter({3, 4});
             return s;
         }},
        {"free_outline_with_leather", [] {
             // A scale of 1.002 is far enough from 1 to be written; ConditionalKeys shows that
             // 1.0005 is left out.
             TVek_Path s = newShape(9);
             s.setPathText("M0,0 L20,0 L20,10 L0,10 Z ");
             s.setName(QString::fromUtf8("Pocket \u2014 front"));
             s.setCatalogGUID(QUuid("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"));
             s.setCatalogRotation(90.0f);
             s.setCatalogScale({1.002f, 1.0f});
             return s;
         }},
        {"mandala_section", [] {
             // The mandala rotation is written just for shapes with a mandala identifier, so
             // without setMandalaID it would not reach the JSON.
             TVek_Path s = newShape(10);
             s.drawLinePath({1, 1}, {4, 5});
             s.calcLineParam();
             s.setMandalaID(30);
             s.setMandalaSectionID(2);
             s.setMandalaCenter({50, 50});
             s.setNumMandalaSections(6);
             s.setMandalaRotation(60.0f);
             return s;
         }},
    };
    return cases;
}

class ShapeRoundTrip : public ::testing::TestWithParam<ShapeCase> {};

}  // namespace

TEST_P(ShapeRoundTrip, WriteReadWriteGivesTheSameBytes) {
    const TVek_Path original = GetParam().make();
    const QByteArray first = toJson(original);

    TPrickingIronResolver resolver(groups());
    // The blank shape starts with identifier and palette index -1, so a reader that skipped either
    // key would leave the -1 standing and fail the checks.
    const TVek_Path back = read(objectOf(first), resolver);
    EXPECT_EQ(toJson(back), first);

    // Equal bytes can't reveal a value that the writer leaves out or that both directions get
    // wrong alike, so these fields are compared directly as well.
    EXPECT_EQ(back.ID(), original.ID());
    EXPECT_EQ(back.GUID(), original.GUID());
    EXPECT_EQ(back.Data(), original.Data());
    EXPECT_EQ(back.StoredCenter(), original.StoredCenter());
    EXPECT_EQ(back.PalletIndex(), original.PalletIndex());
    if (original.PrickingIron()) {
        ASSERT_TRUE(back.PrickingIron());
        EXPECT_EQ(back.PrickingIron(), original.PrickingIron());  // the group's own iron
    } else {
        EXPECT_FALSE(back.PrickingIron());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ShapeRoundTrip, ::testing::ValuesIn(shapeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeJson, FreshLineWritesItsDefaultsAndNoConditionalKeys) {
    TVek_Path s = newShape();
    s.drawLinePath({0, 0}, {10, 0});
    s.calcLineParam();
    const JsonObject jo = toJsonObject(s);
    // The whole key sequence is spelled out, so a key that is added, dropped or moved fails here,
    // as does a conditional key written for a plain line.
    EXPECT_EQ(keysOf(jo),
              "id type sp ep ct w h color dash opc path rt st inv bz1 bz2 thk la lb iv ih sta swa "
              "tx fs ff txst txrd guid nm gid dim arst ared layer plidx ");
    // Scalars are written as strings and Booleans as 0 and -1. The line from (0, 0) to (10, 0) is
    // horizontal, so ih is -1 and iv is 0; palette index 3, thickness 0.5 and the colour named
    // Lime come from newShape.
    const std::vector<std::pair<const char*, const char*>> values = {
        {"w", "0.0"},  {"rt", "0.0"}, {"inv", "0"},  {"iv", "0"},         {"ih", "-1"},  {"la", "0.0"},
        {"layer", "0"}, {"plidx", "3"}, {"tx", ""}, {"ff", "Meiryo UI"}, {"fs", "10.0"}, {"txst", "1.0"},
        {"txrd", "0.0"}, {"color", "Lime"}, {"dash", "Solid"}, {"thk", "0.5"}, {"opc", "0.5"}, {"id", "1"},
    };
    for (const auto& [key, text] : values)
        EXPECT_EQ(textOf(jo, key), text) << key;
    EXPECT_EQ(textOf(jo, "guid"), s.GUIDText().toStdString());
    // Points differ from the scalars above: an array of bare numbers, with no quotes and no
    // decimal point on whole values.
    EXPECT_EQ(toJsonText(*jo.find(QStringLiteral("ep"))), "[10,0]");
}

TEST(ShapeJson, ConditionalKeys) {
    struct Case {
        const char* name;
        std::function<void(TVek_Path&)> change;
        const char* key;
        const char* expected;  // "<absent>" when the key must not be written
    };
    // Each case starts from the same diamond hole with white thread, so the key looked up depends
    // on that case's change. Some keys need two conditions: TxFl appears when the type is text and
    // the fill is off, mdrrtt when there is a rotation and a mandala identifier.
    const std::vector<Case> cases = {
        {"hole white thread", [](TVek_Path&) {}, "thcl", "<absent>"},
        {"hole red thread", [](TVek_Path& s) { s.setThreadColor(kRed); }, "thcl", "Red"},
        {"hole odd thread", [](TVek_Path& s) { s.setThreadColor(0x12345678); }, "thcl", "#12345678"},
        {"hole links", [](TVek_Path&) {}, "PrevStId", "19"},
        {"hole always show", [](TVek_Path&) {}, "asss", "0"},
        {"text fill on", [](TVek_Path& s) { s.setShapeType(shape_kind::Text); }, "TxFl", "<absent>"},
        {"text fill off", [](TVek_Path& s) { s.setShapeType(shape_kind::Text); s.setTextFill(false); }, "TxFl", "0"},
        {"fill off but no text", [](TVek_Path& s) { s.setShapeType(shape_kind::Other); s.setTextFill(false); },
         "TxFl", "<absent>"},
        {"catalog rotation plain", [](TVek_Path& s) {
             s.setCatalogGUID(QUuid::createUuid());
             s.setCatalogRotation(90.0f);
         }, "ctlgrt", "90"},
        {"bezier support", [](TVek_Path& s) { s.setShowBezierOffsetSupport(true); }, "sbzos", "-1"},
        {"mandala", [](TVek_Path& s) { s.setMandalaID(3); s.setMandalaRotation(45.0f); }, "mdrrtt", "45.0"},
        {"not in a mandala", [](TVek_Path& s) { s.setMandalaRotation(45.0f); }, "mdrrtt", "<absent>"},
    };
    for (const Case& c : cases) {
        TVek_Path s = hole("D", 4.0f, false);
        c.change(s);
        EXPECT_EQ(textOf(toJsonObject(s), c.key), c.expected) << c.name;
    }

    TVek_Path line = newShape();
    line.drawLinePath({0, 0}, {1, 1});
    for (const char* key : {"StcIn", "StcOut", "PrevStId", "NextStId", "asss", "thcl", "pr", "ctlg", "manid"})
        EXPECT_EQ(toJsonObject(line).find(QString::fromLatin1(key)), nullptr) << key;

    // A scale close to 1 counts as no scaling: 1.0005 is dropped and 1.002 kept, so the limit lies
    // between them.
    line.setCatalogScale({1.0005f, 1.0f});
    EXPECT_FALSE(toJsonObject(line).contains(QStringLiteral("ctlgscl")));
    line.setCatalogScale({1.002f, 1.0f});
    EXPECT_TRUE(toJsonObject(line).contains(QStringLiteral("ctlgscl")));

    // The pitch is the float nearest to 3.38 written with fifteen digits, hence the long tail. The
    // resolver must still match that text to the iron of pitch 3.38, as the round trip of
    // hole_diamond checks.
    const JsonObject pr = toJsonObject(hole("D", 3.38f, false)).find(QStringLiteral("pr"))->asObject();
    EXPECT_EQ(toJsonText(pr), R"({"bt":"D","p":"3.38000011444092"})");
}

// Two spellings of one hole must both be written back as the canonical bytes. The first comparison
// shows that the canonical file is what the writer produces, the second that the lenient spelling
// loses nothing.
TEST(ShapeJson, HandWrittenNumbersAndBooleansReadLikeTheWrittenForm) {
    const QByteArray canonical = fixture("hole_text.json");
    const QByteArray lenient = fixture("hole_numbers.json");
    EXPECT_EQ(toJson(read(canonical)) + "\r\n", canonical);
    EXPECT_EQ(toJson(read(lenient)) + "\r\n", canonical);

    // Direct checks on top of the bytes, in case both files were misread in the same way.
    const TVek_Path s = read(lenient);
    EXPECT_EQ(s.Dash(), TStrokeDash::Dot);
    EXPECT_EQ(s.ThreadColor(), kRed);
    EXPECT_TRUE(s.StitchInversed());
    EXPECT_TRUE(s.AlwaysShowStitchSimulator());
    EXPECT_EQ(s.PrickingIron(), iron("D", 4.0f));
}

// An absent guid leaves the target its own, while absent thread and catalog keys reset it to
// white, null and 0. The reset is needed because the writer leaves a white thread out: a red
// target loaded from such JSON would otherwise stay red.
TEST(ShapeJson, AbsentOptionalKeysKeepOrResetAsStored) {
    TVek_Path line = newShape(5);
    line.drawLinePath({0, 0}, {3, 4});
    JsonObject written = toJsonObject(line);
    JsonObject trimmed;
    // A line writes no thread or catalog keys in the first place, so opc and guid are the two that
    // have to be taken out.
    for (const auto& [key, value] : written)
        if (key != QLatin1StringView("opc") && key != QLatin1StringView("guid"))
            trimmed.insert(key, value);

    // Filled with values that differ from what the load should leave, so a reset can be told from
    // a field that was at its default all along.
    TVek_Path target = blank();
    target.setThreadColor(kRed);
    target.setCatalogGUID(QUuid::createUuid());
    target.setCatalogRotation(30.0f);
    target.setLayerID(9);
    const QUuid ownGuid = target.GUID();
    TPrickingIronResolver resolver(groups());
    loadJson(target, objectOf(toJsonText(trimmed)), resolver);
    EXPECT_EQ(target.Opacity(), 0.5f);
    EXPECT_EQ(target.ThreadColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(target.CatalogGUID().isNull());
    EXPECT_EQ(target.CatalogRotation(), 0.0f);
    EXPECT_EQ(target.GUID(), ownGuid);
    EXPECT_EQ(target.LayerID(), 0);  // "layer" is written, so it is read

    // The same target is loaded again, this time with a guid in the JSON, which now replaces its
    // own.
    loadJson(target, objectOf(toJsonText(written)), resolver);
    EXPECT_EQ(target.GUID(), line.GUID());
}

TEST(ShapeJson, DashNamesInAnyCaseAndUnknownOnesAsSolid) {
    const QByteArray base = fixture("hole_text.json");
    // An unquoted number is taken as the style's index, 4 giving DashDotDot. Unknown names and
    // numbers that fit no style fall back to Solid instead of throwing, unlike a bad colour or
    // width.
    const std::vector<std::pair<const char*, TStrokeDash>> cases = {
        {R"("dashdot")", TStrokeDash::DashDot}, {R"("DASH")", TStrokeDash::Dash}, {R"("Custom")", TStrokeDash::Custom},
        {"4", TStrokeDash::DashDotDot},         {R"("Wavy")", TStrokeDash::Solid}, {"17", TStrokeDash::Solid},
    };
    for (const auto& [dash, expected] : cases) {
        QByteArray json = base;
        // If the fixture no longer held this exact text, nothing would be replaced and the dash
        // would read as Dot, which no case expects, so the test would fail rather than pass by
        // accident.
        json.replace(R"("dash":"Dot")", QByteArray(R"("dash":)") + dash);
        EXPECT_EQ(read(json).Dash(), expected) << dash;
    }
}

TEST(ShapeJson, MalformedObjectThrowsNamingShapeAndKeyAndLeavesTheShapeAlone) {
    struct Case {
        const char* from;
        const char* to;
        const char* mentioned;
    };
    // The first case takes the comma along so that the object stays valid JSON and the error comes
    // from reading the shape, not from parsing. 1e300 is a proper number that doesn't fit a float,
    // and 11.5 is a number but not a whole one.
    const std::vector<Case> cases = {
        {R"("w":"0.75",)", "", "\"w\" is missing"},
        {R"("w":"0.75")", R"("w":"wide")", "\"w\""},
        {R"("w":"0.75")", R"("w":"1e300")", "\"w\""},
        {R"("color":"#80336699")", R"("color":"#8033")", "\"color\""},
        {R"("thcl":"Red")", R"("thcl":"Rouge")", "\"thcl\""},
        {R"("guid":"{0F8FAD5B-D9CB-469F-A165-70867728950E}")", R"("guid":"0F8FAD5B")", "\"guid\""},
        {R"("path":"M9.5,20 L10,19 L10.5,20 L10,21 Z ")", R"("path":"M9.5,20 X1")", "\"path\""},
        {R"("sp":[10,20])", R"("sp":[10])", "\"sp\""},
        {R"("inv":"-1")", R"("inv":"maybe")", "\"inv\""},
        {R"("PrevStId":"11")", R"("PrevStId":"11.5")", "\"PrevStId\""},
        {R"("pr":{"bt":"D","p":"4.0"})", R"("pr":{"p":"4.0"})", "\"bt\""},
        {R"("pr":{"bt":"D","p":"4.0"})", R"("pr":"D")", "\"pr\""},
    };
    const QByteArray base = fixture("hole_text.json");
    for (const Case& c : cases) {
        QByteArray json = base;
        // A text that doesn't occur would leave the JSON intact and the load would succeed, so its
        // presence is checked before replacing.
        ASSERT_TRUE(json.contains(c.from)) << c.from;
        json.replace(c.from, c.to);
        // Identifier 77 differs from the 12 in the fixture, so the message has to name the shape
        // by the identifier in the JSON, not by the target's.
        TVek_Path target = newShape(77);
        target.drawLinePath({1, 2}, {3, 4});
        // The broken keys sit among good ones, so a reader that stored fields as it went would
        // leave the target partly changed. Comparing its whole JSON before and after the failure
        // catches that.
        const QByteArray before = toJson(target);
        TPrickingIronResolver resolver(groups());
        const std::string message = formatErrorOf([&] { loadJson(target, objectOf(json), resolver); });
        EXPECT_NE(message.find(c.mentioned), std::string::npos) << c.to << " -> " << message;
        EXPECT_NE(message.find("Shape 12"), std::string::npos) << message;
        EXPECT_EQ(toJson(target), before) << c.to;
    }
}

TEST(ShapeJson, HolesOfOneMissingIronShareOneMadeUpIron) {
    TPrickingIronGroups fewGroups;
    addSystemPrickingIrons(fewGroups, true);  // no round irons at all
    // One resolver serves both reads on purpose: it remembers the iron it made up for round 5.0
    // and hands out the same object for the next hole with that reference.
    TPrickingIronResolver resolver(fewGroups);
    QByteArray json = fixture("hole_text.json");
    json.replace(R"("pr":{"bt":"D","p":"4.0"})", R"("pr":{"bt":"R","p":"5.0"})");
    const TVek_Path a = read(objectOf(json), resolver);
    const TVek_Path b = read(objectOf(json), resolver);
    ASSERT_TRUE(a.PrickingIron());
    EXPECT_EQ(toJson(a) + "\r\n", json);  // the reference is written back as it was stored
    EXPECT_EQ(a.PrickingIron(), b.PrickingIron());
    EXPECT_EQ(a.PrickingIron()->Name(), QStringLiteral("Unknown 5mm"));
    // The made-up iron must not be added to the groups, which still count six.
    EXPECT_EQ(fewGroups.size(), 6u);

    // With no reference there is nothing to make up, so the hole ends without an iron rather than
    // with an unknown one. The comma goes along to keep the JSON valid.
    json.replace(R"("pr":{"bt":"R","p":"5.0"},)", "");
    EXPECT_FALSE(read(objectOf(json), resolver).PrickingIron());
}
