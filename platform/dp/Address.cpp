// The address object: provider, adapter and named components.
#include <map>
#include <mutex>
#include <variant>

#include "platform/DirectPlay8.h"

namespace plat::dp {
namespace {

// Holds the parts of an address behind one mutex. Setters copy values in and getters copy them
// out, so callers never hold a reference into the object. The has flags tell a GUID that was never
// set from one that was.
class Address : public IDirectPlay8Address {
 public:
  HRESULT SetSP(const GUID& provider) override {
    std::lock_guard<std::mutex> lock(mu_);
    sp_ = provider;
    hasSp_ = true;
    return S_OK;
  }
  HRESULT GetSP(GUID* provider) const override {
    std::lock_guard<std::mutex> lock(mu_);
    if (!provider) return E_POINTER;
    if (!hasSp_) return DPNERR_DOESNOTEXIST;
    *provider = sp_;
    return S_OK;
  }
  HRESULT SetDevice(const GUID& adapter) override {
    std::lock_guard<std::mutex> lock(mu_);
    device_ = adapter;
    hasDevice_ = true;
    return S_OK;
  }
  HRESULT GetDevice(GUID* adapter) const override {
    std::lock_guard<std::mutex> lock(mu_);
    if (!adapter) return E_POINTER;
    if (!hasDevice_) return DPNERR_DOESNOTEXIST;
    *adapter = device_;
    return S_OK;
  }
  HRESULT AddComponentString(const char* name, const std::string& value) override {
    if (!name || !*name) return DPNERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(mu_);
    // A name has one value of one type: adding it again replaces the old value, so a DWORD stored
    // under a name disappears when a string is added under it.
    components_[name] = value;
    return S_OK;
  }
  HRESULT AddComponentDWORD(const char* name, DWORD value) override {
    if (!name || !*name) return DPNERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(mu_);
    components_[name] = value;
    return S_OK;
  }
  HRESULT GetComponentString(const char* name, std::string* value) const override {
    if (!name || !value) return E_POINTER;
    std::lock_guard<std::mutex> lock(mu_);
    auto it = components_.find(name);
    // A value of the other type counts as absent; nothing is converted. On failure the output
    // stays untouched, so a caller can preload a default.
    if (it == components_.end() || !std::holds_alternative<std::string>(it->second)) return DPNERR_DOESNOTEXIST;
    *value = std::get<std::string>(it->second);
    return S_OK;
  }
  HRESULT GetComponentDWORD(const char* name, DWORD* value) const override {
    if (!name || !value) return E_POINTER;
    std::lock_guard<std::mutex> lock(mu_);
    auto it = components_.find(name);
    if (it == components_.end() || !std::holds_alternative<DWORD>(it->second)) return DPNERR_DOESNOTEXIST;
    *value = std::get<DWORD>(it->second);
    return S_OK;
  }
  std::shared_ptr<IDirectPlay8Address> Duplicate() const override {
    auto copy = std::make_shared<Address>();
    // Only the source needs locking, as the copy is not shared yet. The mutex cannot be copied, so
    // members are copied one by one, and a new field must be added here too.
    std::lock_guard<std::mutex> lock(mu_);
    copy->sp_ = sp_;
    copy->hasSp_ = hasSp_;
    copy->device_ = device_;
    copy->hasDevice_ = hasDevice_;
    copy->components_ = components_;
    return copy;
  }

 private:
  mutable std::mutex mu_;
  GUID sp_, device_;
  bool hasSp_ = false, hasDevice_ = false;
  std::map<std::string, std::variant<std::string, DWORD>> components_;
};

}  // namespace

AddressPtr CreateAddress() { return std::make_shared<Address>(); }

}  // namespace plat::dp
