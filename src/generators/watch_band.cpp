/*
 * Turns a wrist size into strap lengths, then into lines and dots to draw. calcWatchBand comes
 * first: its result feeds both the total text and watchBandShapes, which must get the same inputs
 * for its widths. TWatchBand works apart, on its own fields.
 */
#include "generators/watch_band.h"

#include <cmath>
#include <numbers>

TWatchBandCalc calcWatchBand(const TWatchBandInputs& in) {
    TWatchBandCalc c;
    const double w = in.WristCircumference;
    // The strap is the wrist times a factor that falls as the wrist grows.
    const float k = float(-0.0011869273148477077);
    // Pins the factor to 0.827027 at a wrist of 185 whatever k is: the straps then take 153, and
    // the default total is 44 + 8 + 153 = 205.
    const float offset = float(0.827027 - double(k) * 185.0);
    const float factor = float(double(k) * w + offset);
    c.A_plus_B = float(w * factor);
    c.B_Len_center = float(double(c.A_plus_B) / 5.0 * 2.0);
    c.B_Len_end = float(double(c.B_Len_center) + c.CenterToEndLen);
    c.Y_Center = float(double(in.BandWidthWatch) / 2.0);
    c.TotalLength = float(double(in.WatchLength) + 4.0 + 4.0 + c.A_plus_B);
    return c;
}

QString watchBandTotalText(const TWatchBandCalc& calc, const TLengthFormatSettings& settings) {
    return QStringLiteral("Total len = ") + formatLength(calc.TotalLength, settings, true, false);
}

std::vector<TWatchBandItem> watchBandShapes(const TWatchBandInputs& in, const TWatchBandCalc& calc) {
    const double T = 20.0, pitch = 7.0;
    const double W = in.BandWidthWatch, Bw = in.BandWidthBuckle;
    // Centres the buckle width on the watch width: 24 and 18 leave 3 each side.
    const double y0 = (W - Bw) / 2.0;
    const double L = calc.B_Len_end, E = calc.EndTaperLen, Yc = calc.Y_Center, Bc = calc.B_Len_center;
    auto pt = [](double x, double y) { return TPointF(float(x), float(y)); };
    auto line = [&](TPointF a, TPointF b, bool guide = false) { return TWatchBandItem{false, a, b, 0.0f, guide}; };
    std::vector<TWatchBandItem> items{
        line(pt(0, 0), pt(T, y0)),
        line(pt(T, y0), pt(L - E, y0)),
        line(pt(L - E, y0), pt(L, Yc)),
        line(pt(L, Yc), pt(L - E, y0 + Bw)),
        line(pt(L - E, y0 + Bw), pt(T, y0 + Bw)),
        line(pt(T, y0 + Bw), pt(0, W)),
    };
    // The third hole falls on Bc, the others 7 and 14 to either side.
    for (int i = 0; i < 5; ++i)
        items.push_back({true, pt(Bc - 2 * pitch + pitch * i, Yc), {}, 0.5f, false});
    items.push_back(line(pt(0, 0), pt(-10, 0)));
    items.push_back(line(pt(0, W), pt(-10, W)));
    items.push_back(line(pt(0, 0), pt(0, W), true));
    items.push_back(line(pt(-10, 0), pt(-10, W), true));
    items.push_back(line(pt(-5, W / 2.0), pt(L + 5, W / 2.0), true));
    return items;
}

void TWatchBand::calcDimensions() {
    FBtIs = {FTaperLen, float(double(FBuckleWid) / 2.0)};
    FRadTip = float(std::atan(double(FBtIs.y) / FBtIs.x));
    FRadTaper = float(std::numbers::pi - FRadTip);
    // Equals half of FRadTip; its tangent times the radius is the distance from the corner FBtIs
    // to both tangent points. The defaults give about 7.08, so the arc touches at (27.08, 10) and
    // (13.67, 6.83).
    FRadToBtIs = float(std::numbers::pi / 2.0 - double(FRadTaper) / 2.0);
    const float t = float(std::tan(double(FRadToBtIs)) * FTaperR);
    FTaperClippingP1 = {float(double(FBtIs.x) + t), FBtIs.y};
    FTaperCircleP = {float(double(FBtIs.x) + t), float(double(FBtIs.y) - FTaperR)};
    FTaperClippingP2 = {float(double(FBtIs.x) - std::cos(double(FRadTip)) * t),
                        float(double(FBtIs.y) - std::sin(double(FRadTip)) * t)};
}
