// The path data reader: a lexer for the numbers, one loop over the commands, and the conversion of
// every segment kind into cubic Bézier points. Elliptical arcs go through the endpoint-to-centre
// conversion of the SVG specification and are cut into pieces of at most a quarter turn.

#include "headless/codec/PathData.h"

#include <QLineF>
#include <QStringView>

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace qv::headless {

using qv::model::PathPoint;
using qv::model::Subpath;

namespace {

/// A closing point this close to the subpath's first point merges into it, so that a path drawn
/// back to its start closes without a zero-length segment.
constexpr double kCloseMergeDistance = 1e-6;
/// Radii and chords below this draw no arc.
constexpr double kArcMinimum = 1e-9;
/// Keeps a quarter turn that rounding made a hair larger from needing a piece of its own.
constexpr double kArcPieceSlack = 1e-9;

/// What each command reads: its letter (upper case), the count of numbers and the message when
/// they are missing.
struct PathCommandShape
{
    char letter;
    int count;
    const char* needs;
};

constexpr std::array<PathCommandShape, 10> kPathCommands { {
    { 'M', 2, "M needs x y" },
    { 'L', 2, "L needs x y" },
    { 'H', 1, "H needs x" },
    { 'V', 1, "V needs y" },
    { 'C', 6, "C needs x1 y1 x2 y2 x y" },
    { 'S', 4, "S needs x2 y2 x y" },
    { 'Q', 4, "Q needs x1 y1 x y" },
    { 'T', 2, "T needs x y" },
    { 'A', 7, "A needs rx ry rotation large-arc sweep x y" },
    { 'Z', 0, "" },
} };

/// The most numbers a command reads (an arc's seven).
constexpr int kMaxCommandNumbers = 7;

const PathCommandShape* pathCommandShape(QChar command)
{
    const QChar upper = command.toUpper();
    for (const PathCommandShape& shape : kPathCommands) {
        if (upper == QLatin1Char(shape.letter))
            return &shape;
    }
    return nullptr;
}

bool isPathDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isFinitePoint(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

/// The point on the rotated ellipse at angle `theta`, and its derivative.
struct EllipsePoint
{
    QPointF point;
    QPointF tangent;
};

/// The ellipse of an arc: centre, radii and rotation (cosine and sine).
struct ArcEllipse
{
    QPointF center;
    double rx = 0;
    double ry = 0;
    double cosPhi = 1;
    double sinPhi = 0;

    EllipsePoint at(double theta) const
    {
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        return {
            center + QPointF(cosPhi * rx * c - sinPhi * ry * s, sinPhi * rx * c + cosPhi * ry * s),
            QPointF(-cosPhi * rx * s - sinPhi * ry * c, -sinPhi * rx * s + cosPhi * ry * c),
        };
    }
};

/// One run of the reader over one text.
class PathDataReader
{
public:
    PathDataReader(const QString& text, QList<Subpath>& out)
        : m_text(text)
        , m_out(out)
    { }

    /// Reads the whole text; false with the wrapped message in `error`.
    bool run(QString& error)
    {
        skipSeparators();
        while (m_pos < m_text.size()) {
            if (!step()) {
                error = QStringLiteral("\"d\": %1 (position %2). Supported: M L H V C S Q T A Z, absolute or "
                                       "relative.")
                            .arg(m_message)
                            .arg(m_pos);
                return false;
            }
            skipSeparators();
        }
        return true;
    }

private:
    // ---- Lexing ----

    bool isSeparator(QChar c) const { return c.isSpace() || c == u','; }

    void skipSeparators()
    {
        while (m_pos < m_text.size() && isSeparator(m_text.at(m_pos)))
            ++m_pos;
    }

    QChar peek(qsizetype offset = 0) const
    {
        return m_pos + offset < m_text.size() ? m_text.at(m_pos + offset) : QChar();
    }

    /// One number after separators; false when none stands there (what it consumed stays consumed).
    bool readNumber(double& out)
    {
        skipSeparators();
        const qsizetype start = m_pos;
        if (peek() == u'+' || peek() == u'-')
            ++m_pos;
        bool digits = false;
        bool point = false;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (isPathDigit(c)) {
                digits = true;
            } else if (c == u'.' && !point) {
                point = true;
            } else {
                break;
            }
            ++m_pos;
        }
        if (!digits)
            return false;
        const QChar e = peek();
        const QChar afterE = peek(1);
        if ((e == u'e' || e == u'E') && (isPathDigit(afterE) || afterE == u'+' || afterE == u'-')) {
            m_pos += 2;
            while (m_pos < m_text.size() && isPathDigit(m_text.at(m_pos)))
                ++m_pos;
        }
        out = convertNumber(QStringView(m_text).mid(start, m_pos - start));
        return true;
    }

    /// The decimal value of a number's characters ("." as the mark whatever the locale); 0 for a
    /// sequence the conversion rejects (an exponent without digits, a value beyond a double).
    static double convertNumber(QStringView characters)
    {
        QByteArray latin = characters.toLatin1();
        if (latin.startsWith('+'))
            latin.remove(0, 1);
        double value = 0;
        const char* end = latin.constData() + latin.size();
        const auto [ptr, ec] = std::from_chars(latin.constData(), end, value);
        if (ec != std::errc() || ptr != end)
            return 0;
        return value;
    }

    // ---- The command loop ----

    /// One command with its numbers; false with the inner message in m_message.
    bool step()
    {
        if (!takeCommand())
            return false;
        const PathCommandShape* shape = pathCommandShape(m_command);
        const bool isMove = m_command == u'M' || m_command == u'm';
        if (!isMove && m_subpath < 0) {
            m_message = QStringLiteral("path data must start with M");
            return false;
        }
        if (!shape) {
            m_message = QStringLiteral("unknown command \"%1\"").arg(m_command);
            return false;
        }
        std::array<double, kMaxCommandNumbers> n {};
        for (int i = 0; i < shape->count; ++i) {
            if (!readNumber(n[size_t(i)])) {
                m_message = QString::fromLatin1(shape->needs);
                return false;
            }
        }
        m_finite = true;
        execute(shape->letter, m_command.isLower(), n);
        m_previous = m_command;
        if (!m_finite) {
            m_message = QStringLiteral("the coordinates are too large to draw");
            return false;
        }
        return true;
    }

    /// The command letter at the read position, or the previous command repeated.
    bool takeCommand()
    {
        const QChar c = m_text.at(m_pos);
        if (c.isLetter()) {
            m_command = c;
            ++m_pos;
            return true;
        }
        if (m_previous.isNull()) {
            m_message = QStringLiteral("path data must start with M");
            return false;
        }
        // Z reads no numbers, so repeating it would consume nothing and never end.
        if (m_previous == u'Z' || m_previous == u'z') {
            m_message = QStringLiteral("a command letter must follow Z");
            return false;
        }
        m_command = m_previous == u'M' ? QChar(u'L') : m_previous == u'm' ? QChar(u'l') : m_previous;
        return true;
    }

    /// Runs command `letter` (upper case) with its numbers; relative ones count from the current
    /// point as it was when the command began.
    void execute(char letter, bool relative, const std::array<double, kMaxCommandNumbers>& n)
    {
        const QPointF base = relative ? m_current : QPointF();
        const auto at = [&](int i) { return base + QPointF(n[size_t(i)], n[size_t(i) + 1]); };
        const QChar previous = m_previous.toUpper();
        switch (letter) {
        case 'M':
            moveTo(at(0));
            break;
        case 'L':
            lineTo(at(0));
            break;
        case 'H':
            lineTo(QPointF(base.x() + n[0], m_current.y()));
            break;
        case 'V':
            lineTo(QPointF(m_current.x(), base.y() + n[0]));
            break;
        case 'C':
            cubicTo(at(0), at(2), at(4));
            m_lastControl = at(2);
            break;
        case 'S': {
            const bool smooth = previous == u'C' || previous == u'S';
            cubicTo(smooth ? 2 * m_current - m_lastControl : m_current, at(0), at(2));
            m_lastControl = at(0);
            break;
        }
        case 'Q':
            quadTo(at(0), at(2));
            m_lastControl = at(0);
            break;
        case 'T': {
            const bool smooth = previous == u'Q' || previous == u'T';
            const QPointF control = smooth ? 2 * m_current - m_lastControl : m_current;
            quadTo(control, at(0));
            m_lastControl = control;
            break;
        }
        case 'A':
            arcTo(n[0], n[1], n[2], n[3] != 0, n[4] != 0, at(5));
            break;
        case 'Z':
            close();
            break;
        default:
            break;
        }
    }

    // ---- Segments ----

    Subpath& subpath() { return m_out[m_subpath]; }

    void addPoint(const PathPoint& point)
    {
        m_finite = m_finite && isFinitePoint(point.pos) && isFinitePoint(point.in);
        subpath().points.append(point);
        m_current = point.pos;
    }

    void moveTo(const QPointF& p)
    {
        m_out.append(Subpath {});
        m_subpath = int(m_out.size()) - 1;
        m_start = p;
        addPoint(PathPoint { p, p, p, false });
    }

    void lineTo(const QPointF& p) { addPoint(PathPoint { p, p, p, false }); }

    void cubicTo(const QPointF& c1, const QPointF& c2, const QPointF& end)
    {
        m_finite = m_finite && isFinitePoint(c1);
        subpath().points.last().out = c1;
        addPoint(PathPoint { end, c2, end, false });
    }

    /// The quadratic segment from the current point over `control` as the cubic of the same curve.
    void quadTo(const QPointF& control, const QPointF& end)
    {
        const QPointF from = m_current;
        cubicTo(from + 2.0 / 3.0 * (control - from), end + 2.0 / 3.0 * (control - end), end);
    }

    void close()
    {
        Subpath& path = subpath();
        path.closed = true;
        if (path.points.size() > 2
            && QLineF(path.points.constLast().pos, path.points.constFirst().pos).length()
                <= kCloseMergeDistance) {
            path.points.first().in = path.points.constLast().in;
            path.points.removeLast();
        }
        m_current = m_start;
    }

    /// The elliptical arc from the current point to `end`.
    void arcTo(double rx, double ry, double rotation, bool largeArc, bool sweep, const QPointF& end)
    {
        const QPointF from = m_current;
        rx = std::abs(rx);
        ry = std::abs(ry);
        const double chord = QLineF(from, end).length();
        if (rx < kArcMinimum || ry < kArcMinimum || chord < kArcMinimum) {
            if (!(chord < kArcMinimum))
                lineTo(end);
            return;
        }
        ArcEllipse ellipse;
        const double phi = rotation * std::numbers::pi / 180.0;
        ellipse.cosPhi = std::cos(phi);
        ellipse.sinPhi = std::sin(phi);
        const double dx = (from.x() - end.x()) / 2;
        const double dy = (from.y() - end.y()) / 2;
        const double x1 = ellipse.cosPhi * dx + ellipse.sinPhi * dy;
        const double y1 = -ellipse.sinPhi * dx + ellipse.cosPhi * dy;
        const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        double factor = 0;
        if (denominator > 0)
            factor = std::sqrt(std::max(0.0, (rx * rx * ry * ry - denominator) / denominator));
        if (largeArc == sweep)
            factor = -factor;
        const double cx1 = factor * rx * y1 / ry;
        const double cy1 = -factor * ry * x1 / rx;
        ellipse.center = QPointF(ellipse.cosPhi * cx1 - ellipse.sinPhi * cy1 + (from.x() + end.x()) / 2,
            ellipse.sinPhi * cx1 + ellipse.cosPhi * cy1 + (from.y() + end.y()) / 2);
        ellipse.rx = rx;
        ellipse.ry = ry;

        const QPointF u((x1 - cx1) / rx, (y1 - cy1) / ry);
        const QPointF v((-x1 - cx1) / rx, (-y1 - cy1) / ry);
        const double theta1 = std::atan2(u.y(), u.x());
        double delta = std::atan2(u.x() * v.y() - u.y() * v.x(), u.x() * v.x() + u.y() * v.y());
        if (sweep && delta < 0)
            delta += 2 * std::numbers::pi;
        else if (!sweep && delta > 0)
            delta -= 2 * std::numbers::pi;
        appendArcPieces(ellipse, theta1, delta, end);
    }

    /// The arc from `theta1` over `delta` cut into equal pieces of at most a quarter turn, the last
    /// ending exactly at `end`.
    void appendArcPieces(const ArcEllipse& ellipse, double theta1, double delta, const QPointF& end)
    {
        if (!std::isfinite(theta1) || !std::isfinite(delta)) {
            m_finite = false;
            return;
        }
        const int pieces
            = std::max(1, int(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - kArcPieceSlack)));
        const double step = delta / pieces;
        const double k = 4.0 / 3.0 * std::tan(step / 4);
        for (int i = 0; i < pieces; ++i) {
            const EllipsePoint a = ellipse.at(theta1 + i * step);
            const EllipsePoint b = ellipse.at(theta1 + (i + 1) * step);
            const QPointF to = i == pieces - 1 ? end : b.point;
            cubicTo(a.point + k * a.tangent, b.point - k * b.tangent, to);
        }
    }

    const QString& m_text;
    QList<Subpath>& m_out;
    qsizetype m_pos = 0;
    QChar m_command;
    QChar m_previous;
    QPointF m_current;
    QPointF m_start;
    QPointF m_lastControl;
    int m_subpath = -1;
    bool m_finite = true;
    QString m_message;
};

} // namespace

bool readPathData(const QString& text, QList<Subpath>& subpaths, QString& error)
{
    subpaths.clear();
    PathDataReader reader(text, subpaths);
    if (!reader.run(error))
        return false;
    subpaths.removeIf([](const Subpath& path) { return path.points.size() < 2; });
    if (subpaths.isEmpty()) {
        error = QStringLiteral("\"d\" describes no line or curve.");
        return false;
    }
    return true;
}

} // namespace qv::headless
