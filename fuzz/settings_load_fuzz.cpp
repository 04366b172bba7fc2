// libFuzzer target for the settings file: any bytes as "settings.xml" (or, when the first byte is
// "{", as "settings.json"; the piece itself only ever writes XML) are loaded into the piece's five
// parameters and saved over. The save must succeed, leave nothing beside the file, write at most
// a bounded multiple of what it loaded (XML), and give back the same five values when loaded.
// Runs in a private data folder on a memory file system, removed when the process ends.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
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
  ~Folder() {
    std::error_code ec;
    fs::current_path("/", ec);
    fs::remove_all(root, ec);
  }
};

// The piece's five parameters with their start values, in its order.
struct Piece {
  ofParameterGroup group;
  ofParameter<float> speed{"speed", 2.5f, 0.f, 3.f};
  ofParameter<float> noise{"noise", 0.255f, 0.f, 3.f};
  ofParameter<float> trail{"trail", 6.2f, 0.f, 20.f};
  ofParameter<int> threshold{"threshold", 170, 0, 255};
  ofParameter<bool> capture{"capture bg", false};
  Piece() {
    for (ofAbstractParameter* p :
         std::initializer_list<ofAbstractParameter*>{&speed, &noise, &trail, &threshold, &capture}) {
      group.add(*p);
    }
  }
  // The values as the file stores them (a float keeps the six digits its text has).
  std::string values() const {
    return speed.toString() + " " + noise.toString() + " " + trail.toString() + " " + threshold.toString() +
           " " + capture.toString();
  }
};

// A save writes each element on a line of at most 32 TABs, so what it keeps of a file grows at
// most about 10 times (a chain "<a>...</a>" of 7 bytes a level becomes 73); the piece's own group
// adds a few hundred bytes.
constexpr std::uintmax_t kGrowth = 11;
constexpr std::uintmax_t kOwnBytes = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  const bool json = size > 0 && data[0] == '{';
  const std::string name = json ? "settings.json" : "settings.xml";
  const fs::path file = folder.root / "data" / name;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  Piece piece;
  ofLoadSettingsFile(piece.group, name);
  const std::string loaded = piece.values();
  if (!ofSaveSettingsFile(piece.group, name)) std::abort();
  if (piece.values() != loaded) std::abort();  // a save never changes a value
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.root / "data")) ++entries;
  if (entries != 1) std::abort();  // no temporary left beside the file
  if (!json) {
    if (fs::file_size(file) > kGrowth * size + kOwnBytes) std::abort();
    // Whatever was kept of the old file, the new one is a document the load accepts.
    ofXml reread;
    if (!reread.loadDocument(ofToDataPath(name))) std::abort();
  }

  Piece again;
  if (!ofLoadSettingsFile(again.group, name)) std::abort();
  if (again.values() != loaded) std::abort();
  fs::remove(file);
  return 0;
}
