#pragma once
// 2D drawing in window pixels, origin at the top left, y growing downwards. Every call goes through
// the current renderer (ofRenderer.h). Colour, line width, blending and the matrix are the renderer's
// state; fill, polygon mode and the background colour are kept here. Alpha blending is on by default.
// Main thread only.

#include "ofColor.h"

void ofSetColor(float r, float g, float b, float a = 255);
void ofSetColor(float gray);
void ofSetColor(const ofColor& color);
void ofSetColor(const ofColor& color, float alpha);
// 0xRRGGBB, opaque.
void ofSetHexColor(int hex);

// Sets the background colour and clears the window with it now; each frame starts by clearing with it.
void ofBackground(const ofColor& color);
void ofBackground(float gray);
void ofBackground(float r, float g, float b, float a = 255);
ofColor ofGetBackgroundColor();

void ofFill();
void ofNoFill();
void ofSetLineWidth(float width);

enum ofPolyWindingMode { OF_POLY_WINDING_ODD, OF_POLY_WINDING_NONZERO };
// Kept with the style. Filled shapes are drawn as one fan from their first vertex, which is exact for
// the convex shapes the program fills under either rule.
void ofSetPolyMode(ofPolyWindingMode mode);

void ofDrawLine(float x1, float y1, float x2, float y2);
void ofDrawRectangle(float x, float y, float width, float height);
// The radius shrinks to half the shorter side when it is larger.
void ofDrawRectRounded(float x, float y, float width, float height, float radius);
void ofDrawCircle(float x, float y, float radius);

// A shape of the vertices given between begin and end: filled (ofFill) or as a polyline, closed back
// to its first vertex when close is true.
void ofBeginShape();
void ofVertex(float x, float y);
void ofEndShape(bool close = false);

// The style is colour, line width, fill, polygon mode and blending.
void ofPushStyle();
void ofPopStyle();
void ofPushMatrix();
void ofPopMatrix();
void ofTranslate(float x, float y, float z = 0);

void ofEnableAlphaBlending();
void ofDisableAlphaBlending();
