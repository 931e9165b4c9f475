#include "solarband.h"

#include "markedlines.h"

#include "calibration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// The program's calibration: wavelength in nm at magnifier column p.
constexpr double kNmPerColumn = static_cast<double>(Calibration::Slope);
constexpr double kNmAtColumn0 = static_cast<double>(Calibration::Offset);

// The instrument smears every line to about two columns.
constexpr double kInstrumentFwhmColumns = 2.2;
// No unmarked line may look darker than the numbered ones.
constexpr double kMaxWeakDepth = 0.30;
// A strong table line this close to a mark is the marked line itself (the
// recording's calibration is off by up to 2.4 columns), drawn by the mark.
constexpr double kOwnLineMinEwMilliAngstrom = 200.0;
constexpr double kOwnLineReachColumns = 2.5;
constexpr double kProfileReachSigmas = 4.0;

// The course of the band's colour: at each anchor the column of median luminance
// among the 21 columns around it has this colour.
struct Anchor
{
    int column;
    std::array<double, 3> rgb;
};
constexpr int kMedianReach = 10;
constexpr std::array<Anchor, 25> kColourCourse{{
    {0, {123, 1, 138}},    {125, {125, 1, 183}},  {250, {83, 2, 183}},   {375, {45, 1, 164}},
    {500, {14, 1, 177}},   {625, {2, 29, 203}},   {750, {2, 66, 166}},   {875, {1, 122, 191}},
    {1000, {1, 146, 160}}, {1125, {1, 192, 102}}, {1250, {6, 216, 8}},   {1375, {40, 203, 6}},
    {1500, {59, 164, 3}},  {1625, {85, 166, 6}},  {1750, {121, 174, 5}}, {1875, {150, 168, 3}},
    {2000, {202, 190, 1}}, {2125, {187, 144, 7}}, {2250, {195, 117, 1}}, {2375, {196, 77, 2}},
    {2500, {184, 37, 1}},  {2625, {203, 9, 1}},   {2750, {189, 1, 5}},   {2875, {200, 1, 2}},
    {2999, {197, 1, 1}},
}};
constexpr int kCalibrationRounds = 12;

using Rgb = std::array<double, 3>;

double luminance(const Rgb &c)
{
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

double columnOf(double wavelengthAngstrom)
{
    return (wavelengthAngstrom / 10.0 - kNmAtColumn0) / kNmPerColumn;
}

bool isMarkedLine(const SolarLine &line, double column)
{
    if (line.equivalentWidthMilliAngstrom < kOwnLineMinEwMilliAngstrom)
        return false;
    return std::any_of(kMarkedLines.begin(), kMarkedLines.end(), [column](const MarkedLine &mark) {
        return std::abs(column - mark.column) <= kOwnLineReachColumns;
    });
}

// Monotone cubic (Fritsch-Carlson) interpolation: smooth, and it never
// overshoots the anchors, so channels near zero stay non-negative.
QList<double> monotoneCubic(const QList<double> &xs, const QList<double> &ys, int count)
{
    const qsizetype n = xs.size();
    QList<double> slopes(n - 1);
    for (qsizetype i = 0; i + 1 < n; ++i)
        slopes[i] = (ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]);
    QList<double> tangents(n);
    tangents[0] = slopes[0];
    tangents[n - 1] = slopes[n - 2];
    for (qsizetype i = 1; i + 1 < n; ++i)
        tangents[i] = slopes[i - 1] * slopes[i] <= 0.0 ? 0.0 : (slopes[i - 1] + slopes[i]) / 2.0;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (slopes[i] == 0.0) {
            tangents[i] = tangents[i + 1] = 0.0;
            continue;
        }
        const double a = tangents[i] / slopes[i];
        const double b = tangents[i + 1] / slopes[i];
        const double s = a * a + b * b;
        if (s > 9.0) {
            const double t = 3.0 / std::sqrt(s);
            tangents[i] = t * a * slopes[i];
            tangents[i + 1] = t * b * slopes[i];
        }
    }
    QList<double> out(count);
    qsizetype segment = 0;
    for (int p = 0; p < count; ++p) {
        while (segment + 2 < n && p > xs[segment + 1])
            ++segment;
        const double h = xs[segment + 1] - xs[segment];
        const double t = (p - xs[segment]) / h;
        const double t2 = t * t;
        const double t3 = t2 * t;
        out[p] = (2 * t3 - 3 * t2 + 1) * ys[segment] + (t3 - 2 * t2 + t) * h * tangents[segment]
            + (-2 * t3 + 3 * t2) * ys[segment + 1] + (t3 - t2) * h * tangents[segment + 1];
    }
    return out;
}

int medianLuminanceColumn(const QList<Rgb> &band, int centre)
{
    std::array<int, 2 * kMedianReach + 1> window{};
    int size = 0;
    for (int p = std::max(0, centre - kMedianReach); p <= std::min(SolarBand::Columns - 1, centre + kMedianReach); ++p)
        window[size++] = p;
    std::sort(window.begin(), window.begin() + size, [&band](int a, int b) {
        const double la = luminance(band[a]);
        const double lb = luminance(band[b]);
        return la != lb ? la < lb : a < b;
    });
    return window[size / 2];
}

} // namespace

SolarBand::SolarBand(const QList<SolarLine> &lines)
    : m_colours(colours(transmission(lines)))
{
}

QList<double> SolarBand::transmission(const QList<SolarLine> &lines) const
{
    QList<double> t(Columns, 1.0);
    const double sigma = kInstrumentFwhmColumns / (2.0 * std::sqrt(2.0 * std::log(2.0)));
    const double sigmaAngstrom = sigma * kNmPerColumn * 10.0;
    const int reach = int(std::ceil(kProfileReachSigmas * sigma));

    for (const SolarLine &line : lines) {
        if (line.equivalentWidthMilliAngstrom <= 0.0)
            continue;
        const double centre = columnOf(line.wavelengthAngstrom);
        if (centre < -reach || centre > Columns - 1 + reach || isMarkedLine(line, centre))
            continue;
        // A line of equivalent width W seen through a Gaussian instrument profile
        // keeps its area: depth = W / (sqrt(2 pi) sigma).
        const double depth = std::min(kMaxWeakDepth, line.equivalentWidthMilliAngstrom / 1000.0
                                                          / (std::sqrt(2.0 * std::numbers::pi) * sigmaAngstrom));
        const int first = std::max(0, int(std::ceil(centre - reach)));
        const int last = std::min(Columns - 1, int(std::floor(centre + reach)));
        for (int p = first; p <= last; ++p) {
            const double x = (p - centre) / sigma;
            t[p] *= 1.0 - depth * std::exp(-0.5 * x * x);
        }
    }

    for (const MarkedLine &mark : kMarkedLines) {
        const double halfWidth = mark.coreWidth / 2.0;
        const int reachColumns = int(std::ceil(mark.wingDepth > 0.0 ? 4.0 * mark.coreWidth : 3.0 * mark.coreWidth));
        for (int p = std::max(0, mark.column - reachColumns); p <= std::min(Columns - 1, mark.column + reachColumns); ++p) {
            const double u = std::abs(p - mark.column) / halfWidth;
            const double shape = std::exp(-std::log(2.0) * (mark.flatCore ? std::pow(u, 4) : u * u));
            const double wing = mark.wingDepth / (1.0 + u * u);
            t[p] *= (1.0 - mark.depth * shape) * (1.0 - wing);
        }
    }
    return t;
}

QList<QRgb> SolarBand::colours(const QList<double> &transmission) const
{
    // Each anchor holds its colour over its whole measuring window: where the
    // hue still changed inside the window, columns of equal luminance would
    // differ in colour, and the median pick would land on a different hue.
    QList<double> xs;
    for (const Anchor &anchor : kColourCourse) {
        xs.append(std::max(0, anchor.column - kMedianReach));
        xs.append(std::min(Columns - 1, anchor.column + kMedianReach));
    }
    std::array<QList<double>, 3> anchorValues;
    for (int ch = 0; ch < 3; ++ch)
        for (const Anchor &anchor : kColourCourse)
            anchorValues[ch].append(anchor.rgb[ch]);
    auto knotValues = [](const QList<double> &values) {
        QList<double> knots;
        for (double v : values)
            knots << v << v;
        return knots;
    };

    // The continuum is set so that the measured colour (at the median-luminance
    // column, dark lines included) meets the course; the median column moves a
    // little as the continuum changes, so this settles over a few rounds.
    QList<Rgb> band(Columns);
    for (int round = 0; round <= kCalibrationRounds; ++round) {
        std::array<QList<double>, 3> continuum;
        for (int ch = 0; ch < 3; ++ch)
            continuum[ch] = monotoneCubic(xs, knotValues(anchorValues[ch]), Columns);
        for (int p = 0; p < Columns; ++p)
            for (int ch = 0; ch < 3; ++ch)
                band[p][ch] = std::max(0.0, continuum[ch][p]) * transmission[p];
        if (round == kCalibrationRounds)
            break;
        for (qsizetype k = 0; k < qsizetype(kColourCourse.size()); ++k) {
            const Rgb &measured = band[medianLuminanceColumn(band, kColourCourse[k].column)];
            for (int ch = 0; ch < 3; ++ch)
                if (measured[ch] > 0.0)
                    anchorValues[ch][k] *= kColourCourse[k].rgb[ch] / measured[ch];
        }
    }

    QList<QRgb> out(Columns);
    for (int p = 0; p < Columns; ++p) {
        auto channel = [&](int ch) { return std::clamp(int(std::lround(band[p][ch])), 0, 255); };
        out[p] = qRgb(channel(0), channel(1), channel(2));
    }
    return out;
}
