#pragma once

// Cuts a byte stream into protocol lines: a line ends at a line feed, one carriage return before
// it is dropped, empty lines are skipped, and a line longer than the cap is reported once instead
// of being kept (the stream goes on at the next line feed).

#include <QByteArray>

#include <functional>

namespace qv::headless {

/// Longest request line taken; the largest a tool needs is a long text to set, far below this.
inline constexpr qsizetype kMaxRequestLineBytes = qsizetype(64) << 20;

/// Where the lines go.
struct LineSink
{
    /// A complete line, without its line end; never empty.
    std::function<void(QByteArray)> line;
    /// A line that went past the cap; its bytes were dropped.
    std::function<void()> overlong;
};

/// The state of the line being read between two pieces of input.
class LineSplitter
{
public:
    explicit LineSplitter(qsizetype maxLineBytes = kMaxRequestLineBytes);

    /// Takes the next piece of input and passes on every line it completes.
    void feed(const char* data, qsizetype size, const LineSink& sink);

    /// The input ended: a last line without a line feed is passed on as well.
    void finish(const LineSink& sink);

private:
    void endLine(const LineSink& sink);

    qsizetype m_maxLineBytes;
    QByteArray m_line;
    bool m_skipping = false;
};

} // namespace qv::headless
