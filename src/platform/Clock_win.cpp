/*
 * Fills the local time from a single GetLocalTime call, whose fields already count years, months
 * from 1 and milliseconds as TLocalTime does.
 */
#include <windows.h>

#include "platform/Clock.h"

namespace vantrel {

TLocalTime LocalTimeNow() {
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    TLocalTime t;
    t.year = st.wYear;
    t.month = st.wMonth;
    t.day = st.wDay;
    t.hour = st.wHour;
    t.minute = st.wMinute;
    t.second = st.wSecond;
    t.millisecond = st.wMilliseconds;
    return t;
}

}  // namespace vantrel
