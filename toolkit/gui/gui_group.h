// ofxGuiGroup: a header row (title, collapse button) with controls stacked under it, 1 pixel
// apart, each as wide as the group. It owns none of its controls: it keeps pointers, forwards the
// mouse to them, and holds their parameters, in order, in its ofParameterGroup. A press on the
// header collapses or expands it, or starts dragging it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/rectangle.h"
#include "gui/base_gui.h"
#include "gui/parameter.h"

class ofxGuiGroup : public ofxBaseGui {
 public:
  ofxGuiGroup() = default;

  ofxGuiGroup* setup(const std::string& name = "", const std::string& filename = "settings.xml", float x = 10,
                     float y = 10);

  // Appends the control (which must outlive its use here), takes over its mouse handling, lays
  // the controls out again and appends its parameter to the group's.
  void add(ofxBaseGui* element);
  void clear();
  std::size_t getNumControls() const { return collection_.size(); }
  ofxBaseGui* getControl(std::size_t index) const { return collection_.at(index); }
  ofParameterGroup& getGroup() { return parameters_; }
  ofAbstractParameter& getParameter() override { return parameters_; }
  const std::string& getFileName() const { return fileName; }

  void minimize();
  void maximize();
  bool isMinimized() const { return minimized_; }
  void setHeaderVisible(bool visible);
  bool isHeaderVisible() const { return headerVisible_; }
  bool isDragging() const { return dragging_; }
  const ofRectangle& getHeaderBox() const { return headerBox; }
  const ofRectangle& getCollapseBox() const { return collapseBox; }

  bool mousePressed(ofMouseEventArgs& args) override;
  bool mouseDragged(ofMouseEventArgs& args) override;
  bool mouseReleased(ofMouseEventArgs& args) override;
  bool mouseMoved(ofMouseEventArgs& args) override;
  bool mouseScrolled(ofMouseEventArgs& args) override;
  // The header's part of a press: collapse button, then the rest of the header (drag).
  bool applyPointer(float x, float y, bool press) override;
  void endInteraction() override;
  void markDrawn() override;

 protected:
  void render() override;
  virtual void renderHeader();
  void shapeChanged() override { layout(); }
  // Places the header and the controls from the group's position and width.
  virtual void layout();

  std::string fileName;
  ofRectangle headerBox;
  ofRectangle collapseBox;
  float headerHeight = float(defaultHeight);
  float spacing = 1;

 private:
  ofParameterGroup parameters_;
  std::vector<ofxBaseGui*> collection_;
  bool minimized_ = false;
  bool headerVisible_ = true;
  bool dragging_ = false;
  float grabX_ = 0;
  float grabY_ = 0;
};
