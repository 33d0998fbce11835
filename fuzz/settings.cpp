// The settings file, read at start-up, then saved back and read again.
#include <fstream>

#include "FuzzInput.h"
#include "io/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto folder = Fuzz::ScratchFolder() / "settings";
    std::error_code ec;
    // The folder's name is fixed, so the file of an earlier input has to go first.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    const auto file = folder / "settings.json";
    // The stream is a temporary and closes at the end of this statement, before the store opens
    // the file.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    int keys = 0;
    {
        Io::JsonSettingsStore store(file);
        store.GetInt("MusicVolume");
        store.GetFloat("SoundVolume");
        store.GetString("Language");
        store.SetInt("fuzz", 1);
        store.Save();
        // Becomes 1 when the store holds the key, which is also the value set; 0 expects a missing
        // key to read as 0.
        keys = store.HasKey("fuzz");
    }
    Io::JsonSettingsStore again(file);
    if (again.GetInt("fuzz") != keys) __builtin_trap();  // what was saved reads back
    return 0;
}
