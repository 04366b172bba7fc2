// The settings file's XML layer over pugixml; see xml.h.
#include "gui/xml.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

class AppendingWriter : public pugi::xml_writer {
 public:
  explicit AppendingWriter(std::string& out) : out_(out) {}
  void write(const void* data, std::size_t size) override {
    out_.append(static_cast<const char*>(data), size);
  }

 private:
  std::string& out_;
};

// Deeper elements are indented as this deep, so a save stays linear in its document.
constexpr unsigned kMaxIndentDepth = 32;

void appendIndent(std::string& out, unsigned depth) { out.append(std::min(depth, kMaxIndentDepth), '\t'); }

// pugixml writes a nameless element under this name.
const char* elementName(const pugi::xml_node& element) {
  return *element.name() != '\0' ? element.name() : ":anonymous";
}

// "<" + name + attributes, then ">" when the element has children and " />" when it has none.
void appendStartTag(std::string& out, AppendingWriter& writer, const pugi::xml_node& element) {
  if (!element.first_attribute()) {
    out += '<';
    out += elementName(element);
  } else {
    // The attributes are written by pugixml from a childless copy: "<name a=\"v\"/>", less "/>".
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_child(element.name());
    for (const pugi::xml_attribute attribute : element.attributes()) copy.append_copy(attribute);
    copy.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    out.resize(out.size() - 2);
  }
  out += element.first_child() ? ">" : " />";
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

// pugixml's indented output, node for node, except that the indent stops growing at
// kMaxIndentDepth levels: pugixml's own writes one TAB per level, so a deep document's output
// grows with the square of its depth. Texts, CDATA and any node other than an element are written
// by pugixml itself, so their escaping is its own.
std::string ofXml::toString() const {
  std::string out;
  AppendingWriter writer(out);
  bool declared = false;
  for (pugi::xml_node child : document_->children())
    declared = declared || child.type() == pugi::node_declaration;
  if (!declared) out += "<?xml version=\"1.0\"?>\n";

  // Before the next node: a line end, an indent, or (after text) neither.
  enum : unsigned { kNewline = 1, kIndent = 2 };
  unsigned before = kIndent;
  unsigned depth = 0;
  const pugi::xml_node root = *document_;
  pugi::xml_node node = root.first_child();
  while (node) {
    const pugi::xml_node_type type = node.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata) {
      node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
      before = 0;
    } else {
      if (before & kNewline) out += '\n';
      if (before & kIndent) appendIndent(out, depth);
      before = kNewline | kIndent;
      if (type == pugi::node_element) {
        appendStartTag(out, writer, node);
        if (node.first_child()) {
          node = node.first_child();
          ++depth;
          continue;
        }
      } else {
        node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
      }
    }
    // On to the next sibling, closing each element left on the way up.
    while (node != root && !node.next_sibling()) {
      node = node.parent();
      if (node.type() != pugi::node_element) continue;
      --depth;
      if (before & kNewline) out += '\n';
      if (before & kIndent) appendIndent(out, depth);
      out += "</";
      out += elementName(node);
      out += '>';
      before = kNewline | kIndent;
    }
    node = node == root ? pugi::xml_node() : node.next_sibling();
  }
  if (before & kNewline) out += '\n';
  return out;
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
