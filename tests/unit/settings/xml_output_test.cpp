// The text a save writes for what it keeps of a file: exactly pugixml's own indented output for
// every document up to 32 levels deep (pugixml's save is the oracle here), and below that depth
// the indent stops growing, so a deep file saves in a size and time linear in its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <random>
#include <sstream>
#include <string>

#include "../gui/piece_panel.h"
#include "gui/xml.h"
#include "settings_fixture.h"

namespace fs = std::filesystem;
using camp::gui_testing::PiecePanel;
using camp::settings_testing::ExecutableFolder;
using camp::settings_testing::readFile;
using camp::settings_testing::writeFile;

namespace {

// What pugixml writes for these bytes, parsed as a load parses them; "" when they do not parse.
std::string pugixmlText(const std::string& bytes) {
  pugi::xml_document document;
  if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto)) return "";
  std::ostringstream out;
  document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

class XmlOutput : public ExecutableFolder {
 protected:
  // What ofXml writes for these bytes after loading them from a file.
  std::string ofXmlText(const std::string& bytes) {
    writeFile(root_ / "in.xml", bytes);
    ofXml document;
    // A file that does not load (the empty one) leaves the document empty, as in pugixml's.
    ofSetLogLevel(OF_LOG_SILENT);
    document.loadDocument((root_ / "in.xml").string());
    ofSetLogLevel(OF_LOG_NOTICE);
    return document.toString();
  }
};

std::string nested(int depth, const std::string& inner) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<e" + std::to_string(i) + " d=\"" + std::to_string(i) + "\">";
  text += inner;
  for (int i = depth - 1; i >= 0; --i) text += "</e" + std::to_string(i) + ">";
  return text;
}

// A random document of at most maxDepth levels: elements with attributes, text and CDATA whose
// characters include every one that needs escaping.
std::string randomDocument(std::mt19937& random, int maxDepth) {
  const char* names[] = {"a", "group", "speed", "x-y", "n:s", "\xc3\xa9l"};
  const char* pieces[] = {"&amp;", "&lt;", "&gt;", "&quot;", "'",  "&#9;", "&#10;",    "&#13;",     "&#1;",
                          "&#31;", " ",    "z",    "\t",     "\n", "]]",   "\xc3\xa9", "&#x1F600;", "1.5"};
  auto text = [&] {
    std::string t;
    for (int n = int(random() % 5); n-- > 0;) t += pieces[random() % std::size(pieces)];
    return t;
  };
  std::string out;
  auto element = [&](auto&& self, int depth) -> void {
    const std::string name = names[random() % std::size(names)];
    out += "<" + name;
    for (int n = int(random() % 3); n-- > 0;) out += " k" + std::to_string(n) + "=\"" + text() + "\"";
    const int children = depth >= maxDepth ? 0 : int(random() % 4);
    if (children == 0 && random() % 2) {
      out += "/>";
      return;
    }
    out += ">";
    for (int i = 0; i < children; ++i) {
      switch (random() % 4) {
        case 0:
          out += text();
          break;
        case 1:
          out += "<![CDATA[" + std::string(random() % 2 ? "a]]b" : "") + "<&>]]>";
          break;
        default:
          self(self, depth + 1);
      }
    }
    out += "</" + name + ">";
  };
  for (int n = 1 + int(random() % 2); n-- > 0;) element(element, 1);
  return out;
}

}  // namespace

TEST_F(XmlOutput, DocumentsOfOrdinaryDepthAreWrittenAsPugixmlWritesThem) {
  static const char kUtf16[] = "\xff\xfe<\0a\0>\0\xe9\0<\0/\0a\0>\0";  // <a>\u00e9</a>, UTF-16 LE
  const std::string documents[] = {
      "<group><speed>1</speed></group>",
      "<a b=\"&lt;&gt;&amp;&quot;'&#9;&#10;&#13;x\" c='\"'/>",
      "<a>&lt;&amp;&gt; \"' &#1; tab\there\nand a line</a>",
      "<a>text<b/>more<c>x</c><d k=\"v\">y</d>tail</a>",
      "<a><b/>tail<![CDATA[ <raw> & ]]><![CDATA[]]></a>",
      "<a><![CDATA[a]]]]><![CDATA[>b]]></a>",
      "<first/><second>2</second>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>",
      std::string(kUtf16, sizeof kUtf16 - 1),
      "<!DOCTYPE a><!-- gone --><a><?pi gone?> <b> </b></a>",
      nested(31, "<last/>"),
      nested(32, "text"),
  };
  EXPECT_EQ(ofXmlText(""), "<?xml version=\"1.0\"?>\n");
  for (const std::string& bytes : documents) {
    SCOPED_TRACE(bytes);
    const std::string expected = pugixmlText(bytes);
    ASSERT_NE(expected, "");
    EXPECT_EQ(ofXmlText(bytes), expected);
  }
  std::mt19937 random(14);
  for (int i = 0; i < 300; ++i) {
    const std::string bytes = randomDocument(random, 32);
    SCOPED_TRACE(bytes);
    const std::string expected = pugixmlText(bytes);
    ASSERT_NE(expected, "");
    ASSERT_EQ(ofXmlText(bytes), expected);
  }
}

TEST_F(XmlOutput, ACdataSectionHoldingItsOwnEndIsSplit) {
  writeFile(root_ / "in.xml", "<a><![CDATA[old]]></a>");
  ofXml document;
  ASSERT_TRUE(document.loadDocument((root_ / "in.xml").string()));
  ASSERT_TRUE(document.selectChild("a").setValueText("x]]>y"));
  EXPECT_EQ(document.toString(), "<?xml version=\"1.0\"?>\n<a><![CDATA[x]]]]><![CDATA[>y]]></a>\n");
}

TEST_F(XmlOutput, BelowThirtyTwoLevelsTheIndentStopsGrowing) {
  // A file nested depth levels under its group, as a save of the piece writes it back.
  auto savedChain = [](int depth) {
    std::string text = "<?xml version=\"1.0\"?>\n<group>\n";
    auto line = [&](int level, const std::string& tag) {
      text += std::string(std::min(level, 32), '\t') + tag + "\n";
    };
    for (int level = 1; level < depth; ++level) line(level, "<a>");
    line(depth, "<a />");
    for (int level = depth - 1; level >= 1; --level) line(level, "</a>");
    for (const char* value : {"<speed>2.5</speed>", "<noise>0.255</noise>", "<trail>6.2</trail>",
                              "<threshold>170</threshold>", "<capture_bg>0</capture_bg>"}) {
      line(1, value);
    }
    return text + "</group>\n";
  };
  PiecePanel piece;
  for (int depth : {32, 33, 40, 10000}) {
    SCOPED_TRACE(depth);
    std::string file = "<group>";
    for (int i = 0; i < depth; ++i) file += "<a>";
    for (int i = 0; i < depth; ++i) file += "</a>";
    writeFile(settingsPath(), file + "</group>");
    ASSERT_TRUE(piece.panel.saveSettingsFile("settings.xml"));
    const std::string saved = readFile(settingsPath());
    EXPECT_EQ(saved, savedChain(depth));
    // 7 bytes a level in the file, at most 2 lines of 32 TABs and a tag in the save.
    EXPECT_LE(saved.size(), 80u * std::size_t(depth) + 200u);
  }
}
