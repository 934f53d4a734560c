#include "video/mp4/Mp4PictureDecoder.h"

#include "video/codec/BitmapInfo.h"
#include "video/codec/VfwDecompressor.h"

CMp4PictureDecoder::CMp4PictureDecoder() {
  m_In.biBitCount = 16;
  m_In.biCompression = FOURCC_DIVX;
  m_Out.biBitCount = 24;
}

CMp4PictureDecoder::~CMp4PictureDecoder() { Close(); }

void CMp4PictureDecoder::Close() {
  m_bHaveFrame = false;
  if (m_hDecompressor && m_hDecompressor->Begun()) m_hDecompressor->End();
  m_hDecompressor.reset();
  std::vector<uint8_t>().swap(m_Picture);
}

bool CMp4PictureDecoder::EnsureDecoder(int width, int height) {
  if (m_hDecompressor && m_In.biWidth == width && m_In.biHeight == height && m_Out.biWidth == width &&
      m_Out.biHeight == height)
    return true;
  Close();
  m_In.biWidth = width;
  m_In.biHeight = height;
  m_hDecompressor = CVfwDecompressor::Open(FOURCC_VIDC, m_In.biCompression, ICMODE_FASTDECOMPRESS);
  if (!m_hDecompressor) return false;
  BITMAPINFOHEADER out;
  if (m_hDecompressor->GetFormat(m_In, &out) != ICERR_OK) {
    Close();
    return false;
  }
  out.biBitCount = 24;
  out.biCompression = BI_RGB;
  out.biSizeImage = static_cast<DWORD>(out.biWidth * out.biHeight * 3);
  m_Out = out;
  m_Picture.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  if (m_hDecompressor->Begin(m_In, m_Out) != ICERR_OK) {
    Close();
    return false;
  }
  ++m_nOpens;
  return true;
}

bool CMp4PictureDecoder::Decode(const uint8_t* data, size_t size, VideoPicture* picture) {
  if (!m_hDecompressor) return false;
  m_In.biSizeImage = static_cast<DWORD>(size);
  if (m_hDecompressor->Decompress(ICDECOMPRESS_NOTKEYFRAME, m_In, data, size, m_Out, m_Picture.data(),
                                  m_Picture.size()) != ICERR_OK)
    return false;
  picture->bits = m_Picture.data();
  picture->width = m_Out.biWidth;
  picture->height = m_Out.biHeight;
  return true;
}

bool CMp4PictureDecoder::DecodeFrame(const uint8_t* data, size_t size) {
  m_bHaveFrame = false;
  if (!m_hDecompressor) return false;
  m_In.biSizeImage = static_cast<DWORD>(size);
  if (m_hDecompressor->DecodeFrame(data, size) != ICERR_OK) return false;
  int w = 0, h = 0;
  if (!m_hDecompressor->FrameSize(&w, &h) || w != m_Out.biWidth || h != m_Out.biHeight) return false;
  m_bHaveFrame = true;
  return true;
}

VideoPicture CMp4PictureDecoder::FrameSource::Picture() {
  CMp4PictureDecoder& d = m_D;
  if (!d.m_bHaveFrame || d.m_hDecompressor->ConvertFrame(d.m_Out, d.m_Picture.data(), d.m_Picture.size()) != ICERR_OK)
    return VideoPicture{};
  return VideoPicture{d.m_Picture.data(), d.m_Out.biWidth, d.m_Out.biHeight};
}

bool CMp4PictureDecoder::FrameSource::Render(const LiveViews& views, LiveImagePool& pool, LivePicture* out) {
  return m_D.m_bHaveFrame && m_D.m_hDecompressor->RenderFrame(views, pool, out);
}
