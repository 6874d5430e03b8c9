#include "render/effects/Compositing.h"

#include "render/paint/RasterBudget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

namespace qv::render {

namespace {

/// Largest filter radius worked with: far beyond any mask the pixel limits allow, and small enough
/// that window arithmetic cannot overflow. A larger radius filters exactly as this one does on
/// every mask that can exist.
constexpr double kMaxFilterRadius = 1 << 24;

/// Runs `filter(in, out)` over every row, then over every column, of an 8-bit image, through one
/// reusable line buffer per direction.
template<typename Filter> void filterRowsThenColumns(QImage& image, Filter filter)
{
    const int width = image.width();
    const int height = image.height();
    std::vector<uchar> in(size_t(std::max(width, height)));
    std::vector<uchar> out(in.size());
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        std::copy(row, row + width, in.begin());
        filter(in.data(), out.data(), width);
        std::copy(out.begin(), out.begin() + width, row);
    }
    const qsizetype stride = image.bytesPerLine();
    uchar* bits = image.bits();
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y)
            in[size_t(y)] = bits[y * stride + x];
        filter(in.data(), out.data(), height);
        for (int y = 0; y < height; ++y)
            bits[y * stride + x] = out[size_t(y)];
    }
}

/// Each output is the largest input within `radius` of it, the window cut at the line's ends.
void maxWindow(const uchar* in, uchar* out, int n, long radius)
{
    std::deque<int> window; // indices of falling values, the largest first
    int next = 0;
    for (int x = 0; x < n; ++x) {
        const long last = std::min<long>(n - 1, x + radius);
        for (; next <= last; ++next) {
            while (!window.empty() && in[window.back()] <= in[next])
                window.pop_back();
            window.push_back(next);
        }
        while (window.front() < x - radius)
            window.pop_front();
        out[x] = in[window.front()];
    }
}

/// Each output is the rounded mean of the 2r + 1 inputs around it, those beyond the ends counting 0.
void boxWindow(const uchar* in, uchar* out, int n, long radius)
{
    std::vector<qint64> prefix(size_t(n) + 1, 0);
    for (int x = 0; x < n; ++x)
        prefix[size_t(x) + 1] = prefix[size_t(x)] + in[x];
    const qint64 span = 2 * qint64(radius) + 1;
    for (int x = 0; x < n; ++x) {
        const qint64 first = std::max<qint64>(0, x - radius);
        const qint64 end = std::min<qint64>(n, x + radius + 1);
        out[x] = uchar((prefix[size_t(end)] - prefix[size_t(first)] + span / 2) / span);
    }
}

} // namespace

QPointF shadowOffset(const model::DropShadow& shadow)
{
    return { std::clamp(shadow.offset.x(), -kMaxPaintReach, kMaxPaintReach),
        std::clamp(shadow.offset.y(), -kMaxPaintReach, kMaxPaintReach) };
}

double shadowBlur(const model::DropShadow& shadow)
{
    return std::clamp(shadow.blur, 0.0, kMaxPaintReach);
}

void shadowMask(QImage& alpha8, double blur, double spread, double opacity)
{
    if (alpha8.isNull() || alpha8.format() != QImage::Format_Alpha8)
        return;
    const long r = std::lround(std::min(kMaxFilterRadius, std::max(0.0, blur)));
    const long e = std::clamp(std::lround(double(r) * std::clamp(spread, 0.0, 1.0)), 0L, r);
    if (e > 0)
        filterRowsThenColumns(alpha8, [e](const uchar* in, uchar* out, int n) { maxWindow(in, out, n, e); });

    const long q = r - e;
    const long g = q / 3;
    const std::array<long, 3> passes { g + (q % 3 > 0 ? 1 : 0), g + (q % 3 == 2 ? 1 : 0), g };
    for (const long c : passes) {
        if (c > 0)
            filterRowsThenColumns(
                alpha8, [c](const uchar* in, uchar* out, int n) { boxWindow(in, out, n, c); });
    }

    const double o = std::clamp(opacity, 0.0, 1.0);
    if (o < 1) {
        std::array<uchar, 256> table {};
        for (int a = 0; a < 256; ++a)
            table[size_t(a)] = uchar(std::lround(a * o));
        for (int y = 0; y < alpha8.height(); ++y) {
            uchar* row = alpha8.scanLine(y);
            for (int x = 0; x < alpha8.width(); ++x)
                row[x] = table[row[x]];
        }
    }
}

QImage colorizeMask(const QImage& alpha8, const QColor& color)
{
    QImage out(alpha8.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull() || alpha8.format() != QImage::Format_Alpha8)
        return {};
    const QRgb rgba = color.rgba();
    const int a = qAlpha(rgba);
    std::array<QRgb, 256> table {};
    for (int i = 0; i < 256; ++i) {
        const int alpha = (a * i + 127) / 255;
        const auto channel = [alpha](int c) { return (c * alpha + 127) / 255; };
        table[size_t(i)] = qRgba(channel(qRed(rgba)), channel(qGreen(rgba)), channel(qBlue(rgba)), alpha);
    }
    for (int y = 0; y < alpha8.height(); ++y) {
        const uchar* in = alpha8.constScanLine(y);
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < alpha8.width(); ++x)
            row[x] = table[in[x]];
    }
    return out;
}

} // namespace qv::render
