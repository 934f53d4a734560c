// Groups of pictures as MPEG-4 servers send them: 32-byte descriptors and
// the group's data, for the simulator and the tests. A camera's stream comes
// in one-second groups: a key frame (mark 48) and further frames at the
// frame rate, MPEG-4 ("DIVX"), with one second of the camera's tone in IMA
// ADPCM.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/Mp4Frames.h"

namespace framegen {

class CMpeg4Encoder;
class CImaAdpcmEncoder;
class CToneSource;

struct Mp4Group {
  uint16_t frameCount = 0;
  std::vector<uint8_t> desc;  // frameCount x 32 bytes
  std::vector<uint8_t> data;
};

// Builds one group. Frame offsets count from base: 0 in live groups; search
// groups carry the server's own offsets, counted from the first frame's.
class Mp4GroupWriter {
 public:
  explicit Mp4GroupWriter(uint32_t base = 0) : m_nBase(base) {}
  // A video frame: the 8-byte prefix and the compressed picture; the
  // descriptor's offset and size are set here.
  void AddVideo(mp4::MP4FrameDesc d, const std::vector<uint8_t>& compressed);
  // An audio frame of ADPCM bytes.
  void AddAudio(mp4::MP4FrameDesc d, const std::vector<uint8_t>& adpcm);
  // A descriptor exactly as given, with no data (bad input for tests).
  void AddDescriptor(const mp4::MP4FrameDesc& d);
  Mp4Group Take();

 private:
  uint32_t m_nBase;
  Mp4Group m_Group;
};

class Mp4Camera {
 public:
  Mp4Camera(int camera, int width, int height, int framesPerSecond);
  ~Mp4Camera();
  Mp4Camera(const Mp4Camera&) = delete;
  Mp4Camera& operator=(const Mp4Camera&) = delete;

  bool Ok() const;
  // The group of the second that starts at seconds since 1970 (UTC); the
  // pictures show the server's local time (timeZone minutes west of UTC).
  Mp4Group Group(uint64_t seconds, int16_t timeZone, uint32_t base, bool withAudio, uint8_t status = 16);
  int FramesPerSecond() const { return m_nFps; }

 private:
  int m_nCamera, m_nWidth, m_nHeight, m_nFps;
  uint64_t m_nNextSeconds = 0;
  uint32_t m_nFrameNumber = 0;
  std::unique_ptr<CMpeg4Encoder> m_pEncoder;
  std::unique_ptr<CImaAdpcmEncoder> m_pAudio;
  std::unique_ptr<CToneSource> m_pTone;
};

}  // namespace framegen
