// A 2-D OpenGL texture for 8-bit images of 1, 3 or 4 channels, drawn as a textured rectangle
// whose colours are multiplied by the current colour, through the current renderer (which may
// gather it with the draws around it). Needs a current OpenGL context.
#pragma once

class ofTexture {
 public:
  ofTexture() = default;
  ofTexture(const ofTexture&) = delete;
  ofTexture& operator=(const ofTexture&) = delete;
  ofTexture(ofTexture&& other) noexcept;
  ofTexture& operator=(ofTexture&& other) noexcept;
  ~ofTexture();

  void allocate(int width, int height, int channels);
  // Uploads tightly packed rows, top row first.
  void loadData(const unsigned char* pixels, int width, int height, int channels);
  void draw(float x, float y) const;
  void draw(float x, float y, float w, float h) const;
  void clear();
  // Lets go of the GL texture without deleting it, for a texture whose context is gone or is
  // not the current one.
  void abandon();

  bool isAllocated() const { return id_ != 0; }
  unsigned getId() const { return id_; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  // Nearest-neighbour sampling, for pixel art drawn at other sizes.
  void setNearestFiltering(bool nearest);

 private:
  unsigned id_ = 0;
  int width_ = 0;
  int height_ = 0;
  int channels_ = 0;
};
