#pragma once
// A fresh localization state per test: an in-memory settings store, a given localization file
// text, and the language read again from the store.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/state/Preferences.h"
#include "io/Settings.h"
#include "ui/text/Language.h"
#include "ui/text/LocalizationResource.h"

namespace UiTest {

struct LocalizationScope {
    std::shared_ptr<Io::MemorySettingsStore> store = std::make_shared<Io::MemorySettingsStore>();
    int loads = 0;

    explicit LocalizationScope(std::optional<std::string> resource) {
        Velmo::Frontend::Preferences::UseStore(store);
        Velmo::Frontend::LocalizationResource::SetResourceLoader([this, resource] {
            ++loads;
            return resource;
        });
        Velmo::Frontend::Language::Reset();
    }
    ~LocalizationScope() {
        Velmo::Frontend::LocalizationResource::SetResourceLoader(nullptr);
        Velmo::Frontend::Language::Reset();
        Velmo::Frontend::Preferences::UseStore(nullptr);
    }
};

// The shipped built-in localization file.
inline std::string ShippedLocalizationFile() {
    std::ifstream in(std::string(ZORVA_SOURCE_DIR) + "/assets/localization/localization.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small file: one group with an English-only key, an empty key and two formatted keys.
inline const char* kSmallFile = R"({
  "fileInfo": {"createdAt": "2026-01-02T03:04:05Z", "versionTimestamp": 7},
  "termGroups": {
    "General": {
      "OK": {"en": "OK", "ar": "حسناً"},
      "EnglishOnly": {"en": "Only English"},
      "Empty": {"en": "", "ar": ""}
    },
    "Friends/Messages": {
      "Greeting": {"en": "Hello {0}, you have {1} gifts", "ar": "مرحباً {0}، لديك {1} هدايا"},
      "Broken": {"en": "Rank {1} of {0", "ar": "المركز {1 من {0}"}
    }
  }
})";

}  // namespace UiTest
