#include "protocol/ModelFamily.h"

#include <iterator>

#include "protocol/ConfigFileSet.h"
#include "protocol/PasswordStores.h"

namespace {

ModelFamily Make(ServerFamily key, const char* name, const ConfigFileSet* files = nullptr) {
  ModelFamily f;
  f.key = key;
  f.name = name;
  f.files = files;
  if (files) f.holidayList = (*files)[1].c_str();
  f.checkLogin = passwords::NoLogin;
  f.verifyAdmin = passwords::NoAdmin;
  return f;
}

ModelFamily MakeLX() {
  ModelFamily f = Make(ServerFamily::kLX, "LX", &LxFileSet());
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
