// libFuzzer target for the settings load path: any bytes as "settings.xml" (or, when the first
// byte is odd, "settings.json") are loaded into the piece's five parameters, saved over, and the
// saved file must load again. Runs in a private data folder on a memory file system.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/data_path.h"
#include "core/log.h"
#include "gui/parameter.h"
#include "gui/settings_file.h"
#include "gui/xml.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
  fs::path root;
  Folder() {
    const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/camp-fuzz-XXXXXX";
    root = mkdtemp(pattern.data());
    fs::create_directories(root / "data");
    of::testing::setExecutableDirectoryForTesting(root.string());
    fs::current_path(root);
    ofSetLogLevel(OF_LOG_SILENT);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  const bool json = size > 0 && (data[0] & 1) != 0;
  const std::string name = json ? "settings.json" : "settings.xml";
  {
    std::ofstream out(folder.root / "data" / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  ofParameterGroup group;
  ofParameter<float> speed("speed", 2.5f, 0.f, 3.f);
  ofParameter<float> noise("noise", 0.255f, 0.f, 3.f);
  ofParameter<float> trail("trail", 6.2f, 0.f, 20.f);
  ofParameter<int> threshold("threshold", 170, 0, 255);
  ofParameter<bool> capture("capture bg", false);
  for (ofAbstractParameter* p :
       std::initializer_list<ofAbstractParameter*>{&speed, &noise, &trail, &threshold, &capture}) {
    group.add(*p);
  }

  ofLoadSettingsFile(group, name);
  if (!ofSaveSettingsFile(group, name)) std::abort();
  // Whatever was kept of the old file, the new one is a document the load accepts.
  if (!json) {
    ofXml reread;
    if (!reread.loadDocument(ofToDataPath(name))) std::abort();
  }
  ofParameterGroup copy;
  ofParameter<int> thresholdCopy("threshold", 0);
  copy.add(thresholdCopy);
  if (!ofLoadSettingsFile(copy, name)) std::abort();
  if (thresholdCopy.get() != threshold.get()) std::abort();
  return 0;
}
