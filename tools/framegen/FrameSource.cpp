/*
 * Draws a simulated camera's test picture for a given time, encodes it in the form the caller asks
 * for and wraps the result in a live or search record. The live and search calls both run through
 * Make, which picks key or dependent frames from the search counter and creates each encoder on
 * first use. Live and search share the picture number, but the own codec keeps a separate encoder
 * for each, so live frames leave the search reference alone. The record builders keep no state.
 */
#include "tools/framegen/FrameSource.h"

#include "platform/ByteIO.h"
#include "tools/framegen/JpegFrames.h"
#include "tools/framegen/Mpeg4Encoder.h"
#include "tools/framegen/OwnEncoder.h"
#include "video/codec/VideoDecodeMgr.h"

#include <cstring>

namespace framegen {

Picture TurnTiles(const Picture& pic) {
  // Turning the tiles is its own inverse: the client's rebuild makes the
  // server's form from the picture, on the bottom-up rows the client sees.
  const std::vector<uint8_t> up = pic.BottomUp();
  std::vector<uint8_t> turnedUp(up.size());
  CVideoDecodeMgr::RebuildTiledFrame(up.data(), turnedUp.data(), pic.width, pic.height, 16, 2);
  Picture out(pic.width, pic.height);
  const size_t row = static_cast<size_t>(pic.width) * 3;
  // The rebuilt rows are bottom-up while Picture rows run top-down, so row 0 is taken from the
  // last one.
  for (int y = 0; y < pic.height; ++y) std::memcpy(out.Row(y), turnedUp.data() + (pic.height - 1 - y) * row, row);
  return out;
}

FrameSource::FrameSource(int camera, int width, int height) : FrameSource(camera, width, height, Options()) {}

FrameSource::FrameSource(int camera, int width, int height, const Options& options)
    : m_nCamera(camera), m_nWidth(width), m_nHeight(height), m_Options(options) {}

// Defined here because the header only forward-declares the encoders, and unique_ptr needs the
// complete types to delete them.
FrameSource::~FrameSource() = default;

Picture FrameSource::PictureAt(const SYSTEMTIME& time) const {
  Picture picture = DrawTestPicture(m_nCamera, m_nWidth, m_nHeight, time, m_nFrame, m_Head);
  AdjustPicture(&picture, m_Adjust);
  return picture;
}

// Count 0 is a multiple of every interval, so the next search frame is a key frame. Encoders and
// stored keys stay.
void FrameSource::ResetSearch() { m_nSearchFrame = 0; }

FramePayload FrameSource::NextLiveFrame(FrameForm form, const SYSTEMTIME& time) { return Make(form, time, false); }

FramePayload FrameSource::NextSearchFrame(FrameForm form, const SYSTEMTIME& time) { return Make(form, time, true); }

FramePayload FrameSource::Make(FrameForm form, const SYSTEMTIME& time, bool search) {
  // Drawn before the counter moves, so a caller who asks PictureAt first sees the same frame
  // number.
  const Picture pic = PictureAt(time);
  ++m_nFrame;
  // With an interval of 10, search frames 0, 10 and 20 are keys. The test for <= 1 comes first and
  // keeps a zero interval out of the modulo.
  const bool key = !search || m_Options.intraInterval <= 1 || m_nSearchFrame % m_Options.intraInterval == 0;
  if (search) ++m_nSearchFrame;
  FramePayload p;
  p.width = static_cast<uint16_t>(m_nWidth);
  p.height = static_cast<uint16_t>(m_nHeight);
  if (form == FrameForm::PackedField && !HasPackedField(m_nWidth, m_nHeight)) form = FrameForm::MotionJpeg;
  switch (form) {
    case FrameForm::Own: {
      auto& enc = search ? m_pOwnSearch : m_pOwnLive;
      if (!enc) enc = std::make_unique<COwnEncoder>(m_Options.quality, m_Options.sampling);
      if (!key && enc->HasReference()) {
        p.streamType = kFrameInter;
        p.data = enc->EncodeInter(pic);
      }
      // Reached for key frames, without a reference, and when inter coding gave no data.
      if (p.data.empty()) {
        p.streamType = kFrameIntra;
        p.data = enc->EncodeIntra(pic);
      }
      // The tiled form replaces whatever was encoded above, so it goes out as an intra frame even
      // between keys.
      if (m_Options.tiled && p.data.size() >= 4) {
        const Picture turned = TurnTiles(pic);
        p.streamType = kFrameIntra;
        p.data = enc->EncodeIntra(turned, 34);
        // The size fields carry an offset of 1000: a width of 352 is stored as 1352.
        plat::PutU16(p.data.data(), static_cast<uint32_t>(pic.width + 1000));
        plat::PutU16(p.data.data() + 2, static_cast<uint32_t>(pic.height + 1000));
      }
      break;
    }
    case FrameForm::MotionJpeg:
      p.streamType = 1;
      p.data = m_Options.tiled ? MjpegKeyFrame(TurnTiles(pic), m_Options.quality, true)
                               : MjpegKeyFrame(pic, m_Options.quality);
      break;
    case FrameForm::PackedField:
      // The width differs while no search key has been stored, so a delta is not built against a
      // missing key.
      if (key || m_FieldKey.width != pic.width) {
        p.streamType = 1;
        p.data = PackedFieldKeyFrame(pic, m_Options.quality);
        if (search) m_FieldKey = pic;
      } else {
        p.streamType = 2;
        p.data = PackedFieldDeltaFrame(m_FieldKey, pic, m_Options.quality);
      }
      break;
    case FrameForm::Mp42:
    case FrameForm::Divx: {
      // Live and search can share these encoders because a group size of 1 makes each frame a key
      // frame.
      auto& enc = form == FrameForm::Mp42 ? m_pMp42 : m_pDivx;
      if (!enc)
        enc = std::make_unique<CMpeg4Encoder>(form == FrameForm::Mp42 ? Mpeg4Codec::Mp42 : Mpeg4Codec::Divx, m_nWidth,
                                              m_nHeight, 1, m_Options.mpeg4Quantiser);
      p.streamType = form == FrameForm::Mp42 ? 1 : 16;
      p.data = enc->EncodeFrame(pic);
      break;
    }
  }
  return p;
}

std::vector<uint8_t> BuildLiveFrameRecord(uint8_t channel, const SYSTEMTIME& time, const FramePayload& payload) {
  // The header takes 29 bytes, with the 4-byte size at 25 directly before the data: 1000 bytes of
  // data make a record of 1029.
  plat::RecordWriter w(29 + payload.data.size());
  w.u8(0, 138).u8(1, 0).u8(2, channel).time(4, time).u8(24, payload.streamType);
  w.u32(25, static_cast<uint32_t>(payload.data.size()));
  w.bytes(29, payload.data.data(), payload.data.size());
  return w.take();
}

std::vector<uint8_t> BuildSearchFrameRecord(uint8_t flags, uint16_t word, uint16_t searchId, uint8_t channel,
                                            uint8_t recordStatus, const SYSTEMTIME& time, uint32_t noDraw,
                                            const FramePayload& payload) {
  plat::RecordWriter w(38 + payload.data.size());
  w.u8(0, 156).u8(1, flags).u16(2, word).u16(4, searchId).u8(6, channel).u8(7, recordStatus).time(8, time);
  w.u8(24, payload.streamType).u32(25, noDraw).u16(29, payload.width).u16(31, payload.height);
  w.u8(33, payload.streamType).u32(34, static_cast<uint32_t>(payload.data.size()));
  w.bytes(38, payload.data.data(), payload.data.size());
  return w.take();
}

}  // namespace framegen
