/*
 * Keeps settings as an in-memory TinyXML document addressed by colon-separated tag paths such as
 * "audio:device", with `which` choosing among same-named siblings of the last step. Loading reads
 * the file within the size limit, and a cheap text scan rejects over-deep nesting before TinyXML
 * parses; any failure leaves an empty document. Reads parse the first text child by hand,
 * independent of the locale. Writes create missing groups along the path and replace the element's
 * contents, and save prints the whole document and hands it to writeFileAtomically.
 */
#include "ofxXmlSettings.h"

#include <tinyxml.h>

#include <charconv>
#include <cmath>
#include <vector>

#include "atomicFileWrite.h"
#include "ofDataPath.h"
#include "ofLog.h"
#include "ofStringUtils.h"
#include "regularFile.h"

namespace {

// The steps of a tag path; empty when a step is empty ("A::B"), which names no element.
std::vector<std::string> tagSteps(const std::string& tag) {
  std::vector<std::string> steps = ofSplitString(tag, ":");
  for (const auto& step : steps) {
    if (step.empty()) return {};
  }
  return steps;
}

TiXmlElement* nthChild(TiXmlNode* parent, const std::string& name, int which) {
  if (which < 0) return nullptr;
  TiXmlElement* element = parent->FirstChildElement(name);
  while (element && which-- > 0) element = element->NextSiblingElement(name);
  return element;
}

int countChildren(TiXmlNode* parent, const std::string& name) {
  int count = 0;
  for (TiXmlElement* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name)) ++count;
  return count;
}

TiXmlElement* appendChild(TiXmlNode* parent, const std::string& name) {
  return parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

// Blanks as the C locale has them, whatever locale the program runs in.
const char* skipBlanks(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v') {
    ++text;
  }
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* skipDigits(const char* text) {
  while (isDigit(*text)) ++text;
  return text;
}

// After leading blanks and one optional sign: where from_chars starts (it takes a minus but not a
// plus) and where the number's digits start.
struct NumberText {
  const char* parseFrom;
  const char* body;
};

NumberText numberText(const char* text) {
  text = skipBlanks(text);
  if (*text == '+') return {text + 1, text + 1};
  if (*text == '-') return {text, text + 1};
  return {text, text};
}

int leadingInteger(const char* text) {
  const NumberText number = numberText(text);
  if (!isDigit(*number.body)) return 0;
  int value = 0;
  // Only the digit run is parsed, so "42abc" gives 42; a value beyond int makes from_chars fail
  // and the result is 0.
  const auto [end, error] = std::from_chars(number.parseFrom, skipDigits(number.body), value);
  return error == std::errc() ? value : 0;
}

// Only the plain decimal forms count: digits with an optional point and exponent. "inf", "nan" and
// hexadecimal text are not numbers here.
double leadingReal(const char* text) {
  const NumberText number = numberText(text);
  const char* mantissa = number.body;
  const char* at = skipDigits(mantissa);
  if (*at == '.') at = skipDigits(at + 1);
  // A mantissa needs a digit before the point or right after it: "5", "5." and ".5" count, while
  // "." or "-" alone give 0.
  const bool hasDigits = isDigit(*mantissa) || (*mantissa == '.' && isDigit(mantissa[1]));
  if (!hasDigits) return 0.0;
  if (*at == 'e' || *at == 'E') {
    const char* exponent = at + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    // The exponent is taken only when digits follow it, so "2e" and "2e+" both parse as 2.
    if (isDigit(*exponent)) at = skipDigits(exponent);
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.parseFrom, at, value);
  return error == std::errc() && std::isfinite(value) ? value : 0.0;
}

std::string fixedNineDecimals(double value) {
  char text[400];  // the widest double in fixed notation has 309 digits before the point
  // Always nine decimals in fixed notation: 0.1 becomes 0.100000000 and 1e20 is written with all
  // 21 integer digits.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 9);
  return error == std::errc() ? std::string(text, end) : std::string("0.000000000");
}

// Skips past the first `end` from `from`; npos when the text ends first.
size_t after(std::string_view text, size_t from, std::string_view end) {
  const size_t at = text.find(end, from);
  return at == std::string_view::npos ? at : at + end.size();
}

// The end of a tag that starts at `from`, past its '>', with '>' inside quoted values skipped; npos when
// the text ends first. `selfClosing` tells whether the tag ends "/>".
size_t tagEnd(std::string_view text, size_t from, bool& selfClosing) {
  char quote = 0;
  for (size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      selfClosing = text[i - 1] == '/';
      return i + 1;
    }
  }
  return std::string_view::npos;
}

}  // namespace

// Scans the raw text without parsing, adding a level per open tag and removing one per closing
// tag, and stops once the deepest level passes limit. For "<a><b/></a>" it returns 1, since a
// self-closing tag adds no level.
int xmlNestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  size_t at = text.find('<');
  while (at != std::string_view::npos && deepest <= limit) {
    const std::string_view rest = text.substr(at);
    bool selfClosing = false;
    // Comments, CDATA sections and processing instructions are skipped whole, so a '<' inside them
    // counts for nothing.
    if (rest.rfind("<!--", 0) == 0) {
      at = after(text, at + 4, "-->");
    } else if (rest.rfind("<![CDATA[", 0) == 0) {
      at = after(text, at + 9, "]]>");
    } else if (rest.rfind("<?", 0) == 0) {
      at = after(text, at + 2, "?>");
    } else if (rest.rfind("<!", 0) == 0 || rest.rfind("</", 0) == 0) {
      // A closing tag lowers the depth, never below 0; a declaration such as <!DOCTYPE ...> leaves
      // it unchanged.
      if (rest[1] == '/' && depth > 0) --depth;
      at = tagEnd(text, at + 2, selfClosing);
    } else {
      at = tagEnd(text, at + 1, selfClosing);
      if (!selfClosing && ++depth > deepest) deepest = depth;
    }
    if (at != std::string_view::npos) at = text.find('<', at);
  }
  return deepest;
}

ofxXmlSettings::ofxXmlSettings() : document_(std::make_unique<TiXmlDocument>()) {
  // Names such as an audio device's must come back exactly as stored, double blanks included.
  TiXmlBase::SetCondenseWhiteSpace(false);
}

ofxXmlSettings::~ofxXmlSettings() = default;

bool ofxXmlSettings::load(const std::string& path) {
  // Cleared first, so a file that cannot be read leaves an empty document rather than the previous
  // contents.
  clear();
  std::string contents, error;
  if (!readRegularFile(ofToDataPath(path), kXmlMaxBytes, contents, error)) {
    ofLogNotice("ofxXmlSettings") << "cannot read \"" << path << "\": " << error;
    return false;
  }
  return loadFromBuffer(contents);
}

bool ofxXmlSettings::loadFromBuffer(const std::string& buffer) {
  clear();
  if (buffer.size() > kXmlMaxBytes) {
    ofLogNotice("ofxXmlSettings") << "refused a text of " << buffer.size() << " bytes (at most " << kXmlMaxBytes << ")";
    return false;
  }
  // Checked before Parse, so a text nested past the limit is refused without being parsed at all.
  if (xmlNestingDepth(buffer, kXmlMaxDepth) > kXmlMaxDepth) {
    ofLogNotice("ofxXmlSettings") << "refused a text nested deeper than " << kXmlMaxDepth << " levels";
    return false;
  }
  document_->Parse(buffer.c_str());
  if (!document_->Error()) return true;
  ofLogNotice("ofxXmlSettings") << "not XML: " << document_->ErrorDesc();
  clear();
  return false;
}

bool ofxXmlSettings::save(const std::string& path, std::string* problem) const {
  TiXmlPrinter printer;
  document_->Accept(&printer);
  return writeFileAtomically(ofToDataPath(path), printer.Str(), problem);
}

void ofxXmlSettings::clear() { document_ = std::make_unique<TiXmlDocument>(); }

TiXmlElement* ofxXmlSettings::findElement(const std::string& tag, int which) const {
  const std::vector<std::string> steps = tagSteps(tag);
  if (steps.empty()) return nullptr;
  TiXmlNode* parent = document_.get();
  // Every step but the last must already exist and is taken at its first occurrence; which applies
  // to the last step only.
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    parent = nthChild(parent, steps[i], 0);
    if (!parent) return nullptr;
  }
  return nthChild(parent, steps.back(), which);
}

const char* ofxXmlSettings::textAt(const std::string& tag, int which) const {
  const TiXmlElement* element = findElement(tag, which);
  // Only a text node as the first child counts: an empty element, or one whose first child is an
  // element, reads as absent and gives the default.
  const TiXmlNode* child = element ? element->FirstChild() : nullptr;
  const TiXmlText* text = child ? child->ToText() : nullptr;
  return text ? text->Value() : nullptr;
}

int ofxXmlSettings::getValue(const std::string& tag, int defaultValue, int which) const {
  const char* text = textAt(tag, which);
  return text ? leadingInteger(text) : defaultValue;
}

double ofxXmlSettings::getValue(const std::string& tag, double defaultValue, int which) const {
  const char* text = textAt(tag, which);
  return text ? leadingReal(text) : defaultValue;
}

std::string ofxXmlSettings::getValue(const std::string& tag, const std::string& defaultValue, int which) const {
  const char* text = textAt(tag, which);
  return text ? text : defaultValue;
}

int ofxXmlSettings::setValue(const std::string& tag, double value, int which) {
  return writeText(tag, fixedNineDecimals(value), which, false);
}

int ofxXmlSettings::setValue(const std::string& tag, const std::string& value, int which) {
  return writeText(tag, value, which, false);
}

int ofxXmlSettings::addValue(const std::string& tag, int value) {
  return writeText(tag, std::to_string(value), 0, true);
}

bool ofxXmlSettings::tagExists(const std::string& tag, int which) const {
  return findElement(tag, which) != nullptr;
}

int ofxXmlSettings::writeText(const std::string& tag, const std::string& text, int which, bool alwaysAppend) {
  const std::vector<std::string> steps = tagSteps(tag);
  if (steps.empty() || which < 0) return -1;
  TiXmlNode* parent = document_.get();
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    TiXmlElement* group = nthChild(parent, steps[i], 0);
    // Missing groups are created along the path, and existing ones are taken at their first
    // occurrence, just as findElement reads them.
    parent = group ? group : appendChild(parent, steps[i]);
  }
  const std::string& name = steps.back();
  // When which is past the existing count, or for addValue, a new element is appended and its real
  // index returned: which 5 with two present writes and returns index 2.
  TiXmlElement* element = alwaysAppend ? nullptr : nthChild(parent, name, which);
  int index = which;
  if (!element) {
    index = countChildren(parent, name);
    element = appendChild(parent, name);
  }
  // All children are removed, nested elements included; an empty text then leaves an empty
  // element, which reads back as the default.
  element->Clear();
  if (!text.empty()) element->LinkEndChild(new TiXmlText(text));
  return index;
}
