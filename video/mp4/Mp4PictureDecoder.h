// The MPEG-4 ('DIVX') decompressor of one stream, opened once per picture
// size, giving 24-bit bottom-up pictures. A picture larger than the panes
// keep (720 x 576) is shrunk to fit them, keeping its proportions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/BitmapTypes.h"
#include "video/codec/VideoSinks.h"

class CVfwDecompressor;

class CMp4PictureDecoder {
 public:
  static constexpr int kShownWidth = 720;
  static constexpr int kShownHeight = 576;

  CMp4PictureDecoder();
  ~CMp4PictureDecoder();
  CMp4PictureDecoder(const CMp4PictureDecoder&) = delete;
  CMp4PictureDecoder& operator=(const CMp4PictureDecoder&) = delete;

  // Opens (or keeps) the decompressor for a picture size; false when it
  // cannot be opened.
  bool EnsureDecoder(int width, int height);
  // Decodes one compressed frame of the open size (shrunk to fit 720 x 576
  // when larger); the picture stays valid until the next call. False on a
  // decoder error.
  bool Decode(const uint8_t* data, size_t size, VideoPicture* picture);
  // The same in two steps: the frame decoded and kept (false on a decoder
  // error or a frame of another size), then turned into pixels by whoever
  // shows it, as 24-bit rows or as a live picture (valid until the next
  // call).
  bool DecodeFrame(const uint8_t* data, size_t size);
  ILivePictureSource& Frame() { return m_Frame; }
  void Close();
  int Opens() const { return m_nOpens; }

 private:
  class FrameSource : public ILivePictureSource {
   public:
    explicit FrameSource(CMp4PictureDecoder& d) : m_D(d) {}
    VideoPicture Picture() override;
    bool Render(const LiveViews& views, LiveImagePool& pool, LivePicture* out) override;

   private:
    CMp4PictureDecoder& m_D;
  };

  std::unique_ptr<CVfwDecompressor> m_hDecompressor;
  BITMAPINFOHEADER m_In, m_Out;
  std::vector<uint8_t> m_Picture;
  std::vector<uint8_t> m_Shown;  // the shrunk picture
  int m_nOpens = 0;
  bool m_bHaveFrame = false;
  FrameSource m_Frame{*this};
};
