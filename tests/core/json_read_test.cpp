/*
 * Checks the jsonread functions, which parse file bytes into Qt's JSON types and then fetch typed
 * values by key. Numbers, integers and booleans may be stored as JSON values or as text, so each
 * accessor is tried on both forms. Bad input has to surface as FormatError, and some tests read
 * the message as well, because it must name the key at fault.
 */
#include "core/errors.h"
#include "core/json_read.h"

#include "support/error_message.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

using namespace jsonread;

namespace {

QJsonObject objectOf(const char* json) { return parseObject(QByteArray(json)); }

}  // namespace

TEST(JsonRead, ParsesWithOrWithoutByteOrderMark) {
    EXPECT_EQ(parseObject("\xEF\xBB\xBF{\"a\":\"\\u00E9\"}\r\n").value(QLatin1StringView("a")).toString(),
              QString::fromUtf8("\u00E9"));
    EXPECT_EQ(parseObject("{\"a\":1}").value(QLatin1StringView("a")).toInt(), 1);

    const QString text = QString::fromUtf8("{\"a\":\"\u00E9\"}");
    for (auto encoding : {QStringEncoder::Utf16LE, QStringEncoder::Utf16BE}) {
        // Without WriteBom the encoder would emit no mark; with it the bytes start with FF FE or
        // FE FF, according to the byte order.
        QStringEncoder encode(encoding, QStringEncoder::Flag::WriteBom);
        const QByteArray bytes = encode(text);
        EXPECT_EQ(parseObject(bytes).value(QLatin1StringView("a")).toString(), QString::fromUtf8("\u00E9"));
    }
}

TEST(JsonRead, MalformedOrNonObjectInputThrows) {
    // A byte order mark with nothing after it counts as malformed, and so does text left over
    // after a complete object.
    for (const char* bad : {"", "\xEF\xBB\xBF", "{", "{\"a\":}", "not json", "{\"a\":1} x", "{'a':1}"}) {
        EXPECT_THROW(parseDocument(QByteArray(bad)), FormatError) << bad;
        EXPECT_THROW(parseObject(QByteArray(bad)), FormatError) << bad;
    }
    // A top-level array is a valid document but not an object, so parseDocument takes it and
    // parseObject refuses it with a message of its own.
    EXPECT_NO_THROW(parseDocument("[1,2]"));
    EXPECT_TRUE(errorMessageOf<FormatError>([] { parseObject("[1,2]"); }).contains(QLatin1StringView("object")));
    EXPECT_TRUE(errorMessageOf<FormatError>([] { parseObject("{"); }).contains(QLatin1StringView("not valid JSON")));
}

TEST(JsonRead, NumbersFromJsonNumbersOrText) {
    const QJsonObject o = objectOf(R"({"n":12.5,"t":"12.5","e":"1.5E-5","i":"-3","c":"1,5","sp":" 2 ",)"
                                   R"("bad":"abc","nan":"nan","inf":"inf","b":true})");
    EXPECT_EQ(number(o, "n"), 12.5);
    EXPECT_EQ(number(o, "t"), 12.5);
    EXPECT_EQ(number(o, "e"), 1.5e-5);
    EXPECT_EQ(number(o, "i"), -3.0);
    EXPECT_EQ(number(o, "sp"), 2.0);
    EXPECT_EQ(number(o, "c", DecimalComma::Accept), 1.5);
    EXPECT_EQ(number(o, "t", DecimalComma::Accept), 12.5);
    // "1,5" is refused here although it gave 1.5 above, because a decimal comma has to be asked
    // for. The texts "nan" and "inf" are refused too, so a caller gets a finite number or an
    // exception.
    for (const char* bad : {"c", "bad", "nan", "inf", "b"})
        EXPECT_THROW(number(o, bad), FormatError) << bad;
}

TEST(JsonRead, IntegersFromJsonNumbersOrText) {
    const QJsonObject o = objectOf(R"({"n":12,"t":"-1","f":"12.0","frac":"12.5","big":3000000000})");
    EXPECT_EQ(integer(o, "n"), 12);
    EXPECT_EQ(integer(o, "t"), -1);
    // Text with a zero fraction still counts as whole, while "12.5" throws instead of being
    // rounded.
    EXPECT_EQ(integer(o, "f"), 12);
    EXPECT_THROW(integer(o, "frac"), FormatError);
    // 3000000000 lies above the largest 32-bit int, 2147483647, and has to throw rather than wrap.
    EXPECT_THROW(integer(o, "big"), FormatError);
}

struct BoolCase {
    const char* json;
    bool expected;
};

TEST(JsonRead, BooleansInEveryStoredForm) {
    // Each entry is raw JSON pasted in as the value of "b", so the quoted -1 tests the text form
    // and the bare -1 the number form.
    const std::vector<BoolCase> cases = {
        {"true", true},      {"false", false},     {R"("-1")", true},   {R"("0")", false},
        {R"("true")", true}, {R"("FALSE")", false}, {R"("True")", true}, {"-1", true},
        {"0", false},        {R"("1")", true},
    };
    for (const BoolCase& c : cases) {
        const QJsonObject o = parseObject(QByteArray("{\"b\":") + c.json + "}");
        EXPECT_EQ(boolean(o, "b"), c.expected) << c.json;
    }
    // Empty text and null are errors, not another way to write false.
    for (const char* bad : {R"("yes")", R"("")", "null", "[]"}) {
        const QJsonObject o = parseObject(QByteArray("{\"b\":") + bad + "}");
        EXPECT_THROW(boolean(o, "b"), FormatError) << bad;
    }
}

TEST(JsonRead, StringsAndPoints) {
    // In the raw string the backslash before the slash reaches the parser, which reads the pair as
    // a plain slash. Point p mixes a number with a number in text; q is too short and r holds text
    // that is no number.
    const QJsonObject o = objectOf(R"({"s":"a\/b","n":2.5,"p":[10,"0.5"],"q":[1],"r":["x",1],"o":{}})");
    EXPECT_EQ(string(o, "s"), QStringLiteral("a/b"));
    EXPECT_EQ(string(o, "n"), QStringLiteral("2.5"));
    EXPECT_THROW(string(o, "o"), FormatError);
    EXPECT_EQ(pointF(o, "p"), TPointF(10.0f, 0.5f));
    EXPECT_THROW(pointF(o, "q"), FormatError);
    EXPECT_THROW(pointF(o, "r"), FormatError);
    EXPECT_THROW(pointF(o, "s"), FormatError);
}

TEST(JsonRead, MissingKeysTakeTheFallbackOrNameTheKey) {
    const QJsonObject o = objectOf(R"({"opc":"0.25","bad":"x","arr":[],"obj":{}})");
    EXPECT_EQ(number(o, "opc", 0.5), 0.25);
    EXPECT_EQ(number(o, "absent", 0.5), 0.5);
    EXPECT_EQ(integer(o, "absent", -1), -1);
    EXPECT_TRUE(boolean(o, "absent", true));
    EXPECT_EQ(string(o, "absent", QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(pointF(o, "absent", TPointF(1, 1)), TPointF(1, 1));
    // A value that is there but malformed is an error even with a fallback.
    EXPECT_THROW(number(o, "bad", 0.5), FormatError);

    const QString missing = errorMessageOf<FormatError>([&] { number(o, "thk"); });
    EXPECT_TRUE(missing.contains(QLatin1StringView("\"thk\""))) << missing.toStdString();
    // The message for a malformed value quotes the stored text as well as the key.
    const QString malformed = errorMessageOf<FormatError>([&] { boolean(o, "bad"); });
    EXPECT_TRUE(malformed.contains(QLatin1StringView("\"bad\""))) << malformed.toStdString();
    EXPECT_TRUE(malformed.contains(QLatin1StringView("\"x\""))) << malformed.toStdString();

    EXPECT_TRUE(array(o, "arr").isEmpty());
    EXPECT_TRUE(object(o, "obj").isEmpty());
    EXPECT_THROW(array(o, "obj"), FormatError);
    EXPECT_THROW(object(o, "absent"), FormatError);
}

TEST(JsonRead, KeysInAnyTextType) {
    // The raw string keeps the escape as six characters for the JSON parser to decode. The last
    // lookup passes the same letter as a narrow literal, so narrow keys have to be taken as UTF-8.
    const QJsonObject o = objectOf(R"({"k":"1","\u00E9":"2"})");
    EXPECT_EQ(integer(o, "k"), 1);
    EXPECT_EQ(integer(o, u"k"), 1);
    EXPECT_EQ(integer(o, QLatin1StringView("k")), 1);
    EXPECT_EQ(integer(o, QStringLiteral("k")), 1);
    EXPECT_EQ(integer(o, "\u00E9"), 2);
}
