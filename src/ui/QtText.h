#pragma once

#include <QString>

#include <string_view>

namespace vantrel {

// The engine's texts are UTF-8; the windows show them as QString.
inline QString ToQString(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// The text of a message constant in the current language, for a window.
QString ConstantText(std::string_view name);

}  // namespace vantrel
