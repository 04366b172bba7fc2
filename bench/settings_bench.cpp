// Saving the piece's five values over a settings file nested DEPTH elements deep under its group
// (seven bytes a level: 10,000 levels are 70 KB, 20,000 are 140 KB), in a private data folder
// under /tmp, beside the plain form: pugixml's own indented text of that document, one TAB a
// level all the way down. Reports the bytes written; run one case alone under /usr/bin/time for
// its peak memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "core/data_path.h"
#include "core/log.h"
#include "gui/parameter.h"
#include "gui/settings_file.h"

namespace {

namespace fs = std::filesystem;

std::string deepDocument(std::size_t depth) {
  std::string deep = "<group>";
  for (std::size_t i = 0; i < depth; ++i) deep += "<a>";
  for (std::size_t i = 0; i < depth; ++i) deep += "</a>";
  return deep + "</group>";
}

void BM_SaveDeepSettings(benchmark::State& state) {
  const auto depth = static_cast<std::size_t>(state.range(0));
  char pattern[] = "/tmp/camp-bench-XXXXXX";
  const fs::path root = mkdtemp(pattern);
  fs::create_directories(root / "data");
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  of::testing::setExecutableDirectoryForTesting(root.string());
  const std::string deep = deepDocument(depth);
  state.counters["loaded_bytes"] = double(deep.size());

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

  bool saved = true;
  for (auto _ : state) {
    // Every save starts from the deep file itself, not from what the previous one wrote.
    state.PauseTiming();
    std::ofstream(root / "data" / "settings.xml", std::ios::binary | std::ios::trunc) << deep;
    state.ResumeTiming();
    saved = ofSaveSettingsFile(group, "settings.xml") && saved;
  }
  if (!saved) state.SkipWithError("the save failed");
  state.counters["saved_bytes"] = double(fs::file_size(root / "data" / "settings.xml"));

  fs::current_path(previous);
  of::testing::setExecutableDirectoryForTesting("");
  fs::remove_all(root);
}
BENCHMARK(BM_SaveDeepSettings)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The text alone, as pugixml indents it (the save's text before the indent stopped growing).
void BM_SaveDeepSettings_PugixmlText(benchmark::State& state) {
  const std::string deep = deepDocument(static_cast<std::size_t>(state.range(0)));
  pugi::xml_document document;
  document.load_buffer(deep.data(), deep.size());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    bytes = out.str().size();
  }
  state.counters["text_bytes"] = double(bytes);
}
BENCHMARK(BM_SaveDeepSettings_PugixmlText)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
