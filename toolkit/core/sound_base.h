// The sound interfaces that the application base carries. This piece plays and records no sound;
// only the forwarding chains exist, ending in empty handlers.
#pragma once

#include <cstdint>
#include <vector>

// Carries sound samples together with their channel count, device and tick, and hands them to
// input and output handlers. A call with a buffer is unpacked into the five-argument form, which
// drops the device and tick and calls the three-argument form, which ends in audioReceived or
// audioRequested. Each step is virtual, so a subclass can take over at the level of detail it
// needs.
class ofSoundBuffer {
 public:
  std::vector<float>& getBuffer() { return samples_; }
  std::size_t size() const { return samples_.size(); }
  std::size_t getNumChannels() const { return channels_; }
  // Samples per channel: 512 samples in 2 channels are 256 frames. A remainder is dropped, and 0
  // channels gives 0 rather than a division by zero.
  std::size_t getNumFrames() const { return channels_ ? samples_.size() / channels_ : 0; }
  int getDeviceID() const { return deviceId_; }
  std::uint64_t getTickCount() const { return tickCount_; }
  // Changes only how the samples are counted into frames; the samples are neither resized nor
  // rearranged.
  void setNumChannels(std::size_t channels) { channels_ = channels; }
  void setDeviceID(int id) { deviceId_ = id; }
  void setTickCount(std::uint64_t ticks) { tickCount_ = ticks; }

 private:
  std::vector<float> samples_;
  std::size_t channels_ = 1;
  int deviceId_ = 0;
  std::uint64_t tickCount_ = 0;
};

class ofBaseSoundInput {
 public:
  virtual ~ofBaseSoundInput() = default;
  virtual void audioIn(float* input, int bufferSize, int nChannels) {
    audioReceived(input, bufferSize, nChannels);
  }
  virtual void audioIn(float* input, int bufferSize, int nChannels, int /*deviceID*/,
                       std::uint64_t /*tickCount*/) {
    audioIn(input, bufferSize, nChannels);
  }
  // Passes the buffer's own storage, with its length in frames, not samples.
  virtual void audioIn(ofSoundBuffer& buffer) {
    audioIn(buffer.getBuffer().data(), static_cast<int>(buffer.getNumFrames()),
            static_cast<int>(buffer.getNumChannels()), buffer.getDeviceID(), buffer.getTickCount());
  }
  virtual void audioReceived(float* /*input*/, int /*bufferSize*/, int /*nChannels*/) {}
};

class ofBaseSoundOutput {
 public:
  virtual ~ofBaseSoundOutput() = default;
  virtual void audioOut(float* output, int bufferSize, int nChannels) {
    audioRequested(output, bufferSize, nChannels);
  }
  virtual void audioOut(float* output, int bufferSize, int nChannels, int /*deviceID*/,
                        std::uint64_t /*tickCount*/) {
    audioOut(output, bufferSize, nChannels);
  }
  // The handler gets a pointer to the buffer's own samples, so the buffer must be sized before the
  // call.
  virtual void audioOut(ofSoundBuffer& buffer) {
    audioOut(buffer.getBuffer().data(), static_cast<int>(buffer.getNumFrames()),
             static_cast<int>(buffer.getNumChannels()), buffer.getDeviceID(), buffer.getTickCount());
  }
  virtual void audioRequested(float* /*output*/, int /*bufferSize*/, int /*nChannels*/) {}
};
