// The About screen: the logo on a page panel, the marked-up About text, and its links.

#include "about_text.h"
#include "cutgraph_version.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofLauncher.h"

namespace {

// Where the page's content starts inside the window, and the gap between the logo and the text.
constexpr float kPageLeft = 20.0f;
constexpr float kPageTop = 10.0f;
constexpr float kTextBelowLogo = 20.0f;
// The logo is drawn at half its size.
constexpr float kLogoScaleDiv = 2.0f;

}  // namespace

std::vector<AboutLine> ofApp::layOutAboutPage() {
  aboutText = ::aboutText(cutgraphVersion());
  const float firstBaseline = kPageTop + logoImage.getHeight() / kLogoScaleDiv + kTextBelowLogo;
  return layOutAboutText(aboutText, ofGetWidth(), firstBaseline, font.getLineHeight(),
                         [this](const std::string& text) { return font.stringWidth(text); });
}

void ofApp::drawAbout() {
  ofPushMatrix();
  ofPushStyle();
  ofTranslate(kPageLeft, kPageTop);
  ofSetColor(pagePanelColor);
  ofFill();
  ofDrawRectRounded(0, 0, ofGetWidth() - 2 * kPageLeft, ofGetHeight() - menuBarHeight() - 2 * kPageTop, 10);

  splashWidth = logoImage.getWidth();
  splashHeight = logoImage.getHeight();
  imageScaleDiv = kLogoScaleDiv;
  ofEnableAlphaBlending();
  ofSetColor(255);
  logoImage.draw((ofGetWidth() - splashWidth / imageScaleDiv) / 2.0f, 0, splashWidth / imageScaleDiv,
                 splashHeight / imageScaleDiv);
  ofDisableAlphaBlending();
  ofPopMatrix();

  // The lines are placed in window pixels, so the links test the same rectangles a click sees.
  for (const AboutLine& line : layOutAboutPage()) {
    for (const AboutPiece& piece : line.pieces) {
      ofSetColor(piece.highlighted ? markerColor : pageTextColor);
      font.drawString(piece.text, piece.x, line.baseline);
    }
  }
  ofPopStyle();
  ofSetColor(backgroundColor);
}

void ofApp::aboutClicked(int x, int y) {
  const std::vector<AboutLink> links = aboutLinks(layOutAboutPage(), font.getLineHeight());
  if (const AboutLink* hit = aboutLinkAt(links, static_cast<float>(x), static_cast<float>(y))) {
    ofLaunchBrowser(hit->url, false);
    return;
  }
  appState = kMainScreen;
}
