// A venue's game options and settings JSON (from the web API's venue list).
#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "rules/common/Deck.h"
#include "rules/zorva/ZorvaOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(Fuzz::Text(data, size));
    try {
        const auto options = Game::Zorva::ReadZorvaOptionsJson(text);
        const auto again = Game::Zorva::ReadZorvaOptionsJson(Game::Zorva::WriteZorvaOptionsJson(options));
        if (!(again == options)) __builtin_trap();  // written options read back the same
    } catch (const std::invalid_argument&) {
    }
    try {
        Game::Common::GameConfig::FromJson(text);
    } catch (const nlohmann::json::exception&) {
    } catch (const std::invalid_argument&) {  // an unknown member name: documented as a reading error
    }
    return 0;
}
