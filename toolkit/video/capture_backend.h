// ofBaseVideoGrabber: what the grabber needs of a frame source — open it asking for a size,
// receive its frames through a callback from whatever thread the source uses, close it. A source
// does not convert, scale or hold frames; the grabber does that, and only for frames it keeps.
#pragma once

#include <functional>

#include "video/frame_convert.h"

// Called once per frame the source produces; the frame's bytes are only valid during the call.
using ofFrameDelivery = std::function<void(const ofCapturedFrame& frame)>;

class ofBaseVideoGrabber {
 public:
  virtual ~ofBaseVideoGrabber() = default;

  // Opens the source, asking for frames of width x height (a source may deliver another size),
  // and starts delivering. Returns false, and never delivers, when the source cannot be opened.
  virtual bool open(int width, int height, ofFrameDelivery deliver) = 0;
  // Stops delivering; once it returns, the callback is never called again. Safe to call twice.
  virtual void close() = 0;
};
