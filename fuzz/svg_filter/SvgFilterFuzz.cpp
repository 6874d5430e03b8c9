// SVG pre-filter: whatever it accepts is plain XML within the bounds, carries no DOCTYPE and passes
// the filter again unchanged.

#include "io/image/SvgFilter.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qv::io::SvgFilterResult r = qv::io::filterSvg(input);
    if (r.ok == r.data.isEmpty() || r.ok != r.error.isEmpty())
        std::abort();
    if (!r.ok)
        return 0;
    if (r.data.size() > qv::io::kMaxSvgDocumentBytes || r.data.contains("<!DOCTYPE") || r.data.startsWith("\x1F\x8B"))
        std::abort();
    const qv::io::SvgFilterResult again = qv::io::filterSvg(r.data);
    if (!again.ok || again.data != r.data || again.removed != 0)
        std::abort();
    return 0;
}
