// The settings file's XML layer over pugixml; see xml.h.
#include "gui/xml.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <vector>

#include "core/file_utils.h"
#include "core/log.h"
#include "gui/replace_file.h"

namespace {

const char* describe(pugi::xml_parse_status status) {
  pugi::xml_parse_result result;
  result.status = status;
  return result.description();
}

// The whole file, or the pugixml status that says why it could not be had. Only regular files
// are read, so a pipe or a device never blocks or floods the load.
pugi::xml_parse_status readWholeFile(const std::string& path, std::vector<char>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return pugi::status_file_not_found;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return pugi::status_io_error;
  }
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return pugi::status_io_error;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return pugi::status_ok;
}

}  // namespace

ofXml::ofXml() : document_(std::make_shared<pugi::xml_document>()), node_(*document_) {}

ofXml::ofXml(std::shared_ptr<pugi::xml_document> document, pugi::xml_node node)
    : document_(std::move(document)), node_(node) {}

bool ofXml::loadDocument(const std::string& path) {
  std::vector<char> bytes;
  pugi::xml_parse_status status = readWholeFile(path, bytes);
  auto parsed = std::make_shared<pugi::xml_document>();
  if (status == pugi::status_ok) {
    status = parsed->load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto).status;
  }
  if (status != pugi::status_ok) {
    ofLogWarning("ofXml") << "Cannot load file " << quotedForMessage(path) << ": " << describe(status);
    return false;
  }
  document_ = std::move(parsed);
  node_ = *document_;
  return true;
}

std::string ofXml::toString() const {
  std::ostringstream out;
  document_->save(out, "\t", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

bool ofXml::saveDocument(const std::string& path) const {
  std::string reason;
  if (!ofReplaceFileContents(path, toString(), reason)) {
    ofLogWarning("ofXml") << "Cannot save file " << quotedForMessage(path) << ": " << reason;
    return false;
  }
  return true;
}

ofXml ofXml::selectChild(const std::string& name) const {
  return ofXml(document_, node_.child(name.c_str()));
}

ofXml ofXml::appendChild(const std::string& name) {
  return ofXml(document_, node_.append_child(name.c_str()));
}

std::string ofXml::getName() const { return node_.name(); }

std::string ofXml::getValueText() const { return node_.child_value(); }

bool ofXml::setValueText(const std::string& text) {
  pugi::xml_node first = node_.first_child();
  if (!first) return node_.append_child(pugi::node_pcdata).set_value(text.c_str());
  if (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)
    return first.set_value(text.c_str());
  return false;
}
