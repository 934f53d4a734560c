#include "config/lx/LxPages.h"

#include "config/ConfigPageFactory.h"
#include "config/lx/FrmLXCamera.h"

void RegisterLxPages(CConfigPageFactory& factory) {
  factory.Register(PageFamily::kLX, 0, [](IConfigPageHost& host) { return new CFrmLXCamera(host); });
}
