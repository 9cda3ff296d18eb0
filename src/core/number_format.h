#pragma once

#include <QString>

// The one formatter for every number the program writes as text: general
// form with up to 15 significant digits, "." whatever the user's locale,
// exponent form below 0.0001 (zero excepted) and from 10^15 up, written
// as "1.5E-5" (no "+", no leading zeros in the exponent). Negative zero
// is written "0". A NaN or an infinity raises FormatError: such a value
// never reaches a file.
namespace numfmt {

// A single-precision value is passed widened to double, so 0.3f is
// written "0.300000011920929".
QString general(double value);

// general()'s text as bytes, for writers that build text in a byte buffer:
// writes at most kGeneralMaxChars bytes at out and returns their end.
constexpr int kGeneralMaxChars = 32;
char* generalTo(char* out, double value);

// general() with ".0" appended when the text has neither a point nor an
// exponent (3 -> "3.0"); the bytes form writes at most kGeneralMaxChars + 2.
QString generalPointZero(double value);
char* generalPointZeroTo(char* out, double value);

// Fixed-point text with the given number of decimals, "." as separator,
// rounded half to even on the binary value; never "-0".
QString fixed(double value, int decimals);

// Parses numeric text written by the formatter or typed by hand ("1.5",
// "1.5E-5", "-3", " 2 "). Throws FormatError naming the text when it is
// not a number.
double parse(const QString& text);

}  // namespace numfmt
