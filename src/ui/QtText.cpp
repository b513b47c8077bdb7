/*
 * Looks up a message constant's text and converts it from UTF-8.
 */
#include "ui/QtText.h"

#include "i18n/LangConstants.h"

namespace vantrel {

QString ConstantText(std::string_view name) { return ToQString(LangConstant(name)); }

}  // namespace vantrel
