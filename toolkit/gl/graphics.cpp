// The drawing functions: each forwards to the current renderer (see gl/renderer.h).
#include "gl/graphics.h"

#include "gl/renderer.h"

namespace {
// Passes colour, style, matrix and drawing calls to the renderer that ofGetGLRenderer() returns at
// each call. The only state held here is this list of points, shared by all callers: ofBeginShape
// empties it, ofVertex appends, and ofEndShape draws and empties it. Shapes therefore cannot be
// nested, as an inner ofBeginShape would discard the outer one's points.
std::vector<glm::vec2> shapeVertices;
}

void ofSetColor(int r, int g, int b, int a) { ofGetGLRenderer().setColor(r, g, b, a); }
// Also sets alpha to 255, so an earlier transparency does not carry over.
void ofSetColor(int gray) { ofSetColor(gray, gray, gray, 255); }
void ofSetColor(const ofColor& color) { ofSetColor(color.r, color.g, color.b, color.a); }
// 0xFF8000 gives red 255, green 128, blue 0; bits above the lowest 24 are ignored.
void ofSetHexColor(int hex) { ofSetColor((hex >> 16) & 255, (hex >> 8) & 255, hex & 255, 255); }

void ofFill() { ofGetGLRenderer().setFill(true); }
void ofNoFill() { ofGetGLRenderer().setFill(false); }
bool ofGetFill() { return ofGetGLRenderer().style().bFill; }
void ofEnableAlphaBlending() { ofEnableBlendMode(OF_BLENDMODE_ALPHA); }
// Selects the disabled mode whatever mode was set, so additive blending is turned off too.
void ofDisableAlphaBlending() { ofEnableBlendMode(OF_BLENDMODE_DISABLED); }
void ofEnableBlendMode(ofBlendMode mode) { ofGetGLRenderer().setBlendMode(mode); }
void ofSetCircleResolution(int resolution) { ofGetGLRenderer().setCircleResolution(resolution); }
void ofSetLineWidth(float width) { ofGetGLRenderer().setLineWidth(width); }

const ofStyle& ofGetStyle() { return ofGetGLRenderer().style(); }
void ofSetStyle(const ofStyle& style) { ofGetGLRenderer().setStyle(style); }
void ofPushStyle() { ofGetGLRenderer().pushStyle(); }
void ofPopStyle() { ofGetGLRenderer().popStyle(); }

void ofPushMatrix() { ofGetGLRenderer().pushMatrix(); }
void ofPopMatrix() { ofGetGLRenderer().popMatrix(); }
void ofTranslate(float x, float y, float z) { ofGetGLRenderer().translate(x, y, z); }
void ofScale(float x, float y, float z) { ofGetGLRenderer().scale(x, y, z); }

void ofDrawRectangle(float x, float y, float w, float h) { ofGetGLRenderer().drawRectangle(x, y, w, h); }
// The fields go on as they are, so a negative width or height is not normalised here.
void ofDrawRectangle(const ofRectangle& r) { ofDrawRectangle(r.x, r.y, r.width, r.height); }
void ofDrawCircle(float x, float y, float radius) { ofGetGLRenderer().drawCircle(x, y, radius); }
void ofDrawLine(float x1, float y1, float x2, float y2) { ofGetGLRenderer().drawLine(x1, y1, x2, y2); }

void ofBeginShape() { shapeVertices.clear(); }
void ofVertex(float x, float y) { shapeVertices.push_back({x, y}); }
void ofEndShape(bool close) {
  ofGetGLRenderer().drawShape(shapeVertices, close);
  // Emptied only after drawing, so points added later without ofBeginShape do not join this shape.
  shapeVertices.clear();
}
// Uses the caller's points and leaves shapeVertices alone, so it may be called between
// ofBeginShape and ofEndShape.
void ofDrawPolyline(const std::vector<glm::vec2>& points, bool close) {
  ofGetGLRenderer().drawPolyline(points, close);
}

void ofSetBackgroundAuto(bool on) { ofGetGLRenderer().setBackgroundAuto(on); }
bool ofGetBackgroundAuto() { return ofGetGLRenderer().getBackgroundAuto(); }
void ofSetBackgroundColor(int r, int g, int b, int a) {
  ofGetGLRenderer().setBackgroundColor(ofColor{r, g, b, a});
}
ofColor ofGetBackgroundColor() { return ofGetGLRenderer().style().bgColor; }
