// "Settings.inf" in the program folder.
#include "FuzzInput.h"

#include "core/shell/Settings.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A folder that does not exist: the load may want to write defaults there, which fails as it should.
    const std::string program = "/fuzz-program-folder";
    fuzz::readAsFile(settingsFilePath(program), data, size, [&] { loadSettings(program); });
    fuzz::readAsFile(settingsFilePath(program), data, size, [&] { readSettingsLines(settingsFilePath(program)); });
    return 0;
}
