/*
 * Owns the transport client and lets other threads use it while it may be closed or replaced. The
 * mutex guards only the pointer; calls into the transport run outside it, on a local copy.
 */
#include "session/SessionLink.h"

#include "platform/dp/Client.h"

namespace {
CSessionLink::Factory& FactoryRef() {
  // Built on first use, so a factory can be set even during static initialisation.
  static CSessionLink::Factory factory;
  return factory;
}
}  // namespace

void CSessionLink::SetFactory(Factory factory) { FactoryRef() = std::move(factory); }

CSessionLink::~CSessionLink() { Close(); }

HRESULT CSessionLink::Create(Handler handler) {
  m_handler = std::move(handler);
  // Without a factory the real transport serves; a set factory (tests) is
  // taken as it answers, a null object included.
  Factory& factory = FactoryRef();
  plat::dp::ClientPtr client = factory ? factory() : plat::dp::CreateDirectPlay8Client();
  if (!client) return E_FAIL;
  HRESULT hr = client->Initialize(nullptr, m_handler, 0);
  if (FAILED(hr)) return hr;
  // Published only once initialised, so Client() never hands out a half-ready object.
  std::lock_guard<std::mutex> lock(m_csClient);
  m_pClient = std::move(client);
  return S_OK;
}

void CSessionLink::Close() {
  m_bUp = 0;
  plat::dp::ClientPtr old;
  {
    std::lock_guard<std::mutex> lock(m_csClient);
    // Taking the pointer out first means a second Close finds nothing to close, and Client()
    // callers are not held up during the transport's close.
    old.swap(m_pClient);
  }
  if (old) old->Close(0);
}

void CSessionLink::CloseAndRecreate() {
  Close();
  // The handler is passed by value, so Create can move it back into m_handler.
  Create(m_handler);
}

plat::dp::ClientPtr CSessionLink::Client() const {
  std::lock_guard<std::mutex> lock(m_csClient);
  return m_pClient;
}

void CSessionLink::Send(const uint8_t* data, size_t length) const {
  plat::dp::ClientPtr session = Client();
  if (!session || !data || length == 0) return;
  plat::dp::DPN_BUFFER_DESC desc;
  desc.dwBufferSize = static_cast<DWORD>(length);
  desc.pBufferData = data;
  plat::dp::DPNHANDLE handle = 0;
  session->Send(&desc, 1, 0, nullptr, &handle, plat::dp::DPNSEND_GUARANTEED);
}
