// The single instance's reader of a later start's message: any bytes, read whole or as any prefix,
// must give a complete list within the limits, a wait for more, or a refusal; never a crash. A
// complete list written again must read back the same, and every shorter start of it must wait.

#include "ui/shell/startup/InstanceMessage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qv::ui::InstanceMessageRead whole = qv::ui::readInstanceMessage(bytes);
    if (whole.status != qv::ui::InstanceMessageStatus::complete)
        return 0;
    if (whole.arguments.size() > qv::ui::kMaxInstanceArguments)
        std::abort();
    const QByteArray written = qv::ui::writeInstanceMessage(whole.arguments);
    if (qv::ui::readInstanceMessage(written).arguments != whole.arguments)
        std::abort();
    if (!written.isEmpty()
        && qv::ui::readInstanceMessage(QByteArrayView(written).first(written.size() - 1)).status
            != qv::ui::InstanceMessageStatus::incomplete)
        std::abort();
    return 0;
}
