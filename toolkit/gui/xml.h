// ofXml: a handle on an XML document (pugixml) and a current node in it, with the few operations
// a settings file needs. Loading replaces the document only when parsing succeeded; saving writes
// TAB-indented UTF-8 with LF line ends and no signature (the indent stops growing at 32 levels, so
// a deep document's text stays linear in its size), replacing the old file only when complete.
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>

class ofXml {
 public:
  // An empty document whose current node is the document node.
  ofXml();

  // Reads and parses the whole file with pugixml's default options. On failure it logs
  // "Cannot load file \"name\": " + pugixml's description (warning, "ofXml") and returns false,
  // leaving the document as it was.
  bool loadDocument(const std::string& path);
  // Writes the whole document (declaration first) through ofReplaceFileContents. On failure a
  // warning names the reason and the result is false; the old file stays as it was, unless it had
  // to be written in place and a write failed part way.
  bool saveDocument(const std::string& path) const;
  // The text saveDocument writes: pugixml's indented output, one TAB a level down to 32 levels.
  std::string toString() const;

  // The first child element of that name under the current node, or an empty handle.
  ofXml selectChild(const std::string& name) const;
  // Appends an element as the current node's last child.
  ofXml appendChild(const std::string& name);
  explicit operator bool() const { return static_cast<bool>(node_); }
  std::string getName() const;

  // The value text of an element: its first child that is text or CDATA ("" when none).
  std::string getValueText() const;
  // Stores a value text: appended as text when the element has no child, written into a first
  // child that is text or CDATA (which stays CDATA); an element whose first child is another
  // element is left as it was. Returns whether the text was stored.
  bool setValueText(const std::string& text);

 private:
  ofXml(std::shared_ptr<pugi::xml_document> document, pugi::xml_node node);

  std::shared_ptr<pugi::xml_document> document_;
  pugi::xml_node node_;
};
