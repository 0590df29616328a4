#pragma once
// Settings documents read and written through TinyXML, with values named by tag paths: "A:B" is the
// element B inside the first top-level element A. A document may hold several top-level elements
// without a common root, as the settings file does.
//
// Reading a value takes the text of the element's first child:
//   - a missing element, or one without text, gives the caller's default;
//   - integers: a decimal integer at the start of the text, after leading blanks ("3.7" reads 3);
//     text that does not begin with one, or a number outside int's range, reads 0;
//   - reals: a decimal real at the start of the text, after leading blanks; text that does not begin
//     with one, "inf", "nan" and numbers beyond double's range read 0;
//   - texts: the text exactly as stored (blanks inside are kept).
// So an unreadable number always reads 0, and the application puts its own sound values in place of
// a 0 it cannot use.
// Writing: integers in decimal, reals in fixed notation with nine decimals (0.333f -> 0.333000004).
//
// Every text read, from a file or a buffer, is refused before TinyXML sees it when it is longer than
// kXmlMaxBytes or nests elements deeper than kXmlMaxDepth: the parser recurses once per level, so a
// text nested some 40000 levels overflows the stack and one nested 20000 levels takes seconds. The
// settings file is about 2 KB, two levels deep; the version file is smaller still.
//
// Used on the main thread only; not guarded.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

inline constexpr std::size_t kXmlMaxBytes = 1 << 20;
inline constexpr int kXmlMaxDepth = 64;

// How deeply the text nests elements, counted without parsing it; counting stops once it passes
// `limit`. Comments, CDATA, declarations and quoted attribute values count for nothing.
int xmlNestingDepth(std::string_view text, int limit);

class TiXmlDocument;
class TiXmlElement;

class ofxXmlSettings {
 public:
  ofxXmlSettings();
  ~ofxXmlSettings();
  ofxXmlSettings(const ofxXmlSettings&) = delete;
  ofxXmlSettings& operator=(const ofxXmlSettings&) = delete;

  // Relative paths resolve in the data folder. A failed load (no regular file, too large or too deep,
  // not XML) leaves the document empty and logs why.
  bool load(const std::string& path);
  bool loadFile(const std::string& path) { return load(path); }
  bool loadFromBuffer(const std::string& buffer);

  // Replaces the file without ever leaving it broken or empty (see atomicFileWrite.h); false when the
  // file could not be written, and then the old file is unchanged and `problem`, when given, says why.
  bool save(const std::string& path, std::string* problem = nullptr) const;
  bool saveFile(const std::string& path, std::string* problem = nullptr) const { return save(path, problem); }

  void clear();

  // `which` picks among elements of the same name at the last step of the path.
  int getValue(const std::string& tag, int defaultValue, int which = 0) const;
  double getValue(const std::string& tag, double defaultValue, int which = 0) const;
  std::string getValue(const std::string& tag, const std::string& defaultValue, int which = 0) const;

  // Sets the element's text, replacing what it held. Missing elements along the path are created at
  // the end of their parent; when fewer than which + 1 elements of the last name exist, one is
  // appended. Returns the index of the element written.
  template <class Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
  int setValue(const std::string& tag, Integer value, int which = 0) {
    return writeText(tag, std::to_string(value), which, false);
  }
  int setValue(const std::string& tag, double value, int which = 0);
  int setValue(const std::string& tag, const std::string& value, int which = 0);

  // Appends a new element at the end of the path's parent, even when one of that name exists.
  int addValue(const std::string& tag, int value);

  bool tagExists(const std::string& tag, int which = 0) const;

 private:
  TiXmlElement* findElement(const std::string& tag, int which) const;
  const char* textAt(const std::string& tag, int which) const;
  int writeText(const std::string& tag, const std::string& text, int which, bool alwaysAppend);

  std::unique_ptr<TiXmlDocument> document_;
};
