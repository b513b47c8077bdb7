#pragma once

#include <cstdint>
#include <string>

namespace vantrel::test {

// Where the system the tests run on differs from the one the program is for. Wine reports the
// archive attribute on every file, whatever was set; Windows keeps exactly what was set.
bool UnderWine();

// The attributes as a test compares them: under Wine without the archive attribute it adds
// (NORMAL when nothing else is left).
std::uint32_t AttributesOf(const std::string& path);

}  // namespace vantrel::test
