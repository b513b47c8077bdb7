#include "platform/CodePage.h"

#include <cstdlib>

namespace vantrel {

int ForcedCodePage() {
    const char* forced = std::getenv("VANTREL_CODEPAGE");
    if (!forced || !*forced) return 0;
    std::string_view text = forced;
    if (text.size() > 2 && (text[0] == 'C' || text[0] == 'c') && (text[1] == 'P' || text[1] == 'p'))
        text.remove_prefix(2);
    if (text.empty() || text.size() > 5) return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace vantrel
