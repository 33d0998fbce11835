// Mission conditions as the web API sends them (a discriminator picks the class), read and written back.
#include "FuzzInput.h"
#include "rules/common/MissionCondition.h"
#include "rules/zorva/ZorvaMissionConditions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto condition = Game::Common::MissionConditionJsonConverter::Deserialize(Fuzz::Text(data, size));
        Core::Json out;
        Game::Common::MissionConditionJsonConverter::Write(out, condition.get());
        Core::NSJson::Dump(out);
    } catch (const Core::JsonException&) {
    }
    return 0;
}
