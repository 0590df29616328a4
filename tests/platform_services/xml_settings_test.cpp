/*
 * Loads small documents from strings into ofxXmlSettings and pins down how values are read and
 * written. Numbers are parsed from the start of an element's text, and unreadable or out-of-range
 * text gives 0. Missing or empty elements give the caller's default. Tag paths are colon-separated
 * names in which each step takes the first element of that name, and an optional index picks among
 * the last step's matches. Further checks cover what writers, clear and failed loads leave in the
 * document, and which texts the parser's size and depth limits refuse.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ofxXmlSettings.h"

namespace {

// A document with the one key SETTINGS:KEY holding the given text.
void loadKey(ofxXmlSettings& xml, const std::string& text) {
  // An ASSERT in a void helper returns only from the helper, so the calling test carries on after
  // a failed load. The streamed text names the case that failed.
  ASSERT_TRUE(xml.loadFromBuffer("<SETTINGS><KEY>" + text + "</KEY></SETTINGS>")) << text;
}

TEST(XmlSettings, IntegersReadFromTheStartOfTheText) {
  struct Case {
    std::string text;
    int expected;
  };
  // Leading whitespace and one sign are skipped, then digits are read up to the first non-digit:
  // "12abc" gives 12 and "1e3" gives 1. Text with no digit after the sign, or a value beyond the
  // int range, gives 0 rather than the default.
  const Case cases[] = {
      {"44100", 44100},        {"  42", 42},      {"\n\t7\n", 7},   {"3.7", 3},
      {"-1", -1},              {"+5", 5},         {"12abc", 12},    {"1e3", 1},
      {"abc", 0},              {"x12", 0},        {"- 5", 0},       {"+-5", 0},
      {"0x1F", 0},             {"2147483647", INT_MAX},             {"-2147483648", INT_MIN},
      {"2147483648", 0},       {"-99999999999999999999", 0},        // beyond int: unreadable
  };
  for (const auto& c : cases) {
    ofxXmlSettings xml;
    loadKey(xml, c.text);
    // The default 99 never appears among the expectations, so a present but unreadable element is
    // told apart from a missing one.
    EXPECT_EQ(xml.getValue("SETTINGS:KEY", 99), c.expected) << "text \"" << c.text << "\"";
  }
}

TEST(XmlSettings, RealsReadFromTheStartOfTheText) {
  struct Case {
    std::string text;
    double expected;
  };
  // An exponent with no digits, as in "1e", is not taken and leaves 1.0. A lone "." or "-" has no
  // digit and gives 0.
  const Case cases[] = {
      {"0.333000004", 0.333000004}, {"  2.5e1", 25.0}, {"3", 3.0},   {".5", 0.5},  {"5.", 5.0},
      {"-0.25", -0.25},             {"+1.5", 1.5},     {"1e", 1.0},  {"2.5x", 2.5}, {"1E+2", 100.0},
      // Not a plain decimal number, or beyond double: unreadable, 0.
      {"nan", 0.0}, {"inf", 0.0}, {"-inf", 0.0}, {"infinity", 0.0}, {"1e999", 0.0}, {"-1e999", 0.0},
      {"0x10", 0.0}, {"abc", 0.0}, {".", 0.0}, {"-", 0.0},
  };
  for (const auto& c : cases) {
    ofxXmlSettings xml;
    loadKey(xml, c.text);
    EXPECT_DOUBLE_EQ(xml.getValue("SETTINGS:KEY", 99.0), c.expected) << "text \"" << c.text << "\"";
  }
}

TEST(XmlSettings, TextsComeBackExactly) {
  ofxXmlSettings xml;
  // Entities are expected to be decoded, while multi-byte characters and doubled blanks pass
  // through unchanged.
  loadKey(xml, "Focusrite  USB &amp; W\xC3\xBCrfel &lt;2&gt;");
  EXPECT_EQ(xml.getValue("SETTINGS:KEY", "n/a"), "Focusrite  USB & W\xC3\xBCrfel <2>");
}

TEST(XmlSettings, MissingOrEmptyElementsGiveTheDefault) {
  ofxXmlSettings xml;
  ASSERT_TRUE(xml.loadFromBuffer("<SETTINGS><EMPTY></EMPTY><SELF/><BLANK>   </BLANK>"
                                 "<NESTED><X>1</X></NESTED></SETTINGS><GRAPHICS/>"));
  // An element holding children, only whitespace or nothing counts as empty. A path with an empty
  // step, or no path at all, names nothing. Each of the three getValue overloads must then return
  // its own default.
  for (const char* tag : {"SETTINGS:EMPTY", "SETTINGS:SELF", "SETTINGS:BLANK", "SETTINGS:NESTED",
                          "SETTINGS:MISSING", "MISSING:KEY", "GRAPHICS:ZOOMFACTOR", "SETTINGS::EMPTY", ""}) {
    EXPECT_EQ(xml.getValue(tag, 3), 3) << tag;
    EXPECT_DOUBLE_EQ(xml.getValue(tag, 0.333), 0.333) << tag;
    EXPECT_EQ(xml.getValue(tag, "n/a"), "n/a") << tag;
  }
}

TEST(XmlSettings, TagPathsTakeTheFirstElementOfEachName) {
  ofxXmlSettings xml;
  ASSERT_TRUE(xml.loadFromBuffer("<SETTINGS><LEFTIN>3</LEFTIN><LEFTIN>5</LEFTIN></SETTINGS>"
                                 "<SETTINGS><LEFTIN>7</LEFTIN><RIGHTIN>8</RIGHTIN></SETTINGS>"
                                 "<RUNSETUPWIZARD>0</RUNSETUPWIZARD><RUNSETUPWIZARD>1</RUNSETUPWIZARD>"));
  EXPECT_EQ(xml.getValue("SETTINGS:LEFTIN", 1), 3);
  // With which set to 1, the second LEFTIN inside the first SETTINGS is read, giving 5.
  EXPECT_EQ(xml.getValue("SETTINGS:LEFTIN", 1, 1), 5);  // `which` picks among the last step's names
  EXPECT_EQ(xml.getValue("SETTINGS:RIGHTIN", 2), 2);    // only the first SETTINGS is searched
  EXPECT_EQ(xml.getValue("RUNSETUPWIZARD", 1), 0);      // the first of two decides
  EXPECT_TRUE(xml.tagExists("SETTINGS:LEFTIN", 1));
  // Index 2 would be a third LEFTIN, which the first SETTINGS does not have.
  EXPECT_FALSE(xml.tagExists("SETTINGS:LEFTIN", 2));
  EXPECT_FALSE(xml.tagExists("SETTINGS:RIGHTIN"));
  EXPECT_TRUE(xml.tagExists("RUNSETUPWIZARD"));
}

TEST(XmlSettings, SetValueWritesNumbersInTheirFixedForms) {
  ofxXmlSettings xml;
  xml.setValue("SETTINGS:XFCURVE", 0.333f);  // a float member, widened
  xml.setValue("ADVANCED:SMOOTHING", 0.5);
  xml.setValue("ADVANCED:RPM33VELOCITY", 5.3);
  xml.setValue("SETTINGS:SAMPLERATE", 44100u);
  xml.setValue("GRAPHICS:WAVECOLOR_R", static_cast<unsigned char>(255));
  xml.setValue("GRAPHICS:XOPEN", true);
  xml.setValue("GRAPHICS:XCLOSE", false);
  xml.setValue("SETTINGS:AUDIODEVICE", "Traktor Kontrol Z2");
  // The unsigned char is expected as "255", so it is written as a number and not as a character.
  // Reals get nine decimals, so 0.5 becomes "0.500000000".
  const std::pair<const char*, const char*> expected[] = {
      {"SETTINGS:XFCURVE", "0.333000004"}, {"ADVANCED:SMOOTHING", "0.500000000"},
      {"ADVANCED:RPM33VELOCITY", "5.300000000"}, {"SETTINGS:SAMPLERATE", "44100"},
      {"GRAPHICS:WAVECOLOR_R", "255"}, {"GRAPHICS:XOPEN", "1"}, {"GRAPHICS:XCLOSE", "0"},
      {"SETTINGS:AUDIODEVICE", "Traktor Kontrol Z2"},
  };
  for (const auto& [tag, text] : expected) EXPECT_EQ(xml.getValue(tag, "missing"), text) << tag;
  // Nine significant digits are enough to single out a float, so the written text narrows back to
  // exactly 0.333f.
  EXPECT_FLOAT_EQ(static_cast<float>(xml.getValue("SETTINGS:XFCURVE", 0.0)), 0.333f);
}

TEST(XmlSettings, SetValueReplacesAndAddValueAppends) {
  ofxXmlSettings xml;
  ASSERT_TRUE(xml.loadFromBuffer("<SETTINGS><LEFTIN>3</LEFTIN></SETTINGS><RUNSETUPWIZARD>1</RUNSETUPWIZARD>"));
  // Writing an existing element returns 0 and the append below returns 1. Each matches the which
  // index needed to read that element back.
  EXPECT_EQ(xml.setValue("RUNSETUPWIZARD", 0), 0);
  EXPECT_EQ(xml.getValue("RUNSETUPWIZARD", 1), 0);
  EXPECT_FALSE(xml.tagExists("RUNSETUPWIZARD", 1)) << "replaced, not added";
  // A number given as text is read back as a number.
  EXPECT_EQ(xml.setValue("SETTINGS:LEFTIN", "5"), 0);
  EXPECT_EQ(xml.getValue("SETTINGS:LEFTIN", 1), 5);

  EXPECT_EQ(xml.addValue("RUNSETUPWIZARD", 1), 1);
  EXPECT_EQ(xml.getValue("RUNSETUPWIZARD", 9, 1), 1);
  // The first element is left unchanged by the append.
  EXPECT_EQ(xml.getValue("RUNSETUPWIZARD", 9), 0);

  EXPECT_EQ(xml.setValue("SETTINGS::LEFTIN", 4), -1) << "a path with an empty step names nothing";
}

TEST(XmlSettings, ClearEmptiesTheDocument) {
  ofxXmlSettings xml;
  ASSERT_TRUE(xml.loadFromBuffer("<SETTINGS><LEFTIN>3</LEFTIN></SETTINGS>"));
  xml.clear();
  EXPECT_FALSE(xml.tagExists("SETTINGS"));
  EXPECT_EQ(xml.getValue("SETTINGS:LEFTIN", 1), 1);
}

TEST(XmlSettings, BuffersThatAreNotXmlLeaveTheDocumentEmpty) {
  // Each text fails after a good document was loaded, and SETTINGS is expected to be gone, so a
  // failed parse does not leave the previous content.
  for (const char* text : {"", "not xml", "<SETTINGS><LEFTIN>3</LEFTIN>", "<A></B>"}) {
    ofxXmlSettings xml;
    ASSERT_TRUE(xml.loadFromBuffer("<SETTINGS><LEFTIN>7</LEFTIN></SETTINGS>"));
    EXPECT_FALSE(xml.loadFromBuffer(text)) << text;
    EXPECT_FALSE(xml.tagExists("SETTINGS")) << text;
  }
}

// The parser recurses once per level: deep texts are refused before it runs, and only elements count
// as levels, not the '<' inside comments, CDATA, declarations or quoted attribute values.
TEST(XmlSettings, TextsNestedTooDeeplyOrTooLargeAreRefusedBeforeParsing) {
  // Builds the opening text repeated levels times, then KEY, then the closing text repeated levels
  // times. KEY adds one more element, so nested(n) is n + 1 elements deep.
  const auto nested = [](int levels, const std::string& open = "<a>", const std::string& close = "</a>") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += "<KEY>5</KEY>";
    for (int i = 0; i < levels; ++i) text += close;
    return text;
  };
  struct Case {
    std::string text;
    bool loads;
  };
  // kXmlMaxDepth - 1 wrappers plus KEY are exactly kXmlMaxDepth elements deep and must load, while
  // one wrapper more must be refused. Each comment, CDATA section, attribute value or self-closing
  // element holds a '<' that adds no level, so those texts stay two levels deep and must load.
  const Case cases[] = {
      {nested(kXmlMaxDepth - 1), true},
      {nested(kXmlMaxDepth), false},
      {nested(40000), false},
      {nested(40000, "<a>", ""), false},  // never closed
      {"<a>" + nested(200, "<!-- <b> -->", "") + "</a>", true},
      {"<a>" + nested(200, "<![CDATA[<b>]]>", "") + "</a>", true},
      {"<?xml version=\"1.0\"?><!DOCTYPE a><a x=\"<b>\" y='>'>" + nested(200, "<b/>", "") + "</a>", true},
      {"<a>" + std::string(kXmlMaxBytes, ' ') + "</a>", false},
  };
  for (const Case& c : cases) {
    ofxXmlSettings xml;
    EXPECT_EQ(xml.loadFromBuffer(c.text), c.loads) << c.text.substr(0, 60) << "... of " << c.text.size() << " bytes";
    // Checking tagExists("a") ties the result to content: a refused text leaves no a element.
    EXPECT_EQ(xml.tagExists("a"), c.loads);
  }
}

}  // namespace
