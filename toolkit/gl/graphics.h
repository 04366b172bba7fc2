// The drawing functions of the toolkit: colour and style, transformations and primitives, all
// through the current fixed-function renderer. Nothing here opens a window or makes a context.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "core/rectangle.h"

enum ofBlendMode { OF_BLENDMODE_DISABLED = 0, OF_BLENDMODE_ALPHA = 1, OF_BLENDMODE_ADD = 2 };
enum ofRectMode { OF_RECTMODE_CORNER = 0, OF_RECTMODE_CENTER = 1 };

struct ofColor {
  int r = 255;
  int g = 255;
  int b = 255;
  int a = 255;
  bool operator==(const ofColor&) const = default;
};

// The renderer's current style. The defaults are the toolkit's: white, fill on, alpha blending,
// corner rectangles, circle resolution 20, background (60, 60, 60).
struct ofStyle {
  ofColor color{255, 255, 255, 255};
  ofColor bgColor{60, 60, 60, 255};
  bool bFill = true;
  ofBlendMode blendingMode = OF_BLENDMODE_ALPHA;
  ofRectMode rectMode = OF_RECTMODE_CORNER;
  int circleResolution = 20;
  float lineWidth = 1;
  bool operator==(const ofStyle&) const = default;
};

// Colour components are ints; OpenGL gets each divided by 255 and clamps it to 0..1.
void ofSetColor(int r, int g, int b, int a = 255);
void ofSetColor(int gray);
void ofSetColor(const ofColor& color);
void ofSetHexColor(int hex);  // (hex >> 16) & 255, (hex >> 8) & 255, hex & 255, 255

void ofFill();
void ofNoFill();
bool ofGetFill();
void ofEnableAlphaBlending();
void ofDisableAlphaBlending();
void ofEnableBlendMode(ofBlendMode mode);
void ofSetCircleResolution(int resolution);
void ofSetLineWidth(float width);

const ofStyle& ofGetStyle();
void ofSetStyle(const ofStyle& style);
void ofPushStyle();
void ofPopStyle();

void ofPushMatrix();
void ofPopMatrix();
void ofTranslate(float x, float y, float z = 0);
void ofScale(float x, float y, float z = 1);

void ofDrawRectangle(float x, float y, float w, float h);  // filled or outlined by the fill flag
void ofDrawRectangle(const ofRectangle& r);
void ofDrawCircle(float x, float y, float radius);
void ofDrawLine(float x1, float y1, float x2, float y2);
// An open (or closed) line through the points, or a filled polygon when fill is on.
void ofBeginShape();
void ofVertex(float x, float y);
void ofEndShape(bool close = false);
// An open line through the points, whatever the fill flag.
void ofDrawPolyline(const std::vector<glm::vec2>& points, bool close = false);

// Background clearing at the start of each frame; the piece turns it off.
void ofSetBackgroundAuto(bool on);
bool ofGetBackgroundAuto();
void ofSetBackgroundColor(int r, int g, int b, int a = 255);
ofColor ofGetBackgroundColor();
