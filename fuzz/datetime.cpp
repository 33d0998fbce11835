// ISO 8601 date-times and time spans, as server records carry them.
#include "FuzzInput.h"
#include "core/NSJson.h"
#include "core/TimeUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    if (auto p = Core::ParseIso8601(text)) Core::FormatIso8601Utc(p->utc);
    if (auto d = Core::DateTime::Parse(text)) {
        d->ToIso8601();
        d->ToUtcTime();
        d->ToLocalTime();
    }
    if (auto s = Core::TimeSpan::Parse(text)) {
        if (Core::TimeSpan::Parse(s->ToString()) != s) __builtin_trap();  // printing reads back
    }
    return 0;
}
