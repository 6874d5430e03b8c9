#include "ui/widgets/theme/ThemeNotifier.h"

namespace qv::ui {

ThemeNotifier* ThemeNotifier::instance()
{
    // Never destroyed: widgets may disconnect from it while static destructors run.
    static ThemeNotifier* const notifier = new ThemeNotifier;
    return notifier;
}

} // namespace qv::ui
