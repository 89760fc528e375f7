// Any bytes as the settings file: the store opens with the values, or with none and the
// file moved aside as .bad; reading and writing a value then works.
#include "platform/services/settings_store.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = fs::temp_directory_path() / ("velocore-fuzz-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream out(dir / "settings.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::SettingsStore store = platform::SettingsStore::inDirectory(dir, [](std::string) {});
    (void)store.getString("Bike");
    store.setString("Bike", "SportBike");
    if (store.getString("Bike") != "SportBike") __builtin_trap();
    return 0;
}
