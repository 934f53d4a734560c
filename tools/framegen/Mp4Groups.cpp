/*
 * Produces one-second groups of video and audio frames for a simulated camera. Mp4Camera::Group
 * draws and encodes each picture of the second, then hands it to an Mp4GroupWriter, which appends
 * the bytes to the data and a matching descriptor to the descriptor block. The encoder lives on
 * between consecutive seconds, and its group length equals the frame rate, so each group fills one
 * encoder period.
 */
#include "tools/framegen/Mp4Groups.h"

#include <ctime>

#include "tools/framegen/Mpeg4Encoder.h"
#include "tools/framegen/TestPicture.h"
#include "tools/framegen/TestSound.h"

namespace framegen {

void Mp4GroupWriter::AddVideo(mp4::MP4FrameDesc d, const std::vector<uint8_t>& compressed) {
  d.type = mp4::kFrameVideo;
  // Taken before the data grows, so it points at the prefix. From base 0, a 1000-byte picture with
  // its 8-byte prefix has size 1008, and the next frame starts at 1008.
  d.offset = m_nBase + static_cast<uint32_t>(m_Group.data.size());
  d.size = static_cast<uint32_t>(compressed.size()) + mp4::kVideoPrefix;
  m_Group.data.insert(m_Group.data.end(), mp4::kVideoPrefix, 0);
  m_Group.data.insert(m_Group.data.end(), compressed.begin(), compressed.end());
  AddDescriptor(d);
}

void Mp4GroupWriter::AddAudio(mp4::MP4FrameDesc d, const std::vector<uint8_t>& adpcm) {
  d.type = mp4::kFrameAudio;
  d.offset = m_nBase + static_cast<uint32_t>(m_Group.data.size());
  d.size = static_cast<uint32_t>(adpcm.size());
  m_Group.data.insert(m_Group.data.end(), adpcm.begin(), adpcm.end());
  AddDescriptor(d);
}

// Descriptors and frameCount grow together here, also for the video and audio calls.
void Mp4GroupWriter::AddDescriptor(const mp4::MP4FrameDesc& d) {
  const size_t at = m_Group.desc.size();
  m_Group.desc.resize(at + mp4::kDescSize);
  mp4::WriteDesc(d, m_Group.desc.data() + at);
  ++m_Group.frameCount;
}

Mp4Group Mp4GroupWriter::Take() {
  Mp4Group g = std::move(m_Group);
  // A move leaves the old frameCount in place, so the group is reset for the writer to start again
  // from zero.
  m_Group = Mp4Group();
  return g;
}

Mp4Camera::Mp4Camera(int camera, int width, int height, int framesPerSecond)
    : m_nCamera(camera),
      m_nWidth(width),
      m_nHeight(height),
      m_nFps(framesPerSecond < 1 ? 1 : framesPerSecond),
      m_pAudio(std::make_unique<CImaAdpcmEncoder>()),
      m_pTone(std::make_unique<CToneSource>(ToneFrequency(camera), 8000)) {}

Mp4Camera::~Mp4Camera() = default;

// The camera's own encoder is created only in Group, so a temporary one with the same settings is
// opened to see whether they work.
bool Mp4Camera::Ok() const {
  CMpeg4Encoder probe(Mpeg4Codec::Divx, m_nWidth, m_nHeight, m_nFps);
  return probe.Ok();
}

Mp4Group Mp4Camera::Group(uint64_t seconds, int16_t timeZone, uint32_t base, bool withAudio, uint8_t status) {
  // A group that does not follow the last one starts a fresh stream, so its
  // first frame is a key frame whatever came before.
  if (!m_pEncoder || seconds != m_nNextSeconds)
    m_pEncoder = std::make_unique<CMpeg4Encoder>(Mpeg4Codec::Divx, m_nWidth, m_nHeight, m_nFps);
  m_nNextSeconds = seconds + 1;
  Mp4GroupWriter w(base);
  // With timeZone 300 the clock shows five hours before UTC. The cast keeps the subtraction
  // signed, and gmtime_r then adds no zone of the host.
  const std::time_t local = static_cast<std::time_t>(static_cast<int64_t>(seconds) - timeZone * 60);
  std::tm tm{};
  gmtime_r(&local, &tm);
  for (int i = 0; i < m_nFps; ++i) {
    // Spreads the frames over the second: at 3 frames, 0, 333 and 666 ms.
    const int ms = i * 1000 / m_nFps;
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = static_cast<WORD>(ms);
    const Picture p = DrawTestPicture(m_nCamera, m_nWidth, m_nHeight, st, m_nFrameNumber++);
    // Encode leaves this untouched when it yields no packet, so it must start false.
    bool key = false;
    const std::vector<uint8_t> frame = m_pEncoder->Encode(p, &key);
    mp4::MP4FrameDesc d;
    d.channel = static_cast<uint8_t>(m_nCamera);
    d.mark = key ? mp4::kMarkKey : 0;
    d.status = status;
    d.milliseconds = static_cast<uint16_t>(ms);
    d.timeZone = timeZone;
    d.width = static_cast<uint16_t>(m_nWidth);
    d.height = static_cast<uint16_t>(m_nHeight);
    d.seconds = seconds;
    w.AddVideo(d, frame);
    // The group's sound is one frame behind the first picture. It copies that descriptor for
    // channel and time, drops the key mark, and AddAudio sets type, offset and size.
    if (i == 0 && withAudio) {
      std::vector<int16_t> pcm(8 * CImaAdpcmEncoder::kBlockSamples);
      m_pTone->Next(pcm.data(), pcm.size());
      mp4::MP4FrameDesc a = d;
      a.mark = 0;
      w.AddAudio(a, m_pAudio->Encode(pcm.data(), pcm.size()));
    }
  }
  return w.Take();
}

}  // namespace framegen
