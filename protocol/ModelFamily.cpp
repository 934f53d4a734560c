#include "protocol/ModelFamily.h"

#include <iterator>

#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/PasswordStores.h"

namespace {

std::string CameraFile(const std::string& dataFolder, const ConfigFileSet& set, int camera) {
  return plat::ResolveCaseInsensitive(plat::JoinPath(dataFolder, set[3 + camera]));
}

// LX: a profile structure in the camera's DVRCam file.
uint32_t LxLinkedOutputs(const std::string& dataFolder, int camera) {
  if (camera < 0 || camera >= 16) return 0;
  uint32_t value = 0;
  return plat::GetPrivateProfileStruct("DO", "LinkedDO", &value, sizeof value,
                                       CameraFile(dataFolder, LxFileSet(), camera))
             ? value
             : 0;
}

// Every other family: the [Link] DO number of the camera's zncam file.
uint32_t ZnLinkedOutputs(const std::string& dataFolder, int camera) {
  if (camera < 0 || camera >= 16) return 0;
  return plat::GetPrivateProfileInt("Link", "DO", 0, CameraFile(dataFolder, ZnFileSet(), camera));
}

ModelFamily Make(ServerFamily key, const char* name, const ConfigFileSet* files = nullptr) {
  ModelFamily f;
  f.key = key;
  f.name = name;
  f.files = files;
  if (files) f.holidayList = (*files)[1].c_str();
  f.linkedOutputs = ZnLinkedOutputs;
  f.checkLogin = passwords::NoLogin;
  f.verifyAdmin = passwords::NoAdmin;
  return f;
}

ModelFamily MakeLX() {
  ModelFamily f = Make(ServerFamily::kLX, "LX", &LxFileSet());
  f.linkedOutputs = LxLinkedOutputs;
  f.checkLogin = passwords::RecordLogin;
  f.verifyAdmin = passwords::RecordAdmin;
  return f;
}

ModelFamily MakeZN() {
  ModelFamily f = Make(ServerFamily::kZN, "ZN", &ZnFileSet());
  f.downloadDefaultPasswords = kZnDownloadDefaultEntries;
  f.checkLogin = passwords::ZnLogin;
  f.verifyAdmin = passwords::ZnAdmin;
  return f;
}

ModelFamily MakeOlderZN() {
  ModelFamily f = Make(ServerFamily::kOlderZN, "older ZN", &OlderZnFileSet());
  f.downloadDefaultPasswords = kOlderZnDownloadDefaultEntries;
  f.checkLogin = passwords::OlderZnLogin;
  f.verifyAdmin = passwords::OlderZnAdmin;
  return f;
}

ModelFamily MakeTROZ() {
  ModelFamily f = Make(ServerFamily::kTROZ, "TROZ");
  f.record = true;
  f.checkLogin = passwords::TrozLogin;
  f.verifyAdmin = passwords::TrozAdmin;
  return f;
}

ModelFamily MakeKW() {
  ModelFamily f = Make(ServerFamily::kKW, "KW", &KwFileSet());
  f.searchOpenWithValue = true;
  f.checkLogin = passwords::KwLogin;
  f.verifyAdmin = passwords::RecordAdmin;
  return f;
}

}  // namespace

const ModelFamily& ModelFamilyOf(ServerFamily key) {
  // In the order of ServerFamily.
  static const ModelFamily kFamilies[] = {MakeLX(),   MakeZN(), MakeOlderZN(),
                                          MakeTROZ(), MakeKW(), Make(ServerFamily::kNone, "")};
  static_assert(static_cast<size_t>(ServerFamily::kNone) == std::size(kFamilies) - 1);
  const size_t i = static_cast<size_t>(key);
  return i < std::size(kFamilies) ? kFamilies[i] : kFamilies[std::size(kFamilies) - 1];
}

const ModelFamily& ModelFamilyOf(int modelType) { return ModelFamilyOf(FamilyOf(modelType)); }
