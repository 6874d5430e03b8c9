#include <QtGlobal>

namespace {

// Before main creates the application: fontconfig then sees only the test fonts.
const bool kServicesTestFontConfiguration = qputenv("FONTCONFIG_FILE", QV_TEST_FONTCONFIG_FILE);

} // namespace
