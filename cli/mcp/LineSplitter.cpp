/*
 * Collects bytes until a line feed arrives and hands each finished line to the sink, keeping a
 * partial line between calls. A line past the cap switches to skipping, which lasts until its line
 * feed.
 */
#include "cli/mcp/LineSplitter.h"

#include <cstring>

namespace qv::headless {

LineSplitter::LineSplitter(qsizetype maxLineBytes)
    : m_maxLineBytes(maxLineBytes)
{ }

void LineSplitter::feed(const char* data, qsizetype size, const LineSink& sink)
{
    while (size > 0) {
        const void* found = std::memchr(data, '\n', size_t(size));
        const qsizetype take = found ? static_cast<const char*>(found) - data : size;
        if (!m_skipping) {
            // The carriage return of a CRLF line end may still come, so one byte past the cap is
            // allowed until the line feed decides.
            if (m_line.size() + take > m_maxLineBytes + 1) {
                // Clearing alone may keep the buffer's capacity; squeezing gives the memory back.
                m_line.clear();
                m_line.squeeze();
                m_skipping = true;
                if (sink.overlong)
                    sink.overlong();
            } else {
                m_line.append(data, take);
            }
        }
        if (!found)
            return;
        endLine(sink);
        data += take + 1;
        size -= take + 1;
    }
}

void LineSplitter::finish(const LineSink& sink)
{
    endLine(sink);
}

void LineSplitter::endLine(const LineSink& sink)
{
    // The line was reported when skipping began, so its end only resumes collecting.
    if (m_skipping) {
        m_skipping = false;
        return;
    }
    if (m_line.endsWith('\r'))
        m_line.chop(1);
    // With a cap of 10, eleven bytes ending in a carriage return pass as ten; eleven without one
    // are reported here.
    if (m_line.size() > m_maxLineBytes) {
        if (sink.overlong)
            sink.overlong();
    } else if (!m_line.isEmpty() && sink.line) {
        sink.line(m_line);
    }
    m_line.clear();
}

} // namespace qv::headless
